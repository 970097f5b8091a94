#include "AppHarness.h"
#include "LocalSettingsRepository.h"
#include "RecordingProxy.h"
#include "ScreenTestSupport.h"
#include "ScriptedHttpServer.h"
#include "SettingsCubit.h"
#include "TestFiles.h"
#include "UploadQueueCubit.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

/// The settings screen and the conversions share the one record of the reading
/// settings in use: a file dropped right after a slider moved is converted
/// with the new value, before settings.json is written.
class TestSettingsReachTheConversion : public QObject {
    Q_OBJECT

private slots:
    void aFileDroppedRightAfterASliderMovedGoesWithTheNewSize()
    {
        ScriptedHttpServer service;
        QVERIFY(service.listen());
        RecordingProxy proxy(service.port());
        QVERIFY(proxy.listen());
        const screens::ServiceAddress address(proxy.url());
        QTemporaryDir documents;
        const QString page = documents.filePath(QStringLiteral("Page.txt"));
        QVERIFY(writeFile(page, "A short page to see the new type size.\n"));

        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* upload = app.currentScreen();
        QVERIFY(upload);
        app.click(app.find(QStringLiteral("settingsButton")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("SettingsScreen")));
        auto* cubit = app.currentScreen()->property("cubit").value<SettingsCubit*>();
        QVERIFY(cubit);
        QTRY_VERIFY(LocalSettingsRepository::instance().isLoaded());

        QQuickItem* slider = app.find(QStringLiteral("fontSizeSlider"));
        QVERIFY(slider);
        // A click just past the end of the track: the largest size, written a quiet second later.
        const QPoint end = slider->mapToScene(QPointF(slider->width() - 1.0, slider->height() / 2.0)).toPoint();
        QTest::mouseClick(&app.view(), Qt::LeftButton, {}, end);
        QCOMPARE(cubit->state().fontSize(), 24.0);

        // At once, a file reaches the drop zone of the upload screen below.
        QObject* zone = upload->property("controller").value<QObject*>();
        QVERIFY(zone);
        const QList<QUrl> dropped{QUrl::fromLocalFile(page)};
        QVERIFY(QMetaObject::invokeMethod(zone, "handleDrop", Q_ARG(QList<QUrl>, dropped)));
        QTRY_COMPARE(proxy.formValues("font_size").size(), 1);
        QCOMPARE(proxy.formValues("font_size").constFirst().toDouble(), 24.0);

        auto* queue = upload->property("queue").value<UploadQueueCubit*>();
        QVERIFY(queue);
        QTRY_VERIFY(queue->count() == 1 && queue->state().constFirst().status != QueuedFileStatus::processing);
        // The delayed write still comes.
        const QString settings = QDir(app.supportDir()).filePath(QStringLiteral("settings.json"));
        QTRY_COMPARE(QJsonDocument::fromJson(readFile(settings)).object().value(QStringLiteral("font_size")).toDouble(),
                     24.0);
    }
};

QTEST_MAIN(TestSettingsReachTheConversion)
#include "tst_SettingsReachTheConversion.moc"
