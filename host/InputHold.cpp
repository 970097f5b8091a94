#include "InputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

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
    m_holding = false;
    m_window.removeEventFilter(this);
    auto held = std::move(m_held);
    for (const auto& event : held)
        QCoreApplication::sendEvent(&m_window, event.get());
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_holding || watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_held.emplace_back(event->clone());
        return true;
    default:
        return false;
    }
}
