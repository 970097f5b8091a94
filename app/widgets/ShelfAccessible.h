#pragma once

#include <QAccessibleObject>
#include <QHash>

class ShelfView;

/// @brief What a screen reader is told of the shelf: a list named as the
/// shelf's Accessible.name says, whose children are the books in view, one
/// element each (BookAccessible), the current one focused while the shelf
/// has the keyboard.
class ShelfAccessible : public QAccessibleObject {
public:
    explicit ShelfAccessible(ShelfView* shelf);
    ~ShelfAccessible() override;

    /// Puts the shelf's interface before Qt Quick's for ShelfView items.
    static void install();
    /// The books in view changed: those gone are no longer offered.
    static void shownChanged(ShelfView* shelf);
    /// The keyboard moved to the book at index.
    static void focusMoved(ShelfView* shelf, int index);
    /// The book at index was selected or unselected, or select mode changed its role.
    static void bookChanged(ShelfView* shelf, int index);

    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QRect rect() const override;

    /// The interface of the book at index (part -1) or of its cover's text
    /// part (0 the title, then the lines), made on first use.
    [[nodiscard]] QAccessibleInterface* partOf(int index, int part) const;

private:
    [[nodiscard]] ShelfView* shelf() const;
    void dropHidden();

    mutable QHash<QPair<int, int>, QAccessible::Id> m_parts;
};
