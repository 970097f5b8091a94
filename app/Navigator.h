#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief The one navigation stack's moves, callable from QML and C++.
///
/// The root view performs the moves on its ScreenStack; screens and the intake
/// flow only say which screen goes where.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief Number of screens on the stack, kept by the root view.
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    static Navigator* create(QQmlEngine*, QJSEngine*);
    static Navigator& instance();

    /// Address of a screen by its name ("UploadScreen", "OnboardingScreen", ...).
    [[nodiscard]] static QUrl screenUrl(const QString& screen);
    /// @brief screenUrl() as text, the form the stack and QML take.
    Q_INVOKABLE QString urlOf(const QString& screen) const { return screenUrl(screen).toString(); }

    /// Puts screen on top with the standard transition (or the fade of the connection-lost route).
    Q_INVOKABLE void push(const QString& screen, const QVariantMap& properties = {}, bool fade = false);
    /// Puts screen in place of the current one.
    Q_INVOKABLE void replace(const QString& screen, const QVariantMap& properties = {});
    /// Removes the current screen when one lies below it; does nothing otherwise.
    Q_INVOKABLE void pop();
    /// The title bar's settings button.
    Q_INVOKABLE void openSettings() { push(QStringLiteral("SettingsScreen")); }

    [[nodiscard]] int depth() const { return m_depth; }
    void setDepth(int depth);

signals:
    void pushRequested(const QString& url, const QVariantMap& properties, bool fade);
    void replaceRequested(const QString& url, const QVariantMap& properties);
    void popRequested();
    void depthChanged();

private:
    Navigator() = default;
    int m_depth = 0;
};
