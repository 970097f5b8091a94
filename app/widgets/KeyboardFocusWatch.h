#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// @brief Tells whether an item's active focus came from the keyboard (Tab,
/// Backtab or a shortcut). Focus handed over by code, a click or the window
/// coming back does not count, so the focus ring shows only where the user
/// moved the keyboard.
class KeyboardFocusWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The item whose focus is watched.
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    /// @brief True while the item has active focus that the keyboard gave it.
    Q_PROPERTY(bool keyboardFocus READ keyboardFocus NOTIFY keyboardFocusChanged)

public:
    explicit KeyboardFocusWatch(QObject* parent = nullptr);

    [[nodiscard]] QQuickItem* item() const { return m_item; }
    void setItem(QQuickItem* item);
    [[nodiscard]] bool keyboardFocus() const { return m_keyboardFocus; }

    /// @brief Whether focus that arrives for this reason is the keyboard's.
    [[nodiscard]] static bool isKeyboardReason(Qt::FocusReason reason);

signals:
    void itemChanged();
    void keyboardFocusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setKeyboardFocus(bool keyboardFocus);

    QPointer<QQuickItem> m_item;
    bool m_keyboardFocus = false;
};
