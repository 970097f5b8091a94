#include "AppEntry.h"
#include "ArcApiClient.h"
#include "Navigator.h"
#include "QtNativeServices.h"
#include "ReducedMotion.h"
#include "ServiceLauncher.h"
#include "ServiceReadinessLink.h"
#include "ServiceReadiness.h"
#include "StartPicture.h"
#include "StartPictureHandover.h"
#include "SupportDirectory.h"
#include "WindowGeometry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

/// LARKMOOR_REPORT_FIRST_FRAME=1 (for the start-up benchmark and the start
/// tests): the host prints "first frame <ms since main()>" once the window has
/// drawn its first frame ("first frame <ms> from the start picture" when that
/// was the last run's picture of the start screen), then "screen ready <ms>"
/// once the start screen itself is drawn, and quits.
void report(const QElapsedTimer& started, const char* what, const char* after = "")
{
    std::printf("%s %lld%s\n", what, static_cast<long long>(started.elapsed()), after);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    AppEntry::configureApplication();
    // Ties the window to its desktop entry (name and icon in docks and task lists).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.larkmoor.zivo"));

    // The conversion service runs beside the app when its address is on this machine.
    ServiceLauncher service(ArcApiClient::defaultBaseUrl(), ServiceLauncher::defaultProgram(),
                            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/larkmoor-arcd"));
    // The App waits for the service while it starts, and while it starts anew after a stop.
    ServiceReadinessLink::connect(service, ServiceReadiness::instance());

    const QString support = SupportDirectory::path();
    const QRect geometry = WindowGeometry::grownGeometry(QRectF(120, 80, 1100, 800)).toRect();
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QString pictureFile = StartPicture::defaultFile();
    std::optional<QImage> picture = StartPicture::read(
        pictureFile, StartPicture::key(geometry.size() * ratio, ratio, support, QCoreApplication::applicationFilePath()));

    // Without a picture of the start screen, the engine is built and the first
    // screen compiled while a worker registers the typefaces; the window only
    // once they are in: a window sees every change of the font database and
    // would lay out all its texts a second time at its first frame.
    QQmlEngine engine;
    if (!picture) {
        AppEntry::compileAhead(engine);
        AppEntry::waitForTypefaces();
    }
    QQuickView view(&engine, nullptr);
    view.setTitle(QStringLiteral("The Larkmoor Zivo"));
    view.setMinimumSize(WindowGeometry::kMinimumSize.toSize());
    view.setGeometry(geometry);
    NativeServices::install(std::make_shared<QtNativeServices>());

    const bool reporting = qEnvironmentVariable("LARKMOOR_REPORT_FIRST_FRAME") == QLatin1String("1");
    // Reported before the work that follows the first frame starts.
    if (reporting) {
        QObject::connect(
            &Navigator::instance(), &Navigator::firstScreenShown, &Navigator::instance(),
            [started, shownFirst = picture.has_value()] {
                if (!shownFirst)
                    report(started, "first frame");
                report(started, "screen ready");
                QCoreApplication::quit();
            },
            Qt::SingleShotConnection);
    }
    // Started once the window has drawn its first screen: on a busy machine they
    // would slow the first frame (the desktop's motion preference is asked of another process).
    QObject::connect(
        &Navigator::instance(), &Navigator::firstScreenShown, &service,
        [&service] {
            service.start();
            ReducedMotion::instance().queryDesktop();
            AppEntry::afterFirstFrame();
        },
        Qt::SingleShotConnection);
    QObject::connect(&view, &QQuickView::statusChanged, &view, [&view](QQuickView::Status status) {
        if (status == QQuickView::Ready)
            view.show();
        else if (status == QQuickView::Error)
            QCoreApplication::exit(1);
    });

    std::optional<QCoro::Task<void>> starting;
    std::optional<StartPictureHandover> handover;
    if (picture) {
        // A returning user's window shows the last run's picture of the start
        // screen at once; the engine builds the screen behind it once that
        // frame is out.
        handover.emplace(view, std::move(*picture), [&] {
            if (reporting)
                report(started, "first frame", " from the start picture");
            QMetaObject::invokeMethod(
                &view,
                [&] {
                    AppEntry::compileAhead(engine);
                    AppEntry::waitForTypefaces();
                    starting.emplace(AppEntry::start(view, support));
                },
                Qt::QueuedConnection);
        });
    } else {
        StartPictureHandover::keepStartScreen(view, support, pictureFile);
        // Connected first: the root may be built before start() returns, when the
        // workers were done before it asked for their results.
        starting.emplace(AppEntry::start(view, support));
    }
    // Closing the one window quits (QGuiApplication::quitOnLastWindowClosed).
    return app.exec();
}
