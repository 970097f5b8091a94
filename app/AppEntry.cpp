#include "AppEntry.h"

#include "AppConfig.h"
#include "FontLibrary.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "SetupRecord.h"
#include "Theme.h"

#include <QCoroFuture>
#include <QCoroQml>
#include <QFont>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QThreadPool>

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
    static_cast<void>(FontLibrary::load());
}

QCoro::Task<void> AppEntry::start(QQuickView& view, QString supportDirectory)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    const SetupRecord setup(supportDirectory);
    auto setupRead = setup.isComplete();
    // Compiled while the workers read setup.json and register the typefaces;
    // held until the root is built, which then finds their types ready.
    const QQmlComponent root(view.engine(), QUrl(QString::fromLatin1(kRootUrl)));
    const QQmlComponent firstScreen(view.engine(), Navigator::screenUrl(QStringLiteral("UploadScreen")));
    const bool setupComplete = co_await setupRead;
    co_await FontLibrary::loadAhead();
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Theme::instance().canvas);
    view.setInitialProperties({{QStringLiteral("setupComplete"), setupComplete}});
    view.setSource(QUrl(QString::fromLatin1(kRootUrl)));
}

void AppEntry::afterFirstFrame()
{
    LibraryRepository::instance().preload();
    // The first picture whose format is not known up front (a dropped photo,
    // a preview) loads and asks every decoder plug-in; a worker does that now.
    QThreadPool::globalInstance()->start([] { static_cast<void>(QImageReader::supportedImageFormats()); });
}
