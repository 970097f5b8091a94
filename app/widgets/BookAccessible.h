#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class ShelfAccessible;
class ShelfView;

/// @brief One book of the shelf as a screen reader knows it: a button (a
/// check box in select mode) named by its file name, ", selected" when it
/// is, described by its meta line, with its text cover's title and lines as
/// static texts under it; or one of those texts (the title first, then the lines).
class BookAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    BookAccessible(ShelfView* shelf, int index, int part);

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] int part() const { return m_part; }

private:
    [[nodiscard]] ShelfAccessible* list() const;
    [[nodiscard]] bool showsText() const;

    QPointer<ShelfView> m_shelf;
    int m_index;
    int m_part;
};
