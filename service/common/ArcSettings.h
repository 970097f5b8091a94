#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>

/// @brief Typeface of the arced reading text.
enum class ArcFont { Sans, Serif, Hyperlegible, Lexend, Dyslexic };

/// @brief The five reading settings of one conversion, as the app sends them.
///
/// Lengths are PDF points (1/72 inch); fontSize is the body text size and
/// arcRadius the radius of the circle each line is bent along.
struct ArcSettings {
    double fontSize = 16.0;
    double arcRadius = 425.0;
    double lineSpacing = 1.6;
    double pageWidth = 75.0;
    ArcFont font = ArcFont::Sans;

    bool operator==(const ArcSettings&) const = default;

    struct Parsed;

    /// Reads font_size, arc_radius, line_spacing, page_width and font from
    /// the text fields of an upload. A missing field keeps its default; a
    /// field that is not a number, or lies outside its range, is an error.
    [[nodiscard]] static Parsed fromFields(const std::map<std::string, std::string>& fields);
};

/// @brief Outcome of reading the form fields: settings, or the problems found.
struct ArcSettings::Parsed {
    std::optional<ArcSettings> settings;
    QStringList errors;
};
