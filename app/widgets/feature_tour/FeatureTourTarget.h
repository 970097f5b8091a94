#pragma once

#include "FeatureTourStep.h"
#include "TourScope.h"
#include "TourTargetKey.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief Marks one control as a stop of the enclosing host's feature tour.
///
/// Either it wraps the control (its children), or it names the control with
/// target. Without an enclosing FeatureTourHost it changes nothing. Inside
/// one it hands the control to the tour overlay under its step's key, with a
/// TourTooltip for the step, and while highlighted the control gets no clicks.
class FeatureTourTarget : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The step's id by name: "newArc", "dropzone", "library" or "settings".
    Q_PROPERTY(QString step READ step WRITE setStep NOTIFY stepChanged)
    /// @brief The highlighted control; this item itself when unset.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    /// @brief The step found in the enclosing host's tour; null outside a host.
    Q_PROPERTY(FeatureTourStep* tourStep READ tourStep NOTIFY registrationChanged)

public:
    /// Backdrop opacity over the ink colour.
    static constexpr qreal kBackdropOpacity = 0.55;

    explicit FeatureTourTarget(QQuickItem* parent = nullptr);
    ~FeatureTourTarget() override;

    [[nodiscard]] QString step() const { return m_step; }
    void setStep(const QString& step);
    [[nodiscard]] QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    [[nodiscard]] FeatureTourStep* tourStep() const { return m_tourStep; }

    /// A click on the highlighted control during the tour: it neither reaches the control nor advances.
    static void absorbTargetClick() {}

signals:
    void stepChanged();
    void targetChanged();
    void registrationChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void findScope();
    void reregister();
    void unregister();
    QQuickItem* makeTooltip(QQuickItem* parent, FeatureTourStep* step);

    QString m_step;
    QPointer<QQuickItem> m_target;
    QPointer<TourScope> m_scope;
    QPointer<FeatureTourStep> m_tourStep;
    std::optional<TourTargetKey> m_key;
    QMetaObject::Connection m_scopeConnection;
};
