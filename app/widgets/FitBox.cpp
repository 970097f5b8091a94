/*
 * Scales and centres the first child item within this one. Changes to the box, the upscale flag,
 * the children or the child's implicit size only call polish(), so several changes before a frame
 * share one pass of updatePolish(), which does the layout.
 */
#include "FitBox.h"

#include <algorithm>

FitBox::FitBox(QQuickItem* parent)
    : QQuickItem(parent)
{
}

qreal FitBox::fitScale(QSizeF available, QSizeF content, bool upscale)
{
    // An empty side would divide by zero or scale to nothing, so the neutral scale is used.
    if (content.width() <= 0 || content.height() <= 0 || available.width() <= 0 || available.height() <= 0)
        return 1;
    // The tighter side decides: content of 400 x 100 in a box of 200 x 100 gives min(0.5, 1) =
    // 0.5.
    const qreal fit = std::min(available.width() / content.width(), available.height() / content.height());
    return upscale ? fit : std::min<qreal>(1, fit);
}

void FitBox::setUpscale(bool upscale)
{
    if (upscale == m_upscale)
        return;
    m_upscale = upscale;
    emit upscaleChanged();
    polish();
}

QQuickItem* FitBox::child() const
{
    const QList<QQuickItem*> children = childItems();
    return children.isEmpty() ? nullptr : children.first();
}

void FitBox::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange && data.item) {
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange && data.item) {
        // Drops both implicit-size connections, so a former child no longer triggers a layout
        // here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
}

void FitBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    polish();
}

void FitBox::updatePolish()
{
    QQuickItem* content = child();
    if (!content)
        return;
    const QSizeF natural(content->implicitWidth(), content->implicitHeight());
    const qreal scale = fitScale(size(), natural, m_upscale);
    content->setSize(natural);
    content->setTransformOrigin(QQuickItem::Center);
    content->setScale(scale);
    // Uses the unscaled size because scaling about the centre keeps the centre in place: a child
    // 400 wide in a box of 200 sits at x = -100 and, at scale 0.5, covers 0 to 200.
    content->setPosition(QPointF((width() - natural.width()) / 2, (height() - natural.height()) / 2));
    if (!qFuzzyCompare(scale, m_scale)) {
        m_scale = scale;
        emit contentScaleChanged();
    }
}
