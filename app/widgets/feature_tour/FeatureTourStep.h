#pragma once

#include "TooltipSide.h"
#include "TourShape.h"
#include "TourStepId.h"
#include "TourTargetKey.h"

#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief One stop of the feature tour: what the card says, where it sits and
/// how the highlight is cut. Fixed once made, but for the target's rectangle,
/// which the overlay keeps up to date in window coordinates.
class FeatureTourStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Steps come from the tour host")

    /// @brief The step's id by name ("newArc", "dropzone", "library", "settings").
    Q_PROPERTY(QString id READ idName CONSTANT)
    /// @brief The card's heading.
    Q_PROPERTY(QString title READ title CONSTANT)
    /// @brief The card's one sentence of explanation.
    Q_PROPERTY(QString body READ body CONSTANT)
    /// @brief Where the card sits: "top", "bottom", "left" or "right".
    Q_PROPERTY(QString side READ sideName CONSTANT)
    /// @brief The target's rectangle in window coordinates; null until the overlay laid it out.
    Q_PROPERTY(QRectF targetRect READ targetRectOrNull NOTIFY targetRectChanged)
    /// @brief Whether targetRect holds a rectangle yet.
    Q_PROPERTY(bool hasTargetRect READ hasTargetRect NOTIFY targetRectChanged)

public:
    static constexpr QMarginsF kDefaultPadding{8, 8, 8, 8};

    FeatureTourStep(TourStepId id, QString title, QString body, TooltipSide side, TourShape shape,
                    QMarginsF targetPadding = kDefaultPadding, QObject* parent = nullptr);

    [[nodiscard]] TourStepId id() const { return m_id; }
    [[nodiscard]] QString idName() const { return tourStepName(m_id); }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString body() const { return m_body; }
    [[nodiscard]] TooltipSide side() const { return m_side; }
    [[nodiscard]] QString sideName() const { return tooltipSideName(m_side); }
    [[nodiscard]] TourShape shape() const { return m_shape; }
    [[nodiscard]] QMarginsF targetPadding() const { return m_padding; }
    [[nodiscard]] const TourTargetKey& key() const { return m_key; }

    [[nodiscard]] std::optional<QRectF> targetRect() const { return m_targetRect; }
    [[nodiscard]] QRectF targetRectOrNull() const { return m_targetRect.value_or(QRectF()); }
    [[nodiscard]] bool hasTargetRect() const { return m_targetRect.has_value(); }
    /// Stores the target's rectangle; listeners hear of it only when it differs.
    void setTargetRect(const QRectF& rect);

signals:
    void targetRectChanged();

private:
    const TourStepId m_id;
    const QString m_title;
    const QString m_body;
    const TooltipSide m_side;
    const TourShape m_shape;
    const QMarginsF m_padding;
    const TourTargetKey m_key;
    std::optional<QRectF> m_targetRect;
};
