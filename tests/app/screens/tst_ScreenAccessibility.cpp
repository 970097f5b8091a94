/*
 * Checks what Qt's accessibility layer tells a screen reader about the app's screens. Each test
 * puts one shared app on a screen through the Navigator, waits until that screen has settled, then
 * compares roles, names, states and values with literal expectations. Single controls are read
 * through exposed(), while whole screens are read as a flat list of accessible nodes. The
 * Navigator, the library and the upload queue outlive a test, so cleanup() returns to an empty
 * upload screen after each test and data row. The onboarding test starts an app of its own.
 */
#include "AccessibleTree.h"
#include "AppHarness.h"
#include "FileIntake.h"
#include "LibraryFixtures.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScreenArguments.h"
#include "ReadingSettings.h"
#include "ScreenTestSupport.h"
#include "ShelfBooks.h"
#include "SettingsCubit.h"
#include "UploadQueueCubit.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using screens::findIn;

namespace {
// A plain copy of role and name, so a test can compare them without holding on to the interface
// they came from.
struct Exposed {
    // Stays NoRole when nothing is exposed, which no expected role in these tests equals.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
};

// What a screen reader is told about item.
Exposed exposed(QQuickItem* item)
{
    // A null item and an item without an interface both end in the default Exposed. A control that
    // is missing from the screen therefore fails a comparison with NoRole or an empty name instead
    // of crashing the run.
    QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!face)
        return {};
    return {face->role(), face->text(QAccessible::Name)};
}

// Reaches the queue through the current screen's "controller" property, so it works only while the
// upload screen is current. On a screen whose controller is not a FileIntake the cast gives null,
// and so does this function.
UploadQueueCubit* queueOf(AppHarness& app)
{
    auto* dropzone = app.currentScreen()->property("controller").value<FileIntake*>();
    return dropzone ? dropzone->queue() : nullptr;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with cleanup() after each one and
// after each data row. Tests may therefore assume the upload screen, an empty queue and an empty
// library at their start, and must undo any other change themselves.
class TestScreenAccessibility : public QObject {
    Q_OBJECT

    // One app for all tests: the library store lives as long as the process.
    std::unique_ptr<AppHarness> m_app;

private slots:
    // Runs once before the tests. When the QVERIFY here fails, Qt Test runs none of the test
    // functions, so they can use m_app without checking it.
    void initTestCase()
    {
        // Qt keeps accessibility inactive until an assistive client asks for it, and a test run
        // has none. It is switched on before the harness is built so that the scene is accessible
        // from its first item on.
        QAccessible::setActive(true);
        m_app = std::make_unique<AppHarness>();
        QVERIFY(m_app->start());
    }

    // Runs after a failed test as well, so it cannot assume which screen was left open or how many
    // are stacked.
    void cleanup()
    {
        // Depth 1 is the upload screen alone. Each pop is waited for before the loop looks at the
        // depth again; without the wait, one level could be popped twice.
        while (Navigator::instance().depth() > 1) {
            const int depth = Navigator::instance().depth();
            Navigator::instance().pop();
            QTRY_VERIFY(Navigator::instance().depth() < depth);
        }
        // Has to come before the queue is cleared: queueOf() asks the current screen for its
        // controller, and the result is dereferenced without a check.
        QTRY_VERIFY(screens::settledOn(*m_app, QStringLiteral("UploadScreen")));
        queueOf(*m_app)->clear();
        LibraryFixtures::clear(LibraryRepository::instance());
    }

    // The drop zone is expected to be a button because it can be pressed to browse, and its name
    // carries the whole instruction. Roles are stored as int, so the role found is cast to int for
    // the comparison too.
    void uploadScreenControls_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addRow("settings") << QStringLiteral("settingsButton") << int(QAccessible::Button)
                                  << QStringLiteral("Settings");
        QTest::addRow("drop zone") << QStringLiteral("dropzone") << int(QAccessible::Button)
                                   << QStringLiteral("Drop your document here, or click to browse your files");
        QTest::addRow("library") << QStringLiteral("myLibraryButton") << int(QAccessible::Button)
                                 << QStringLiteral("My Library");
    }
    // A missing objectName fails at the role comparison, since exposed() then returns NoRole.
    void uploadScreenControls()
    {
        QFETCH(QString, objectName);
        QFETCH(int, role);
        QFETCH(QString, name);
        AppHarness& app = *m_app;
        const Exposed item = exposed(findIn(app.currentScreen(), objectName));
        QCOMPARE(int(item.role), role);
        QCOMPARE(item.name, name);
    }

    // Puts three files in the queue, one per state, and checks that each card's name joins the
    // file name and its state. The role depends on whether the card has something to open, so the
    // done and failed cards are buttons and the waiting one is static text.
    void queuedCardsNameTheFileAndItsState()
    {
        AppHarness& app = *m_app;
        // A done card opens its library entry's PDF.
        const QString pdf = LibraryFixtures::writePdf(app.supportDir(), QStringLiteral("doc-3"));
        // waitFor() blocks until the entry is stored. The done card refers to it by the id
        // "doc-3", so it has to exist before the status is set.
        QCoro::waitFor(LibraryRepository::instance().add(LibraryFixtures::entry("doc-3", "Chapter 3.pdf", 1, pdf)));
        UploadQueueCubit* queue = queueOf(app);
        // This file never gets a status update, so it shows what a newly added card says:
        // "processing".
        const QString waiting = queue->addFile(QStringLiteral("Field notes.md"), QStringLiteral("/tmp/a.md"), 3400);
        const QString done = queue->addFile(QStringLiteral("Chapter 3.pdf"), QStringLiteral("/tmp/b.pdf"), 1258291);
        const QString failed = queue->addFile(QStringLiteral("scan.tiff"), QStringLiteral("/tmp/c.tiff"), 48000);
        // The last argument ties the card to the library entry added above. The failed file below
        // is given no entry and is still expected to be a button.
        queue->updateStatus(done, QueuedFileStatus::done, std::nullopt, QStringLiteral("doc-3"));
        queue->updateStatus(failed, QueuedFileStatus::failed);
        // Looks the card up afresh on each call, so the waiting macros see cards that appear after
        // the queue has changed. The id is the one addFile() returned.
        const auto card = [&](const QString& id) {
            return findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id);
        };
        // Cards follow the queue through the event loop, so the test waits for one before it reads
        // any.
        QTRY_VERIFY(card(failed));

        // Only a card that opens something is a button; the others are plain text.
        QTRY_COMPARE(exposed(card(done)).name, QStringLiteral("Chapter 3.pdf, done"));
        // The wait on the name above has already let the new states arrive, so the remaining
        // checks compare once.
        QCOMPARE(exposed(card(done)).role, QAccessible::Button);
        QCOMPARE(exposed(card(failed)).name, QStringLiteral("scan.tiff, could not be read"));
        QCOMPARE(exposed(card(failed)).role, QAccessible::Button);
        QCOMPARE(exposed(card(waiting)).name, QStringLiteral("Field notes.md, processing"));
        QCOMPARE(exposed(card(waiting)).role, QAccessible::StaticText);
        // The badge inside the card has a name of its own, with a capital letter, apart from the
        // "done" in the card's name.
        QCOMPARE(exposed(findIn(card(done), QStringLiteral("fileStatusBadge"))).name, QStringLiteral("Done"));
        QCOMPARE(exposed(findIn(app.currentScreen(), QStringLiteral("clearButton"))).name, QStringLiteral("Clear"));
    }

    // Follows one book through the accessible tree: its place under the shelf, its position on the
    // screen, the title inside its cover, and its change from button to check box and back to
    // unselected.
    void bookCardsAndTheirArcedCovers()
    {
        AppHarness& app = *m_app;
        const QString pdf = LibraryFixtures::writePdf(app.supportDir(), QStringLiteral("b1"));
        QCoro::waitFor(LibraryRepository::instance().add(LibraryFixtures::entry("b1", "Walden.pdf", 1, pdf)));
        Navigator::instance().showLibrary();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("HomeScreen")));
        // One item draws the books; each is an element of its own under the shelf's list.
        ShelfView* shelf = nullptr;
        // The assignment sits inside the macro because the condition is evaluated again on each
        // try. Once it passes, shelf is not null and the book is shown.
        QTRY_VERIFY((shelf = shelfBooks::find(app.currentScreen())) && shelfBooks::shows(shelf, "b1"));
        QCOMPARE(exposed(shelf).role, QAccessible::List);
        QCOMPARE(exposed(shelf).name, QStringLiteral("Your documents"));
        // This interface is kept to the end of the test. The later checks for a new role, state
        // and name therefore also require that the book keeps the same interface when select mode
        // starts.
        QAccessibleInterface* face = shelfBooks::accessible(shelf, "b1");
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Walden.pdf"));
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("PDF \u00B7 1.2 MB"));
        // The parent has to be the shelf item itself, so that a reader walking up from a book
        // arrives at the list named "Your documents".
        QCOMPARE(face->parent()->object(), shelf);
        // It stands where the book is drawn.
        QCOMPARE(face->rect(), QRect(app.view().mapToGlobal(shelfBooks::place(shelf, "b1").topLeft().toPoint()),
                                     shelfBooks::place(shelf, "b1").size().toSize()));
        // The text cover's arced title reads as its text.
        QTRY_VERIFY(face->childCount() > 0);
        QCOMPARE(face->child(0)->role(), QAccessible::StaticText);
        // The cover shows the title without the file extension: the book is named "Walden.pdf",
        // its title "Walden".
        QCOMPARE(face->child(0)->text(QAccessible::Name), QStringLiteral("Walden"));
        QCOMPARE(face->child(0)->parent(), face);

        // In select mode a book is a check box whose name says it is selected.
        app.click(app.find(QStringLiteral("selectButton")));
        QTRY_COMPARE(face->role(), QAccessible::CheckBox);
        QVERIFY(face->state().checkable);
        // Entering select mode must not select anything by itself; the book is checkable but not
        // yet checked.
        QVERIFY(!face->state().checked);
        // A screen reader's toggle selects it, as a click does.
        face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(face->text(QAccessible::Name), QStringLiteral("Walden.pdf, selected"));
        QVERIFY(face->state().checked);
        shelfBooks::click(shelf, "b1");
        QTRY_COMPARE(face->text(QAccessible::Name), QStringLiteral("Walden.pdf"));
        // Read after the book has been deselected, so the button must keep its name with nothing
        // selected.
        QCOMPARE(exposed(app.find(QStringLiteral("deleteSelection"))).name, QStringLiteral("Delete"));
    }

    // What a screen reader reads on each screen: every control it can focus
    // has a role and a name, no text pretends to be a control, scroll bars
    // say what they scroll, no alert is read while there is nothing to say,
    // and the texts a user must hear are there, headings as headings.
    void everyScreenReadsWhole_data()
    {
        // The screen key picks the branch in the test below that opens the screen. Texts must
        // appear as node names under any role, headings only with the Heading role. Both are
        // compared whole, so an expected text has to match to the last character.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("headings");
        // Empty lists mean that only the general checks on focusable items, scroll bars and alerts
        // apply.
        QTest::addRow("upload") << "upload" << QStringList{} << QStringList{};
        QTest::addRow("settings") << "settings" << QStringList{"Shape how text bends along the arc as you read."}
                                  << QStringList{"Settings"};
        QTest::addRow("library") << "library" << QStringList{"Your documents", "Walden.pdf", "Walden"}
                                 << QStringList{"My Library"};
        QTest::addRow("empty library") << "empty library"
                                       << QStringList{"When you arc a document, it's saved to your library so you "
                                                      "can come back to it anytime."}
                                       << QStringList{"Your Larkmoor Zivo\u2122 documents will live here"};
        QTest::addRow("compare") << "compare" << QStringList{} << QStringList{"File complete"};
        QTest::addRow("failure") << "failure" << QStringList{"The file has no pages we could read."}
                                 << QStringList{"Could not read file"};
        QTest::addRow("connection lost") << "connection" << QStringList{} << QStringList{"Connection lost"};
        // The first text here is also compared with the dialog's accessible description, so this
        // row needs at least one text and that one must stay first.
        QTest::addRow("delete dialog") << "delete"
                                       << QStringList{"It will be removed from your library and its arced PDF deleted "
                                                      "from this computer. This can't be undone."}
                                       << QStringList{"Delete this document?"};
    }
    // Opens the row's screen, takes one snapshot of the nodes shown, applies the general rules to
    // all of them and then looks for the row's own texts. Only the delete row goes on to the
    // dialog and closes it.
    void everyScreenReadsWhole()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, headings);
        AppHarness& app = *m_app;
        // The "upload" row matches none of the branches: cleanup() and the app's start leave this
        // screen current.
        QString settled = QStringLiteral("UploadScreen");
        if (screen == QLatin1String("settings")) {
            Navigator::instance().showSettings();
            settled = QStringLiteral("SettingsScreen");
        } else if (screen == QLatin1String("library") || screen == QLatin1String("delete")) {
            const QString pdf = LibraryFixtures::writePdf(app.supportDir(), QStringLiteral("r1"));
            QCoro::waitFor(LibraryRepository::instance().add(LibraryFixtures::entry("r1", "Walden.pdf", 1, pdf)));
            Navigator::instance().showLibrary();
            settled = QStringLiteral("HomeScreen");
        } else if (screen == QLatin1String("empty library")) {
            // Needs no preparation, because cleanup() has emptied the library.
            Navigator::instance().showLibrary();
            settled = QStringLiteral("HomeScreen");
        } else if (screen == QLatin1String("compare")) {
            // The PDF is written to disk but not added to the library; the compare screen gets its
            // path as an argument.
            const QString pdf = LibraryFixtures::writePdf(app.supportDir(), QStringLiteral("c1"));
            Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("notes.txt"), pdf,
                                                                            QStringLiteral("c1")));
            settled = QStringLiteral("CompareScreen");
        } else if (screen == QLatin1String("connection")) {
            Navigator::instance().showConnectionLost(nullptr);
            settled = QStringLiteral("ConnectionLostScreen");
        } else if (screen == QLatin1String("failure")) {
            Navigator::instance().showArcFailed(
                screenArguments::failedFile(QStringLiteral("scan.png"), {}, QStringLiteral("f1"),
                                            QStringLiteral("The file has no pages we could read.")),
                nullptr);
            settled = QStringLiteral("ArcFailedScreen");
        }
        QTRY_VERIFY(screens::settledOn(app, settled));
        if (screen == QLatin1String("delete")) {
            QTRY_VERIFY(shelfBooks::shows(shelfBooks::find(app.currentScreen()), "r1"));
            // Select mode has to be on before the book is clicked, since there a click selects it.
            // The delete button then acts on that selection and brings up the dialog.
            app.click(app.find(QStringLiteral("selectButton")));
            shelfBooks::click(shelfBooks::find(app.currentScreen()), "r1");
            app.click(app.find(QStringLiteral("deleteSelection")));
            QQuickItem* dialog = nullptr;
            // Existing is not enough: the end of this test finds the same button hidden after
            // Escape. Reading the nodes earlier could miss the dialog's texts.
            QTRY_VERIFY((dialog = app.find(QStringLiteral("deleteDialogConfirm"))) && dialog->isVisible());
        }

        QList<AccessibleNode> nodes;
        // nodes keeps the result of the last try. The checks below and the tree printed on failure
        // then speak of the same snapshot, even if the screen changes meanwhile.
        QTRY_VERIFY(!(nodes = shownAccessibleNodes(&app.view())).isEmpty());
        const QString tree = describeNodes(nodes);
        for (const AccessibleNode& node : nodes) {
            // An item that can take the focus is a stop for the reader, so a name made only of
            // spaces counts as unnamed.
            if (node.state.focusable) {
                QVERIFY2(!node.name.trimmed().isEmpty(), qPrintable(QStringLiteral("unnamed: ") + node.origin));
                // Labels (StaticText) are offered to review by the toolkit; headings and body texts are not stops.
                QVERIFY2(node.role != QAccessible::Heading && node.role != QAccessible::Paragraph
                             && node.role != QAccessible::NoRole && node.role != QAccessible::Client,
                         qPrintable(QStringLiteral("a focusable text or nothing: ") + node.origin));
            }
            // The reader bridge turns an indicator into an object of unknown role.
            QVERIFY2(node.role != QAccessible::Indicator, qPrintable(QStringLiteral("no role: ") + node.origin));
            if (node.role == QAccessible::ScrollBar) {
                QVERIFY2(!node.name.isEmpty(), qPrintable(QStringLiteral("unnamed scroll bar: ") + node.origin));
                // The comparison is strict: a scroll bar that reports 0 to 0 fails, since no
                // position could be read from it.
                QVERIFY2(node.maximum > node.minimum, qPrintable(QStringLiteral("scroll bar without range: ") + node.origin));
            }
        }
        // A reader lists alerts whether they show or not.
        for (const AccessibleNode& node : shownAccessibleNodes(&app.view(), true)) {
            if (node.role == QAccessible::AlertMessage)
                QVERIFY2(!node.name.isEmpty(), qPrintable(QStringLiteral("empty alert: ") + node.origin));
        }
        // Compares the whole name, and the role only when one is given. In the library row
        // "Walden" must come from the cover's title, because the book's node is named "Walden.pdf"
        // and does not match.
        const auto has = [&nodes](const QString& text, std::optional<QAccessible::Role> role) {
            return std::any_of(nodes.cbegin(), nodes.cend(), [&](const AccessibleNode& node) {
                return node.name == text && (!role || node.role == *role);
            });
        };
        for (const QString& text : texts)
            QVERIFY2(has(text, std::nullopt), qPrintable(QStringLiteral("not read: ") + text + QLatin1Char('\n') + tree));
        // The connection-lost screen's words depend on which service was lost; whichever they are, they are read.
        if (screen == QLatin1String("connection")) {
            // The expected words are taken from the screen's own text property, then looked for
            // among the nodes as a paragraph. The check for an empty message keeps a blank text
            // from counting as read.
            const QString message = findIn(app.currentScreen(), QStringLiteral("connectionLostMessage"))->property("text").toString();
            QVERIFY(!message.isEmpty());
            QVERIFY2(has(message, QAccessible::Paragraph), qPrintable(QStringLiteral("not read: ") + message + QLatin1Char('\n') + tree));
        }
        for (const QString& heading : headings)
            QVERIFY2(has(heading, QAccessible::Heading),
                     qPrintable(QStringLiteral("not a heading: ") + heading + QLatin1Char('\n') + tree));

        if (screen == QLatin1String("delete")) {
            // The dialog that holds the focused answer is named by its question.
            QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(app.view().activeFocusItem());
            // Climbs from the focused button through its accessible parents and stops at the first
            // dialog, or at null when there is none. Null fails below with the whole tree printed.
            while (dialog && dialog->role() != QAccessible::Dialog)
                dialog = dialog->parent();
            QVERIFY2(dialog, qPrintable(tree));
            QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Delete this document?"));
            QCOMPARE(dialog->text(QAccessible::Description), texts.first());
            // Closes the dialog without deleting, so cleanup() starts from the library screen with
            // nothing open above it.
            QTest::keyClick(&app.view(), Qt::Key_Escape);
            QTRY_VERIFY(!app.find(QStringLiteral("deleteDialogConfirm"))->isVisible());
        }
    }

    // The onboarding reads its body texts, and Tab stops only at what can be pressed.
    void onboardingReadsItsTextsAndStopsOnlyAtButtons()
    {
        // The shared app has started past the onboarding, so this test needs a second one. Passing
        // false to start() begins with the onboarding.
        AppHarness app;
        QVERIFY(app.start(false));
        const QStringList bodies{
            QStringLiteral("The Larkmoor Zivo\u2122 simply reformats linear text into easy to follow arced text in "
                           "seconds."),
            QStringLiteral("Text-focused documents with clear, long-form text work best. Worksheets, forms, and "
                           "activity pages aren\u2019t a good fit.")};
        // Entry i belongs to bodies.at(i), so the two lists must keep the same length and order.
        const QStringList steps{QStringLiteral("howItWorksStep"), QStringLiteral("documentFitStep")};
        for (int i = 0; i < steps.size(); ++i) {
            // Each pass presses the forward button first. The first pass therefore checks the step
            // after the opening one, and the opening step's texts are not compared.
            app.click(app.find(QStringLiteral("onboardingPrimary")));
            QTRY_VERIFY(app.find(steps.at(i)));
            QList<AccessibleNode> nodes;
            QTRY_VERIFY(std::any_of((nodes = shownAccessibleNodes(&app.view())).cbegin(), nodes.cend(),
                                    [&](const AccessibleNode& node) { return node.name == bodies.at(i); }));
            // A reader offers as stops only the two buttons, and so does Tab: the sample pages are pictures.
            const qsizetype focusable = std::count_if(nodes.cbegin(), nodes.cend(),
                                                      [](const AccessibleNode& node) { return node.state.focusable; });
            // Counts what the accessible tree offers as a stop. The Tab walk below counts
            // separately, and the two have to agree on 2.
            QVERIFY2(focusable == 2, qPrintable(describeNodes(nodes)));
            // Puts the focus on a known control, with Tab as the reason, before the stops are
            // collected.
            app.find(QStringLiteral("onboardingPrimary"))->forceActiveFocus(Qt::TabFocusReason);
            const QStringList stops = tabStops(&app.view());
            QCOMPARE(stops.size(), 2);
        }
    }

    // A dragged value is read as the row shows it, not as the raw number.
    void slidersReadTheShownValue_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("shown");
        // This raw value lies just under the half and is read as 13. Rounding it to one decimal
        // first, 13.5, and then to a whole number would give 14.
        QTest::addRow("font size") << QStringLiteral("fontSizeSlider") << 13.499999999999986 << 13.0;
        // Above the half, 420.51 goes up to 421, again a whole number.
        QTest::addRow("arc radius") << QStringLiteral("arcRadiusSlider") << 420.5128205128205 << 421.0;
        // Line spacing is read with one decimal, so 1.6666666 becomes 1.7 and not 2.
        QTest::addRow("line spacing") << QStringLiteral("lineSpacingSlider") << 1.6666666 << 1.7;
    }
    void slidersReadTheShownValue()
    {
        QFETCH(QString, objectName);
        QFETCH(double, raw);
        QFETCH(double, shown);
        AppHarness& app = *m_app;
        Navigator::instance().showSettings();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("SettingsScreen")));
        // The value is set on the screen's cubit and not by dragging, since a drag could not hit
        // these exact fractions.
        auto* cubit = app.currentScreen()->property("cubit").value<SettingsCubit*>();
        QVERIFY(cubit);
        // The last branch takes each name not tested before it, so a row for another slider needs
        // a branch of its own.
        if (objectName == QLatin1String("fontSizeSlider"))
            cubit->setFontSize(raw);
        else if (objectName == QLatin1String("arcRadiusSlider"))
            cubit->setArcRadius(raw);
        else
            cubit->setLineSpacing(raw);
        QAccessibleValueInterface* valueFace =
            QAccessible::queryAccessibleInterface(app.find(objectName))->valueInterface();
        // currentValue() is asked again on each try, which gives the new value time to travel from
        // the cubit to the slider.
        QTRY_COMPARE(valueFace->currentValue().toDouble(), shown);
        // Leaving writes the change; the next tests start from the defaults.
        const ReadingSettings& defaults = ReadingSettings::defaults();
        // settingsSlidersAndPreview() runs later in the same app and expects 425, 16 and 1.6, so
        // all three are put back whichever one this row changed.
        cubit->setFontSize(defaults.fontSize());
        cubit->setArcRadius(defaults.arcRadius());
        cubit->setLineSpacing(defaults.lineSpacing());
    }

    // These are the values the sliders have when no test has left a change behind.
    void settingsSlidersAndPreview_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addRow("arc radius") << QStringLiteral("arcRadiusSlider") << QStringLiteral("Arc radius") << 425.0;
        QTest::addRow("font size") << QStringLiteral("fontSizeSlider") << QStringLiteral("Font size") << 16.0;
        QTest::addRow("line spacing") << QStringLiteral("lineSpacingSlider") << QStringLiteral("Line spacing")
                                      << 1.6;
        QTest::addRow("page width") << QStringLiteral("pageWidthSlider") << QStringLiteral("Page width") << 75.0;
    }
    // Checks one slider per row: what it is, what it is called, its value and its range. The
    // preview line is checked again in each row.
    void settingsSlidersAndPreview()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(double, value);
        AppHarness& app = *m_app;
        Navigator::instance().showSettings();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("SettingsScreen")));
        QQuickItem* slider = app.find(objectName);
        // A slider that is not found stops the test here with NoRole, before its interface is used
        // without a check below.
        QCOMPARE(exposed(slider).role, QAccessible::Slider);
        QCOMPARE(exposed(slider).name, name);
        QAccessibleValueInterface* valueFace = QAccessible::queryAccessibleInterface(slider)->valueInterface();
        QVERIFY(valueFace);
        QCOMPARE(valueFace->currentValue().toDouble(), value);
        // The real range.
        QCOMPARE(valueFace->minimumValue().toDouble(), slider->property("from").toDouble());
        QCOMPARE(valueFace->maximumValue().toDouble(), slider->property("to").toDouble());
        // The comparisons with from and to would also hold if both ends were equal, so the range
        // must have a width as well.
        QVERIFY(valueFace->maximumValue().toDouble() > valueFace->minimumValue().toDouble());

        // The expected words stop in the middle of a sentence: the node stands for one laid-out
        // line of the sample, not for the whole text.
        const Exposed line = exposed(app.find(QStringLiteral("previewLine0")));
        QCOMPARE(line.role, QAccessible::StaticText);
        QCOMPARE(line.name, QStringLiteral("The arc of the moral universe is"));
    }
};

// Supplies main(), so this file builds into a test program of its own. The class is declared in a
// source file, which is why its moc output has to be included below.
QTEST_MAIN(TestScreenAccessibility)
#include "tst_ScreenAccessibility.moc"
