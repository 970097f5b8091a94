#pragma once

#include "GridIcon.h"

#include <QtQml/qqmlregistration.h>

/// @brief Line icons of the navigation and status controls: a left arrow and a
/// check mark in a circle, drawn on a 24-unit grid scaled to the item.
class StrokeIcon : public GridIcon {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { ArrowLeft, CheckCircle };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)

    explicit StrokeIcon(QQuickItem* parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);

signals:
    void kindChanged();

protected:
    void drawGlyph(QPainter& painter) override;

private:
    Kind m_kind = Kind::ArrowLeft;
};
