/*
 * Steps a tour through a list of target keys: start() arms a timer, showFrom() shows the first
 * usable target from an index on, and next(), dismiss() or forget() close the step. m_running
 * covers the whole tour, including the delay before its first step, while m_index is -1 whenever
 * no step is shown. Targets are looked up in the overlay by key on each use, because a
 * registration can vanish between calls. While a step is shown, layOut() runs on every frame of
 * the target's window, so closeStep() cuts that connection before another step makes its own.
 */
#include "TourOverlayScope.h"

#include "TourOverlay.h"
#include "TourPlacement.h"

#include <QLineF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {
const QUrl kViewUrl(QStringLiteral("qrc:/Larkmoor/Zivo/widgets/feature_tour/TourOverlayView.qml"));
// Above every screen and the message bar.
constexpr qreal kViewZ = 10000;
} // namespace

TourOverlayScope::TourOverlayScope(QString name, std::function<void()> onFinish,
                                   std::function<void(const TourTargetKey&)> onDismiss, TourOverlay& overlay)
    : QObject(&overlay)
    , m_name(std::move(name))
    , m_onFinish(std::move(onFinish))
    , m_onDismiss(std::move(onDismiss))
    , m_overlay(overlay)
{
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(kStartDelayMs);
    connect(&m_startTimer, &QTimer::timeout, this, [this] { showFrom(0); });
}

TourOverlayScope::~TourOverlayScope()
{
    // Both items are deleted at once, the tooltip before the view it was created in; a QPointer
    // whose item is already gone yields null, which delete ignores.
    disconnect(m_frameConnection);
    delete m_tooltip.data();
    delete m_view.data();
}

void TourOverlayScope::start(QList<TourTargetKey> keys)
{
    if (m_running || keys.isEmpty())
        return;
    m_keys = std::move(keys);
    // Reset for each tour, so that showFrom() can tell a finished tour from one in which no target
    // could be shown.
    m_shownAny = false;
    m_running = true;
    emit runningChanged();
    m_startTimer.start();
}

const TourTargetOptions* TourOverlayScope::currentTarget() const
{
    if (m_index < 0 || m_index >= m_keys.size())
        return nullptr;
    return m_overlay.target(m_keys[m_index]);
}

std::optional<TourTargetKey> TourOverlayScope::currentKey() const
{
    if (m_index < 0 || m_index >= m_keys.size())
        return std::nullopt;
    return m_keys[m_index];
}

bool TourOverlayScope::highlightCircle() const
{
    const auto* target = currentTarget();
    return target && target->shape.kind == TourShape::Kind::circle;
}

qreal TourOverlayScope::highlightRadius() const
{
    const auto* target = currentTarget();
    return target ? target->shape.radius : 0;
}

QColor TourOverlayScope::backdropColor() const
{
    const auto* target = currentTarget();
    return target ? target->backdropColor : QColor(Qt::transparent);
}

void TourOverlayScope::showFrom(int index)
{
    // A target that is not on screen is passed over rather than stalling the tour.
    for (int i = index; i < m_keys.size(); ++i) {
        const TourTargetOptions* target = m_overlay.target(m_keys[i]);
        // ensureView() comes last because it may build a view, which only a target that passes the
        // other tests needs.
        if (!target || !target->item->window() || target->scopeName != m_name || !ensureView(target->item))
            continue;
        m_index = i;
        m_tooltip = target->createTooltip ? target->createTooltip(m_view) : nullptr;
        // Following the window's frames keeps the hole on a target that scrolls, moves or resizes.
        m_frameConnection = connect(target->item->window(), &QQuickWindow::afterAnimating, this,
                                    &TourOverlayScope::layOut);
        if (m_tooltip) {
            connect(m_tooltip, &QQuickItem::implicitWidthChanged, this, &TourOverlayScope::layOut);
            connect(m_tooltip, &QQuickItem::implicitHeightChanged, this, &TourOverlayScope::layOut);
        }
        const bool first = !m_shownAny;
        m_shownAny = true;
        emit currentChanged();
        layOut();
        if (first)
            emit m_overlay.tourShown(m_name);
        return;
    }
    // Read before end(), whose runningChanged may lead a handler to call start() and reset the
    // flag. With keys A, B, C and B off screen, next() on A calls showFrom(1) and shows C; next()
    // on C calls showFrom(3), finds nothing left and finishes. A tour that showed nothing ends
    // without onFinish.
    const bool finished = m_shownAny;
    end();
    if (finished && m_onFinish)
        m_onFinish();
}

void TourOverlayScope::next()
{
    if (m_index < 0)
        return;
    // Taken first, since closeStep() sets m_index back to -1.
    const int following = m_index + 1;
    closeStep();
    showFrom(following);
}

void TourOverlayScope::dismiss()
{
    if (!m_running)
        return;
    // Copied before end() clears the keys. During the start delay there is no current key, so the
    // tour ends without onDismiss.
    const std::optional<TourTargetKey> key = currentKey();
    end();
    if (key && m_onDismiss)
        m_onDismiss(*key);
}

void TourOverlayScope::clickAt(qreal x, qreal y)
{
    const auto* target = currentTarget();
    if (!target || !target->onTargetClick)
        return;
    // A circle reaches half the longer side from the centre: for a 100 by 60 highlight the radius
    // is 50, so a click 45 below the centre counts although it lies outside the rectangle.
    const bool inside = highlightCircle()
        ? QLineF(m_highlight.center(), QPointF(x, y)).length() <= std::max(m_highlight.width(), m_highlight.height()) / 2
        : m_highlight.contains(x, y);
    if (inside)
        target->onTargetClick();
}

void TourOverlayScope::forget(const TourTargetKey& key)
{
    // An empty currentKey() equals no key, so a target lost before its turn does not end the tour;
    // showFrom() passes over it later.
    if (currentKey() == key)
        end();
}

void TourOverlayScope::closeStep()
{
    disconnect(m_frameConnection);
    if (m_tooltip) {
        // The tooltip's own button may be what asked for this: delete it later.
        m_tooltip->setVisible(false);
        // Leaves the view's item tree now, while the object itself lives until the event loop
        // deletes it.
        m_tooltip->setParentItem(nullptr);
        m_tooltip->deleteLater();
    }
    m_tooltip = nullptr;
    m_index = -1;
    emit currentChanged();
}

void TourOverlayScope::end()
{
    m_startTimer.stop();
    closeStep();
    if (m_view) {
        m_view->setVisible(false);
        m_view->deleteLater();
    }
    m_view = nullptr;
    m_keys.clear();
    // Announced last, with step, view and keys already cleared, so a handler finds the scope ready
    // for start().
    if (m_running) {
        m_running = false;
        emit runningChanged();
    }
}

bool TourOverlayScope::ensureView(QQuickItem* target)
{
    QQuickWindow* window = target->window();
    // One view serves all steps in a window; a target in another window needs a new one under that
    // window's content item.
    if (m_view && m_view->window() == window)
        return true;
    delete m_view.data();
    QQmlEngine* engine = qmlEngine(target);
    if (!engine)
        return false;
    QQmlComponent component(engine, kViewUrl);
    QObject* made = component.createWithInitialProperties({{QStringLiteral("scope"), QVariant::fromValue(this)}},
                                                          qmlContext(target));
    auto* view = qobject_cast<QQuickItem*>(made);
    if (!view) {
        delete made;
        return false;
    }
    // Keeps the QML engine's garbage collector from deleting a view that m_view still refers to.
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    view->setParentItem(window->contentItem());
    view->setZ(kViewZ);
    m_view = view;
    return true;
}

void TourOverlayScope::layOut()
{
    const TourTargetOptions* target = currentTarget();
    if (!target || !m_view)
        return;
    QQuickItem* item = target->item;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF highlight = rect.marginsAdded(target->padding);
    // This runs every frame, so the signal is held back until the rectangle really changes.
    if (highlight != m_highlight) {
        m_highlight = highlight;
        emit layoutChanged();
    }
    if (m_tooltip) {
        const QSizeF size(m_tooltip->implicitWidth(), m_tooltip->implicitHeight());
        m_tooltip->setSize(size);
        const QSizeF window(item->window()->width(), item->window()->height());
        m_tooltip->setPosition(TourPlacement::place(highlight, size, target->side, window));
    }
    if (target->onRect)
        target->onRect(rect);
}
