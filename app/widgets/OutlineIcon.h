#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// @brief Small line icons of the title bar: a gear and a document outline.
class OutlineIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { Gear, Document };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    /// @brief Stroke colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

    explicit OutlineIcon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void kindChanged();
    void colorChanged();

private:
    Kind m_kind = Kind::Gear;
    QColor m_color{Qt::black};
};
