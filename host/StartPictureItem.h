#pragma once

#include <QImage>
#include <QQuickItem>

/// @brief Shows a picture of the window's size pixel for pixel: the start
/// screen the last run drew, in front until the real screen is built.
class StartPictureItem : public QQuickItem {
public:
    /// picture in device pixels, with the window's ratio, which gives the item's size.
    StartPictureItem(QImage picture, QQuickItem* parent);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QImage m_picture;
};
