/*
 * Turns the text fields of a form into settings, all or nothing. A table ties the rule and label
 * of a number to the member it fills, and one loop reads them; the font follows by name. Problems
 * are collected instead of ending the reading, so the caller gets them together, but a single one
 * withholds the settings.
 */
#include "ArcSettings.h"

#include <cmath>

namespace {

struct NumberField {
    const NumericSetting& setting;
    /// How the messages name it.
    const char* label;
    double ArcSettings::*member;
};

// The order of the rows is the order of the messages.
const NumberField kNumberFields[] = {
    {ReadingRules::fontSize, "font size", &ArcSettings::fontSize},
    {ReadingRules::arcRadius, "arc radius", &ArcSettings::arcRadius},
    {ReadingRules::lineSpacing, "line spacing", &ArcSettings::lineSpacing},
    {ReadingRules::pageWidth, "page width", &ArcSettings::pageWidth},
};

QString plain(double value)
{
    // Six significant digits without trailing zeros: 72.0 prints as 72 and 1.25 stays 1.25.
    return QString::number(value, 'g', 6);
}

} // namespace

ArcSettings::Parsed ArcSettings::fromFields(const std::map<std::string, std::string>& fields)
{
    ArcSettings settings;
    QStringList errors;
    for (const NumberField& field : kNumberFields) {
        const auto it = fields.find(field.setting.name);
        if (it == fields.end())
            continue;
        bool ok = false;
        const double value = QString::fromStdString(it->second).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            errors << QStringLiteral("The %1 must be a number.").arg(QLatin1String(field.label));
            continue;
        }
        if (!field.setting.accepts(value)) {
            errors << QStringLiteral("The %1 must be between %2 and %3.")
                          .arg(QLatin1String(field.label), plain(field.setting.minimum),
                               plain(field.setting.maximum));
            continue;
        }
        // Reached only by a finite value the rule accepts; the member pointer in the row picks the
        // field to set.
        settings.*field.member = value;
    }
    if (const auto it = fields.find(ReadingRules::kFontField); it != fields.end()) {
        if (const auto known = readingFontNamed(QString::fromStdString(it->second)))
            settings.font = *known;
        else
            errors << QStringLiteral("The font must be %1.").arg(readingFontChoices());
    }
    if (!errors.isEmpty())
        return {std::nullopt, errors};
    return {settings, {}};
}
