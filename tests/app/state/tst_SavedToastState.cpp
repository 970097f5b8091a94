#include "SavedToastState.h"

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
        QCOMPARE(shown.count(), 3);
        QVERIFY(state.shown());
        // The first save's timer was cancelled: the notice stays for the second's full delay.
        QVERIFY(!shown.wait(200));
        QVERIFY(shown.wait(1000));
        QVERIFY(!state.shown());
    }

    void timeline_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("fade");
        QTest::addColumn<double>("slide");
        QTest::addColumn<double>("scale");
        QTest::addRow("hidden") << 0.0 << 0.0 << 2.4 << 0.94;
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
        QVERIFY(state.slide() < 2.4 * 0.2);
        QVERIFY(state.scale() > 0.99);
        QVERIFY(state.fade() > 0.85);
    }
};

QTEST_GUILESS_MAIN(TestSavedToastState)
#include "tst_SavedToastState.moc"
