#pragma once

#include "ArcTextLayout.h"

#include <QFont>
#include <QString>

#include <optional>

/// @brief How the app's painted items lay out one arced line on screen: the
/// glyph font built from a typeface, weight and size, and the glyph
/// measurements all of them share on the GUI thread.
class ArcedLines {
public:
    /// The glyph font: family at pixelSize logical pixels, in weight when one is given.
    [[nodiscard]] static QFont glyphFont(const QString& family, std::optional<int> weight, double pixelSize);

    /// text laid along a circle of radius in glyphFont, with letterSpacing of
    /// extra arc length between characters; each grapheme of a font is
    /// measured once for every line of this thread.
    [[nodiscard]] static ArcTextLayout layout(const QFont& glyphFont, const QString& text, double letterSpacing,
                                              double radius);
};
