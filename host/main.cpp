#include "AppEntry.h"
#include "ArcApiClient.h"
#include "QtNativeServices.h"
#include "ReducedMotion.h"
#include "ServiceLauncher.h"
#include "SupportDirectory.h"
#include "WindowGeometry.h"

#include <QApplication>
#include <QQuickView>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    AppEntry::configureApplication();

    // The conversion service runs beside the app when its address is on this machine.
    ServiceLauncher service(ArcApiClient::defaultBaseUrl(), ServiceLauncher::defaultProgram(),
                            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/larkmoor-arcd"));
    service.start();

    QQuickView view;
    view.setTitle(QStringLiteral("The Larkmoor Zivo"));
    view.setMinimumSize(WindowGeometry::kMinimumSize.toSize());
    view.setGeometry(WindowGeometry::grownGeometry(QRectF(120, 80, 1100, 800)).toRect());

    NativeServices::install(std::make_shared<QtNativeServices>());
    ReducedMotion::instance().queryDesktop();

    auto started = AppEntry::start(view, SupportDirectory::path());
    QObject::connect(&view, &QQuickView::statusChanged, &view, [&view](QQuickView::Status status) {
        if (status == QQuickView::Ready)
            view.show();
        else if (status == QQuickView::Error)
            QCoreApplication::exit(1);
    });
    // Closing the one window quits (QGuiApplication::quitOnLastWindowClosed).
    return app.exec();
}
