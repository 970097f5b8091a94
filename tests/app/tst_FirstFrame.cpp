#include "AppHarness.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScriptedHttpServer.h"
#include "UpdateCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <optional>

namespace {

/// Fake services that count how often library.db is opened (from any thread).
class CountingServices : public FakeNativeServices {
public:
    QSqlDatabase openDatabase(const QString& path, const QString& connectionName) override
    {
        if (QFileInfo(path).fileName() == QLatin1String(LibraryRepository::kFileName))
            ++libraryOpens;
        return FakeNativeServices::openDatabase(path, connectionName);
    }

    std::atomic<int> libraryOpens = 0;
};

/// Whether any image decoder plug-in is mapped into this process. Decoding a
/// picture whose format Qt has to guess loads all of them, a dozen libraries.
bool decoderPluginsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

/// The first picture comes before any store or the network is touched.
class TestFirstFrame : public QObject {
    Q_OBJECT

private slots:
    void nothingButTheSetUpFlagIsReadBeforeTheFirstFrame()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse({204, "No Content", {}, {}, 0, 0, false});
        qputenv("LARKMOOR_SERVICE_URL", server.url().toString().toLatin1());

        AppHarness app;
        auto services = std::make_shared<CountingServices>();
        app.services = services;
        NativeServices::install(services);

        std::optional<int> opensAtFirstFrame;
        std::optional<int> connectionsAtFirstFrame;
        std::optional<bool> decodersAtFirstFrame;
        app.onViewCreated = [&](QQuickView& view) {
            QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
                if (opensAtFirstFrame)
                    return;
                opensAtFirstFrame = services->libraryOpens.load();
                connectionsAtFirstFrame = server.connectionCount();
                decodersAtFirstFrame = decoderPluginsLoaded();
            });
        };
        // The host learns of the first frame from the navigator, once the start screen is drawn.
        std::optional<QString> screenWhenShown;
        std::optional<bool> drawnWhenShown;
        QSignalSpy shown(&Navigator::instance(), &Navigator::firstScreenShown);
        connect(&Navigator::instance(), &Navigator::firstScreenShown, this, [&] {
            screenWhenShown = app.currentScreen() ? app.currentScreen()->objectName() : QString();
            drawnWhenShown = opensAtFirstFrame.has_value();
        });
        QVERIFY(app.start(true));
        QTRY_VERIFY(opensAtFirstFrame.has_value());
        QTRY_VERIFY(screenWhenShown.has_value());
        QCOMPARE(*screenWhenShown, QStringLiteral("UploadScreen"));
        QCOMPARE(*drawnWhenShown, true);
        QCOMPARE(app.currentScreen()->objectName(), QStringLiteral("UploadScreen"));
        QCOMPARE(*opensAtFirstFrame, 0);
        QCOMPARE(*connectionsAtFirstFrame, 0);
        QCOMPARE(*decodersAtFirstFrame, false);

        // After it, the update check asks the service...
        QTRY_VERIFY(!server.requests().isEmpty());
        QCOMPARE(server.requests().constFirst().path, QByteArray(UpdateCheck::kPath));
        // ...and the library opens once the user asks for it.
        QCOMPARE(services->libraryOpens.load(), 0);
        app.click(app.find(QStringLiteral("myLibraryButton")));
        QTRY_COMPARE(services->libraryOpens.load(), 1);
        QCOMPARE(shown.count(), 1);
    }
};

QTEST_MAIN(TestFirstFrame)
#include "tst_FirstFrame.moc"
