#include "DirectPaintedItem.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <cmath>
#include <optional>

namespace {

constexpr QPainter::RenderHints kSmoothHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

/// Replays an item's recorded drawing into the software renderer's painter.
/// It holds only what was recorded at sync time, so render() never reads the item.
class DirectPaintNode final : public QSGRenderNode {
public:
    explicit DirectPaintNode(QQuickWindow* window)
        : m_window(window)
    {
    }

    void setDrawing(QPicture picture, const QRectF& bounds, bool smooth, bool opaque, bool copiedAtOnce)
    {
        m_picture = std::move(picture);
        m_bounds = bounds;
        m_smooth = smooth;
        m_opaque = opaque;
        m_copiedAtOnce = copiedAtOnce;
        m_translucent = QImage();
        m_cached = {};
        markDirty(QSGNode::DirtyMaterial);
    }

    [[nodiscard]] StateFlags changedStates() const override { return {}; }

    [[nodiscard]] RenderingFlags flags() const override
    {
        RenderingFlags result = BoundedRectRendering;
        if (m_opaque)
            result |= OpaqueRendering;
        return result;
    }

    [[nodiscard]] QRectF rect() const override { return m_bounds; }

    void render(const RenderState* state) override
    {
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        // The region still to repaint is in window coordinates: it goes on before the item's transform.
        if (const QRegion* clip = state->clipRegion()) {
            if (clip->isEmpty())
                return;
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        }
        painter->setTransform(matrix()->toTransform());
        painter->setClipRect(m_bounds, Qt::IntersectClip);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);

        const double opacity = inheritedOpacity();
        if (qFuzzyCompare(opacity, 1.0)) {
            m_translucent = QImage();
            painter->setOpacity(1.0);
            if (drawCached(painter))
                return;
            resetToFreshState(painter);
            painter->drawPicture(QPointF(0.0, 0.0), m_picture);
            return;
        }
        // Opacity applies to the item's drawing as a whole, as it does to a
        // pixmap: overlapping strokes must not show through each other.
        const qreal dpr = painter->device()->devicePixelRatio();
        if (m_translucent.isNull() || m_translucent.devicePixelRatio() != dpr)
            m_translucent = flattened(dpr);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
        painter->setOpacity(opacity);
        painter->drawImage(QPointF(0.0, 0.0), m_translucent);
    }

private:
    /// Where on the device a cached drawing lies: how the item is scaled
    /// there and the fraction of a pixel by which it is shifted. A
    /// drawing moved by whole pixels (a scrolled list) looks the same copied.
    struct Placement {
        QTransform shape; ///< the item's device transform, shifted by whole pixels to near the origin
        QPoint pixel;     ///< the whole pixels taken out of it
    };

    struct Cache {
        std::optional<Placement> placement; ///< where the drawing was last replayed
        QImage image;                       ///< the drawing in device pixels at placement, once made
        QPoint origin;                      ///< the image's top left in device pixels, shifted like placement
    };

    [[nodiscard]] static std::optional<Placement> placementOf(const QTransform& device)
    {
        // A turned item's edge is cut by a turned clip, which comes out differently in an image.
        if (device.type() > QTransform::TxScale)
            return std::nullopt;
        const QPoint pixel(static_cast<int>(std::floor(device.dx())), static_cast<int>(std::floor(device.dy())));
        return Placement{device * QTransform::fromTranslate(-pixel.x(), -pixel.y()), pixel};
    }

    /// Copies the drawing from an image made on its second replay at the same
    /// place but for whole pixels. Replaying costs far more than copying when
    /// it holds text: turned glyphs are rasterised anew on every replay. A
    /// drawing that changes at every frame is never copied, so it costs no
    /// image, unless the item asks for copies from the first replay on.
    /// Returns false when the drawing is to be replayed instead.
    bool drawCached(QPainter* painter)
    {
        const qreal dpr = painter->device()->devicePixelRatio();
        const std::optional<Placement> placement = placementOf(matrix()->toTransform() * QTransform::fromScale(dpr, dpr));
        if (!placement)
            return false;
        if (!m_cached.placement || m_cached.placement->shape != placement->shape) {
            m_cached = {placement, QImage(), QPoint()};
            if (!m_copiedAtOnce)
                return false;
        }
        if (m_cached.image.isNull())
            cache(placement->shape, dpr);
        const QPoint at = placement->pixel + m_cached.origin;
        painter->setTransform(QTransform());
        painter->drawImage(QPointF(at.x() / dpr, at.y() / dpr), m_cached.image);
        return true;
    }

    /// Replays the drawing into m_cached.image as the window's painter would draw it through shape.
    void cache(const QTransform& shape, qreal dpr)
    {
        const QRect area = shape.mapRect(m_bounds).toAlignedRect();
        m_cached.origin = area.topLeft();
        m_cached.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        m_cached.image.fill(Qt::transparent);
        QPainter painter(&m_cached.image);
        painter.setTransform(shape * QTransform::fromTranslate(-area.left(), -area.top()));
        painter.setClipRect(m_bounds);
        resetToFreshState(&painter);
        painter.drawPicture(QPointF(0.0, 0.0), m_picture);
        painter.end();
        m_cached.image.setDevicePixelRatio(dpr);
    }

    /// The painter as paint() found it when the drawing was recorded, so that
    /// a drawing relying on a default pen or brush comes out the same.
    void resetToFreshState(QPainter* painter) const
    {
        painter->setPen(QPen());
        painter->setBrush(QBrush());
        painter->setFont(QGuiApplication::font());
        painter->setBrushOrigin(0, 0);
        painter->setBackgroundMode(Qt::TransparentMode);
        painter->setRenderHints(kSmoothHints, m_smooth);
    }

    [[nodiscard]] QImage flattened(qreal dpr) const
    {
        QImage image(static_cast<int>(std::ceil(m_bounds.width() * dpr)),
                     static_cast<int>(std::ceil(m_bounds.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(kSmoothHints, m_smooth);
        painter.drawPicture(QPointF(0.0, 0.0), m_picture);
        return image;
    }

    QQuickWindow* m_window;
    QPicture m_picture;
    QRectF m_bounds;
    bool m_smooth = false;
    bool m_opaque = false;
    bool m_copiedAtOnce = false; // copied from the first replay's image rather than the second's
    QImage m_translucent; // the drawing flattened for a translucent item, until it changes
    Cache m_cached;       // the drawing copied in device pixels, until it changes or is scaled
};

} // namespace

DirectPaintedItem::DirectPaintedItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

bool DirectPaintedItem::paintsDirectly() const
{
    const QQuickWindow* w = window();
    return w && w->rendererInterface()
        && w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

bool DirectPaintedItem::isTextureProvider() const
{
    // Without a pixmap of its own the item only has a texture when it is a layer.
    return paintsDirectly() ? QQuickItem::isTextureProvider() : QQuickPaintedItem::isTextureProvider();
}

QSGTextureProvider* DirectPaintedItem::textureProvider() const
{
    return paintsDirectly() ? QQuickItem::textureProvider() : QQuickPaintedItem::textureProvider();
}

QSGNode* DirectPaintedItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    if (!paintsDirectly())
        return QQuickPaintedItem::updatePaintNode(oldNode, data);

    if (width() <= 0.0 || height() <= 0.0) {
        delete oldNode;
        return nullptr;
    }
    const QRectF bounds(0.0, 0.0, width(), height());
    const bool smooth = antialiasing();

    // Only a change to the item's content or size brings us here, so record afresh.
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.setRenderHints(kSmoothHints, smooth);
        if (fillColor().alpha() > 0)
            painter.fillRect(bounds, fillColor());
        paint(&painter);
    }

    auto* node = static_cast<DirectPaintNode*>(oldNode);
    if (!node)
        node = new DirectPaintNode(window());
    node->setDrawing(std::move(picture), bounds, smooth, opaquePainting(), m_copiedFromFirstReplay);
    return node;
}
