#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// @brief Line icons of the navigation and status controls: a left arrow and a
/// check mark in a circle, drawn on a 24-unit grid scaled to the item.
class StrokeIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { ArrowLeft, CheckCircle };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    /// @brief Stroke colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

    explicit StrokeIcon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void kindChanged();
    void colorChanged();

private:
    Kind m_kind = Kind::ArrowLeft;
    QColor m_color{Qt::black};
};
