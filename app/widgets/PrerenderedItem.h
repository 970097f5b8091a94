#pragma once

#include <QFuture>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// @brief An item drawn into a picture on a worker thread and shown as it.
///
/// The first screen's drawings (its labels, the drop zone's outline and
/// badge) would otherwise be laid out and painted on the window's thread
/// between building the screen and showing it. A change of what the item
/// shows starts a worker; the window's thread goes on with its own work and
/// takes the picture at its next layout (running the job itself if no worker
/// has started it yet), so every frame shows the item as it is.
class PrerenderedItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit PrerenderedItem(QQuickItem* parent = nullptr);
    ~PrerenderedItem() override;

    /// What a worker drew: the picture, where its top-left corner lies in
    /// the item (left of and above it for what reaches past the item), and
    /// the size the item takes by itself (none when it is given one).
    struct Picture {
        QImage image;
        QPointF offset;
        std::optional<QSizeF> implicitSize;
    };

protected:
    /// A job that draws the item as it is now: it holds copies of what it
    /// needs and reads nothing of the item, so a worker may run it.
    [[nodiscard]] virtual std::function<Picture()> drawing() const = 0;

    /// Draws the item again on a worker, once it is complete.
    void redraw();

    /// Sets field to value and draws the item again; false when it held value already.
    template <typename T>
    bool redrawWith(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        redraw();
        return true;
    }

    /// The pixel density the picture is drawn for.
    [[nodiscard]] double devicePixelRatio() const;

    void componentComplete() override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    QFuture<Picture> m_pending;
    Picture m_picture;
    double m_drawnRatio = 0;
    bool m_imageChanged = false;
};
