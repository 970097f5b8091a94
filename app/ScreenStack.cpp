/*
 * Carries out push, replace and pop by building a screen from its address, updating the list of
 * screens and running one group of animations on the entering and the leaving screen. A move that
 * goes ahead first calls finishTransition(), which jumps a running animation to its end and puts
 * the previous leaving screen away, so m_leaving has room for the next one. animate() then records
 * the new leaving screen and whether it is to be destroyed. When the animation ends by itself, the
 * queued handler calls finishTransition(), which also makes the top screen active. m_screens and
 * m_fades change together, index for index.
 */
#include "ScreenStack.h"

#include "Navigator.h"

#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcScreens, "larkmoor.app.screens", QtWarningMsg)

ScreenStack::ScreenStack(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this childMouseEventFilter() would not be called for the screens' events.
    setFiltersChildMouseEvents(true);
    // Queued: the uncovered screen may move on at once (activated), and a new
    // transition must not start inside the old one's signal.
    connect(
        &m_transition, &QAbstractAnimation::finished, this,
        [this] {
            // By the time the queued call arrives, another move may have finished this transition
            // and started its own, which must not be cut short.
            if (m_moving && m_transition.state() != QAbstractAnimation::Running)
                finishTransition();
        },
        Qt::QueuedConnection);
    // Navigator::pop() goes by this depth, so it has to follow the list.
    connect(this, &ScreenStack::depthChanged, this, [this] { Navigator::instance().setDepth(depth()); });

    Navigator& navigator = Navigator::instance();
    connect(&navigator, &Navigator::pushRequested, this,
            [this](const QString& url, const QVariantMap& properties, bool fade) { push(url, properties, fade); });
    connect(&navigator, &Navigator::replaceRequested, this,
            [this](const QString& url, const QVariantMap& properties, bool fade) { replace(url, properties, fade); });
    connect(&navigator, &Navigator::popRequested, this, &ScreenStack::pop);
}

ScreenStack::~ScreenStack()
{
    m_transition.stop();
}

ScreenStackAttached* ScreenStack::qmlAttachedProperties(QObject* object)
{
    return new ScreenStackAttached(object);
}

// Only stores the address. componentComplete() reads it once, so a later change emits the signal
// but builds no screen.
void ScreenStack::setInitialScreen(const QString& url)
{
    if (url == m_initialScreen)
        return;
    m_initialScreen = url;
    emit initialScreenChanged();
}

void ScreenStack::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_initialScreen.isEmpty())
        return;
    // If the build fails the stack stays empty at depth 0, and a later replace() acts as a push.
    QQuickItem* first = build(m_initialScreen, {});
    if (!first)
        return;
    m_screens.append(first);
    m_fades.append(false);
    emit depthChanged();
    emit currentItemChanged();
    first->forceActiveFocus();
    // No transition runs for the first screen, so it is made active here instead of in
    // finishTransition().
    settle(first);
    watchFirstFrame();
}

void ScreenStack::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        watchFirstFrame();
}

void ScreenStack::watchFirstFrame()
{
    QQuickWindow* shownOn = window();
    // The window and the first screen can come in either order. Both callers try, the later one
    // finds both present, and the flag keeps the connection from being made twice.
    if (m_watchingFirstFrame || !shownOn || m_screens.isEmpty())
        return;
    m_watchingFirstFrame = true;
    // The window draws the screen it holds now in its next frame.
    connect(
        shownOn, &QQuickWindow::frameSwapped, this, [] { Navigator::instance().reportFirstScreenShown(); },
        Qt::SingleShotConnection);
}

void ScreenStack::push(const QString& url, const QVariantMap& properties, bool fade)
{
    // Has to come before the new screen is listed, because finishTransition() settles whatever is
    // on top as active.
    finishTransition();
    QQuickItem* covered = currentItem();
    QQuickItem* screen = build(url, properties);
    // A failed build leaves both lists untouched, so the old screen stays on top and active.
    if (!screen)
        return;
    m_screens.append(screen);
    m_fades.append(fade);
    emit depthChanged();
    emit currentItemChanged();
    animate(Move::Push, screen, covered, fade);
}

void ScreenStack::replace(const QString& url, const QVariantMap& properties, bool fade)
{
    finishTransition();
    if (m_screens.isEmpty()) {
        push(url, properties, fade);
        return;
    }
    QQuickItem* screen = build(url, properties);
    if (!screen)
        return;
    // One screen goes and one comes, so the depth is unchanged and depthChanged() is not emitted.
    QQuickItem* replaced = m_screens.takeLast();
    m_fades.removeLast();
    m_screens.append(screen);
    m_fades.append(fade);
    emit currentItemChanged();
    animate(Move::Replace, screen, replaced, fade);
}

void ScreenStack::pop()
{
    // Checked first, so a pop that cannot happen leaves a running transition alone.
    if (m_screens.size() < 2)
        return;
    finishTransition();
    QQuickItem* popped = m_screens.takeLast();
    // The flag belongs to the popped screen, which leaves the way it came; the uncovered screen
    // keeps its own for later.
    const bool fade = m_fades.takeLast();
    QQuickItem* uncovered = m_screens.last();
    emit depthChanged();
    emit currentItemChanged();
    animate(Move::Pop, uncovered, popped, fade);
}

QQuickItem* ScreenStack::build(const QString& url, const QVariantMap& properties)
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(url));
    // A component that is still loading is not waited for and counts as a failure.
    QObject* object = component.isReady() ? component.createWithInitialProperties(properties, qmlContext(this)) : nullptr;
    auto* screen = qobject_cast<QQuickItem*>(object);
    if (!screen) {
        qCWarning(lcScreens) << "cannot build screen" << url << component.errors();
        // Reached with an object when the root of the QML file is not a visual item; deleting null
        // does nothing.
        delete object;
        return nullptr;
    }
    // Keeps the JavaScript garbage collector away from the screen. It lives until
    // finishTransition() deletes it or the stack, its parent, is destroyed.
    QQmlEngine::setObjectOwnership(screen, QQmlEngine::CppOwnership);
    screen->setParent(this);
    place(screen);
    if (auto* attached = qobject_cast<ScreenStackAttached*>(qmlAttachedPropertiesObject<ScreenStack>(screen)))
        attached->setOnStack(true);
    return screen;
}

void ScreenStack::place(QQuickItem* screen)
{
    screen->setParentItem(this);
    screen->setPosition({0.0, 0.0});
    screen->setSize(size());
}

void ScreenStack::animate(Move move, QQuickItem* entering, QQuickItem* leaving, bool fade)
{
    // Neither screen is active during the move; the entering one becomes so in settle().
    setStatus(entering, false);
    if (leaving)
        setStatus(leaving, false);
    entering->setVisible(true);
    // Focus moves at the start, so keys already reach the entering screen while the pointer is
    // still blocked.
    entering->forceActiveFocus();

    // Deletes the previous move's animations, which the group owns.
    m_transition.clear();
    auto add = [this](QQuickItem* item, const char* property, double from, double to, int ms, QEasingCurve curve) {
        // Applied at once, so the item does not appear with its old value before the animation
        // starts.
        item->setProperty(property, from);
        auto* animation = new QPropertyAnimation(item, property);
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->setDuration(ms);
        animation->setEasingCurve(curve);
        m_transition.addAnimation(animation);
    };
    // A stack 1000 wide gives a slide of 80.
    const double slide = width() * kSlideShare;
    if (move == Move::Pop) {
        // The uncovered screen brightens again while the top one leaves.
        add(entering, "opacity", fade ? 1.0 : kDimmedOpacity, 1.0, fade ? kRouteFadeOutMs : kDimMs, QEasingCurve::Linear);
        add(leaving, "opacity", 1.0, 0.0, fade ? kRouteFadeOutMs : kSlideOutMs, QEasingCurve::InCubic);
        if (!fade)
            add(leaving, "x", 0.0, slide, kSlideOutMs, QEasingCurve::InCubic);
    } else {
        add(entering, "opacity", 0.0, 1.0, fade ? kRouteFadeInMs : kFadeInMs, QEasingCurve::OutCubic);
        // With a fade this goes from 0 to 0 in 0 ms, so the screen stays in place.
        add(entering, "x", fade ? 0.0 : slide, 0.0, fade ? 0 : kSlideInMs, QEasingCurve::OutCubic);
        if (leaving)
            add(leaving, "opacity", 1.0, fade ? 1.0 : kDimmedOpacity, fade ? kRouteFadeInMs : kDimMs, QEasingCurve::Linear);
    }
    m_leaving = leaving;
    // After a push the covered screen is only hidden; a replaced or popped one is destroyed.
    m_leavingEnds = move != Move::Push;
    m_transition.start();
    if (!m_moving) {
        m_moving = true;
        emit busyChanged();
    }
}

void ScreenStack::finishTransition()
{
    if (m_transition.state() == QAbstractAnimation::Running) {
        // stop() leaves the properties midway and does not emit finished().
        m_transition.stop();
        // A move that interrupts a transition starts from where the last one would have ended.
        for (int i = 0; i < m_transition.animationCount(); ++i) {
            auto* animation = static_cast<QPropertyAnimation*>(m_transition.animationAt(i));
            // The target is null when the item was destroyed during the transition.
            if (QObject* target = animation->targetObject())
                target->setProperty(animation->propertyName(), animation->endValue());
        }
    }
    if (QQuickItem* leaving = m_leaving.data()) {
        // Cleared before the signals below, so that a handler starting another move does not find
        // the same screen again.
        m_leaving.clear();
        leaving->setVisible(false);
        if (m_leavingEnds) {
            if (auto* attached = qobject_cast<ScreenStackAttached*>(qmlAttachedPropertiesObject<ScreenStack>(leaving)))
                attached->setOnStack(false);
            leaving->setParentItem(nullptr);
            // Deferred, because the move may have been called from the leaving screen's own code.
            leaving->deleteLater();
        }
    }
    if (QQuickItem* top = currentItem())
        settle(top);
    if (m_moving) {
        m_moving = false;
        emit busyChanged();
    }
}

void ScreenStack::settle(QQuickItem* top)
{
    top->setOpacity(1.0);
    top->setX(0.0);
    setStatus(top, true);
}

void ScreenStack::setStatus(QQuickItem* screen, bool active)
{
    if (auto* attached = qobject_cast<ScreenStackAttached*>(qmlAttachedPropertiesObject<ScreenStack>(screen)))
        attached->setActive(active);
}

void ScreenStack::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Hidden screens are resized too, so that a pop uncovers one that already fits. A popped or
    // replaced screen has left the list and is reached through m_leaving.
    for (QQuickItem* screen : std::as_const(m_screens))
        screen->setSize(newGeometry.size());
    if (QQuickItem* leaving = m_leaving.data())
        leaving->setSize(newGeometry.size());
}

bool ScreenStack::childMouseEventFilter(QQuickItem* item, QEvent* event)
{
    if (!busy())
        return QQuickItem::childMouseEventFilter(item, event);
    // Screens in motion take no clicks, drags or wheel turns.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
        // True stops the event here, before the screen's item receives it.
        return true;
    default:
        return false;
    }
}
