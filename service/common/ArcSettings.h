#pragma once

#include "ReadingFont.h"
#include "ReadingRules.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>

/// @brief The five reading settings of one conversion, as the app sends them.
///
/// Lengths are PDF points (1/72 inch); fontSize is the body text size and
/// arcRadius the radius of the circle each line is bent along.
struct ArcSettings {
    double fontSize = ReadingRules::fontSize.defaultValue;
    double arcRadius = ReadingRules::arcRadius.defaultValue;
    double lineSpacing = ReadingRules::lineSpacing.defaultValue;
    double pageWidth = ReadingRules::pageWidth.defaultValue;
    ReadingFont font = ReadingFont::sans;

    bool operator==(const ArcSettings&) const = default;

    struct Parsed;

    /// Reads font_size, arc_radius, line_spacing, page_width and font from
    /// the text fields of an upload. A missing field keeps its default; a
    /// field that is not a number, or lies outside its range (ReadingRules),
    /// or a font no typeface has, is an error.
    [[nodiscard]] static Parsed fromFields(const std::map<std::string, std::string>& fields);
};

/// @brief Outcome of reading the form fields: settings, or the problems found.
struct ArcSettings::Parsed {
    std::optional<ArcSettings> settings;
    QStringList errors;
};
