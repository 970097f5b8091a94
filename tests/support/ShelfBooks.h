#pragma once

#include "ItemSearch.h"
#include "LibraryShelfModel.h"
#include "ShelfView.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QTest>

/// The library's books as a user meets them: one item draws them all, so a
/// book is found by its entry id among those in view, clicked where it is
/// drawn and read through what the shelf tells a screen reader.
namespace shelfBooks {

/// The shelf shown at or below root; nullptr when there is none.
inline ShelfView* find(QQuickItem* root)
{
    return qobject_cast<ShelfView*>(findVisibleItem(root, QStringLiteral("shelf")));
}

/// The row of the book with this id when it is laid out in view; -1 otherwise.
inline int shownIndex(ShelfView* shelf, const QString& id)
{
    if (!shelf)
        return -1;
    const int index = shelf->indexOfEntry(id);
    return shelf->shownBooks().contains(index) ? index : -1;
}

/// Whether the book with this id is in view.
inline bool shows(ShelfView* shelf, const QString& id)
{
    return shownIndex(shelf, id) >= 0;
}

/// The ids of the books in view, sorted.
inline QStringList shownIds(ShelfView* shelf)
{
    QStringList ids;
    if (!shelf)
        return ids;
    for (int index : shelf->shownBooks())
        ids.append(shelf->model()->entries().at(index).id);
    ids.sort();
    return ids;
}

/// Where the book lies in the window: its cover and the room of its caption.
inline QRectF place(ShelfView* shelf, const QString& id)
{
    return shelf->mapRectToScene(shelf->bookRect(shelf->indexOfEntry(id)));
}

/// Where the book's cover lies in the window.
inline QRectF coverPlace(ShelfView* shelf, const QString& id)
{
    const QRectF book = place(shelf, id);
    return {book.topLeft(), QSizeF(BookArtwork::kWidth, BookArtwork::kCoverHeight)};
}

/// What the book shows (ShelfView::bookState); empty when it is not in view.
inline QVariantMap look(ShelfView* shelf, const QString& id)
{
    const int index = shownIndex(shelf, id);
    return index >= 0 ? shelf->bookState(index) : QVariantMap();
}

/// Clicks the middle of the book's cover with the left button.
inline void click(ShelfView* shelf, const QString& id)
{
    QTest::mouseClick(shelf->window(), Qt::LeftButton, {}, coverPlace(shelf, id).center().toPoint());
}

/// The book as a screen reader finds it: the shelf's child of that name; nullptr when none.
inline QAccessibleInterface* accessible(ShelfView* shelf, const QString& id)
{
    QAccessibleInterface* list = shelf ? QAccessible::queryAccessibleInterface(shelf) : nullptr;
    const int index = shownIndex(shelf, id);
    if (!list || index < 0)
        return nullptr;
    return list->child(static_cast<int>(shelf->shownBooks().indexOf(index)));
}

} // namespace shelfBooks
