#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The new-arc beacon: an accent dot on a white disc inside a ring
/// that grows and fades over each pulse.
class BeaconPainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Where the pulse stands, 0..1; repaints when it changes.
    Q_PROPERTY(double pulse READ pulse WRITE setPulse NOTIFY pulseChanged)

public:
    explicit BeaconPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] double pulse() const { return m_pulse; }
    void setPulse(double pulse);

    /// Radius of the ring at pulse t: from 4 to 10 pixels.
    [[nodiscard]] static double ringRadius(double t);
    /// Opacity of the ring at pulse t: from 0.45 to nothing.
    [[nodiscard]] static double ringOpacity(double t);
    static constexpr double kDiscRadius = 5.2;
    static constexpr double kDotRadius = 3.6;

signals:
    void pulseChanged();

private:
    double m_pulse = 0.0;
};
