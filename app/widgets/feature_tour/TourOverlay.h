#pragma once

#include "TourOverlayScope.h"
#include "TourTargetKey.h"
#include "TourTargetOptions.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

/// @brief The window-wide tour overlay: named tour scopes and the targets
/// their tours step through.
///
/// Targets register under their key and scopes under their name; a scope's
/// tour looks its targets up when it reaches them, so the two may come and go
/// in any order.
class TourOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static TourOverlay* create(QQmlEngine*, QJSEngine*);
    static TourOverlay& instance();

    /// Registers the scope name, replacing an earlier scope of that name.
    /// onFinish runs after the last step's "Next"; onDismiss, with the current
    /// target's key, when the tour is ended early.
    TourOverlayScope* registerScope(const QString& name, std::function<void()> onFinish,
                                    std::function<void(const TourTargetKey&)> onDismiss);
    /// Removes scope (and ends its tour) if it is still the one registered under its name.
    void unregisterScope(const TourOverlayScope* scope);
    /// @brief The scope registered under name, or null.
    Q_INVOKABLE TourOverlayScope* scope(const QString& name) const;

    /// Makes a target available under key, replacing an earlier registration.
    void registerTarget(const TourTargetKey& key, TourTargetOptions options);
    /// Forgets key; a tour that shows it now ends without calling back.
    void unregisterTarget(const TourTargetKey& key);
    /// The target under key whose control still exists, or null.
    [[nodiscard]] const TourTargetOptions* target(const TourTargetKey& key) const;

signals:
    /// A tour of scope started showing its first step.
    void tourShown(const QString& scope);

private:
    TourOverlay() = default;

    QHash<QString, QPointer<TourOverlayScope>> m_scopes;
    QHash<quint64, TourTargetOptions> m_targets;
};
