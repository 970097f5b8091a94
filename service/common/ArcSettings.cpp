#include "ArcSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct NumberField {
    const char* key;
    const char* label;
    double ArcSettings::*member;
    double low;
    double high;
};

// The ranges the app's settings screen keeps its values in.
constexpr NumberField kNumberFields[] = {
    {"font_size", "font size", &ArcSettings::fontSize, 10.0, 24.0},
    {"arc_radius", "arc radius", &ArcSettings::arcRadius, 400.0, 1200.0},
    {"line_spacing", "line spacing", &ArcSettings::lineSpacing, 1.0, 3.0},
    {"page_width", "page width", &ArcSettings::pageWidth, 40.0, 90.0},
};

struct FontName {
    const char* value;
    ArcFont font;
};

// The app's wire values of its reading typefaces.
constexpr FontName kFontNames[] = {
    {"sans", ArcFont::Sans},
    {"serif", ArcFont::Serif},
    {"hyperlegible", ArcFont::Hyperlegible},
    {"lexend", ArcFont::Lexend},
    {"dyslexic", ArcFont::Dyslexic},
};

QString plain(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

ArcSettings::Parsed ArcSettings::fromFields(const std::map<std::string, std::string>& fields)
{
    ArcSettings settings;
    QStringList errors;
    for (const NumberField& field : kNumberFields) {
        const auto it = fields.find(field.key);
        if (it == fields.end())
            continue;
        bool ok = false;
        const double value = QString::fromStdString(it->second).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            errors << QStringLiteral("The %1 must be a number.").arg(QLatin1String(field.label));
            continue;
        }
        if (value < field.low || value > field.high) {
            errors << QStringLiteral("The %1 must be between %2 and %3.")
                          .arg(QLatin1String(field.label), plain(field.low), plain(field.high));
            continue;
        }
        settings.*field.member = value;
    }
    if (const auto it = fields.find("font"); it != fields.end()) {
        const auto known = std::find_if(std::begin(kFontNames), std::end(kFontNames),
                                        [&it](const FontName& name) { return it->second == name.value; });
        if (known != std::end(kFontNames))
            settings.font = known->font;
        else
            errors << QStringLiteral("The font must be sans, serif, hyperlegible, lexend or dyslexic.");
    }
    if (!errors.isEmpty())
        return {std::nullopt, errors};
    return {settings, {}};
}
