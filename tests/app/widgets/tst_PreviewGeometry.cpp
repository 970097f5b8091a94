/*
 * Checks the arithmetic that sizes the arc preview: the chord, the height of the area and the
 * scale that fits content into it. Only numbers go in and out, so no window is needed.
 */
#include "PreviewGeometry.h"

#include <QTest>

class TestPreviewGeometry : public QObject {
    Q_OBJECT

private slots:
    void areaHeight_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("lineSpacing");
        QTest::addColumn<double>("arcRadius");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("chord");
        QTest::addColumn<double>("height");
        // The chord is the smaller of the card's width and 19.7 times the font size: 19.7 * 16 =
        // 315.2, so a 300 wide card limits it. Both default rows expect 132, although the sum used
        // in the rows below would give only about 80, so a minimum height applies.
        QTest::addRow("defaults in a card narrower than 315.2") << 16.0 << 1.6 << 425.0 << 300.0 << 300.0 << 132.0;
        QTest::addRow("defaults in a wide card") << 16.0 << 1.6 << 425.0 << 720.0 << 315.2 << 132.0;
        // The height adds 1.6 * 24 = 38.4, the line spacing 3 * 24 = 72 and the arc's rise, chord
        // squared over 8 * 400.
        QTest::addRow("largest text, widest spacing, tightest arc")
            << 24.0 << 3.0 << 400.0 << 720.0 << 472.8 << 38.4 + 72.0 + 472.8 * 472.8 / 3200.0;
        QTest::addRow("largest text in a narrow card")
            << 24.0 << 3.0 << 400.0 << 400.0 << 400.0 << 38.4 + 72.0 + 50.0;
    }
    void areaHeight()
    {
        QFETCH(double, fontSize);
        QFETCH(double, lineSpacing);
        QFETCH(double, arcRadius);
        QFETCH(double, width);
        QFETCH(double, chord);
        QFETCH(double, height);
        const PreviewGeometry& g = PreviewGeometry::instance();
        QCOMPARE(g.chord(width, fontSize), chord);
        QCOMPARE(g.areaHeight(fontSize, lineSpacing, arcRadius, width), height);
    }

    void workedExampleRoundsTo180Point3()
    {
        // 38.4 + 72 + 69.856 = 180.256, which is 1803 in rounded tenths.
        const double h = PreviewGeometry::instance().areaHeight(24.0, 3.0, 400.0, 1000.0);
        QCOMPARE(qRound(h * 10.0), 1803);
    }

    void fitScale_data()
    {
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<double>("scale");
        QTest::addRow("fits: never scaled up") << QSizeF(200, 40) << QSizeF(300, 132) << 1.0;
        QTest::addRow("too wide") << QSizeF(600, 40) << QSizeF(300, 132) << 0.5;
        QTest::addRow("too tall") << QSizeF(100, 264) << QSizeF(300, 132) << 0.5;
        // Zero content must not lead to a division by zero; it keeps the full scale.
        QTest::addRow("empty line") << QSizeF(0, 0) << QSizeF(300, 132) << 1.0;
    }
    void fitScale()
    {
        QFETCH(QSizeF, content);
        QFETCH(QSizeF, area);
        QFETCH(double, scale);
        QCOMPARE(PreviewGeometry::instance().fitScale(content.width(), content.height(), area.width(), area.height()),
                 scale);
    }
};

QTEST_GUILESS_MAIN(TestPreviewGeometry)
#include "tst_PreviewGeometry.moc"
