/*
 * Keeps a flag that says whether the watched item's current focus arrived for a keyboard reason.
 * setItem() moves the event filter from the old item to the new one, eventFilter() turns focus
 * events into the flag, and setKeyboardFocus() signals only when the value changes.
 */
#include "KeyboardFocusWatch.h"

#include <QFocusEvent>

KeyboardFocusWatch::KeyboardFocusWatch(QObject* parent)
    : QObject(parent)
{
}

void KeyboardFocusWatch::setItem(QQuickItem* item)
{
    if (m_item == item)
        return;
    // The QPointer reads null once the item is destroyed, and then there is no filter to remove.
    if (m_item)
        m_item->removeEventFilter(this);
    m_item = item;
    if (m_item)
        m_item->installEventFilter(this);
    // Focus the item already had came before the watch: its origin is unknown.
    setKeyboardFocus(false);
    emit itemChanged();
}

bool KeyboardFocusWatch::isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool KeyboardFocusWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_item) {
        if (event->type() == QEvent::FocusIn)
            setKeyboardFocus(isKeyboardReason(static_cast<QFocusEvent*>(event)->reason()));
        else if (event->type() == QEvent::FocusOut)
            setKeyboardFocus(false);
    }
    // The base returns false, so the item still receives its focus events.
    return QObject::eventFilter(watched, event);
}

void KeyboardFocusWatch::setKeyboardFocus(bool keyboardFocus)
{
    if (m_keyboardFocus == keyboardFocus)
        return;
    m_keyboardFocus = keyboardFocus;
    emit keyboardFocusChanged();
}
