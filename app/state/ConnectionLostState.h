#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class FileIntake;
Q_MOC_INCLUDE("FileIntake.h")

/// @brief The connection-lost screen's state holder: runs "Try again" and
/// "Cancel conversion" for the batch that waits, and closes the screen once
/// the batch has started. Publishes each new State through stateChanged.
///
/// A retry that succeeds while another screen covers this one closes it only
/// when it is shown again, so that the covering screen is not the one removed;
/// a retry that ends after the screen left the stack changes nothing.
class ConnectionLostState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The intake whose batch waits: retried by "Try again", dropped by "Cancel conversion".
    Q_PROPERTY(FileIntake* intake READ intake WRITE setIntake NOTIFY intakeChanged)
    /// @brief True while the screen is on the navigation stack (bind to ScreenStack.onStack).
    Q_PROPERTY(bool onStack READ onStack WRITE setOnStack NOTIFY onStackChanged)
    /// @brief True while the screen is the settled top of the stack (bind to ScreenStack.active).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    /// @brief True while a retry runs and after one succeeded: both buttons are disabled.
    Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
    /// @brief The screen's title: what was lost.
    Q_PROPERTY(QString title READ title CONSTANT)
    /// @brief The line under the title: what the user can do.
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    /// @brief What the screen shows and owes: an immutable value.
    struct State {
        /// A retry runs, or one succeeded and the screen is about to close.
        bool checking = false;
        /// The batch started while the screen was covered: close it once it is shown.
        bool closeWhenShown = false;

        bool operator==(const State&) const = default;
    };

    /// The retry of the waiting batch: true when the service was reached and the batch started.
    using Retry = std::function<QCoro::Task<bool>()>;
    /// What runs after "Cancel conversion" has closed the screen.
    using Cancel = std::function<void()>;

    /// Retries and cancels the batch of the intake it is given.
    explicit ConnectionLostState(QObject* parent = nullptr);
    ConnectionLostState(Retry retry, Cancel cancel, QObject* parent = nullptr);

    [[nodiscard]] const State& state() const { return m_state; }
    [[nodiscard]] bool checking() const { return m_state.checking; }
    /// The texts for a service elsewhere, which the user's connection reaches,
    /// or for the app's own on this machine, which no connection of theirs does.
    [[nodiscard]] static QString titleFor(bool serviceOnThisMachine);
    [[nodiscard]] static QString messageFor(bool serviceOnThisMachine);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] FileIntake* intake() const;
    void setIntake(FileIntake* intake);
    [[nodiscard]] bool onStack() const { return m_onStack; }
    void setOnStack(bool onStack);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

    /// @brief "Try again": retries the batch; closes the screen when it started.
    Q_INVOKABLE void tryAgain();
    /// @brief "Cancel conversion": closes the screen, then drops the batch.
    Q_INVOKABLE void cancel();

signals:
    void stateChanged();
    void intakeChanged();
    void onStackChanged();
    void activeChanged();

private:
    QCoro::Task<void> retry();
    void publish(State next);

    Retry m_retry;
    Cancel m_cancel;
    QPointer<FileIntake> m_intake;
    State m_state;
    bool m_onStack = false;
    bool m_active = false;
};
