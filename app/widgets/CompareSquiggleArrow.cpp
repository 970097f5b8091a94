/*
 * Draws a looping arrow that traces itself once, body first and then head, when the item first
 * enters a window. A QVariantAnimation feeds setProgress(), which asks for a repaint, and paint()
 * hands the current state to draw(). The two strokes are measured once in design units and shared
 * by all items, and draw() scales them to the item. When reduced motion is on, the arrow goes
 * straight to its finished state.
 */
#include "CompareSquiggleArrow.h"

#include "PathWalker.h"
#include "ReducedMotion.h"
#include "Theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {
constexpr double kDotSpacing = 4.5;
// With round caps on the 2.4 wide pen, a dot is 2.9 long, which leaves a gap of 1.6 before the
// next.
constexpr double kDotLength = 0.5;

QPainterPath bodyPath()
{
    QPainterPath path;
    path.moveTo(4, 26);
    path.cubicTo(18, 14, 30, 10, 38, 14);
    path.cubicTo(46, 18, 46, 28, 39, 28);
    path.cubicTo(32, 28, 32, 18, 41, 14);
    // The body must end at (78, 16), the middle point of headPath(), or the head would come away
    // from the line.
    path.cubicTo(52, 9, 66, 10, 78, 16);
    return path;
}

QPainterPath headPath()
{
    QPainterPath path;
    path.moveTo(70.1, 17.2);
    path.lineTo(78, 16);
    path.lineTo(74.2, 9);
    return path;
}

const PathWalker& body()
{
    // Built on the first call and kept for the life of the program, so repaints do not measure the
    // curve again.
    static const PathWalker walker(bodyPath());
    return walker;
}

const PathWalker& head()
{
    static const PathWalker walker(headPath());
    return walker;
}

QEasingCurve easeInOutCubic()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return curve;
}
} // namespace

CompareSquiggleArrow::CompareSquiggleArrow(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&ReducedMotion::instance(), &ReducedMotion::enabledChanged, this, [this] {
        // Moving the driver to its end sends the final value through valueChanged, which completes
        // the drawing at once. Before the item has entered a window there is no driver to move.
        if (ReducedMotion::instance().enabled() && m_driver)
            m_driver->setCurrentTime(kDurationMs);
    });
}

double CompareSquiggleArrow::bodyLength()
{
    return body().length();
}

double CompareSquiggleArrow::headLength()
{
    return head().length();
}

void CompareSquiggleArrow::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    emit failedChanged();
    update();
}

void CompareSquiggleArrow::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void CompareSquiggleArrow::itemChange(ItemChange change, const ItemChangeData& value)
{
    DirectPaintedItem::itemChange(change, value);
    // The window is null when the item leaves a scene, and that must not start the drawing.
    if (change == ItemSceneChange && value.window)
        startDrawIn();
}

void CompareSquiggleArrow::startDrawIn()
{
    // Moving the item to another window later does not replay the animation.
    if (m_started)
        return;
    m_started = true;
    m_driver = new QVariantAnimation(this);
    m_driver->setDuration(kDurationMs);
    m_driver->setStartValue(0.0);
    m_driver->setEndValue(1.0);
    m_driver->setEasingCurve(easeInOutCubic());
    connect(m_driver, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
    // The driver is left unstarted here, so progress is set by hand.
    if (ReducedMotion::instance().enabled()) {
        setProgress(1.0);
        return;
    }
    m_driver->start();
}

void CompareSquiggleArrow::paint(QPainter* painter)
{
    draw(*painter, size(), m_failed, m_progress);
}

void CompareSquiggleArrow::draw(QPainter& painter, QSizeF size, bool failed, double progress)
{
    // No progress must draw nothing, and an empty size would make the scale below collapse.
    if (size.isEmpty() || progress <= 0.0)
        return;
    const Theme& theme = Theme::instance();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on lengths are in design units, and the pen width scales with them.
    painter.scale(size.width() / kDesignWidth, size.height() / kDesignHeight);
    painter.setPen(QPen(failed ? theme.inkFaint : theme.accent, failed ? 2.4 : 2.2, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    const double b = body().length();
    // Progress is shared over both strokes by length. If the body were 100 long and the head 15,
    // progress 0.9 would give 103.5: the whole body and 3.5 of the head.
    const double drawn = (b + head().length()) * std::min(progress, 1.0);
    const double bodyEnd = std::clamp(drawn, 0.0, b);
    if (failed) {
        // Short pieces whose round caps make them dots.
        for (double at = 0.0; at < bodyEnd; at += kDotSpacing)
            painter.drawPolyline(body().piece(0, at, std::min(at + kDotLength, bodyEnd)));
    } else if (bodyEnd > 0.0) {
        painter.drawPolyline(body().piece(0, 0.0, bodyEnd));
    }
    // The head waits until the body is complete, and is a solid line even in the failed state.
    if (drawn > b)
        painter.drawPolyline(head().piece(0, 0.0, drawn - b));
    painter.restore();
}
