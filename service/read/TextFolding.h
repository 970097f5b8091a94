#pragma once

#include <QString>

/// @brief The text a PDF gives, with its compatibility forms folded into the
/// letters they stand for: ligatures ("ﬁ" is "fi"), presentation forms of
/// Arabic letters, full-width and narrow forms, the ellipsis as three dots.
/// Forms whose style is their meaning stay: mathematical letters ("ℝ",
/// "𝔤"), super- and subscripts ("x²"), vulgar fractions, circled and squared
/// signs. Unicode's compatibility normalisation would fold these too, and
/// "x²" would read as "x2".
class TextFolding {
public:
    [[nodiscard]] static QString folded(const QString& text);
};
