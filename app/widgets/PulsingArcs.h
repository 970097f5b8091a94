#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

#include <optional>

class QVariantAnimation;

/// @brief The pulsing arcs of a processing file's badge: a 1400 ms pulse that
/// repeats while the item is visible in a window, and stands still (fully
/// opaque) with reduced motion.
class PulsingArcs : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief True while the pulse runs.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static constexpr int kCycleMs = 1400;

    explicit PulsingArcs(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] bool running() const;
    /// The pulse value the arcs are drawn with; none while still.
    [[nodiscard]] std::optional<double> pulse() const { return m_pulse; }

signals:
    void runningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void syncDriver();

    QVariantAnimation* m_driver = nullptr;
    std::optional<double> m_pulse;
    bool m_inWindow = false;
};
