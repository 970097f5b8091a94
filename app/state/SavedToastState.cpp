/*
 * Shows a toast when the status becomes Saved and hides it after a delay or as soon as the status
 * changes. An outside animation feeds setProgress, and slide, fade and scale are worked out from
 * that one number.
 */
#include "SavedToastState.h"

#include <QPointF>

#include <algorithm>

namespace {
QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1.0, 1.0));
    return curve;
}
} // namespace

SavedToastState::SavedToastState(QObject* parent)
    : QObject(parent)
    , m_easeOutQuart(cubicBezier({0.165, 0.84}, {0.44, 1.0}))
    , m_easeOutCubic(cubicBezier({0.215, 0.61}, {0.355, 1.0}))
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(2200);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setShown(false); });
}

void SavedToastState::setStatus(SaveStatus status)
{
    // A repeated Saved neither shows the toast again nor extends its time.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
    // Stopped first, so a timer from an earlier save cannot cut the next toast short.
    m_hideTimer.stop();
    if (status == SaveStatus::Saved) {
        setShown(true);
        m_hideTimer.start();
    } else {
        setShown(false);
    }
}

void SavedToastState::setHideDelay(int milliseconds)
{
    if (milliseconds == m_hideTimer.interval())
        return;
    m_hideTimer.setInterval(milliseconds);
    emit hideDelayChanged();
}

void SavedToastState::setProgress(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

double SavedToastState::slide() const
{
    // Runs from kSlideHeights at progress 0 down to 0 at progress 1.
    return kSlideHeights * (1.0 - m_easeOutQuart.valueForProgress(m_progress));
}

double SavedToastState::fade() const
{
    // The fade is full once kFadeMs of the timeline has passed, and min holds it there.
    const double t = std::min(1.0, m_progress * kTimelineMs / kFadeMs);
    return m_easeOutCubic.valueForProgress(t);
}

double SavedToastState::scale() const
{
    return kHiddenScale + (1.0 - kHiddenScale) * m_easeOutQuart.valueForProgress(m_progress);
}

void SavedToastState::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
