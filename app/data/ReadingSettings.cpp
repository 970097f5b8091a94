/*
 * Holds one record of reading settings and converts it to and from JSON. fromJson() sends each
 * number through numberOrDefault() and builds a record only when every key is acceptable;
 * toJsonBytes() assembles the same keys as text, with numberText() formatting the numbers.
 * Clamping happens on the way in from JSON only: the constructor and copyWith() store what they
 * are given.
 */
#include "ReadingSettings.h"

#include "ReadingRules.h"

#include <QJsonValue>

#include <charconv>
#include <cmath>

namespace {

/// A numeric key (settings.json names it as the form field): missing or null
/// gives its default, a number is clamped to its range, anything else fails.
std::optional<double> numberOrDefault(const QJsonObject& json, const NumericSetting& setting)
{
    const QJsonValue value = json.value(QLatin1String(setting.name));
    if (value.isUndefined() || value.isNull())
        return setting.defaultValue;
    // Whole numbers such as 24 count as doubles here; the text "24" does not, and it makes
    // fromJson() reject the whole record.
    if (!value.isDouble())
        return std::nullopt;
    return setting.clamped(value.toDouble());
}

} // namespace

ReadingSettings::ReadingSettings()
    : ReadingSettings(ReadingRules::arcRadius.defaultValue, ReadingRules::fontSize.defaultValue,
                      ReadingRules::lineSpacing.defaultValue, ReadingRules::pageWidth.defaultValue, ReadingFont::sans)
{
}

ReadingSettings::ReadingSettings(double arcRadius, double fontSize, double lineSpacing, double pageWidth,
                                 ReadingFont readingFont)
    : m_arcRadius(arcRadius)
    , m_fontSize(fontSize)
    , m_lineSpacing(lineSpacing)
    , m_pageWidth(pageWidth)
    , m_readingFont(readingFont)
{
}

const ReadingSettings& ReadingSettings::defaults()
{
    // Initialised once even if a worker and the main thread call together; all callers share this
    // object.
    static const ReadingSettings settings;
    return settings;
}

ReadingSettings ReadingSettings::copyWith(std::optional<double> arcRadius, std::optional<double> fontSize,
                                          std::optional<double> lineSpacing,
                                          std::optional<double> pageWidth) const
{
    // Only an absent argument keeps the old value: a given 0.0 replaces it, and nothing is
    // clamped.
    return ReadingSettings(arcRadius.value_or(m_arcRadius), fontSize.value_or(m_fontSize),
                           lineSpacing.value_or(m_lineSpacing), pageWidth.value_or(m_pageWidth),
                           m_readingFont);
}

ReadingSettings ReadingSettings::withReadingFont(ReadingFont readingFont) const
{
    return ReadingSettings(m_arcRadius, m_fontSize, m_lineSpacing, m_pageWidth, readingFont);
}

std::optional<ReadingSettings> ReadingSettings::fromJson(const QJsonObject& json)
{
    const auto arcRadius = numberOrDefault(json, ReadingRules::arcRadius);
    const auto fontSize = numberOrDefault(json, ReadingRules::fontSize);
    const auto lineSpacing = numberOrDefault(json, ReadingRules::lineSpacing);
    const auto pageWidth = numberOrDefault(json, ReadingRules::pageWidth);
    if (!arcRadius || !fontSize || !lineSpacing || !pageWidth)
        return std::nullopt;

    // A font of the wrong type, such as the number 3, rejects the record, while an unknown name is
    // still a string and ends as sans.
    const QJsonValue font = json.value(QStringLiteral("reading_font"));
    std::optional<QString> fontValue;
    if (font.isString())
        fontValue = font.toString();
    else if (!font.isUndefined() && !font.isNull())
        return std::nullopt;

    return ReadingSettings(*arcRadius, *fontSize, *lineSpacing, *pageWidth, readingFontFromApiValue(fontValue));
}

QByteArray ReadingSettings::numberText(double value)
{
    // Fixed notation without a precision is the shortest text that round-trips;
    // within the settings' ranges it never needs an exponent.
    char buffer[400];
    // The largest double takes 309 digits in fixed notation, so it fits the buffer. The result is
    // not null-terminated, hence the length taken from end below.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return QByteArray::number(value, 'g', 17);
    QByteArray text(buffer, end - buffer);
    // The shortest text of a whole number has no point: 24 becomes "24.0", while "1.5" stays as it
    // is.
    if (std::isfinite(value) && !text.contains('.'))
        text += ".0";
    return text;
}

QByteArray ReadingSettings::toJsonBytes() const
{
    // JSON has no text for NaN or infinity; null reads back as the default.
    const auto member = [](const NumericSetting& setting, double value) {
        // The name goes between the quotes unescaped, so a setting's name must contain no quote or
        // backslash.
        return '"' + QByteArray(setting.name) + "\":" + (std::isfinite(value) ? numberText(value) : QByteArray("null"));
    };
    QByteArray json;
    json += '{' + member(ReadingRules::arcRadius, m_arcRadius);
    json += ',' + member(ReadingRules::fontSize, m_fontSize);
    json += ',' + member(ReadingRules::lineSpacing, m_lineSpacing);
    json += ',' + member(ReadingRules::pageWidth, m_pageWidth);
    // This key has to stay the same as the one fromJson() looks up, or the saved font would read
    // back as sans.
    json += R"(,"reading_font":")" + apiValue(m_readingFont).toUtf8() + R"("})";
    return json;
}

// Equal records must agree in all five of these values, or they would hash differently and be
// missed in a hash lookup.
size_t qHash(const ReadingSettings& settings, size_t seed) noexcept
{
    return qHashMulti(seed, settings.arcRadius(), settings.fontSize(), settings.lineSpacing(),
                      settings.pageWidth(), static_cast<int>(settings.readingFont()));
}
