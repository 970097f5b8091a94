#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief Whether the user asked the desktop for reduced motion. Looping
/// animations stand still and one-shot ones jump to their end while it is on.
///
/// On a GNOME-style desktop it follows org.gnome.desktop.interface
/// enable-animations, asked once in the background at start; elsewhere it is
/// off until set.
class ReducedMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief True when motion should be reduced.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    static ReducedMotion* create(QQmlEngine*, QJSEngine*);
    static ReducedMotion& instance();

    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// Asks the desktop for its animation setting without blocking.
    void queryDesktop();

signals:
    void enabledChanged();

private:
    ReducedMotion() = default;
    bool m_enabled = false;
};
