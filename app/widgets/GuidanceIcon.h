#pragma once

#include "GridIcon.h"

#include <QtQml/qqmlregistration.h>

/// @brief Rounded line icons of the onboarding and the update banner: left
/// and right arrows, an upward arrow in a circle and a close cross.
class GuidanceIcon : public GridIcon {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { ArrowLeft, ArrowRight, ArrowUpCircle, Close };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)

    explicit GuidanceIcon(QQuickItem* parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);

signals:
    void kindChanged();

protected:
    void drawGlyph(QPainter& painter) override;

private:
    Kind m_kind = Kind::ArrowRight;
};
