#include "AppEntry.h"
#include "ArcApiClient.h"
#include "Navigator.h"
#include "QtNativeServices.h"
#include "ReducedMotion.h"
#include "ServiceLauncher.h"
#include "ServiceReadinessLink.h"
#include "ServiceReadiness.h"
#include "SupportDirectory.h"
#include "WindowGeometry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

/// LARKMOOR_REPORT_FIRST_FRAME=1 (for the start-up benchmark and the start
/// test): once the window has drawn its start screen (the upload screen, or
/// the onboarding on a first start), print "first frame <ms since main()>"
/// and quit.
void reportFirstFrame(QElapsedTimer started)
{
    QObject::connect(
        &Navigator::instance(), &Navigator::firstScreenShown, &Navigator::instance(),
        [started] {
            std::printf("first frame %lld\n", static_cast<long long>(started.elapsed()));
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::SingleShotConnection);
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

    // The engine is built and the first screen compiled while a worker
    // registers the typefaces; the window only once they are in: a window sees
    // every change of the font database and would lay out all its texts a
    // second time at its first frame.
    QQmlEngine engine;
    AppEntry::compileAhead(engine);
    AppEntry::waitForTypefaces();
    QQuickView view(&engine, nullptr);
    // Reported before the work that follows the first frame starts.
    if (qEnvironmentVariable("LARKMOOR_REPORT_FIRST_FRAME") == QLatin1String("1"))
        reportFirstFrame(started);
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
    view.setTitle(QStringLiteral("The Larkmoor Zivo"));
    view.setMinimumSize(WindowGeometry::kMinimumSize.toSize());
    view.setGeometry(WindowGeometry::grownGeometry(QRectF(120, 80, 1100, 800)).toRect());

    NativeServices::install(std::make_shared<QtNativeServices>());

    // Connected first: the root may be built before start() returns, when the
    // workers were done before it asked for their results.
    QObject::connect(&view, &QQuickView::statusChanged, &view, [&view](QQuickView::Status status) {
        if (status == QQuickView::Ready)
            view.show();
        else if (status == QQuickView::Error)
            QCoreApplication::exit(1);
    });
    auto starting = AppEntry::start(view, SupportDirectory::path());
    // Closing the one window quits (QGuiApplication::quitOnLastWindowClosed).
    return app.exec();
}
