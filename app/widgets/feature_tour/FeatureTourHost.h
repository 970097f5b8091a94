#pragma once

#include "FeatureTour.h"
#include "TourScope.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TourOverlayScope;

/// @brief Wraps a screen's content and walks a first-time user through it.
///
/// It makes its tour (the default steps) available to the FeatureTourTargets
/// inside it. When it first appears in a window it registers the overlay scope
/// "feature_tour" and, once the first frame is drawn, starts the tour unless
/// the user has already finished or skipped it. Finishing and skipping both
/// record the tour as seen.
class FeatureTourHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The tour this host runs.
    Q_PROPERTY(FeatureTour* tour READ tour NOTIFY tourChanged)

public:
    explicit FeatureTourHost(QQuickItem* parent = nullptr);
    ~FeatureTourHost() override;

    [[nodiscard]] FeatureTour* tour() const { return m_scope->tour(); }
    [[nodiscard]] TourScope* scope() const { return m_scope; }

    /// The tour of the nearest host enclosing item, or null.
    [[nodiscard]] static FeatureTour* maybeOf(const QQuickItem* item);

signals:
    void tourChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void resolveSurroundings(QQuickWindow* window);
    QCoro::Task<void> maybeStartTour();
    static void markSeen();

    TourScope* m_scope;
    QPointer<TourOverlayScope> m_overlayScope;
    bool m_resolved = false;
};
