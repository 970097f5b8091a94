#pragma once

#include "GridIcon.h"

#include <QtQml/qqmlregistration.h>

/// @brief Small line icons of the title bar: a gear and a document outline.
class OutlineIcon : public GridIcon {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { Gear, Document };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)

    explicit OutlineIcon(QQuickItem* parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);

signals:
    void kindChanged();

protected:
    void drawGlyph(QPainter& painter) override;

private:
    Kind m_kind = Kind::Gear;
};
