/*
 * Checks two pure functions that compute a new scroll position for a vertical span of content. One
 * brings the span into view with some room around it, the other lifts it clear of a band covering
 * the bottom of the view. Both return the old position when no move is needed and otherwise stay
 * within 0 and content height minus view height. Each data row gives the position, the span and
 * the expected result, while the heights are fixed in the calls.
 */
#include "ScrollReveal.h"

#include <QTest>

class TestScrollReveal : public QObject {
    Q_OBJECT

private slots:
    void contentYShowing_data()
    {
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("expected");
        // A view 400 high over content 1000 high, 20 of room around the span.
        QTest::addRow("already in view stays") << 100.0 << 200.0 << 240.0 << 100.0;
        // The bottom with its room goes to the view's lower edge: 540 + 20 - 400 = 160.
        QTest::addRow("below the view scrolls down to its bottom") << 0.0 << 500.0 << 540.0 << 160.0;
        QTest::addRow("above the view scrolls up to its top") << 300.0 << 100.0 << 140.0 << 80.0;
        // 10 - 20 = -10 is raised to 0.
        QTest::addRow("near the start stops at the start") << 300.0 << 10.0 << 40.0 << 0.0;
        // 990 + 20 - 400 = 610 is cut to the last position, 1000 - 400 = 600.
        QTest::addRow("near the end stops at the end") << 0.0 << 950.0 << 990.0 << 600.0;
        // The span is 500 high and cannot fit, so the top wins: 300 - 20 = 280.
        QTest::addRow("taller than the view shows its top") << 0.0 << 300.0 << 800.0 << 280.0;
        // The span itself is visible from 100, but its room starts at 110 - 20 = 90, so the view
        // moves there.
        QTest::addRow("room cut off at the view's edge scrolls") << 100.0 << 110.0 << 150.0 << 90.0;
    }
    void contentYShowing()
    {
        QFETCH(double, contentY);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, expected);
        QCOMPARE(ScrollReveal::contentYShowing(contentY, 400.0, 1000.0, top, bottom, 20.0), expected);
    }

    void contentYClearOfBottom_data()
    {
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("expected");
        // A view 400 high over content 1000 high; the band covers its last 80 (320 to 400 in view).
        QTest::addRow("clear of the band stays") << 100.0 << 200.0 << 300.0 << 100.0;
        // The free part of the view ends at 100 + 320 = 420; the span ends at 440, so the view
        // moves by 20.
        QTest::addRow("under the band moves up by the overlap") << 100.0 << 380.0 << 440.0 << 120.0;
        QTest::addRow("reaching into the band moves up") << 0.0 << 300.0 << 350.0 << 30.0;
        // A span wholly outside the view is not covered by the band, so it is not brought in.
        QTest::addRow("below the view stays") << 0.0 << 500.0 << 540.0 << 0.0;
        QTest::addRow("above the view stays") << 300.0 << 100.0 << 140.0 << 300.0;
        // Clearing the band would take 990 - 320 = 670, beyond the end at 600.
        QTest::addRow("at the end it cannot move") << 600.0 << 950.0 << 990.0 << 600.0;
        // Clearing the bottom would take 700 - 320 = 380 and push the top out of view, so the move
        // stops at the top, 100.
        QTest::addRow("a tall span keeps its top in view") << 0.0 << 100.0 << 700.0 << 100.0;
    }
    void contentYClearOfBottom()
    {
        QFETCH(double, contentY);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, expected);
        QCOMPARE(ScrollReveal::contentYClearOfBottom(contentY, 400.0, 1000.0, top, bottom, 80.0), expected);
    }

    void contentShorterThanTheViewNeverScrolls()
    {
        // Content height minus view height is 300 - 400 = -100 here; the position must still be 0,
        // not negative.
        QCOMPARE(ScrollReveal::contentYShowing(0.0, 400.0, 300.0, 250.0, 290.0, 20.0), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestScrollReveal)
#include "tst_ScrollReveal.moc"
