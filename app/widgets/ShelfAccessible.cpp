/*
 * Presents a ShelfView to assistive technology as a list whose children are the books in view.
 * Interfaces for books and their text parts are made lazily by partOf(), registered with Qt and
 * remembered by id in m_parts. The static functions are called by the shelf when something
 * changes, and raise the matching event only while accessibility is active. What counts as a child
 * follows the shelf's shownBooks(), so that list has to be up to date before shownChanged() is
 * called.
 */
#include "ShelfAccessible.h"

#include "BookAccessible.h"
#include "LibraryShelfModel.h"
#include "ShelfView.h"

#include <QQuickWindow>

namespace {

// Qt offers a factory the class names from the object's own up through its bases, so a match
// guarantees the cast; nullptr hands the question on to the next factory.
QAccessibleInterface* shelfFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ShelfView"))
        return new ShelfAccessible(static_cast<ShelfView*>(object));
    return nullptr;
}

/// The shelf's interface, once a screen reader has asked for it.
ShelfAccessible* existing(ShelfView* shelf)
{
    // Without this test every shelf change would build interfaces even when no screen reader runs.
    if (!QAccessible::isActive())
        return nullptr;
    return static_cast<ShelfAccessible*>(QAccessible::queryAccessibleInterface(shelf));
}

} // namespace

ShelfAccessible::ShelfAccessible(ShelfView* shelf)
    : QAccessibleObject(shelf)
{
}

// The parts live in Qt's registry, which this object does not own, so each has to be deleted by
// its id.
ShelfAccessible::~ShelfAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

void ShelfAccessible::install()
{
    // The factory asked last is Qt Quick's, which answers for every item;
    // the one installed last is asked first.
    QAccessible::removeFactory(shelfFactory);
    // Removing it first moves a factory that is already installed to the end of the list, so each
    // new shelf puts it back in front.
    QAccessible::installFactory(shelfFactory);
}

void ShelfAccessible::shownChanged(ShelfView* shelf)
{
    if (ShelfAccessible* face = existing(shelf)) {
        // The parts go before the event is sent, so a reader that asks back at once finds only
        // books in view.
        face->dropHidden();
        QAccessibleEvent event(face, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void ShelfAccessible::focusMoved(ShelfView* shelf, int index)
{
    if (ShelfAccessible* face = existing(shelf)) {
        // There is no test for being in view: the keyboard moves the index before the shelf
        // scrolls, so the part may be made ahead of its layout.
        QAccessibleEvent event(face->partOf(index, -1), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void ShelfAccessible::bookChanged(ShelfView* shelf, int index)
{
    ShelfAccessible* face = existing(shelf);
    if (!face || !shelf->shownBooks().contains(index))
        return;
    QAccessibleInterface* book = face->partOf(index, -1);
    QAccessible::State changed;
    // These flags name which states changed, not their new values; the reader then asks the book
    // for those.
    changed.checked = true;
    changed.checkable = true;
    QAccessibleStateChangeEvent state(book, changed);
    QAccessible::updateAccessibility(&state);
    QAccessibleEvent name(book, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

ShelfView* ShelfAccessible::shelf() const
{
    return static_cast<ShelfView*>(object());
}

void ShelfAccessible::dropHidden()
{
    const QList<int>& shown = shelf()->shownBooks();
    for (auto it = m_parts.begin(); it != m_parts.end();) {
        // The key's first half is the book's index, so a hidden book takes its cover text parts
        // with it.
        if (shown.contains(it.key().first)) {
            ++it;
        } else {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_parts.erase(it);
        }
    }
}

QAccessibleInterface* ShelfAccessible::partOf(int index, int part) const
{
    // The book itself and its texts have keys of their own: {3, -1} is book 3, {3, 0} its title.
    const QPair<int, int> key{index, part};
    if (const auto found = m_parts.constFind(key); found != m_parts.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* face = new BookAccessible(shelf(), index, part);
    m_parts.insert(key, QAccessible::registerAccessibleInterface(face));
    return face;
}

QAccessibleInterface* ShelfAccessible::parent() const
{
    // The nearest item above that a screen reader knows, else the window.
    if (!shelf()->window())
        return nullptr;
    for (QQuickItem* item = shelf()->parentItem(); item; item = item->parentItem()) {
        if (item == shelf()->window()->contentItem())
            break;
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item))
            return face;
    }
    return QAccessible::queryAccessibleInterface(shelf()->window());
}

// The index counts places in view, not on the shelf: with books 8, 9 and 10 shown, child(1) is
// book 9.
QAccessibleInterface* ShelfAccessible::child(int index) const
{
    const QList<int>& shown = shelf()->shownBooks();
    return index >= 0 && index < shown.size() ? partOf(shown.at(index), -1) : nullptr;
}

int ShelfAccessible::childCount() const
{
    return static_cast<int>(shelf()->shownBooks().size());
}

int ShelfAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* book = dynamic_cast<const BookAccessible*>(child);
    // A cover's text part belongs to its book, not to the list, and so gets -1, as does an
    // interface of another kind.
    return book && book->part() < 0 ? static_cast<int>(shelf()->shownBooks().indexOf(book->index())) : -1;
}

QAccessibleInterface* ShelfAccessible::focusChild() const
{
    const int current = shelf()->currentIndex();
    if (!shelf()->hasActiveFocus() || !shelf()->shownBooks().contains(current))
        return nullptr;
    return partOf(current, -1);
}

QAccessibleInterface* ShelfAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* book = child(i);
        if (book->rect().contains(x, y))
            return book;
    }
    return nullptr;
}

QString ShelfAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return {};
    // The name given in QML, on the item's Accessible attached object.
    for (QObject* attached : shelf()->children()) {
        // Matched by class name because the attached type is private to Qt Quick.
        if (qstrcmp(attached->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return attached->property("name").toString();
    }
    return {};
}

QAccessible::Role ShelfAccessible::role() const
{
    return QAccessible::List;
}

QAccessible::State ShelfAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.focused = shelf()->hasActiveFocus();
    state.invisible = !shelf()->isVisible();
    return state;
}

QRect ShelfAccessible::rect() const
{
    ShelfView* view = shelf();
    if (!view->window())
        return {};
    // The item is as tall as all its rows, so only the part inside the viewport is reported as the
    // list's place on screen.
    const QRectF inView(0.0, view->viewportTop(), view->width(), view->viewportHeight());
    const QRectF scene = view->mapRectToScene(inView);
    return QRect(view->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}
