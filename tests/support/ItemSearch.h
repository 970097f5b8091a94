#pragma once

#include <QQuickItem>
#include <QString>

#include <functional>

/// The first item at or below item, in the visual tree, for which matches is
/// true; the children of a hidden item are searched too.
inline QQuickItem* findItemWhere(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches)
{
    if (!item || matches(item))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItemWhere(child, matches))
            return found;
    }
    return nullptr;
}

/// The first item at or below item, in the visual tree, with this objectName,
/// shown or not.
inline QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    return findItemWhere(item, [&](QQuickItem* candidate) { return candidate->objectName() == objectName; });
}

/// The first item at or below item with this objectName that is shown: what a
/// user can see, where a hidden copy (a page being left, an inactive state)
/// carries the same name.
inline QQuickItem* findVisibleItem(QQuickItem* item, const QString& objectName)
{
    return findItemWhere(item, [&](QQuickItem* candidate) {
        return candidate->objectName() == objectName && candidate->isVisible();
    });
}

/// How many shown items at or below item carry this objectName.
inline int countVisibleItems(QQuickItem* item, const QString& objectName)
{
    if (!item)
        return 0;
    int count = item->objectName() == objectName && item->isVisible() ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        count += countVisibleItems(child, objectName);
    return count;
}

/// The first item among item's descendants (QObject children, so a control's
/// own parts count) whose class is or inherits className, e.g. "QQuickSlider".
inline QQuickItem* findItemOfType(QQuickItem* item, const char* className)
{
    if (!item)
        return nullptr;
    const auto descendants = item->findChildren<QQuickItem*>();
    for (QQuickItem* candidate : descendants) {
        if (candidate->inherits(className))
            return candidate;
    }
    return nullptr;
}

/// The text an item shows (its text property); empty when there is no item.
inline QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}
