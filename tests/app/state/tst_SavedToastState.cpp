/*
 * Drives a toast's state through save statuses and through its progress value. Saved shows the
 * toast, and either the hide delay or the next status hides it again. Separately, progress from 0
 * to 1 determines fade, slide and scale. Showing, and hiding on a new status, take effect before
 * the setter returns; hiding after the delay needs a running event loop.
 */
#include "SavedToastState.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TestSavedToastState : public QObject {
    Q_OBJECT

private slots:
    void startsHiddenAtTheStartOfItsTimeline()
    {
        SavedToastState state;
        QVERIFY(!state.shown());
        QCOMPARE(state.progress(), 0.0);
        QCOMPARE(state.fade(), 0.0);
        QCOMPARE(state.scale(), 0.94);
        QCOMPARE(state.slide(), 2.4);
    }

    void saveShowsThenHidesAfterTheDelay()
    {
        SavedToastState state;
        // A short delay keeps the test quick. QTRY_VERIFY below runs the event loop, without which
        // the hide timer could not fire.
        state.setHideDelay(100);
        state.setStatus(SaveStatus::Pending);
        QVERIFY(!state.shown());
        state.setStatus(SaveStatus::Saved);
        QVERIFY(state.shown());
        QTRY_VERIFY(!state.shown());
    }

    void nextChangeHidesAtOnce()
    {
        SavedToastState state;
        state.setStatus(SaveStatus::Saved);
        QVERIFY(state.shown());
        state.setStatus(SaveStatus::Pending);
        QVERIFY(!state.shown());
    }

    void eachSaveShowsAnew()
    {
        SavedToastState state;
        state.setHideDelay(300);
        QSignalSpy shown(&state, &SavedToastState::shownChanged);
        state.setStatus(SaveStatus::Saved);
        state.setStatus(SaveStatus::Pending);
        state.setStatus(SaveStatus::Saved);
        QElapsedTimer sinceLastSave;
        sinceLastSave.start();
        // Shown, hidden, shown: three changes, all signalled before the event loop has run.
        QCOMPARE(shown.count(), 3);
        QVERIFY(state.shown());
        // The notice stays for the last save's full delay (a coarse timer may fire 5% early), however
        // late the event loop runs, and hides once.
        QVERIFY(shown.wait(10000));
        // 5% of 300 ms is 15 ms, which leaves 285 ms as the earliest allowed hide.
        QCOMPARE_GE(sinceLastSave.elapsed(), 285);
        QVERIFY(!state.shown());
        QCOMPARE(shown.count(), 4);
    }

    void timeline_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("fade");
        QTest::addColumn<double>("slide");
        QTest::addColumn<double>("scale");
        QTest::addRow("hidden") << 0.0 << 0.0 << 2.4 << 0.94;
        // 240 / 340 is about 0.706 of the timeline, where the fade is already 1 while the movement
        // goes on. The -1.0 entries mean "not checked", as timeline() skips slide and scale when
        // slide is negative.
        QTest::addRow("fade complete at 240 of 340 ms") << 240.0 / 340.0 << 1.0 << -1.0 << -1.0;
        QTest::addRow("shown") << 1.0 << 1.0 << 0.0 << 1.0;
    }
    void timeline()
    {
        QFETCH(double, progress);
        QFETCH(double, fade);
        QFETCH(double, slide);
        QFETCH(double, scale);
        SavedToastState state;
        state.setProgress(progress);
        // An absolute tolerance is used because the fuzzy comparison of doubles in QCOMPARE is
        // relative and demands an exact match when one side is 0.
        QVERIFY(std::abs(state.fade() - fade) < 1e-6);
        if (slide >= 0.0) {
            QVERIFY(std::abs(state.slide() - slide) < 1e-6);
            QVERIFY(std::abs(state.scale() - scale) < 1e-6);
        }
    }

    void curvesAreEaseOut()
    {
        // easeOutQuart has covered most of its way by mid-timeline, well ahead of linear.
        SavedToastState state;
        state.setProgress(0.5);
        // At 0.5 easeOutQuart gives 1 - 0.5^4 = 0.9375, so the slide is 2.4 * 0.0625 = 0.15 (limit
        // 0.48) and the scale 0.94 + 0.06 * 0.9375 = 0.996. Linear curves would give 1.2 and 0.97.
        QVERIFY(state.slide() < 2.4 * 0.2);
        QVERIFY(state.scale() > 0.99);
        QVERIFY(state.fade() > 0.85);
    }
};

QTEST_GUILESS_MAIN(TestSavedToastState)
#include "tst_SavedToastState.moc"
