/*
 * Connects a control to the tour overlay under the key of the step it names. Completion, a new
 * parent, a new step or target, and a changed tour all lead to reregister(), which withdraws the
 * old entry and builds a new one. The overlay then calls back through the options to create the
 * tooltip and to report the target's rectangle, which is stored in the step.
 */
#include "FeatureTourTarget.h"

#include "Theme.h"
#include "TourOverlay.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace {
const QUrl kTooltipUrl(QStringLiteral("qrc:/Larkmoor/Zivo/widgets/feature_tour/TourTooltip.qml"));
} // namespace

FeatureTourTarget::FeatureTourTarget(QQuickItem* parent)
    : QQuickItem(parent)
{
}

FeatureTourTarget::~FeatureTourTarget()
{
    unregister();
}

void FeatureTourTarget::setStep(const QString& step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
    reregister();
}

void FeatureTourTarget::setTarget(QQuickItem* target)
{
    if (target == m_target)
        return;
    m_target = target;
    emit targetChanged();
    reregister();
}

void FeatureTourTarget::componentComplete()
{
    QQuickItem::componentComplete();
    findScope();
}

void FeatureTourTarget::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // Parent changes during QML construction are skipped; componentComplete() does the first
    // search once the properties are set.
    if (change == ItemParentHasChanged && isComponentComplete())
        findScope();
}

void FeatureTourTarget::findScope()
{
    TourScope* scope = TourScope::maybeOf(this);
    if (scope != m_scope) {
        // Drops the old scope's connection, or its tour changes would still trigger registration
        // here.
        disconnect(m_scopeConnection);
        m_scope = scope;
        if (scope)
            m_scopeConnection = connect(scope, &TourScope::tourChanged, this, &FeatureTourTarget::reregister);
    }
    reregister();
}

void FeatureTourTarget::unregister()
{
    if (m_key)
        TourOverlay::instance().unregisterTarget(*m_key);
    m_key.reset();
}

void FeatureTourTarget::reregister()
{
    // The setters also run while QML is still assigning properties, when step and target may be
    // only partly set.
    if (!isComponentComplete())
        return;
    // m_key still holds the previous step's key here, so the old entry goes even if m_step now
    // names another step or none.
    unregister();
    FeatureTour* tour = m_scope ? m_scope->tour() : nullptr;
    FeatureTourStep* step = tour ? tour->stepNamed(m_step) : nullptr;
    if (step != m_tourStep) {
        m_tourStep = step;
        emit registrationChanged();
    }
    if (!step)
        return;

    QColor backdrop = Theme::instance().ink;
    backdrop.setAlphaF(float(kBackdropOpacity));
    TourTargetOptions options;
    options.item = m_target ? m_target.data() : this;
    options.scopeName = QString::fromLatin1(TourScope::kName);
    options.shape = step->shape();
    options.padding = step->targetPadding();
    options.side = step->side();
    options.backdropColor = backdrop;
    // The overlay keeps these callbacks, so they hold QPointers: once the target or step is gone,
    // no tooltip is made and rectangles are dropped.
    options.createTooltip = [self = QPointer(this), step = QPointer(step)](QQuickItem* parent) -> QQuickItem* {
        return self && step ? self->makeTooltip(parent, step) : nullptr;
    };
    options.onTargetClick = &FeatureTourTarget::absorbTargetClick;
    options.onRect = [step = QPointer(step)](const QRectF& rect) {
        if (step)
            step->setTargetRect(rect);
    };
    m_key = step->key();
    TourOverlay::instance().registerTarget(*m_key, std::move(options));
}

QQuickItem* FeatureTourTarget::makeTooltip(QQuickItem* parent, FeatureTourStep* step)
{
    QQmlEngine* engine = qmlEngine(this);
    FeatureTour* tour = m_scope ? m_scope->tour() : nullptr;
    if (!engine || !tour)
        return nullptr;
    // Creation is split in two so that the initial properties and the parent item are in place
    // before the component completes.
    QQmlComponent component(engine, kTooltipUrl);
    QObject* made = component.beginCreate(qmlContext(this));
    auto* tooltip = qobject_cast<QQuickItem*>(made);
    if (!tooltip) {
        delete made;
        return nullptr;
    }
    // indexOf counts from zero, so the third of four steps is shown as number 3, total 4.
    component.setInitialProperties(tooltip, {{QStringLiteral("step"), QVariant::fromValue(step)},
                                             {QStringLiteral("number"), tour->indexOf(step) + 1},
                                             {QStringLiteral("total"), tour->count()}});
    // Keeps the QML garbage collector from deleting an item that C++ code still holds.
    QQmlEngine::setObjectOwnership(tooltip, QQmlEngine::CppOwnership);
    // In the window before completion, so the card can take keyboard focus when it completes.
    tooltip->setParentItem(parent);
    component.completeCreate();
    return tooltip;
}
