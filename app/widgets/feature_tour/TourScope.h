#pragma once

#include "FeatureTour.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

/// @brief What a tour host makes available to every control inside it: its
/// tour. Controls that use the tour follow tourChanged when it is replaced.
class TourScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A tour host provides its scope")

    /// @brief The tour of the enclosing host.
    Q_PROPERTY(FeatureTour* tour READ tour NOTIFY tourChanged)

public:
    /// The name under which hosts register their tour with the overlay.
    static constexpr const char* kName = "feature_tour";

    explicit TourScope(QObject* parent = nullptr);

    [[nodiscard]] FeatureTour* tour() const { return m_tour; }
    void setTour(FeatureTour* tour);

    /// The scope of the nearest tour host enclosing item, or null when there is none.
    [[nodiscard]] static TourScope* maybeOf(const QQuickItem* item);

signals:
    void tourChanged();

private:
    QPointer<FeatureTour> m_tour;
};
