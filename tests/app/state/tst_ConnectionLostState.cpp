/*
 * Tests the retry and cancel behaviour of the connection-lost screen without any screen. A
 * coroutine waiting on a gate plays the service check, so a test can change the screen's stack and
 * active state while the check is pending and then release the answer. Closing the screen is
 * observed as a pop request on the shared Navigator, whose depth is set before each test and reset
 * afterwards.
 */
#include "ConnectionLostState.h"
#include "Navigator.h"

#include <QCoroSignal>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

/// Holds a retry's answer back until the test opens it.
class Gate : public QObject {
    Q_OBJECT

signals:
    void opened();
};

// The task runs up to the wait as soon as it is called, so the gate must be opened after the retry
// has begun; an earlier signal would be missed. The answered flag is written through a raw pointer
// and has to outlive the task.
QCoro::Task<bool> answerWhenOpened(QPointer<Gate> gate, bool answer, bool* answered)
{
    co_await qCoro(gate.data(), &Gate::opened);
    *answered = true;
    co_return answer;
}

} // namespace

/// The connection-lost screen's retry: when its buttons are usable and when the screen closes.
class TestConnectionLostState : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Screens below: a pop goes through.
        Navigator::instance().setDepth(3);
    }

    void cleanup() { Navigator::instance().setDepth(0); }

    // The last two columns describe what follows the answer. With the service back under the
    // settings screen, no pop comes at the answer (0) and checking stays true; once the screen is
    // active again, one pop follows (1). A screen that has left the stack never pops.
    void retryOutcome_data()
    {
        QTest::addColumn<bool>("reached");
        QTest::addColumn<bool>("onStackAtAnswer");
        QTest::addColumn<bool>("activeAtAnswer");
        QTest::addColumn<int>("popsAtAnswer");
        QTest::addColumn<bool>("checkingAfter");
        QTest::addColumn<int>("popsOnceShownAgain");

        QTest::addRow("service still away: usable again") << false << true << true << 0 << false << 0;
        QTest::addRow("service back: the screen closes") << true << true << true << 1 << true << 1;
        QTest::addRow("service back under the settings screen: closes once uncovered")
            << true << true << false << 0 << true << 1;
        QTest::addRow("service still away under the settings screen") << false << true << false << 0 << false << 0;
        QTest::addRow("screen left during the check: nothing closes") << true << false << false << 0 << true << 0;
        QTest::addRow("screen left, service still away") << false << false << false << 0 << true << 0;
    }
    void retryOutcome()
    {
        QFETCH(bool, reached);
        QFETCH(bool, onStackAtAnswer);
        QFETCH(bool, activeAtAnswer);
        QFETCH(int, popsAtAnswer);
        QFETCH(bool, checkingAfter);
        QFETCH(int, popsOnceShownAgain);

        Gate gate;
        int asked = 0;
        int cancels = 0;
        bool answered = false;
        auto retry = [&] {
            ++asked;
            return answerWhenOpened(&gate, reached, &answered);
        };
        ConnectionLostState state(retry, [&cancels] { ++cancels; });
        state.setOnStack(true);
        state.setActive(true);
        QSignalSpy pops(&Navigator::instance(), &Navigator::popRequested);
        QSignalSpy published(&state, &ConnectionLostState::stateChanged);

        state.tryAgain();
        // Checked without waiting: checking has to be true by the time tryAgain() returns, or a
        // second click could start a second check.
        QCOMPARE(state.checking(), true);
        QCOMPARE(published.count(), 1);
        // Both buttons are off while the check runs.
        state.tryAgain();
        state.cancel();
        QCOMPARE(asked, 1);
        QCOMPARE(cancels, 0);
        QCOMPARE(pops.count(), 0);

        state.setOnStack(onStackAtAnswer);
        state.setActive(activeAtAnswer);
        emit gate.opened();
        QTRY_VERIFY(answered);
        // The flag is set just before the coroutine returns its answer, so any events still queued
        // are run before the outcome is read.
        QCoreApplication::processEvents();
        QCOMPARE(pops.count(), popsAtAnswer);
        QCOMPARE(state.checking(), checkingAfter);

        // The screen on top again (the settings screen popped).
        state.setActive(false);
        // Going through inactive first makes this a real change even for rows that were active. A
        // screen off the stack is not shown again, so it stays inactive. In the row that already
        // closed, the count must remain 1, not rise to 2.
        state.setActive(onStackAtAnswer);
        QCOMPARE(pops.count(), popsOnceShownAgain);
        QCOMPARE(cancels, 0);
    }

    void aFailedRetryCanBeRepeated()
    {
        Gate gate;
        int asked = 0;
        bool answered = false;
        auto retry = [&] {
            ++asked;
            return answerWhenOpened(&gate, false, &answered);
        };
        ConnectionLostState state(retry, [] {});
        state.setOnStack(true);
        state.setActive(true);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Cleared on each round; otherwise the wait below would pass at once on the previous
            // answer.
            answered = false;
            state.tryAgain();
            QCOMPARE(state.checking(), true);
            emit gate.opened();
            QTRY_VERIFY(answered);
            QTRY_COMPARE(state.checking(), false);
            QCOMPARE(asked, attempt);
        }
    }

    void cancelClosesTheScreenThenDropsTheBatch()
    {
        QSignalSpy pops(&Navigator::instance(), &Navigator::popRequested);
        // Starts at -1, a count the spy cannot give, so a callback that never ran is told apart
        // from one that ran before the pop. The expected 1 proves the pop was requested first.
        int popsWhenCancelled = -1;
        ConnectionLostState state(ConnectionLostState::Retry(), [&] { popsWhenCancelled = static_cast<int>(pops.count()); });
        state.setOnStack(true);
        state.setActive(true);
        state.cancel();
        QCOMPARE(popsWhenCancelled, 1);
        QCOMPARE(state.checking(), false);
    }

    void withoutABatchTryAgainDoesNothing()
    {
        // Built without a retry function, so tryAgain() must neither call it nor publish a state
        // change.
        ConnectionLostState state;
        state.setOnStack(true);
        state.setActive(true);
        QSignalSpy published(&state, &ConnectionLostState::stateChanged);
        state.tryAgain();
        QCOMPARE(state.checking(), false);
        QCOMPARE(published.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestConnectionLostState)
#include "tst_ConnectionLostState.moc"
