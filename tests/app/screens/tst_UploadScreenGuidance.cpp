#include "AppHarness.h"
#include "ScriptedHttpServer.h"
#include "TourOverlay.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The upload screen as the app shows it, with the update banner in its slot,
// the library button in its slot and the tour host marking its four controls.
const QByteArray kScene = R"(
import QtQuick
import Larkmoor.Zivo

Item {
    id: root
    width: 900
    height: 736
    required property url serviceUrl

    UploadScreen {
        id: upload
        anchors.fill: parent
    }
    UpdateBanner {
        parent: upload.updateBannerSlot
        width: parent ? parent.width : 0
        baseUrl: root.serviceUrl
    }
    MyLibraryButton {
        id: library
        parent: upload.libraryButtonSlot
    }
    FeatureTourHost {
        anchors.fill: parent
        FeatureTourTarget { step: "newArc"; target: upload.header }
        FeatureTourTarget { step: "dropzone"; target: upload.dropzone }
        FeatureTourTarget { step: "library"; target: library }
        FeatureTourTarget { step: "settings"; target: upload.titlebar.settingsButton }
    }
}
)";

QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestUploadScreenGuidance : public QObject {
    Q_OBJECT

    QTemporaryDir m_qmlDir;

    static void screenshot(QQuickView& view, const QString& name)
    {
        const QString dir = qEnvironmentVariable("LARKMOOR_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        view.grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    static void click(QQuickView& view, QQuickItem* item)
    {
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

private slots:
    void tourAndBannerOnTheUploadScreen()
    {
        AppHarness app;
        app.services->version.version = QStringLiteral("1.0.0");
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse(
            {200, "OK", {{"Content-Type", "application/json"}}, "{\"version\":\"1.1.0\",\"url\":\"https://larkmoor.example/get\"}", 0, 0, false});

        const QString path = m_qmlDir.filePath(QStringLiteral("UploadScene.qml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kScene);
        f.close();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setInitialProperties({{QStringLiteral("serviceUrl"), server.url()}});
        view.setSource(QUrl::fromLocalFile(path));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QTRY_VERIFY(findItem(view.contentItem(), QStringLiteral("updateBanner")));
        QTRY_VERIFY(findItem(view.contentItem(), QStringLiteral("tourTooltip")));
        auto counter = [&] {
            QQuickItem* item = findItem(view.contentItem(), QStringLiteral("tourCounter"));
            return item ? item->property("text").toString() : QString();
        };
        QCOMPARE(counter(), QStringLiteral("1 of 4"));
        screenshot(view, QStringLiteral("upload-tour-1-newArc"));

        click(view, findItem(view.contentItem(), QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("2 of 4"));
        screenshot(view, QStringLiteral("upload-tour-2-dropzone"));
        // The highlighted drop zone opens no file dialog.
        QQuickItem* upload = findItem(view.contentItem(), QStringLiteral("UploadScreen"));
        QVERIFY(upload);
        auto* dropzone = upload->property("dropzone").value<QQuickItem*>();
        QVERIFY(dropzone);
        click(view, dropzone);
        QCOMPARE(counter(), QStringLiteral("2 of 4"));
        QCOMPARE(app.services->openDialogs, 0);

        click(view, findItem(view.contentItem(), QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("3 of 4"));
        screenshot(view, QStringLiteral("upload-tour-3-library"));

        click(view, findItem(view.contentItem(), QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("4 of 4"));
        screenshot(view, QStringLiteral("upload-tour-4-settings"));

        click(view, findItem(view.contentItem(), QStringLiteral("tourNext")));
        QTRY_VERIFY(!findItem(view.contentItem(), QStringLiteral("tourOverlay")));
        screenshot(view, QStringLiteral("upload-banner"));
    }
};

QTEST_MAIN(TestUploadScreenGuidance)
#include "tst_UploadScreenGuidance.moc"
