#include "AppEntry.h"

#include "AppConfig.h"
#include "FontLibrary.h"
#include "LibraryRepository.h"
#include "SetupRecord.h"
#include "Theme.h"

#include <QCoroQml>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

void AppEntry::configureApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Larkmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Zivo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(AppConfig::kVersion));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("The Larkmoor Zivo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QCoro::Qml::registerTypes();
    FontLibrary::load();
    QGuiApplication::setFont(QFont(Theme::instance().bodyFamily, 14));
}

QCoro::Task<void> AppEntry::start(QQuickView& view, QString supportDirectory)
{
    const bool setupComplete = co_await SetupRecord(supportDirectory).isComplete();
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Theme::instance().canvas);
    view.setInitialProperties({{QStringLiteral("setupComplete"), setupComplete}});
    view.setSource(QUrl(QString::fromLatin1(kRootUrl)));
}

void AppEntry::afterFirstFrame()
{
    LibraryRepository::instance().preload();
}
