/*
 * Creates the default tour in a TourScope and starts it in the overlay for a user who hasn't seen
 * it. Entering a window registers the overlay scope, the first swapped frame triggers the check,
 * and the stored answer arrives asynchronously before the start.
 */
#include "FeatureTourHost.h"

#include "DefaultTourSteps.h"
#include "FeatureTourRepository.h"
#include "TourOverlay.h"
#include "TourOverlayScope.h"

#include <QQuickWindow>

FeatureTourHost::FeatureTourHost(QQuickItem* parent)
    : QQuickItem(parent)
    , m_scope(new TourScope(this))
{
    m_scope->setTour(new FeatureTour(defaultTourSteps(), m_scope));
    connect(m_scope, &TourScope::tourChanged, this, &FeatureTourHost::tourChanged);
}

FeatureTourHost::~FeatureTourHost()
{
    // Null if the host never entered a window or a later registration under the same name deleted
    // the scope; unregisterScope ignores null.
    TourOverlay::instance().unregisterScope(m_overlayScope);
}

FeatureTour* FeatureTourHost::maybeOf(const QQuickItem* item)
{
    const TourScope* scope = TourScope::maybeOf(item);
    return scope ? scope->tour() : nullptr;
}

void FeatureTourHost::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        resolveSurroundings(data.window);
}

void FeatureTourHost::resolveSurroundings(QQuickWindow* window)
{
    // Moving to another window doesn't register again.
    if (m_resolved)
        return;
    m_resolved = true;
    // Finishing and skipping both mean the user has seen it; nobody waits for the write.
    m_overlayScope = TourOverlay::instance().registerScope(
        QString::fromLatin1(TourScope::kName), [] { markSeen(); }, [](const TourTargetKey&) { markSeen(); });
    connect(
        window, &QQuickWindow::frameSwapped, this, [this] { maybeStartTour(); }, Qt::SingleShotConnection);
}

QCoro::Task<void> FeatureTourHost::maybeStartTour()
{
    // The host may be destroyed while the coroutine waits, so after co_await self must be tested
    // before any member is used.
    QPointer<FeatureTourHost> self(this);
    const bool seen = co_await FeatureTourRepository::instance().hasSeen();
    if (seen || !self || !self->window() || !self->isVisible() || !self->m_overlayScope || !self->tour())
        co_return;
    self->m_overlayScope->start(self->tour()->keys());
}

void FeatureTourHost::markSeen()
{
    FeatureTourRepository::instance().markSeen();
}
