#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The app's line icons, drawn on a 24-unit grid centred and scaled to
/// the item: arrows, upload and download, open in a new window, check marks,
/// crosses, a gear and a document outline.
class LineIcon : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind {
        Back,
        Forward,
        Upload,
        Download,
        OpenExternal,
        Check,
        Cross,
        CheckCircle,
        ArrowUpCircle,
        Close,
        Gear,
        Document
    };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    /// @brief Stroke colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief Stroke width on the 24-unit grid.
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)

    explicit LineIcon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);

signals:
    void kindChanged();
    void colorChanged();
    void strokeWidthChanged();

private:
    Kind m_kind = Kind::Back;
    QColor m_color{Qt::black};
    double m_strokeWidth = 2.0;
};
