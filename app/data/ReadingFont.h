#pragma once

#include <QString>

#include <optional>

/// @brief The typeface of the reading text; its wire value is stored in
/// settings.json and sent to the conversion service.
enum class ReadingFont { sans, serif };

/// The wire value: "sans" or "serif".
[[nodiscard]] QString apiValue(ReadingFont font);

/// The member whose wire value equals value exactly (case-sensitive); any
/// other text, and no value, give ReadingFont::sans.
[[nodiscard]] ReadingFont readingFontFromApiValue(const std::optional<QString>& value);

/// The family name of the typeface: "Work Sans" or "PT Serif".
[[nodiscard]] QString typefaceFamily(ReadingFont font);
