#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// @brief The typeface of the reading text; its wire value is stored in
/// settings.json and sent to the conversion service.
enum class ReadingFont { sans, serif, hyperlegible, lexend, dyslexic };

/// @brief What app and service know of one reading typeface.
struct ReadingTypeface {
    ReadingFont font;
    /// The wire value: "sans", "serif"...
    const char* apiValue;
    /// The family its files declare: "Work Sans", "PT Serif"...
    const char* family;
    /// Its regular and bold files in assets/fonts (all listed in LARKMOOR_READING_FONT_FILES).
    const char* regularFile;
    const char* boldFile;
};

/// Every typeface, in ReadingFont's order (its index is the settings screen's).
inline constexpr std::array<ReadingTypeface, 5> kReadingTypefaces{{
    {ReadingFont::sans, "sans", "Work Sans", "WorkSans_400Regular.ttf", "WorkSans_700Bold.ttf"},
    {ReadingFont::serif, "serif", "PT Serif", "PTSerif_400Regular.ttf", "PTSerif_700Bold.ttf"},
    {ReadingFont::hyperlegible, "hyperlegible", "Atkinson Hyperlegible", "AtkinsonHyperlegible_400Regular.ttf",
     "AtkinsonHyperlegible_700Bold.ttf"},
    {ReadingFont::lexend, "lexend", "Lexend", "Lexend_400Regular.ttf", "Lexend_700Bold.ttf"},
    {ReadingFont::dyslexic, "dyslexic", "OpenDyslexic", "OpenDyslexic_400Regular.ttf", "OpenDyslexic_700Bold.ttf"},
}};

/// Every member, in index order.
inline constexpr std::array kReadingFonts = [] {
    std::array<ReadingFont, kReadingTypefaces.size()> fonts{};
    for (std::size_t i = 0; i < fonts.size(); ++i)
        fonts[i] = kReadingTypefaces[i].font;
    return fonts;
}();

/// The typeface of font.
[[nodiscard]] const ReadingTypeface& typefaceOf(ReadingFont font);

/// The wire value: "sans", "serif", "hyperlegible", "lexend" or "dyslexic".
[[nodiscard]] QString apiValue(ReadingFont font);

/// The member whose wire value equals value exactly (case-sensitive), or none.
[[nodiscard]] std::optional<ReadingFont> readingFontNamed(QStringView value);

/// The member whose wire value equals value exactly (case-sensitive); any
/// other text, and no value, give ReadingFont::sans, so a file written by a
/// newer version with a face this one lacks still reads.
[[nodiscard]] ReadingFont readingFontFromApiValue(const std::optional<QString>& value);

/// The wire values as a message names them: "sans, serif, hyperlegible, lexend or dyslexic".
[[nodiscard]] QString readingFontChoices();

/// The family name of the typeface: "Work Sans", "PT Serif", "Atkinson
/// Hyperlegible", "Lexend" or "OpenDyslexic".
[[nodiscard]] QString typefaceFamily(ReadingFont font);
