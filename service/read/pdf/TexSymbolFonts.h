#pragma once

#include <QStringView>

#include <optional>
#include <string_view>

/// @brief The symbols of TeX's math and symbol fonts (cmsy, cmex, cmmi,
/// msam, msbm, lasy), the letters of its alphabets of mathematical style
/// (msbm's double-struck, Euler fraktur and script) and of its Washington
/// Cyrillic (wncyr) by their char codes. These fonts are often embedded
/// without a Unicode map, and their glyph names are unknown to poppler, which
/// then reads a glyph's code as a letter: the summation sign as "X", the
/// product as "Y". Their encodings are fixed, so the code tells the symbol.
class TexSymbolFonts {
public:
    /// The text of glyph code in the font named fontName ("ABCDEF+CMEX10");
    /// empty for a piece of a built-up symbol; nothing for a font or code
    /// these tables do not know.
    [[nodiscard]] static std::optional<QStringView> symbol(std::string_view fontName, unsigned code);
    /// The text of a glyph poppler reads as one of Adobe's private-use code
    /// points (the pieces of a tall brace, oldstyle digits), or nothing.
    [[nodiscard]] static std::optional<QStringView> fromPrivateUse(char32_t code);
};
