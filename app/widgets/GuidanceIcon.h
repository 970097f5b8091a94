#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// @brief Rounded line icons of the onboarding and the update banner: left
/// and right arrows, an upward arrow in a circle and a close cross.
class GuidanceIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { ArrowLeft, ArrowRight, ArrowUpCircle, Close };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    /// @brief Stroke colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

    explicit GuidanceIcon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void kindChanged();
    void colorChanged();

private:
    Kind m_kind = Kind::ArrowRight;
    QColor m_color{Qt::black};
};
