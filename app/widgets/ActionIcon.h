#pragma once

#include "GridIcon.h"

#include <QtQml/qqmlregistration.h>

/// @brief Rounded line icons of the upload side's buttons and badges: back and
/// forward arrows, upload, download, open in a new window, a check mark and a cross.
class ActionIcon : public GridIcon {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { Back, Forward, Upload, Download, OpenExternal, Check, Cross };
    Q_ENUM(Kind)

    /// @brief Which glyph to draw.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)

    explicit ActionIcon(QQuickItem* parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);

signals:
    void kindChanged();

protected:
    void drawGlyph(QPainter& painter) override;

private:
    Kind m_kind = Kind::Back;
};
