/*
 * Strokes three concentric arcs, scaled from the width of the given size, with opacity() giving
 * each its brightness from the pulse.
 */
#include "ArcsPainter.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace {
double toQtDegrees(double radians)
{
    // Qt measures angles counter-clockwise on screen; ours turn clockwise.
    return -radians * 180.0 / std::numbers::pi;
}
} // namespace

double ArcsPainter::opacity(int index, std::optional<double> pulse)
{
    if (!pulse)
        return 1.0;
    // The sine keeps opacity between 0.4 and 1.0, and pulse 0 and 1 give the same value, so a
    // repeating pulse has no jump. Arc 0 peaks at pulse 0.25, arc 1 at 0.43 and arc 2 at 0.61.
    return 0.7 + 0.3 * std::sin(2.0 * std::numbers::pi * (*pulse - 0.18 * index));
}

void ArcsPainter::draw(QPainter& painter, QSizeF size, std::optional<double> pulse)
{
    if (size.isEmpty())
        return;
    const double u = size.width() / 34.0;
    const QPointF centre(size.width() / 2.0, 0.68 * size.height());
    constexpr std::array<double, 3> radii{2.4, 6.8, 11.2};

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::instance().accent, 2.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int i = 0; i < 3; ++i) {
        const double r = radii[static_cast<std::size_t>(i)] * u;
        QPainterPath arc;
        const QRectF box(centre.x() - r, centre.y() - r, 2.0 * r, 2.0 * r);
        arc.arcMoveTo(box, toQtDegrees(kStartAngle));
        // In Qt's angles the arc starts at 142 degrees and sweeps -104, ending at 38, so it is
        // symmetric about the vertical.
        arc.arcTo(box, toQtDegrees(kStartAngle), toQtDegrees(kSweep));
        painter.setOpacity(opacity(i, pulse));
        painter.drawPath(arc);
    }
    painter.restore();
}
