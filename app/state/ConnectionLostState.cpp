/*
 * Runs the retry and cancel actions of a waiting batch and closes the screen through the
 * Navigator. setIntake() builds both actions around a guarded pointer. tryAgain() starts the
 * retry() coroutine, which publishes that it is checking, awaits the result, and then pops the
 * screen or leaves that to setActive(). The state is replaced as a whole by publish(), which
 * signals only real changes.
 */
#include "ConnectionLostState.h"

#include "FileIntake.h"
#include "Navigator.h"
#include "ServiceReadiness.h"

namespace {

QCoro::Task<bool> retryBatchOf(QPointer<FileIntake> intake)
{
    // An intake that is already gone counts as a retry that did not start, so the buttons become
    // usable again.
    if (!intake)
        co_return false;
    co_return co_await intake->retry();
}

} // namespace

ConnectionLostState::ConnectionLostState(QObject* parent)
    : ConnectionLostState(Retry(), Cancel(), parent)
{
}

ConnectionLostState::ConnectionLostState(Retry retry, Cancel cancel, QObject* parent)
    : QObject(parent)
    , m_retry(std::move(retry))
    , m_cancel(std::move(cancel))
{
}

QString ConnectionLostState::titleFor(bool serviceOnThisMachine)
{
    return serviceOnThisMachine ? QStringLiteral("Converter stopped") : QStringLiteral("Connection lost");
}

QString ConnectionLostState::messageFor(bool serviceOnThisMachine)
{
    return serviceOnThisMachine
               ? QStringLiteral("Your work is safe. The converter on this computer stopped; Larkmoor is starting it "
                                "again. Try again in a moment.")
               : QStringLiteral("Your work is safe. Check your connection and try again.");
}

QString ConnectionLostState::title() const
{
    return titleFor(ServiceReadiness::instance().onThisMachine());
}

QString ConnectionLostState::message() const
{
    return messageFor(ServiceReadiness::instance().onThisMachine());
}

FileIntake* ConnectionLostState::intake() const
{
    return m_intake;
}

void ConnectionLostState::setIntake(FileIntake* intake)
{
    if (intake == m_intake)
        return;
    m_intake = intake;
    // The actions hold no coroutine state of their own: a retry in flight outlives a change of intake.
    const QPointer<FileIntake> target(intake);
    m_retry = [target] { return retryBatchOf(target); };
    m_cancel = [target] {
        if (target)
            target->cancelBatch();
    };
    emit intakeChanged();
}

void ConnectionLostState::setOnStack(bool onStack)
{
    if (onStack == m_onStack)
        return;
    m_onStack = onStack;
    emit onStackChanged();
}

void ConnectionLostState::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    // Acts on the {true, true} state that retry() leaves behind when the batch started under a
    // covering screen.
    if (m_active && m_onStack && m_state.closeWhenShown)
        Navigator::instance().pop();
}

void ConnectionLostState::publish(State next)
{
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged();
}

void ConnectionLostState::tryAgain()
{
    // Checking stays true after a successful retry too, so a second click cannot start the batch
    // again while the screen waits to close.
    if (m_state.checking || !m_retry)
        return;
    // Dropping the task on return does not stop the coroutine, which is why retry() guards itself
    // with a QPointer.
    auto retrying = retry();
}

QCoro::Task<void> ConnectionLostState::retry()
{
    QPointer<ConnectionLostState> self(this);
    publish({true, false});
    const bool started = co_await m_retry();
    // The screen may have left the stack while the check ran.
    if (!self || !m_onStack)
        co_return;
    if (!started) {
        publish({false, false});
        co_return;
    }
    if (m_active)
        Navigator::instance().pop();
    else
        publish({true, true});
}

void ConnectionLostState::cancel()
{
    if (m_state.checking)
        return;
    // Copied first: closing the screen may end this object.
    const Cancel cancelled = m_cancel;
    Navigator::instance().pop();
    if (cancelled)
        cancelled();
}
