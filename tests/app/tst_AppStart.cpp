/*
 * Starts the whole app in an AppHarness and checks what a user meets first: the start screen, the
 * clean-up and window icon that follow the first frame, and the way to the settings and back. The
 * tests call AppEntry::afterFirstFrame() themselves, so they can look at the state before and
 * after it. The library, the Navigator and the window icon are shared by the whole process, so the
 * order of the tests matters.
 */
#include "AppEntry.h"
#include "AppHarness.h"
#include "LibraryRepository.h"
#include "Navigator.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickItem>
#include <QTest>

class TestAppStart : public QObject {
    Q_OBJECT

private slots:
    // First: the library is read once per process, from the first test's support folder.
    void afterTheFirstFrameHalfDoneArcsAreCleanedUp()
    {
        AppHarness app;
        const QDir arcs(QDir(app.supportDir()).filePath(QStringLiteral("arcs")));
        QVERIFY(arcs.mkpath(QStringLiteral(".")));
        // Ten minutes back, so the files carry the age of leftovers from an earlier run rather
        // than of files written just now.
        const QDateTime earlier = QDateTime::currentDateTime().addSecs(-600);
        const auto leave = [&arcs, &earlier](const QString& name) {
            QFile file(arcs.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF left over");
            QVERIFY(file.setFileTime(earlier, QFileDevice::FileModificationTime));
        };
        // The run before was ended between a PDF and its entry, and once between an entry and its mark.
        leave(QStringLiteral("killed.pdf"));
        // Nothing in the library names killed.pdf, so the PDF, its mark and its picture must all
        // go. For recorded.pdf, which gets an entry below, only the mark goes.
        leave(QStringLiteral("killed.pdf.pending"));
        leave(QStringLiteral("killed.arced.png"));
        leave(QStringLiteral("recorded.pdf"));
        leave(QStringLiteral("recorded.pdf.pending"));
        Conversion recorded;
        recorded.id = QStringLiteral("recorded");
        recorded.sourceHash = QStringLiteral("hash-recorded");
        recorded.title = QStringLiteral("recorded.txt");
        recorded.createdAt = earlier;
        recorded.sizeLabel = QStringLiteral("1 KB");
        recorded.arcTitle = recorded.title;
        recorded.pdfPath = arcs.filePath(QStringLiteral("recorded.pdf"));
        // Blocks until the entry is stored, so the clean-up finds it and spares recorded.pdf.
        QCoro::waitFor(LibraryRepository::instance().add(recorded));

        QVERIFY(app.start(true));
        // Nothing is touched before the first frame.
        QVERIFY(arcs.exists(QStringLiteral("killed.pdf")));
        AppEntry::afterFirstFrame();
        QTRY_VERIFY(!arcs.exists(QStringLiteral("killed.pdf")));
        // Polled because the remaining files may vanish after killed.pdf. Hidden files are listed
        // too, so a leftover with a leading dot would also fail the test.
        QTRY_COMPARE(arcs.entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"recorded.pdf"});
        // The same step gave the windows their icon: taken back for the icon's own test.
        QTRY_VERIFY(!QGuiApplication::windowIcon().isNull());
        QGuiApplication::setWindowIcon(QIcon());
    }

    void startScreen_data()
    {
        QTest::addColumn<bool>("setupComplete");
        QTest::addColumn<QString>("screen");
        QTest::addRow("fresh start shows the onboarding") << false << "OnboardingScreen";
        QTest::addRow("finished set-up shows the upload screen") << true << "UploadScreen";
    }
    void startScreen()
    {
        QFETCH(bool, setupComplete);
        QFETCH(QString, screen);
        AppHarness app;
        QVERIFY(app.start(setupComplete));
        QVERIFY(app.currentScreen());
        QCOMPARE(app.currentScreen()->objectName(), screen);
        // A depth of one means the start screen lies at the bottom, with no other screen to go
        // back to.
        QCOMPARE(Navigator::instance().depth(), 1);
        app.screenshot(QStringLiteral("start-") + screen);
    }

    void afterTheFirstFrameTheWindowsCarryTheLogo()
    {
        AppHarness app;
        QVERIFY(app.start(true));
        // The icon belongs to the process, not to the harness. This holds only because the first
        // test set it back to an empty one.
        QVERIFY(QGuiApplication::windowIcon().isNull());
        AppEntry::afterFirstFrame();
        QTRY_VERIFY(!QGuiApplication::windowIcon().isNull());
        QCOMPARE(QGuiApplication::windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
    }

    void settingsButtonPushesAndBackPops()
    {
        AppHarness app;
        QVERIFY(app.start(true));
        auto* button = app.find(QStringLiteral("settingsButton"));
        QVERIFY(button);
        app.click(button);
        QTRY_COMPARE(app.currentScreen()->objectName(), QStringLiteral("SettingsScreen"));
        QCOMPARE(Navigator::instance().depth(), 2);
        Navigator::instance().pop();
        QTRY_COMPARE(app.currentScreen()->objectName(), QStringLiteral("UploadScreen"));
        // Alone on the stack, a back move does nothing.
        Navigator::instance().pop();
        QCOMPARE(Navigator::instance().depth(), 1);
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_AppStart.moc"
