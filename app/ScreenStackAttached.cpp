/*
 * Keeps a screen's two flags and signals only real changes; activated() follows activeChanged(),
 * and only when the flag turns true.
 */
#include "ScreenStackAttached.h"

ScreenStackAttached::ScreenStackAttached(QObject* parent)
    : QObject(parent)
{
}

void ScreenStackAttached::setOnStack(bool onStack)
{
    if (onStack == m_onStack)
        return;
    m_onStack = onStack;
    emit onStackChanged();
}

void ScreenStackAttached::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (active)
        emit activated();
}
