/*
 * Paints a page torn in two across its middle, in fixed design coordinates stretched to the item's
 * size. Each piece is a closed path, filled and then outlined, whose torn side comes from
 * zigzag(). Later drawing covers earlier, so the fold follows the upper piece, and the tear
 * strokes and text bars come last.
 */
#include "TornPagePainter.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {
// The ends are the page's left and right edges; the odd count puts both at yEven, where the side
// edges meet the tear.
constexpr std::array<double, 13> kTearX{1.5, 25, 48, 71, 94, 117, 140, 163, 186, 209, 232, 255, 278.5};
const QColor kFoldPaper(0xFB, 0xF8, 0xF7);

/// The zigzag through the tear's x positions: even points at yEven, odd at yOdd.
QPolygonF zigzag(double yEven, double yOdd)
{
    QPolygonF points;
    for (std::size_t i = 0; i < kTearX.size(); ++i)
        points << QPointF(kTearX[i], i % 2 == 0 ? yEven : yOdd);
    return points;
}
} // namespace

TornPagePainter::TornPagePainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void TornPagePainter::paint(QPainter* painter)
{
    if (width() <= 0.0 || height() <= 0.0)
        return;
    const Theme& theme = Theme::instance();
    painter->setRenderHint(QPainter::Antialiasing);
    // The axes scale separately, so another aspect ratio stretches the shapes and pen widths too.
    painter->scale(width() / kDesignWidth, height() / kDesignHeight);

    const QPen outlinePen(theme.controlBorder, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const auto piece = [&](const QPainterPath& path, const QColor& fill) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawPath(path);
        painter->setPen(outlinePen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    };

    const QPolygonF upperTear = zigzag(160, 176);
    const QPolygonF lowerTear = zigzag(184, 200);

    QPainterPath upper;
    upper.moveTo(1.5, 15.5);
    // A negative sweep runs clockwise: from (1.5, 15.5) to (15.5, 1.5).
    upper.arcTo(QRectF(1.5, 1.5, 28, 28), 180, -90);
    upper.lineTo(226.5, 1.5);
    upper.lineTo(278.5, 55);
    upper.lineTo(278.5, 160);
    // Walks the tear right to left from index 11, since point 12, (278.5, 160), is already in the
    // path.
    for (qsizetype i = upperTear.size() - 2; i >= 0; --i)
        upper.lineTo(upperTear[i]);
    upper.closeSubpath();
    piece(upper, Qt::white);

    QPainterPath fold;
    fold.moveTo(226.5, 1.5);
    fold.lineTo(226.5, 47);
    fold.quadTo(226.5, 55, 234.5, 55);
    fold.lineTo(278.5, 55);
    fold.closeSubpath();
    piece(fold, kFoldPaper);

    QPainterPath lower;
    // Runs left to right, ending at (278.5, 184), so the outline continues down the right side.
    lower.addPolygon(lowerTear);
    lower.lineTo(278.5, 340.5);
    lower.arcTo(QRectF(250.5, 326.5, 28, 28), 0, -90);
    lower.lineTo(15.5, 354.5);
    lower.arcTo(QRectF(1.5, 326.5, 28, 28), 270, -90);
    lower.closeSubpath();
    piece(lower, Qt::white);

    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(theme.ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Drawn over the thin outlines along both torn edges.
    painter->drawPolyline(upperTear);
    painter->drawPolyline(lowerTear);

    painter->setPen(QPen(theme.controlBorder, 11, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(42, 52), QPointF(186, 52));
    painter->setPen(QPen(theme.hairline, 8, Qt::SolidLine, Qt::RoundCap));
    constexpr std::array<QPointF, 9> lineEnds{{
        {244, 86}, {244, 102}, {168, 118}, {212, 142}, {244, 226}, {244, 242}, {132, 258}, {228, 282}, {186, 298},
    }};
    for (const QPointF& end : lineEnds)
        painter->drawLine(QPointF(40, end.y()), end);
}
