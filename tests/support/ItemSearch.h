#pragma once

#include <QQuickItem>
#include <QString>

/// The first item at or below item, in the visual tree, with this objectName.
inline QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    if (!item || item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}
