#pragma once

#include <QString>

#include <array>
#include <optional>

/// @brief The typeface of the reading text; its wire value is stored in
/// settings.json and sent to the conversion service.
enum class ReadingFont { sans, serif, hyperlegible, lexend, dyslexic };

/// Every member, in index order.
inline constexpr std::array kReadingFonts{ReadingFont::sans, ReadingFont::serif, ReadingFont::hyperlegible,
                                          ReadingFont::lexend, ReadingFont::dyslexic};

/// The wire value: "sans", "serif", "hyperlegible", "lexend" or "dyslexic".
[[nodiscard]] QString apiValue(ReadingFont font);

/// The member whose wire value equals value exactly (case-sensitive); any
/// other text, and no value, give ReadingFont::sans, so a file written by a
/// newer version with a face this one lacks still reads.
[[nodiscard]] ReadingFont readingFontFromApiValue(const std::optional<QString>& value);

/// The family name of the typeface: "Work Sans", "PT Serif", "Atkinson
/// Hyperlegible", "Lexend" or "OpenDyslexic".
[[nodiscard]] QString typefaceFamily(ReadingFont font);
