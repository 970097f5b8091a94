#pragma once

#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

/// @brief Centres its one child at the child's implicit size and scales it
/// uniformly so it fits: down when the box is too small (never cut or
/// scrolled), and up as well when upscale is set.
class FitBox : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Whether the child may also grow to fill the box.
    Q_PROPERTY(bool upscale READ upscale WRITE setUpscale NOTIFY upscaleChanged)
    /// @brief The scale applied to the child now.
    Q_PROPERTY(qreal contentScale READ contentScale NOTIFY contentScaleChanged)

public:
    explicit FitBox(QQuickItem* parent = nullptr);

    /// Scale that fits content into available, at most 1 unless upscale.
    [[nodiscard]] static qreal fitScale(QSizeF available, QSizeF content, bool upscale);

    [[nodiscard]] bool upscale() const { return m_upscale; }
    void setUpscale(bool upscale);
    [[nodiscard]] qreal contentScale() const { return m_scale; }

signals:
    void upscaleChanged();
    void contentScaleChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    [[nodiscard]] QQuickItem* child() const;

    bool m_upscale = false;
    qreal m_scale = 1;
};
