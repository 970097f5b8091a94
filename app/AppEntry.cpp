#include "AppEntry.h"

#include "AppConfig.h"
#include "ArcFolder.h"
#include "Background.h"
#include "FontLibrary.h"
#include "LibraryRepository.h"
#include "LocalSettingsRepository.h"
#include "Navigator.h"
#include "PreviewNetworkFactory.h"
#include "SetupRecord.h"
#include "Theme.h"

#include <QCoroFuture>
#include <QCoroQml>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>

void AppEntry::configureApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Larkmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Zivo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(AppConfig::kVersion));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("The Larkmoor Zivo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoro::Qml::registerTypes();
    // Registering the typefaces is slow: a worker does it while the window's
    // thread builds the screen.
    static_cast<void>(FontLibrary::loadAhead());
    QGuiApplication::setFont(QFont(Theme::instance().bodyFamily, 14));
}

void AppEntry::waitForTypefaces()
{
    static_cast<void>(FontLibrary::loadAhead().result());
}

namespace {

void setUpEngine(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Set before anything loads: the engine makes its network access on first use.
    engine.setNetworkAccessManagerFactory(&PreviewNetworkFactory::instance());
}

} // namespace

void AppEntry::compileAhead(QQmlEngine& engine)
{
    setUpEngine(engine);
    // Kept by the engine: the compiled types stay cached while they are referenced.
    new QQmlComponent(&engine, QUrl(QString::fromLatin1(kRootUrl)), &engine);
    new QQmlComponent(&engine, Navigator::screenUrl(Navigator::Screen::upload), &engine);
}

QCoro::Task<void> AppEntry::start(QQuickView& view, QString supportDirectory)
{
    setUpEngine(*view.engine());
    LocalSettingsRepository::instance().useDirectory(supportDirectory);
    const SetupRecord setup(supportDirectory);
    auto setupRead = setup.isComplete();
    // Compiled while the workers read setup.json and register the typefaces;
    // held until the root is built, which then finds their types ready.
    const QQmlComponent root(view.engine(), QUrl(QString::fromLatin1(kRootUrl)));
    const QQmlComponent firstScreen(view.engine(), Navigator::screenUrl(Navigator::Screen::upload));
    const bool setupComplete = co_await setupRead;
    co_await FontLibrary::loadAhead();
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Theme::instance().canvas);
    view.setInitialProperties({{QStringLiteral("setupComplete"), setupComplete}});
    view.setSource(QUrl(QString::fromLatin1(kRootUrl)));
}

namespace {

/// Decodes the logo on a worker and makes it the icon of the application's
/// windows. The worker first loads and asks every decoder plug-in, as the
/// first picture whose format is not known up front (a dropped photo, a
/// preview) would otherwise do on the window's thread.
QCoro::Task<void> showWindowIcon()
{
    auto decode = [] {
        static_cast<void>(QImageReader::supportedImageFormats());
        return QImage(QStringLiteral(":/assets/images/logo_open_book.png"));
    };
    const QImage logo = co_await runInBackground(std::move(decode));
    if (!logo.isNull())
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(logo)));
}

/// Deletes what a run ended between an arced PDF and its library entry left
/// in arcs/. Files of conversions already under way in this run are spared,
/// and nothing goes while part of the library could not be read.
QCoro::Task<void> cleanUpArcs()
{
    const QDateTime started = QDateTime::currentDateTime();
    try {
        const QList<Conversion> entries = co_await LibraryRepository::instance().fetchAll();
        // Rows that could not be read may still own their PDFs.
        if (!LibraryRepository::instance().isWhole())
            co_return;
        QStringList recorded;
        for (const Conversion& entry : entries) {
            if (entry.pdfPath)
                recorded << *entry.pdfPath;
        }
        co_await ArcFolder().cleanUp(recorded, started);
    } catch (const std::exception& e) {
        // A library that cannot be read leaves every file where it is.
        qCWarning(lcLibrary) << "arcs/ is not cleaned up, the library cannot be read -" << e.what();
    }
}

} // namespace

void AppEntry::afterFirstFrame()
{
    LibraryRepository::instance().preload();
    LocalSettingsRepository::instance().preload();
    // Both run on by themselves.
    auto icon = showWindowIcon();
    auto cleaning = cleanUpArcs();
}
