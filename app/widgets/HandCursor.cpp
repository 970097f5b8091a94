/*
 * Sets its cursor once, on construction; there is no other behaviour.
 */
#include "HandCursor.h"

#include <QCursor>

HandCursor::HandCursor(QQuickItem* parent)
    : QQuickItem(parent)
{
    setCursor(Qt::PointingHandCursor);
}
