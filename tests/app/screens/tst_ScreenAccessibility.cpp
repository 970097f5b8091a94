#include "AppHarness.h"
#include "FileIntake.h"
#include "LibraryFixtures.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScreenTestSupport.h"
#include "UploadQueueCubit.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QQuickItem>
#include <QTest>

#include <memory>

using screens::findIn;

namespace {
struct Exposed {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
};

// What a screen reader is told about item.
Exposed exposed(QQuickItem* item)
{
    QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!face)
        return {};
    return {face->role(), face->text(QAccessible::Name)};
}

UploadQueueCubit* queueOf(AppHarness& app)
{
    auto* dropzone = app.currentScreen()->property("controller").value<FileIntake*>();
    return dropzone ? dropzone->queue() : nullptr;
}
} // namespace

class TestScreenAccessibility : public QObject {
    Q_OBJECT

    // One app for all tests: the library store lives as long as the process.
    std::unique_ptr<AppHarness> m_app;

private slots:
    void initTestCase()
    {
        QAccessible::setActive(true);
        m_app = std::make_unique<AppHarness>();
        QVERIFY(m_app->start());
    }

    void cleanup()
    {
        while (Navigator::instance().depth() > 1) {
            const int depth = Navigator::instance().depth();
            Navigator::instance().pop();
            QTRY_VERIFY(Navigator::instance().depth() < depth);
        }
        QTRY_VERIFY(screens::settledOn(*m_app, QStringLiteral("UploadScreen")));
        queueOf(*m_app)->clear();
        LibraryFixtures::clear(LibraryRepository::instance());
    }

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

    void queuedCardsNameTheFileAndItsState()
    {
        AppHarness& app = *m_app;
        // A done card opens its library entry's PDF.
        const QString pdf = LibraryFixtures::writePdf(app.supportDir(), QStringLiteral("doc-3"));
        QCoro::waitFor(LibraryRepository::instance().add(LibraryFixtures::entry("doc-3", "Chapter 3.pdf", 1, pdf)));
        UploadQueueCubit* queue = queueOf(app);
        const QString waiting = queue->addFile(QStringLiteral("Field notes.md"), QStringLiteral("/tmp/a.md"), 3400);
        const QString done = queue->addFile(QStringLiteral("Chapter 3.pdf"), QStringLiteral("/tmp/b.pdf"), 1258291);
        const QString failed = queue->addFile(QStringLiteral("scan.tiff"), QStringLiteral("/tmp/c.tiff"), 48000);
        queue->updateStatus(done, QueuedFileStatus::done, std::nullopt, QStringLiteral("doc-3"));
        queue->updateStatus(failed, QueuedFileStatus::failed);
        const auto card = [&](const QString& id) {
            return findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id);
        };
        QTRY_VERIFY(card(failed));

        // Only a card that opens something is a button; the others are plain text.
        QTRY_COMPARE(exposed(card(done)).name, QStringLiteral("Chapter 3.pdf, done"));
        QCOMPARE(exposed(card(done)).role, QAccessible::Button);
        QCOMPARE(exposed(card(failed)).name, QStringLiteral("scan.tiff, could not be read"));
        QCOMPARE(exposed(card(failed)).role, QAccessible::Button);
        QCOMPARE(exposed(card(waiting)).name, QStringLiteral("Field notes.md, processing"));
        QCOMPARE(exposed(card(waiting)).role, QAccessible::StaticText);
        QCOMPARE(exposed(findIn(card(done), QStringLiteral("fileStatusBadge"))).name, QStringLiteral("Done"));
        QCOMPARE(exposed(findIn(app.currentScreen(), QStringLiteral("clearButton"))).name, QStringLiteral("Clear"));
    }

    void bookCardsAndTheirArcedCovers()
    {
        AppHarness& app = *m_app;
        const QString pdf = LibraryFixtures::writePdf(app.supportDir(), QStringLiteral("b1"));
        QCoro::waitFor(LibraryRepository::instance().add(LibraryFixtures::entry("b1", "Walden.pdf", 1, pdf)));
        Navigator::instance().showLibrary();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("HomeScreen")));
        QQuickItem* book = nullptr;
        QTRY_VERIFY((book = app.find(QStringLiteral("bookCard"))));

        QCOMPARE(exposed(book).role, QAccessible::Button);
        QCOMPARE(exposed(book).name, QStringLiteral("Walden.pdf"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(book);
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("PDF \u00B7 1.2 MB"));
        // The text cover's arced title reads as its text.
        QQuickItem* title = nullptr;
        QTRY_VERIFY((title = findIn(book, QStringLiteral("coverTitle"))));
        QCOMPARE(exposed(title).role, QAccessible::StaticText);
        QCOMPARE(exposed(title).name, QStringLiteral("Walden"));

        // In select mode a book is a check box whose name says it is selected.
        app.click(app.find(QStringLiteral("selectButton")));
        QTRY_COMPARE(exposed(book).role, QAccessible::CheckBox);
        app.click(book);
        QTRY_COMPARE(exposed(book).name, QStringLiteral("Walden.pdf, selected"));
        QVERIFY(face->state().checked);
        QCOMPARE(exposed(app.find(QStringLiteral("deleteSelection"))).name, QStringLiteral("Delete"));
    }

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
    void settingsSlidersAndPreview()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(double, value);
        AppHarness& app = *m_app;
        Navigator::instance().showSettings();
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("SettingsScreen")));
        QQuickItem* slider = app.find(objectName);
        QCOMPARE(exposed(slider).role, QAccessible::Slider);
        QCOMPARE(exposed(slider).name, name);
        QAccessibleValueInterface* valueFace = QAccessible::queryAccessibleInterface(slider)->valueInterface();
        QVERIFY(valueFace);
        QCOMPARE(valueFace->currentValue().toDouble(), value);

        const Exposed line = exposed(app.find(QStringLiteral("previewLine0")));
        QCOMPARE(line.role, QAccessible::StaticText);
        QCOMPARE(line.name, QStringLiteral("The arc of the moral universe is"));
    }
};

QTEST_MAIN(TestScreenAccessibility)
#include "tst_ScreenAccessibility.moc"
