/*
 * Walks through one first run of the app from start to finish. A scripted server offers version
 * 1.1.0 by default while the app is told it is 1.0.0, so the update banner shows alongside the
 * tour. The test then clicks through the four steps, takes a screenshot at each, and finally reads
 * the file that records the tour as seen. Each step starts from the counter value the last one
 * reached, so the blocks cannot be reordered.
 */
#include "AppHarness.h"
#include "ScriptedHttpServer.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTest>

// The upload screen as a new user meets it: the tour over its four controls,
// and the update banner under the title bar once the tour is done.
class TestUploadScreenGuidance : public QObject {
    Q_OBJECT

private slots:
    void tourAndBannerOnTheUploadScreen()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse(
            {200, "OK", {{"Content-Type", "application/json"}}, "{\"version\":\"1.1.0\",\"url\":\"https://larkmoor.example/get\"}", 0, 0, false});
        // Set before the harness exists, so code that reads the variable during start-up finds the
        // local server.
        qputenv("LARKMOOR_SERVICE_URL", server.url().toString().toUtf8());

        AppHarness app;
        app.services->version.version = QStringLiteral("1.0.0");
        QVERIFY(app.start(true, {900, 736}, false));

        QTRY_VERIFY(app.find(QStringLiteral("updateBanner")));
        QTRY_VERIFY(app.find(QStringLiteral("tourTooltip")));
        // Looks the item up again on each call and gives an empty string while there is none, so a
        // polling compare can wait without touching a null pointer.
        auto counter = [&] {
            QQuickItem* item = app.find(QStringLiteral("tourCounter"));
            return item ? item->property("text").toString() : QString();
        };
        QCOMPARE(counter(), QStringLiteral("1 of 4"));
        app.screenshot(QStringLiteral("upload-tour-1-newArc"));

        app.click(app.find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("2 of 4"));
        app.screenshot(QStringLiteral("upload-tour-2-dropzone"));
        // The highlighted drop zone opens no file dialog.
        QQuickItem* upload = app.currentScreen();
        QVERIFY(upload);
        auto* dropzone = upload->property("dropzone").value<QQuickItem*>();
        QVERIFY(dropzone);
        app.click(dropzone);
        QCOMPARE(counter(), QStringLiteral("2 of 4"));
        QCOMPARE(app.services->openDialogs, 0);

        app.click(app.find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("3 of 4"));
        app.screenshot(QStringLiteral("upload-tour-3-library"));

        app.click(app.find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("4 of 4"));
        app.screenshot(QStringLiteral("upload-tour-4-settings"));

        app.click(app.find(QStringLiteral("tourNext")));
        QTRY_VERIFY(!app.find(QStringLiteral("tourOverlay")));
        app.screenshot(QStringLiteral("upload-banner"));

        QFile seen(QDir(app.supportDir()).filePath(QStringLiteral("feature_tour.json")));
        QTRY_VERIFY(seen.exists());
        QVERIFY(seen.open(QIODevice::ReadOnly));
        // Removing the whitespace makes the check independent of JSON layout: an indented object
        // and a compact one both reduce to {"seen":true}.
        QCOMPARE(seen.readAll().simplified().replace(' ', ""), QByteArray(R"({"seen":true})"));
    }
};

QTEST_MAIN(TestUploadScreenGuidance)
#include "tst_UploadScreenGuidance.moc"
