/*
 * Drives a repeating pulse from 0 to 1 and repaints the arcs at each step. Changes of window,
 * visibility and reduced motion lead to syncDriver(), which alone starts and stops the animation.
 */
#include "PulsingArcs.h"

#include "ArcsPainter.h"
#include "ReducedMotion.h"

#include <QPainter>
#include <QVariantAnimation>

PulsingArcs::PulsingArcs(QQuickItem* parent)
    : DirectPaintedItem(parent)
    , m_driver(new QVariantAnimation(this))
{
    setAntialiasing(true);
    m_driver->setDuration(kCycleMs);
    m_driver->setStartValue(0.0);
    m_driver->setEndValue(1.0);
    // A loop count of -1 repeats until stop() is called.
    m_driver->setLoopCount(-1);
    connect(m_driver, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_pulse = value.toDouble();
        update();
    });
    connect(m_driver, &QAbstractAnimation::stateChanged, this, &PulsingArcs::runningChanged);
    connect(&ReducedMotion::instance(), &ReducedMotion::enabledChanged, this, &PulsingArcs::syncDriver);
}

bool PulsingArcs::running() const
{
    return m_driver->state() == QAbstractAnimation::Running;
}

void PulsingArcs::itemChange(ItemChange change, const ItemChangeData& value)
{
    DirectPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        m_inWindow = value.window != nullptr;
        syncDriver();
    } else if (change == ItemVisibleHasChanged) {
        syncDriver();
    }
}

void PulsingArcs::syncDriver()
{
    if (!m_inWindow || !isVisible() || ReducedMotion::instance().enabled()) {
        m_driver->stop();
        // No value, as opposed to 0, tells the painter that the arcs stand still.
        m_pulse.reset();
        update();
        return;
    }
    // Start only from standstill, so that a repeated notification does not throw a running pulse
    // back to 0.
    if (!running()) {
        m_pulse = 0.0;
        m_driver->start();
    }
}

void PulsingArcs::paint(QPainter* painter)
{
    ArcsPainter::draw(*painter, size(), m_pulse);
}
