#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief What a screen knows of its place on the navigation stack, as
/// attached properties (`ScreenStack.onStack`, `ScreenStack.active`,
/// `ScreenStack.onActivated`).
class ScreenStackAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

    /// @brief True from the screen's arrival on the stack until it is popped or replaced.
    Q_PROPERTY(bool onStack READ onStack NOTIFY onStackChanged)
    /// @brief True while the screen is on top with no transition running.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit ScreenStackAttached(QObject* parent = nullptr);

    [[nodiscard]] bool onStack() const { return m_onStack; }
    void setOnStack(bool onStack);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void onStackChanged();
    void activeChanged();
    /// The screen has become the settled top of the stack.
    void activated();

private:
    bool m_onStack = false;
    bool m_active = false;
};
