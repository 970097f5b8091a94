/*
 * Drives the app with key presses alone, or nearly so, and checks where the focus goes, when its
 * ring shows and what Enter, Space and Escape do. Tests send keys to the window of one shared app,
 * then read the focused item's objectName, the Navigator's depth or the screen that has settled.
 * The first test must dismiss the feature tour before the others can use the upload screen. init()
 * checks that each test starts there, and cleanup() brings the app back. The onboarding test
 * starts an app of its own.
 */
#include "AppHarness.h"
#include "FileIntake.h"
#include "LibraryFixtures.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScreenArguments.h"
#include "ScreenTestSupport.h"
#include "ShelfBooks.h"
#include "Theme.h"
#include "UploadQueueCubit.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>

#include <memory>

using screens::findIn;

namespace {
// Valid only while the upload screen is current; with any other controller the cast fails and the
// result is null.
UploadQueueCubit* queueOf(AppHarness& app)
{
    auto* dropzone = app.currentScreen()->property("controller").value<FileIntake*>();
    return dropzone ? dropzone->queue() : nullptr;
}

// Returns an empty string both when nothing has the focus and when the focused item has no
// objectName.
QString focusedName(AppHarness& app)
{
    QQuickItem* item = app.view().activeFocusItem();
    return item ? item->objectName() : QString();
}

// Presses Tab until the focus is on objectName; false when it never gets there.
bool tabTo(AppHarness& app, const QString& objectName)
{
    // Sends no key when the focus is already there. The limit of 12 presses ends the loop when the
    // Tab chain goes round without reaching the name.
    for (int i = 0; i < 12 && focusedName(app) != objectName; ++i)
        QTest::keyClick(&app.view(), Qt::Key_Tab);
    return focusedName(app) == objectName;
}

// The accent ring of item, shown or not.
bool ringShown(QQuickItem* item)
{
    // Looks at direct children only, so the ring of a control nested inside the item is not taken
    // for the item's own. A null item or one without a ring gives false.
    auto* ring = item ? item->findChild<QQuickItem*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly) : nullptr;
    // Being visible is not enough: the border must also have the theme's accent colour at this
    // moment.
    return ring && ring->isVisible()
        && QQmlProperty::read(ring, QStringLiteral("border.color")).value<QColor>() == Theme::instance().accent;
}

// Clears the library first, so the book "k1" is the only one and stands first on the shelf.
// Returns false when the screen or the book does not show up in time.
bool openLibraryWithOneBook(AppHarness& app)
{
    LibraryFixtures::clear(LibraryRepository::instance());
    const QString pdf = LibraryFixtures::writePdf(app.supportDir(), QStringLiteral("k1"));
    QCoro::waitFor(LibraryRepository::instance().add(LibraryFixtures::entry("k1", "Walden.pdf", 1, pdf)));
    Navigator::instance().showLibrary();
    // The QTRY macros leave a function with a bare return, which one returning bool cannot do.
    // qWaitFor() processes events in the same way and gives the result back.
    return QTest::qWaitFor([&app] {
        return screens::settledOn(app, QStringLiteral("HomeScreen"))
            && shelfBooks::shows(shelfBooks::find(app.currentScreen()), QStringLiteral("k1"));
    });
}

/// Opens a screen that Escape leaves, with what it needs.
void open(Navigator::Screen screen)
{
    switch (screen) {
    case Navigator::Screen::settings:
        Navigator::instance().showSettings();
        break;
    case Navigator::Screen::library:
        Navigator::instance().showLibrary();
        break;
    case Navigator::Screen::compare:
        // The path is only passed on and no file is written for it here. The tests that use this
        // screen look at how it is left, not at what it shows.
        Navigator::instance().showCompare(screenArguments::compareEntry(
            QStringLiteral("Walden.pdf"), QStringLiteral("/tmp/walden.pdf"), QStringLiteral("d1")));
        break;
    case Navigator::Screen::arcFailed:
        Navigator::instance().showArcFailed(screenArguments::failedFile(QStringLiteral("scan.tiff")), nullptr);
        break;
    // Marks the running test as failed, so a data row with an unsupported screen is reported by
    // name of cause and not only as a screen that never settled.
    default:
        QFAIL("not a screen that Escape leaves");
    }
}

} // namespace

// The order of the slots matters: Qt Test runs them as declared, and the tour has to be gone
// before any test that tabs through the upload screen.
class TestScreenKeyboard : public QObject {
    Q_OBJECT

    // One app for all tests: the library store lives as long as the process.
    // It starts with the tour, which the first test skips.
    std::unique_ptr<AppHarness> m_app;

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<AppHarness>();
        // cleanup() restores this same size, so change the two together.
        QVERIFY(m_app->start(true, {900, 736}, false));
    }

    // Checks without waiting, because cleanup() has already waited for the screen to settle.
    // Before the first test it is start() that must leave the screen settled.
    void init() { QVERIFY(screens::settledOn(*m_app, QStringLiteral("UploadScreen"))); }

    void cleanup()
    {
        // Undoes the short window of the scrolling test, even when that test has failed halfway.
        m_app->view().resize(900, 736);
        while (Navigator::instance().depth() > 1) {
            // The depth is noted before the pop and waited on afterwards, so each round removes
            // one screen before the next begins.
            const int depth = Navigator::instance().depth();
            Navigator::instance().pop();
            QTRY_VERIFY(Navigator::instance().depth() < depth);
        }
        QTRY_VERIFY(screens::settledOn(*m_app, QStringLiteral("UploadScreen")));
        // Only safe to reach once the upload screen has settled, as queueOf() reads the current
        // screen's controller.
        queueOf(*m_app)->clear();
        LibraryFixtures::clear(LibraryRepository::instance());
    }

    // Stays the first test, because it removes the overlay the app starts with.
    void escapeSkipsTheTour()
    {
        AppHarness& app = *m_app;
        QTRY_VERIFY(app.find(QStringLiteral("tourNext")));
        // Waits for the focus as well as the button, so that Escape is sent when the tour has the
        // keyboard.
        QTRY_VERIFY(app.find(QStringLiteral("tourNext"))->hasActiveFocus());
        QTest::keyClick(&app.view(), Qt::Key_Escape);
        QTRY_VERIFY(!app.find(QStringLiteral("tourOverlay")));
        // Skipping is recorded on disk, and the file may be written a little after the overlay has
        // gone.
        QTRY_VERIFY(QFile::exists(QDir(app.supportDir()).filePath(QStringLiteral("feature_tour.json"))));
        QCOMPARE(app.currentScreen()->objectName(), QStringLiteral("UploadScreen"));
    }

    // Each order ends with the control it began with, which shows that Tab goes round and does not
    // stop at the last control. With a file in the queue, the clear button and the card come
    // between the drop zone and the library button.
    void tabWalksTheUploadScreen_data()
    {
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<QStringList>("order");
        QTest::addRow("empty queue") << false
                                     << QStringList{"settingsButton", "dropzone", "myLibraryButton", "settingsButton"};
        QTest::addRow("one failed file") << true
                                         << QStringList{"settingsButton", "dropzone", "clearButton", "queuedFileCard",
                                                        "myLibraryButton", "settingsButton"};
    }
    void tabWalksTheUploadScreen()
    {
        QFETCH(bool, withCard);
        QFETCH(QStringList, order);
        AppHarness& app = *m_app;
        if (withCard) {
            UploadQueueCubit* queue = queueOf(app);
            const QString id = queue->addFile(QStringLiteral("scan.tiff"), QStringLiteral("/tmp/scan.tiff"), 10);
            queue->updateStatus(id, QueuedFileStatus::failed);
            QQuickItem* card = nullptr;
            QTRY_VERIFY((card = findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id)));
            // The card exists before its failed state has reached it. The expected order has a
            // stop on the card, so the walk starts only once it can be opened.
            QTRY_VERIFY(card->property("openable").toBool());
        }
        // From the screen itself, as when it has just been shown.
        app.currentScreen()->forceActiveFocus();
        QStringList visited;
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(&app.view(), Qt::Key_Tab);
            // Cuts the name at the first underscore, since a card's id differs from run to run:
            // "queuedFileCard_" plus an id becomes "queuedFileCard". Names without an underscore
            // stay whole.
            visited << focusedName(app).section(QLatin1Char('_'), 0, 0);
            if (visited.last() == QLatin1String("dropzone"))
                app.screenshot(withCard ? QStringLiteral("keyboard-upload-cards-dropzone")
                                        : QStringLiteral("keyboard-upload-dropzone"));
            if (visited.last() == QLatin1String("queuedFileCard"))
                app.screenshot(QStringLiteral("keyboard-upload-card"));
        }
        // Compares the complete walk at the end, so a failure reports the position where the order
        // first differs.
        QCOMPARE(visited, order);
    }

    // Qt has separate codes for the main Enter key (Key_Return) and the one on the keypad
    // (Key_Enter), so both are tried along with Space.
    void keysPressTheFocusedControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens");
        QTest::addRow("Enter on My Library") << QStringLiteral("myLibraryButton") << int(Qt::Key_Return)
                                             << QStringLiteral("HomeScreen");
        QTest::addRow("Space on My Library") << QStringLiteral("myLibraryButton") << int(Qt::Key_Space)
                                             << QStringLiteral("HomeScreen");
        QTest::addRow("keypad Enter on settings") << QStringLiteral("settingsButton") << int(Qt::Key_Enter)
                                                  << QStringLiteral("SettingsScreen");
    }
    void keysPressTheFocusedControl()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, opens);
        AppHarness& app = *m_app;
        // The control is reached by Tab and not focused from code, so the test also fails if Tab
        // cannot get there.
        QVERIFY(tabTo(app, control));
        if (control == QLatin1String("myLibraryButton"))
            app.screenshot(QStringLiteral("keyboard-upload-library-button"));
        QTest::keyClick(&app.view(), Qt::Key(key));
        QTRY_VERIFY(screens::settledOn(app, opens));
        // Depth 2 is the upload screen plus the opened one: a single key press must not push the
        // screen twice.
        QCOMPARE(Navigator::instance().depth(), 2);
    }

    void spaceOnTheDropZoneBrowses()
    {
        AppHarness& app = *m_app;
        // The app is shared, so the counter may not be at zero. The test looks for one dialog more
        // than before.
        const int dialogs = app.services->openDialogs;
        QVERIFY(tabTo(app, QStringLiteral("dropzone")));
        QTest::keyClick(&app.view(), Qt::Key_Space);
        QTRY_COMPARE(app.services->openDialogs, dialogs + 1);
    }

    void escapeLeavesAsTheBackControlDoes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Navigator::Screen>("opened");
        QTest::addRow("settings") << QStringLiteral("SettingsScreen") << Navigator::Screen::settings;
        QTest::addRow("library") << QStringLiteral("HomeScreen") << Navigator::Screen::library;
        QTest::addRow("compare") << QStringLiteral("CompareScreen") << Navigator::Screen::compare;
        QTest::addRow("failure") << QStringLiteral("ArcFailedScreen") << Navigator::Screen::arcFailed;
    }
    // Opens each screen twice, leaving it once from a control inside and once with the focus where
    // opening put it.
    void escapeLeavesAsTheBackControlDoes()
    {
        QFETCH(QString, screen);
        QFETCH(Navigator::Screen, opened);
        AppHarness& app = *m_app;
        // Alone on the stack, the upload screen stays.
        QTest::keyClick(&app.view(), Qt::Key_Escape);
        QCOMPARE(Navigator::instance().depth(), 1);

        open(opened);
        QTRY_VERIFY(screens::settledOn(app, screen));
        // From the screen itself and from a control inside it.
        QTest::keyClick(&app.view(), Qt::Key_Tab);
        // The screen's objectName equals the row's screen string, so this shows that Tab has moved
        // the focus off the screen item before Escape is sent.
        QVERIFY(focusedName(app) != screen);
        QTest::keyClick(&app.view(), Qt::Key_Escape);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
        QCOMPARE(Navigator::instance().depth(), 1);

        // No Tab this time: Escape has to work straight after the screen has settled.
        open(opened);
        QTRY_VERIFY(screens::settledOn(app, screen));
        QTest::keyClick(&app.view(), Qt::Key_Escape);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
    }

    // Two presses of Escape with separate effects: the first closes only the dialog, the second
    // leaves the library.
    void escapeClosesTheDeleteConfirmationFirst()
    {
        AppHarness& app = *m_app;
        QVERIFY(openLibraryWithOneBook(app));
        app.click(app.find(QStringLiteral("selectButton")));
        shelfBooks::click(shelfBooks::find(app.currentScreen()), QStringLiteral("k1"));
        app.click(app.find(QStringLiteral("deleteSelection")));
        QObject* dialog = nullptr;
        // Searched as a QObject because a Qt Quick popup is not an item. Its "opened" property
        // turns true only once the popup is fully open, so Escape does not arrive during the
        // opening transition.
        QTRY_VERIFY((dialog = app.currentScreen()->findChild<QObject*>(QStringLiteral("deleteConfirmationDialog")))
                    && dialog->property("opened").toBool());

        QTest::keyClick(&app.view(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(app.currentScreen()->objectName(), QStringLiteral("HomeScreen"));
        // The book is still stored, so Escape counted as a refusal and not as a confirmation.
        QCOMPARE(QCoro::waitFor(LibraryRepository::instance().fetchAll()).size(), 1);

        // The next Escape leaves the library.
        QTest::keyClick(&app.view(), Qt::Key_Escape);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
    }

    // Follows the ring from control to control on two screens. The focus and the ring are checked
    // separately, because a click moves the first without showing the second.
    void focusRingShowsForTheKeyboardOnly()
    {
        AppHarness& app = *m_app;
        QQuickItem* settings = app.find(QStringLiteral("settingsButton"));
        QQuickItem* zone = app.find(QStringLiteral("dropzone"));
        QVERIFY(!ringShown(settings));
        QVERIFY(tabTo(app, QStringLiteral("settingsButton")));
        QVERIFY(ringShown(settings));
        // The drop zone comes directly after the settings button in the Tab order, so one press is
        // enough and the ring must leave the button.
        QTest::keyClick(&app.view(), Qt::Key_Tab);
        QVERIFY(ringShown(zone));
        QVERIFY(!ringShown(settings));

        // A click focuses a slider without the ring; Tab to the next one shows it there.
        Navigator::instance().showSettings();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("SettingsScreen")));
        QQuickItem* fontSize = app.find(QStringLiteral("fontSizeSlider"));
        QQuickItem* lineSpacing = app.find(QStringLiteral("lineSpacingSlider"));
        app.click(fontSize);
        // Confirms that the slider really has the focus; otherwise the missing ring checked next
        // would prove nothing.
        QTRY_VERIFY(fontSize->hasActiveFocus());
        QVERIFY(!ringShown(fontSize));
        // Tab goes on from the clicked slider, so the expected stops are line spacing and then
        // page width.
        QTest::keyClick(&app.view(), Qt::Key_Tab);
        QVERIFY(lineSpacing->hasActiveFocus());
        QVERIFY(ringShown(lineSpacing));
        QTest::keyClick(&app.view(), Qt::Key_Tab);
        QQuickItem* pageWidth = app.find(QStringLiteral("pageWidthSlider"));
        QVERIFY(ringShown(pageWidth));
        app.screenshot(QStringLiteral("keyboard-settings-slider"));
    }

    void settingsScrollTheFocusedSliderIntoView()
    {
        AppHarness& app = *m_app;
        // A short window: the last sliders start below its bottom edge.
        app.view().resize(900, 340);
        Navigator::instance().showSettings();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("SettingsScreen")));
        // Scene coordinates are compared with the window, so scrolling changes the result. In the
        // 340 high window a slider is in view only if it lies entirely between 52 and 340.
        const auto inView = [&app](const QString& name) {
            QQuickItem* item = app.find(name);
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // Clear of the sticky bar at the top (52 high).
            return rect.top() >= 52.0 && rect.bottom() <= app.view().height();
        };
        // Makes sure there is something to scroll; in a window tall enough for all the sliders the
        // test would pass without any scrolling.
        QVERIFY(!inView(QStringLiteral("pageWidthSlider")));
        QVERIFY(tabTo(app, QStringLiteral("pageWidthSlider")));
        QTRY_VERIFY(inView(QStringLiteral("pageWidthSlider")));
        app.screenshot(QStringLiteral("keyboard-settings-scrolled"));
        // Scrolling down has moved the first slider out of view, which gives the way back
        // something to do.
        QVERIFY(!inView(QStringLiteral("arcRadiusSlider")));
        // Three steps back from page width: line spacing, font size, arc radius.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&app.view(), Qt::Key_Backtab);
        QCOMPARE(focusedName(app), QStringLiteral("arcRadiusSlider"));
        QTRY_VERIFY(inView(QStringLiteral("arcRadiusSlider")));
    }

    // Goes from the library's select button to the shelf and opens the book with Return, checking
    // the ring both as the shelf reports it and as it is painted.
    void theLibraryByKeyboard()
    {
        AppHarness& app = *m_app;
        QVERIFY(openLibraryWithOneBook(app));
        QVERIFY(tabTo(app, QStringLiteral("selectButton")));
        QVERIFY(ringShown(app.find(QStringLiteral("selectButton"))));
        app.screenshot(QStringLiteral("keyboard-library-select"));
        // The shelf takes the keyboard itself and puts it on its first book,
        // which wears the ring and is what a screen reader is told has the focus.
        QVERIFY(tabTo(app, QStringLiteral("shelf")));
        ShelfView* shelf = shelfBooks::find(app.currentScreen());
        QVERIFY(shelf->hasActiveFocus());
        // The focus stays on the shelf item, and the index says which book the keyboard is on.
        QCOMPARE(shelf->currentIndex(), 0);
        QTRY_VERIFY(shelfBooks::look(shelf, QStringLiteral("k1")).value("ring").toBool());
        const QRect cover = shelfBooks::coverPlace(shelf, QStringLiteral("k1")).toAlignedRect();
        // The ring lies outside the cover, so the pixel is taken 3 above its top edge, in the
        // middle: for a top edge at 200 that is row 197. The window is grabbed again on each try,
        // until the ring has been painted.
        QTRY_COMPARE(app.view().grabWindow().pixelColor(cover.center().x(), cover.top() - 3), Theme::instance().accent);
        // Asks from the window down, as a reader does. The answer must be the book's own element,
        // although the item with the active focus is the shelf.
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(&app.view())->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Walden.pdf"));
        QVERIFY(focused->state().focused);
        app.screenshot(QStringLiteral("keyboard-library-book"));
        QTest::keyClick(&app.view(), Qt::Key_Return);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
    }

    void onboardingByKeyboard()
    {
        // A new user's first screen, in an app of its own.
        AppHarness app;
        QVERIFY(app.start(false));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("OnboardingScreen")));
        // The dots serve as the step counter: "current" counts from 0, so the second step reads 1.
        QQuickItem* dots = app.find(QStringLiteral("onboardingDots"));
        // The forward button has the keyboard from the start, without the ring.
        QCOMPARE(focusedName(app), QStringLiteral("onboardingPrimary"));
        // The focus was given by the app and not by Tab, so no ring is expected yet.
        QVERIFY(!ringShown(app.find(QStringLiteral("onboardingPrimary"))));
        QTest::keyClick(&app.view(), Qt::Key_Return);
        QTRY_COMPARE(dots->property("current").toInt(), 1);
        // Reached by Tab, so unlike the forward button at the start this one must show its ring.
        QVERIFY(tabTo(app, QStringLiteral("onboardingBack")));
        QVERIFY(ringShown(app.find(QStringLiteral("onboardingBack"))));
        QTest::keyClick(&app.view(), Qt::Key_Space);
        QTRY_COMPARE(dots->property("current").toInt(), 0);
        // Back is gone on the first step; the keyboard is on the forward button again.
        QCOMPARE(focusedName(app), QStringLiteral("onboardingPrimary"));
    }
};

// Gives this file its own main() and so its own process, separate from the accessibility tests and
// their library store.
QTEST_MAIN(TestScreenKeyboard)
#include "tst_ScreenKeyboard.moc"
