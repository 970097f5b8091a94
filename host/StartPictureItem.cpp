#include "StartPictureItem.h"

#include <QQuickWindow>
#include <QSGImageNode>

StartPictureItem::StartPictureItem(QImage picture, QQuickItem* parent)
    : QQuickItem(parent)
    , m_picture(std::move(picture))
{
    setFlag(ItemHasContents);
    setSize(m_picture.deviceIndependentSize());
    // Above the screen that is built behind it.
    setZ(1);
}

QSGNode* StartPictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (old)
        return old;
    auto* node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(m_picture));
    node->setOwnsTexture(true);
    node->setRect(boundingRect());
    // Device pixel onto device pixel: no filtering can blur it.
    node->setFiltering(QSGTexture::Nearest);
    return node;
}
