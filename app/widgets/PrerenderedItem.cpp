/*
 * Runs the subclass's drawing job on a worker and shows the resulting image as a textured scene
 * graph node. redraw() starts the job and requests a polish, updatePolish() collects the picture,
 * and updatePaintNode() uploads it when it has changed. A change of window or pixel density starts
 * the same round again.
 */
#include "PrerenderedItem.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtConcurrent/QtConcurrentRun>

PrerenderedItem::PrerenderedItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

PrerenderedItem::~PrerenderedItem()
{
    // The job holds only copies; its picture is simply left unread.
    if (m_pending.isValid())
        m_pending.waitForFinished();
}

double PrerenderedItem::devicePixelRatio() const
{
    if (const QQuickWindow* shown = window())
        return shown->effectiveDevicePixelRatio();
    return qGuiApp->devicePixelRatio();
}

void PrerenderedItem::redraw()
{
    // Properties set while the item is being created start no job; componentComplete() then draws
    // once with their final values.
    if (!isComponentComplete())
        return;
    m_drawnRatio = devicePixelRatio();
    // drawing() runs here, on the calling thread, and copies the item's state; the function it
    // returns is what the worker runs. A newer job replaces the future of an older one, whose
    // picture is then never taken.
    m_pending = QtConcurrent::run(drawing());
    polish();
}

void PrerenderedItem::componentComplete()
{
    QQuickItem::componentComplete();
    redraw();
}

void PrerenderedItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // Shown on a screen of another pixel density: drawn again for it.
    if ((change == ItemSceneChange && data.window) || change == ItemDevicePixelRatioHasChanged) {
        if (isComponentComplete() && !qFuzzyCompare(devicePixelRatio(), m_drawnRatio))
            redraw();
    }
}

void PrerenderedItem::updatePolish()
{
    if (!m_pending.isValid())
        return;
    // Mostly done by now; a job still queued runs here instead.
    m_picture = m_pending.result();
    // Cleared so that a later polish without a new job returns early.
    m_pending = {};
    m_imageChanged = true;
    if (m_picture.implicitSize)
        setImplicitSize(m_picture.implicitSize->width(), m_picture.implicitSize->height());
    update();
}

QSGNode* PrerenderedItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    if (m_picture.image.isNull()) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(oldNode);
    // A new node has no texture yet, so the upload is forced even if this picture was uploaded to
    // an earlier node.
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_picture.image));
        m_imageChanged = false;
    }
    // The image is sized in device pixels and the node in item units: 200 pixels at a ratio of 2
    // cover 100 units.
    const QSizeF logical = QSizeF(m_picture.image.size()) / m_picture.image.devicePixelRatio();
    node->setRect(QRectF(m_picture.offset, logical));
    node->setFiltering(QSGTexture::Linear);
    return node;
}
