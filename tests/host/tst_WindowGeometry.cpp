/*
 * Checks that a window smaller than 900x736 grows to that size with its top-left corner kept in
 * place, in coordinates counted from the bottom and from the top.
 */
#include "WindowGeometry.h"

#include <QTest>

class TestWindowGeometry : public QObject {
    Q_OBJECT

private slots:
    void grownFrame_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("expected");
        // Bottom-left origin: a frame with its top edge at y = 900 keeps it there.
        QTest::addRow("too small grows right and down") << QRectF(40, 300, 800, 600) << QRectF(40, 164, 900, 736);
        // The top edge is at 300 + 700 = 1000, so the new y is 1000 - 736 = 264, and the width of
        // 1200 stays.
        QTest::addRow("too low grows down only") << QRectF(40, 300, 1200, 700) << QRectF(40, 264, 1200, 736);
        QTest::addRow("large enough stays") << QRectF(40, 300, 1000, 800) << QRectF(40, 300, 1000, 800);
    }
    void grownFrame()
    {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, expected);
        const QRectF grown = WindowGeometry::grownFrame(frame);
        QCOMPARE(grown, expected);
        QCOMPARE(grown.y() + grown.height(), frame.y() + frame.height());
    }

    // Here y is the top edge itself, so growing changes only width and height.
    void grownGeometryKeepsTopLeft()
    {
        QCOMPARE(WindowGeometry::grownGeometry(QRectF(10, 20, 800, 600)), QRectF(10, 20, 900, 736));
        QCOMPARE(WindowGeometry::grownGeometry(QRectF(10, 20, 1000, 800)), QRectF(10, 20, 1000, 800));
    }
};

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "tst_WindowGeometry.moc"
