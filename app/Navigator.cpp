/*
 * Turns screen names into resource addresses and sends each requested move out as a signal; the
 * depth written back through setDepth() decides whether pop() sends anything.
 */
#include "Navigator.h"

#include <QJSEngine>
#include <QQmlEngine>

Navigator& Navigator::instance()
{
    // Created on first use and not deleted, so no destructor runs for it at exit.
    static Navigator* navigator = new Navigator;
    return *navigator;
}

Navigator* Navigator::create(QQmlEngine*, QJSEngine*)
{
    Navigator* navigator = &instance();
    // Otherwise the QML engine would own the singleton and delete it along with itself.
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

QUrl Navigator::screenUrl(const QString& screen)
{
    const QString folder = screen == QLatin1String("OnboardingScreen") ? QStringLiteral("screens/onboarding/")
                                                                       : QStringLiteral("screens/");
    return QUrl(QStringLiteral("qrc:/Larkmoor/Zivo/") + folder + screen + QStringLiteral(".qml"));
}

void Navigator::push(const QString& screen, const QVariantMap& properties, bool fade)
{
    emit pushRequested(urlOf(screen), properties, fade);
}

void Navigator::replace(const QString& screen, const QVariantMap& properties)
{
    emit replaceRequested(urlOf(screen), properties);
}

void Navigator::pop()
{
    // At depth 1 only the bottom screen is left, and it stays.
    if (m_depth > 1)
        emit popRequested();
}

void Navigator::setDepth(int depth)
{
    if (depth == m_depth)
        return;
    m_depth = depth;
    emit depthChanged();
}
