/*
 * Filters a window's events and stores its keys, clicks, moves and wheel turns as functions that
 * make each event again. Other events pass through to the window meanwhile. Holding begins with
 * construction and ends for good at release(), which sends the stored events on in the order they
 * came.
 */
#include "InputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

namespace {

// Pointer events are made anew when they are handed on: an event shares its
// point with the device, whose state the later events have moved on, and a
// copy would carry that state (a press that reads as released, never grabbed).

InputHold::Replay replayOf(const QMouseEvent& mouse)
{
    return [type = mouse.type(), position = mouse.position(), scene = mouse.scenePosition(), global = mouse.globalPosition(),
            button = mouse.button(), buttons = mouse.buttons(), modifiers = mouse.modifiers(),
            device = mouse.pointingDevice()] {
        return std::make_unique<QMouseEvent>(type, position, scene, global, button, buttons, modifiers, device);
    };
}

InputHold::Replay replayOf(const QWheelEvent& wheel)
{
    return [position = wheel.position(), global = wheel.globalPosition(), pixels = wheel.pixelDelta(),
            angle = wheel.angleDelta(), buttons = wheel.buttons(), modifiers = wheel.modifiers(), phase = wheel.phase(),
            inverted = wheel.inverted(), device = wheel.pointingDevice()] {
        return std::make_unique<QWheelEvent>(position, global, pixels, angle, buttons, modifiers, phase, inverted,
                                             Qt::MouseEventNotSynthesized, device);
    };
}

InputHold::Replay replayOf(const QKeyEvent& key)
{
    // The first clone is needed because the original may be gone once its delivery ends; the
    // second gives each replay an event its caller owns. The shared_ptr keeps the lambda copyable,
    // as std::function requires.
    return [copy = std::shared_ptr<QEvent>(key.clone())] { return std::unique_ptr<QEvent>(copy->clone()); };
}

} // namespace

InputHold::InputHold(QWindow& window)
    : m_window(window)
{
    m_window.installEventFilter(this);
}

InputHold::~InputHold() = default;

void InputHold::release()
{
    if (!m_holding)
        return;
    // Holding ends before the first replay, because sendEvent() runs the window's event filters
    // too: with the flag still set, eventFilter() would store the replayed events again instead of
    // letting them through.
    m_holding = false;
    m_window.removeEventFilter(this);
    const auto held = std::move(m_held);
    for (const Replay& replay : held) {
        const std::unique_ptr<QEvent> event = replay();
        // Delivery is immediate and leaves ownership here, so each event is destroyed after its
        // handler returns and before the next is made.
        QCoreApplication::sendEvent(&m_window, event.get());
    }
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_holding || watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        m_held.push_back(replayOf(*static_cast<QMouseEvent*>(event)));
        // True stops the event here, so the window sees it only when it is replayed.
        return true;
    case QEvent::Wheel:
        m_held.push_back(replayOf(*static_cast<QWheelEvent*>(event)));
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_held.push_back(replayOf(*static_cast<QKeyEvent*>(event)));
        return true;
    default:
        return false;
    }
}
