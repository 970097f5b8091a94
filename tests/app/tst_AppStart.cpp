#include "AppEntry.h"
#include "AppHarness.h"
#include "Navigator.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickItem>
#include <QTest>

class TestAppStart : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(Navigator::instance().depth(), 1);
        app.screenshot(QStringLiteral("start-") + screen);
    }

    void afterTheFirstFrameTheWindowsCarryTheLogo()
    {
        AppHarness app;
        QVERIFY(app.start(true));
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
