/*
 * Keeps the process-wide registry of tour scopes, by name, and of targets, by key serial. Hosts
 * and targets register themselves here and withdraw when destroyed; removing a target also makes
 * the scopes forget it.
 */
#include "TourOverlay.h"

#include "TourOverlayScope.h"

#include <QJSEngine>
#include <QQmlEngine>

TourOverlay& TourOverlay::instance()
{
    // Never deleted, so it still exists for items that unregister late in shutdown.
    static TourOverlay* overlay = new TourOverlay;
    return *overlay;
}

TourOverlay* TourOverlay::create(QQmlEngine*, QJSEngine*)
{
    TourOverlay* overlay = &instance();
    // Without this the QML engine would take ownership of the singleton and delete it along with
    // itself.
    QJSEngine::setObjectOwnership(overlay, QJSEngine::CppOwnership);
    return overlay;
}

TourOverlayScope* TourOverlay::registerScope(const QString& name, std::function<void()> onFinish,
                                             std::function<void(const TourTargetKey&)> onDismiss)
{
    // A name has one scope at a time: the previous holder is deleted, which nulls any QPointer to
    // it.
    delete m_scopes.value(name).data();
    auto* scope = new TourOverlayScope(name, std::move(onFinish), std::move(onDismiss), *this);
    m_scopes.insert(name, scope);
    return scope;
}

void TourOverlay::unregisterScope(const TourOverlayScope* scope)
{
    // Compares the object as well as the name, so a scope stored under the same name by someone
    // else stays.
    if (!scope || m_scopes.value(scope->name()) != scope)
        return;
    m_scopes.remove(scope->name());
    delete scope;
}

TourOverlayScope* TourOverlay::scope(const QString& name) const
{
    return m_scopes.value(name).data();
}

void TourOverlay::registerTarget(const TourTargetKey& key, TourTargetOptions options)
{
    m_targets.insert(key.serial, std::move(options));
}

void TourOverlay::unregisterTarget(const TourTargetKey& key)
{
    if (!m_targets.remove(key.serial))
        return;
    for (const QPointer<TourOverlayScope>& scope : std::as_const(m_scopes)) {
        if (scope)
            scope->forget(key);
    }
}

const TourTargetOptions* TourOverlay::target(const TourTargetKey& key) const
{
    const auto it = m_targets.constFind(key.serial);
    // An entry whose item is null counts as missing. The returned pointer refers into m_targets,
    // so don't keep it after the target is unregistered.
    if (it == m_targets.constEnd() || !it->item)
        return nullptr;
    return &it.value();
}
