#include "AppEntry.h"
#include "ArcApiClient.h"
#include "Background.h"
#include "FeatureTourRepository.h"
#include "InputHold.h"
#include "Navigator.h"
#include "QtNativeServices.h"
#include "ReducedMotion.h"
#include "ServiceLauncher.h"
#include "ServiceReadinessLink.h"
#include "ServiceReadiness.h"
#include "StartPicture.h"
#include "StartPictureItem.h"
#include "SupportDirectory.h"
#include "Theme.h"
#include "WindowGeometry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

/// LARKMOOR_REPORT_FIRST_FRAME=1 (for the start-up benchmark and the start
/// tests): print "first frame <ms since main()>" once the window has drawn
/// its first frame ("first frame <ms> from the start picture" when that was
/// the last run's picture of the start screen), then "screen ready <ms>"
/// once the start screen itself is drawn, and quit.
class FirstFrameReport {
public:
    explicit FirstFrameReport(QElapsedTimer started)
        : m_started(started)
    {
    }

    void print(const char* what) const
    {
        std::printf("%s %lld", what, static_cast<long long>(m_started.elapsed()));
    }

private:
    QElapsedTimer m_started;
};

/// Whether the window shows the upload screen with no tour over it, which a
/// returning user's next start may show as a picture first.
bool showsReturningStart(QQuickView& view, const QString& supportDirectory)
{
    auto* stack = view.rootObject() ? view.rootObject()->findChild<QQuickItem*>(QStringLiteral("navigationStack")) : nullptr;
    auto* screen = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    if (!screen || screen->objectName() != QLatin1String("UploadScreen"))
        return false;
    QFile tour(QDir(supportDirectory).filePath(QString::fromLatin1(FeatureTourRepository::kFileName)));
    return tour.open(QIODevice::ReadOnly) && FeatureTourRepository::seenIn(tour.readAll());
}

/// Keeps the frame the window just drew as the next start's picture, written on a worker.
void keepStartPicture(QQuickView& view, QString file, QByteArray key)
{
    QImage frame = view.grabWindow();
    auto write = [frame = std::move(frame), file = std::move(file), key = std::move(key)] {
        if (!StartPicture::write(file, key, frame))
            qWarning("The start picture could not be written to %s", qPrintable(file));
    };
    auto writing = runInBackground(std::move(write));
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
    const QByteArray pictureKey = StartPicture::key(geometry.size() * ratio, ratio, support, QCoreApplication::applicationFilePath());
    std::optional<QImage> picture = StartPicture::read(pictureFile, pictureKey);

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
    const FirstFrameReport report(started);
    // Reported before the work that follows the first frame starts.
    if (reporting) {
        QObject::connect(
            &Navigator::instance(), &Navigator::firstScreenShown, &Navigator::instance(),
            [report, shownFirst = picture.has_value()] {
                if (!shownFirst) {
                    report.print("first frame");
                    std::printf("\n");
                }
                report.print("screen ready");
                std::printf("\n");
                std::fflush(stdout);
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
    std::unique_ptr<InputHold> hold;
    if (picture) {
        // A returning user's window shows the last run's picture of the start
        // screen at once; the engine builds the screen behind it once that
        // frame is out, and the picture goes when the screen has been drawn.
        // What the user types or clicks meanwhile waits for the screen.
        view.setColor(Theme::instance().canvas);
        auto* shown = new StartPictureItem(std::move(*picture), view.contentItem());
        hold = std::make_unique<InputHold>(view);
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view,
            [&, reporting] {
                if (reporting) {
                    report.print("first frame");
                    std::printf(" from the start picture\n");
                    std::fflush(stdout);
                }
                QMetaObject::invokeMethod(
                    &view,
                    [&] {
                        AppEntry::compileAhead(engine);
                        AppEntry::waitForTypefaces();
                        starting.emplace(AppEntry::start(view, support));
                    },
                    Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
        QObject::connect(
            &Navigator::instance(), &Navigator::firstScreenShown, shown,
            [shown, &hold] {
                delete shown;
                hold->release();
            },
            Qt::SingleShotConnection);
        view.show();
    } else {
        // The first start on this machine, or one whose screen may look
        // different: its start screen, once drawn, is the next start's picture.
        QObject::connect(
            &Navigator::instance(), &Navigator::firstScreenShown, &view,
            [&view, &support, &pictureFile, &pictureKey] {
                if (showsReturningStart(view, support))
                    keepStartPicture(view, pictureFile, pictureKey);
            },
            Qt::SingleShotConnection);
        // Connected first: the root may be built before start() returns, when the
        // workers were done before it asked for their results.
        starting.emplace(AppEntry::start(view, support));
    }
    // Closing the one window quits (QGuiApplication::quitOnLastWindowClosed).
    return app.exec();
}
