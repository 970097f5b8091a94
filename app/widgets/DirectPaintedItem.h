#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// @brief A painted item that, under the software scene graph, draws its
/// paint() output straight onto the window instead of into a pixmap of its
/// own; on a GPU scene graph it is an ordinary QQuickPaintedItem.
///
/// A pixmap per item costs an allocation, a clear and a copy on every repaint,
/// far more than the few strokes these items draw. Here the drawing is
/// recorded when the item changes and replayed by the renderer each time the
/// part of the window under the item is repainted.
///
/// paint() starts with its drawing already confined to the item's bounds. It
/// must not set a clip of its own: a recorded clip replaces the window's clip
/// when it is replayed, and the item would draw over its neighbours.
class DirectPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit DirectPaintedItem(QQuickItem* parent = nullptr);

    [[nodiscard]] bool isTextureProvider() const override;
    [[nodiscard]] QSGTextureProvider* textureProvider() const override;

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

    /// Under the software scene graph, copies the drawing from an image made
    /// at its first replay rather than its second: for a drawing that is
    /// costly to replay (much text) and seldom changes, so that it is
    /// rasterised once instead of twice.
    void setCopiedFromFirstReplay(bool copied) { m_copiedFromFirstReplay = copied; }

private:
    [[nodiscard]] bool paintsDirectly() const;

    bool m_copiedFromFirstReplay = false;
};
