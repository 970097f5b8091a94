/*
 * Checks the result screen's hand-drawn items by painting them into transparent images and probing
 * single pixels for colour and alpha. Painted items go through render(), while the arrow and the
 * arcs are drawn by static functions that take a size and a progress or pulse value, so those
 * tests need no window. Two further tests put the live items into a window to see when their
 * animations start and stop. The reduced motion setting is shared by the whole process and is
 * switched off again after each test.
 */
#include "ArcsPainter.h"
#include "CompareSquiggleArrow.h"
#include "DashedRulePainter.h"
#include "PulsingArcs.h"
#include "ReducedMotion.h"
#include "Theme.h"
#include "TornPagePainter.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QTest>

#include <optional>

namespace {
QImage blank(QSize size)
{
    // A new QImage holds undefined pixels, so it must be filled before alpha values mean anything.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage render(QQuickPaintedItem& item, QSizeF size)
{
    // The size has to be set before paint() is called, because here no scene lays the item out.
    item.setSize(size);
    QImage image = blank(size.toSize());
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

QImage renderArrow(bool failed, double progress, double scale)
{
    // The arrow is designed on a 92 x 38 grid; at scale 4 the image is 368 x 152.
    QImage image = blank(QSize(qRound(92 * scale), qRound(38 * scale)));
    QPainter painter(&image);
    CompareSquiggleArrow::draw(painter, image.size(), failed, progress);
    return image;
}

bool sameRgb(QRgb pixel, const QColor& colour)
{
    // Alpha is ignored, and a difference of 2 per channel allows for rounding in the premultiplied
    // drawing. Tests that care about coverage check alpha separately.
    const QColor seen = QColor::fromRgba(pixel);
    return qAbs(seen.red() - colour.red()) <= 2 && qAbs(seen.green() - colour.green()) <= 2
        && qAbs(seen.blue() - colour.blue()) <= 2;
}

bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

int alphaAtDesign(const QImage& image, double scale, QPointF design)
{
    // Rounding down picks the pixel that contains the design point: at scale 4, (4.6, 25.6)
    // becomes 18.4 and 102.4, so pixel (18, 102).
    return qAlpha(image.pixel(qFloor(design.x() * scale), qFloor(design.y() * scale)));
}
} // namespace

class TestResultPainters : public QObject {
    Q_OBJECT

private slots:
    // Also runs after a failed test, so a test that stopped halfway cannot leave reduced motion on
    // for the next.
    void cleanup() { ReducedMotion::instance().setEnabled(false); }

    void tornPageAtTwoSizes_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addRow("design size") << 1.0;
        QTest::addRow("half size") << 0.5;
    }
    void tornPageAtTwoSizes()
    {
        QFETCH(double, scale);
        TornPagePainter page;
        // The probes below use coordinates of the 280 x 356 design and are scaled along with the
        // page, so one list serves both sizes. At half size the point (140, 20) reads pixel (70,
        // 10).
        const QImage image = render(page, QSizeF(280 * scale, 356 * scale));
        const Theme& theme = Theme::instance();
        const auto at = [&](double x, double y) { return image.pixel(qFloor(x * scale), qFloor(y * scale)); };
        QVERIFY(sameRgb(at(140, 20), Qt::white));                 // upper piece
        QVERIFY(sameRgb(at(240, 40), QColor(0xFB, 0xF8, 0xF7)));  // folded corner
        QCOMPARE(qAlpha(at(262, 8)), 0);                           // cut off beyond the fold
        QVERIFY(sameRgb(at(110, 52), theme.controlBorder));       // title line
        QVERIFY(sameRgb(at(100, 86), theme.hairline));            // first text line
        QCOMPARE(qAlpha(at(140, 172)), 0);                         // the gap of the tear
        QVERIFY(sameRgb(at(140, 161), theme.ink));                // upper torn edge
        QVERIFY(sameRgb(at(140, 184), theme.ink));                // lower torn edge
        QVERIFY(sameRgb(at(140, 330), Qt::white));                // lower piece
        QCOMPARE(qAlpha(at(1, 354)), 0);                           // outside the rounded corner
    }

    void squiggleDrawsItsLength_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("bodyStart");
        QTest::addColumn<bool>("bodyEnd");
        QTest::addColumn<bool>("headTip");
        // Progress runs over the body and then the head as one length, so body / whole is the
        // moment when the body is complete and the head has not begun.
        const double body = CompareSquiggleArrow::bodyLength();
        const double whole = body + CompareSquiggleArrow::headLength();
        QTest::addRow("nothing at progress 0") << 0.0 << false << false << false;
        QTest::addRow("the whole body and no head at body length") << body / whole << true << true << false;
        QTest::addRow("body and head at progress 1") << 1.0 << true << true << true;
    }
    void squiggleDrawsItsLength()
    {
        QFETCH(double, progress);
        QFETCH(bool, bodyStart);
        QFETCH(bool, bodyEnd);
        QFETCH(bool, headTip);
        const double scale = 4.0;
        const QImage image = renderArrow(false, progress, scale);
        // Above 128 means that more than about half of the pixel is covered, which keeps
        // antialiased edges from deciding the result.
        QCOMPARE(alphaAtDesign(image, scale, {4.6, 25.6}) > 128, bodyStart);
        QCOMPARE(alphaAtDesign(image, scale, {77.6, 15.9}) > 128, bodyEnd);
        QCOMPARE(alphaAtDesign(image, scale, {74.4, 9.6}) > 128, headTip);
        // The colour can be probed only once something is drawn; at progress 0 not even a round
        // cap may show at the start.
        if (progress == 0.0)
            QVERIFY(isBlank(image));
        else
            QVERIFY(sameRgb(image.pixel(qFloor(4.6 * scale), qFloor(25.6 * scale)), Theme::instance().accent));
    }

    void failedSquiggleHasADottedBodyAndASolidHead()
    {
        const double scale = 4.0;
        const QImage solid = renderArrow(false, 1.0, scale);
        const QImage dotted = renderArrow(true, 1.0, scale);
        // Along the first straight-ish stretch of the body, 2.5 units in: a gap between two dots.
        const QPointF between(4.0 + 2.5 * 0.759, 26.0 - 2.5 * 0.651);
        // The solid arrow is checked at the same point first, which proves that the point lies on
        // the stroke and that the blank in the dotted one is a real gap.
        QVERIFY(alphaAtDesign(solid, scale, between) > 128);
        QCOMPARE(alphaAtDesign(dotted, scale, between), 0);
        // The dot at the start of the body is drawn, in the faint ink.
        const QPointF firstDot(4.0 + 0.25 * 0.759, 26.0 - 0.25 * 0.651);
        QVERIFY(alphaAtDesign(dotted, scale, firstDot) > 128);
        QVERIFY(sameRgb(dotted.pixel(qFloor(firstDot.x() * scale), qFloor(firstDot.y() * scale)),
                        Theme::instance().inkFaint));
        // The head stays a solid stroke: its middle is drawn.
        QVERIFY(alphaAtDesign(dotted, scale, {76.1, 12.5}) > 128);
        // A second point on the same side of the head, since one hit alone could also be a dot.
        QVERIFY(alphaAtDesign(dotted, scale, {75.1, 10.75}) > 128);
    }

    void squiggleDrawsInOnceOrAppearsWhole_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::addRow("animated") << false;
        QTest::addRow("reduced motion") << true;
    }
    void squiggleDrawsInOnceOrAppearsWhole()
    {
        QFETCH(bool, reduced);
        ReducedMotion::instance().setEnabled(reduced);
        QQuickWindow window;
        CompareSquiggleArrow arrow;
        // Outside a window nothing has been drawn in yet, even with reduced motion.
        QCOMPARE(arrow.progress(), 0.0);
        arrow.setParentItem(window.contentItem());
        if (reduced) {
            // With reduced motion the full arrow is there as soon as the item enters the window,
            // so this does not wait.
            QCOMPARE(arrow.progress(), 1.0);
        } else {
            // Read straight after entering the window, while the animation still has a way to go.
            QVERIFY(arrow.progress() < 1.0);
            QTRY_COMPARE(arrow.progress(), 1.0);
        }
        // Shown again, it does not start over.
        arrow.setParentItem(nullptr);
        // Leaving and entering again must keep the finished state; a restart would show here as a
        // progress below 1.
        arrow.setParentItem(window.contentItem());
        QCOMPARE(arrow.progress(), 1.0);
    }

    void dashedRuleDashes_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("painted");
        // Five rows painted, five clear: rows 0-4, 10-14 and 20-22 are painted, the last dash
        // being cut short by the end of the rule.
        for (int y = 0; y < 23; ++y)
            QTest::addRow("row %d", y) << y << ((y % 10) < 5);
    }
    void dashedRuleDashes()
    {
        QFETCH(int, y);
        QFETCH(bool, painted);
        DashedRulePainter rule;
        const QImage image = render(rule, QSizeF(1, 23));
        // Demands full coverage, so a dash that is shifted by part of a pixel fails at its ends.
        QCOMPARE(qAlpha(image.pixel(0, y)) == 255, painted);
        if (painted)
            QVERIFY(sameRgb(image.pixel(0, y), Theme::instance().controlBorder));
        else
            QCOMPARE(qAlpha(image.pixel(0, y)), 0);
    }

    void arcOpacityWave_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("pulse"); // below 0: still
        QTest::addColumn<double>("opacity");
        // The rows fit 0.7 + 0.3 * sin(2 pi * (pulse - 0.18 * index)). For the outer arc, 0.11 -
        // 0.36 = -0.25 gives a sine of -1 and so 0.4; for the middle one, 0.18 - 0.18 = 0 gives
        // 0.7.
        QTest::addRow("still arcs are opaque") << 2 << -1.0 << 1.0;
        QTest::addRow("inner arc at its brightest") << 0 << 0.25 << 1.0;
        QTest::addRow("middle arc a step behind") << 1 << 0.18 << 0.7;
        QTest::addRow("outer arc at its faintest") << 2 << 0.11 << 0.4;
    }
    void arcOpacityWave()
    {
        QFETCH(int, index);
        QFETCH(double, pulse);
        QFETCH(double, opacity);
        // The table stores plain doubles, so a negative pulse stands for no value, which means
        // still arcs.
        const std::optional<double> value = pulse < 0.0 ? std::nullopt : std::optional<double>(pulse);
        QVERIFY(qAbs(ArcsPainter::opacity(index, value) - opacity) < 1e-9);
    }

    void arcsOpenDownwardsAroundTheCentre()
    {
        // u = 10 on a 340 x 340 canvas; centre (170, 231.2); outer radius 112.
        QImage image = blank(QSize(340, 340));
        {
            // The painter's own block ends the painting before the pixels are read.
            QPainter painter(&image);
            ArcsPainter::draw(painter, image.size(), std::nullopt);
        }
        const Theme& theme = Theme::instance();
        // The arc's top is at 231.2 - 112 = 119.2, and row 120 lies within the stroke.
        QVERIFY(sameRgb(image.pixel(170, 120), theme.accent)); // top of the outer arc
        QCOMPARE(qAlpha(image.pixel(170, 120)), 255);
        QVERIFY(sameRgb(image.pixel(170, 163), theme.accent)); // top of the middle arc
        QCOMPARE(qAlpha(image.pixel(170, 231)), 0);            // the centre stays empty
        QCOMPARE(qAlpha(image.pixel(170, 340 - 1)), 0);        // nothing below: the arcs open downwards
        // Symmetric about the vertical through the centre.
        for (int y = 100; y < 340; y += 7)
            for (int dx = 5; dx < 170; dx += 11)
                QVERIFY(qAbs(qAlpha(image.pixel(170 - dx, y)) - qAlpha(image.pixel(169 + dx, y))) < 40);
    }

    void pulseRunsOnScreenAndStandsStillWithReducedMotion()
    {
        QQuickWindow window;
        PulsingArcs arcs;
        QVERIFY(!arcs.running());
        arcs.setParentItem(window.contentItem());
        // Entering the window's item tree is enough to start the pulse; the window itself is never
        // shown.
        QVERIFY(arcs.running());
        ReducedMotion::instance().setEnabled(true);
        QVERIFY(!arcs.running());
        // Stopping clears the pulse instead of freezing it, and without a value the arcs are drawn
        // fully opaque.
        QCOMPARE(arcs.pulse(), std::optional<double>{});
        ReducedMotion::instance().setEnabled(false);
        // The item follows the setting while it is in the window and resumes without being added
        // again.
        QVERIFY(arcs.running());
        arcs.setParentItem(nullptr);
        QVERIFY(!arcs.running());
    }
};

// Provides the GUI application that the QQuickWindow tests need.
QTEST_MAIN(TestResultPainters)
#include "tst_ResultPainters.moc"
