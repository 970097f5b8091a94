#pragma once

#include "FeatureTourStep.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

/// @brief The ordered steps of one feature tour; owns them.
class FeatureTour : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tour host makes its tour")

    /// @brief Number of steps.
    Q_PROPERTY(int count READ count CONSTANT)

public:
    explicit FeatureTour(std::vector<std::unique_ptr<FeatureTourStep>> steps, QObject* parent = nullptr);

    [[nodiscard]] int count() const { return int(m_steps.size()); }
    [[nodiscard]] const QList<FeatureTourStep*>& steps() const { return m_steps; }
    /// The steps' target keys, in step order.
    [[nodiscard]] QList<TourTargetKey> keys() const;
    /// Zero-based position of that very step object, or -1.
    [[nodiscard]] int indexOf(const FeatureTourStep* step) const;
    /// The first step with that id, or null.
    [[nodiscard]] FeatureTourStep* step(TourStepId id) const;
    /// @brief The first step whose id has that name, or null.
    FeatureTourStep* stepNamed(const QString& name) const;

private:
    QList<FeatureTourStep*> m_steps;
};
