#include "CrossPainter.h"
#include "DashedBorderPainter.h"
#include "DropGlyphPainter.h"
#include "Theme.h"
#include "UnpluggedCablePainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
QImage render(QQuickPaintedItem& item, QSizeF size, double scale = 1.0)
{
    item.setSize(size);
    QImage image((size * scale).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    item.paint(&painter);
    return image;
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

/// Sum of coverage down one pixel column, in pixels: a stroke's width across it.
double columnCoverage(const QImage& image, int x, int fromY, int toY)
{
    double sum = 0.0;
    for (int y = fromY; y <= toY; ++y)
        sum += alphaAt(image, x, y) / 255.0;
    return sum;
}

bool sameRgb(QRgb pixel, const QColor& colour)
{
    const QColor seen = QColor::fromRgba(pixel);
    // Premultiplied edges shift a little; fully covered pixels match exactly.
    return qAbs(seen.red() - colour.red()) <= 2 && qAbs(seen.green() - colour.green()) <= 2
        && qAbs(seen.blue() - colour.blue()) <= 2;
}
} // namespace

class TestIntakePainters : public QObject {
    Q_OBJECT

private slots:
    void dashesFollowTheOutline_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("painted");
        // 200 x 100 outline inset by 4: the walk starts at (24, 4) and runs
        // clockwise; dashes cover 0-6, 12-18, ... along the curve.
        QTest::addRow("first dash on the top edge") << QPoint(27, 4) << true;
        QTest::addRow("first gap on the top edge") << QPoint(33, 4) << false;
        QTest::addRow("second dash on the top edge") << QPoint(39, 4) << true;
        // The right edge starts 160 + 10 pi along; the dash from 192 covers
        // y 20.6-26.6 of the outline and the gap after it 26.6-32.6.
        QTest::addRow("dash on the right edge after the rounded corner") << QPoint(204, 4 + 23) << true;
        QTest::addRow("gap on the right edge after the rounded corner") << QPoint(204, 4 + 29) << false;
    }
    void dashesFollowTheOutline()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, painted);
        DashedBorderPainter border;
        border.setColor(Theme::instance().accent);
        border.setStrokeWidth(2.0);
        border.setBleed(4.0);
        const QImage image = render(border, QSizeF(208, 108));
        QCOMPARE(alphaAt(image, pixel.x(), pixel.y()) > 128, painted);
        if (painted)
            QVERIFY(sameRgb(image.pixel(pixel), Theme::instance().accent));
    }

    void restingAndDraggingStrokeWidths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addRow("at rest") << 1.5;
        QTest::addRow("while dragging") << 2.0;
    }
    void restingAndDraggingStrokeWidths()
    {
        QFETCH(double, width);
        DashedBorderPainter border;
        border.setStrokeWidth(width);
        border.setBleed(4.0);
        const QImage image = render(border, QSizeF(208, 108));
        QVERIFY(qAbs(columnCoverage(image, 27, 0, 10) - width) < 0.15);
    }

    void glyphStrokeScalesWithItsSize_data()
    {
        QTest::addColumn<double>("itemSize");
        QTest::addColumn<double>("glyphSize");
        QTest::addRow("badge of the split zone") << 64.0 << 32.0;
        QTest::addRow("circle of the empty zone") << 100.0 << 54.0;
    }
    void glyphStrokeScalesWithItsSize()
    {
        QFETCH(double, itemSize);
        QFETCH(double, glyphSize);
        DropGlyphPainter glyph;
        glyph.setGlyphSize(glyphSize);
        const double scale = 8.0; // enough pixels to measure a 1.2-wide stroke
        const QImage image = render(glyph, QSizeF(itemSize, itemSize), scale);
        const double unit = glyphSize / 64.0;
        const double origin = (itemSize - glyphSize) / 2.0;
        // Across the shaft (x 32 on the grid), half way between the arrow head and its foot.
        const int y = qRound((origin + 46 * unit) * scale);
        double across = 0.0;
        for (int x = 0; x < image.width(); ++x)
            across += alphaAt(image, x, y) / 255.0;
        QVERIFY2(qAbs(across / scale - 2.4 * unit) < 0.1, qPrintable(QString::number(across / scale)));
        // The top of the arc is at (32, 15) on the grid.
        const QPoint top(qRound((origin + 32 * unit) * scale), qRound((origin + 15 * unit) * scale));
        QVERIFY(alphaAt(image, top.x(), top.y()) > 200);
        QVERIFY(sameRgb(image.pixel(top), Theme::instance().accent));
        QCOMPARE(alphaAt(image, top.x(), top.y() - qRound(2.0 * unit * scale)), 0);
    }

    void crossEndsAndWidth_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("painted");
        // A 34-wide badge drawn ten times larger: strokes 51 wide from 115.6 to 224.4.
        QTest::addRow("inside the first stroke's round end") << QPoint(100, 100) << true;
        QTest::addRow("beyond the first stroke's round end") << QPoint(93, 93) << false;
        QTest::addRow("just inside the stroke's side") << QPoint(156, 123) << true;
        QTest::addRow("just outside the stroke's side") << QPoint(161, 119) << false;
        QTest::addRow("the crossing") << QPoint(170, 170) << true;
        QTest::addRow("end of the second stroke") << QPoint(230, 110) << true;
    }
    void crossEndsAndWidth()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, painted);
        CrossPainter cross;
        const QImage image = render(cross, QSizeF(34, 34), 10.0);
        QCOMPARE(alphaAt(image, pixel.x(), pixel.y()) > 128, painted);
        if (painted)
            QVERIFY(sameRgb(image.pixel(pixel), Theme::instance().accent));
    }

    void cableScalesWithTheArea_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addRow("grid size") << 1.0;
        QTest::addRow("half size") << 0.5;
    }
    void cableScalesWithTheArea()
    {
        QFETCH(double, scale);
        UnpluggedCablePainter cable;
        const QImage image = render(cable, QSizeF(1080 * scale, 240 * scale));
        const Theme& theme = Theme::instance();
        const auto at = [&](double x, double y) { return image.pixel(qRound(x * scale), qRound(y * scale)); };
        QVERIFY(sameRgb(at(436, 128), Qt::white));        // inside the left plug
        QVERIFY(sameRgb(at(452, 116), theme.ink));        // a socket hole
        QVERIFY(sameRgb(at(398, 128), theme.ink));        // the plug's outline
        QVERIFY(sameRgb(at(630, 128), Qt::white));        // inside the right plug
        QVERIFY(sameRgb(at(587, 116.5), theme.ink));      // a prong
        QVERIFY(sameRgb(at(540, 74), theme.accent));      // the top spark
        QVERIFY(sameRgb(at(540, 182), theme.accent));     // the bottom spark
        QCOMPARE(qAlpha(at(540, 128)), 0);                // the gap between the plugs
        QCOMPARE(qAlpha(at(587, 128)), 0);                // between the prongs
        // The cable leaves through the right edge at about y 200.
        bool cableAtEdge = false;
        for (int y = qRound(180 * scale); y < qRound(215 * scale); ++y)
            cableAtEdge = cableAtEdge || sameRgb(image.pixel(image.width() - 1, y), theme.ink);
        QVERIFY(cableAtEdge);
    }
};

QTEST_MAIN(TestIntakePainters)
#include "tst_IntakePainters.moc"
