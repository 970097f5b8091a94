#pragma once

#include "FeatureTourStep.h"
#include "TooltipSide.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief Keeps a tour tooltip's arrow pointed at the centre of its target.
///
/// The arrow slides along the card's edge. It is aimed after a frame has been
/// drawn, never during layout, each time the tooltip is built or the target's
/// rectangle changes, and a move under half a pixel is not worth a rebuild.
class TourArrowAim : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The tooltip whose arrow this aims (card and arrow together).
    Q_PROPERTY(QQuickItem* tooltip READ tooltip WRITE setTooltip NOTIFY tooltipChanged)
    /// @brief The step whose target the arrow points at.
    Q_PROPERTY(FeatureTourStep* step READ step WRITE setStep NOTIFY stepChanged)
    /// @brief How far the arrow sits from the card's leading edge (left for
    /// top and bottom, top for left and right); a resting value until aimed.
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)

public:
    /// Nearest the arrow comes to either end of the card's edge.
    static constexpr qreal kEndInset = 14;
    /// Room the arrow takes along the edge.
    static constexpr qreal kArrowRoom = 28;
    static constexpr qreal kThreshold = 0.5;

    explicit TourArrowAim(QObject* parent = nullptr);

    /// Resting offset before the first aim: 166 for top and bottom, 14 for left and right.
    [[nodiscard]] static qreal restingOffset(TooltipSide side);
    /// Offset that points from a tooltip at origin (window coordinates) of
    /// size at the centre of target, kept between 14 and the far end.
    [[nodiscard]] static qreal aimedOffset(TooltipSide side, QPointF origin, QSizeF size, const QRectF& target);
    /// The offset to store after aiming at aimed, or nothing when the move from
    /// previous is under the threshold.
    [[nodiscard]] static std::optional<qreal> nextOffset(std::optional<qreal> previous, qreal aimed);

    [[nodiscard]] QQuickItem* tooltip() const { return m_tooltip; }
    void setTooltip(QQuickItem* tooltip);
    [[nodiscard]] FeatureTourStep* step() const { return m_step; }
    void setStep(FeatureTourStep* step);
    [[nodiscard]] qreal offset() const;

    /// Aims once the next frame has been drawn, if the tooltip is on screen.
    void scheduleAim();
    /// Points the arrow at the target now; nothing while the tooltip is off
    /// screen, not laid out, or the target's rectangle is unknown.
    void aimArrow();

signals:
    void tooltipChanged();
    void stepChanged();
    void offsetChanged();

private:
    QPointer<QQuickItem> m_tooltip;
    QPointer<FeatureTourStep> m_step;
    std::optional<qreal> m_offset;
    QMetaObject::Connection m_stepConnection;
    QMetaObject::Connection m_frameConnection;
};
