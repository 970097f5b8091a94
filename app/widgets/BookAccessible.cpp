/*
 * Answers a screen reader's questions about one book, or one text on its cover, by asking the
 * shelf afresh on each call. The shelf and the book's index identify the book, and a part number
 * tells the two kinds of object apart: negative for the book itself, 0 for the cover title, 1 and
 * up for the cover lines. Parents and children are fetched through the shelf's own accessible
 * object, and actions go back to the shelf. The shelf is held by a guarded pointer, which turns
 * null when the shelf is destroyed.
 */
#include "BookAccessible.h"

#include "ShelfAccessible.h"
#include "LibraryShelfModel.h"
#include "ShelfView.h"

#include <QQuickWindow>

BookAccessible::BookAccessible(ShelfView* shelf, int index, int part)
    : m_shelf(shelf)
    , m_index(index)
    , m_part(part)
{
}

bool BookAccessible::isValid() const
{
    // A text part stops being valid as soon as the cover shows something other than text, while
    // the book itself stays valid as long as its index is in range.
    return m_shelf && m_index < m_shelf->count() && (m_part < 0 || showsText());
}

QWindow* BookAccessible::window() const
{
    return m_shelf ? m_shelf->window() : nullptr;
}

ShelfAccessible* BookAccessible::list() const
{
    // The cast is unchecked, so the interface registered for a ShelfView has to be a
    // ShelfAccessible.
    return m_shelf ? static_cast<ShelfAccessible*>(QAccessible::queryAccessibleInterface(m_shelf.data())) : nullptr;
}

bool BookAccessible::showsText() const
{
    const BookArtwork* art = m_shelf->artworkOf(m_index);
    return art && art->showing == BookArtwork::Showing::text;
}

QAccessibleInterface* BookAccessible::parent() const
{
    if (!m_shelf)
        return nullptr;
    // A text's parent is its book, which is asked for as part -1.
    return m_part < 0 ? list() : list()->partOf(m_index, -1);
}

QAccessibleInterface* BookAccessible::child(int index) const
{
    if (m_part >= 0 || index < 0 || index >= childCount())
        return nullptr;
    // The child's position is also its part number, so child 0 is the title.
    return list()->partOf(m_index, index);
}

int BookAccessible::childCount() const
{
    if (m_part >= 0 || !m_shelf || !showsText())
        return 0;
    return static_cast<int>(m_shelf->coverTextsOf(m_index).size());
}

int BookAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* part = dynamic_cast<const BookAccessible*>(child);
    // An object of another class, a text of another book, or a question put to a text part gives
    // -1.
    return part && part->index() == m_index && m_part < 0 ? part->part() : -1;
}

QAccessibleInterface* BookAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        // Both the point and rect() are in screen coordinates.
        if (child(i)->rect().contains(x, y))
            return child(i);
    }
    return nullptr;
}

QString BookAccessible::text(QAccessible::Text t) const
{
    if (!m_shelf)
        return {};
    // The part indexes coverTextsOf() directly, so that list must keep the same order as rect()
    // uses: title first, then lines.
    if (m_part >= 0)
        return t == QAccessible::Name ? m_shelf->coverTextsOf(m_index).value(m_part) : QString();
    switch (t) {
    case QAccessible::Name: {
        const QString title = m_shelf->titleOf(m_index);
        return m_shelf->selectMode() && m_shelf->isSelected(m_index) ? title + QStringLiteral(", selected") : title;
    }
    case QAccessible::Description:
        return m_shelf->metaOf(m_index);
    default:
        return {};
    }
}

QRect BookAccessible::rect() const
{
    if (!m_shelf || !m_shelf->window())
        return {};
    QRectF place = m_shelf->bookRect(m_index);
    if (m_part >= 0) {
        const BookArtwork* art = m_shelf->artworkOf(m_index);
        const QRectF text = m_part == 0 ? art->titleRect : art->lineRects.value(m_part - 1);
        // Artwork rectangles start from the book's top left, so they are moved by the book's place
        // on the shelf. Part 2, for example, takes lineRects entry 1.
        place = text.translated(place.topLeft());
    }
    const QRectF scene = m_shelf->mapRectToScene(place);
    return QRect(m_shelf->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

QAccessible::Role BookAccessible::role() const
{
    if (m_part >= 0)
        return QAccessible::StaticText;
    return m_shelf && m_shelf->selectMode() ? QAccessible::CheckBox : QAccessible::Button;
}

QAccessible::State BookAccessible::state() const
{
    QAccessible::State state;
    if (!m_shelf)
        return state;
    const bool shown = m_shelf->shownBooks().contains(m_index);
    state.offscreen = !shown;
    // Texts leave here, before the focus and check states that belong to the book alone.
    if (m_part >= 0) {
        state.readOnly = true;
        return state;
    }
    state.focusable = true;
    state.focused = m_shelf->hasActiveFocus() && m_shelf->currentIndex() == m_index;
    state.checkable = m_shelf->selectMode();
    state.checked = m_shelf->selectMode() && m_shelf->isSelected(m_index);
    return state;
}

void* BookAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Texts get null here, so a screen reader finds no action on them.
    return type == QAccessible::ActionInterface && m_part < 0 ? static_cast<QAccessibleActionInterface*>(this)
                                                                : nullptr;
}

QStringList BookAccessible::actionNames() const
{
    if (!m_shelf)
        return {};
    return m_shelf->selectMode() ? QStringList{toggleAction()} : QStringList{pressAction()};
}

void BookAccessible::doAction(const QString& actionName)
{
    // Either name leads to the same call, whatever the mode.
    if (m_shelf && (actionName == pressAction() || actionName == toggleAction()))
        m_shelf->activateBook(m_index);
}
