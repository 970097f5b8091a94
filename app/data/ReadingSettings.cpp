#include "ReadingSettings.h"

#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double kDefaultArcRadius = 425.0;
constexpr double kDefaultFontSize = 16.0;
constexpr double kDefaultLineSpacing = 1.6;
constexpr double kDefaultPageWidth = 75.0;

/// A numeric key: missing or null gives fallback; anything but a number fails.
std::optional<double> numberOrDefault(const QJsonObject& json, const QString& key, double fallback)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

} // namespace

ReadingSettings::ReadingSettings()
    : ReadingSettings(kDefaultArcRadius, kDefaultFontSize, kDefaultLineSpacing, kDefaultPageWidth,
                      ReadingFont::sans)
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
    static const ReadingSettings settings;
    return settings;
}

ReadingSettings ReadingSettings::copyWith(std::optional<double> arcRadius, std::optional<double> fontSize,
                                          std::optional<double> lineSpacing,
                                          std::optional<double> pageWidth) const
{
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
    const auto arcRadius = numberOrDefault(json, QStringLiteral("arc_radius"), kDefaultArcRadius);
    const auto fontSize = numberOrDefault(json, QStringLiteral("font_size"), kDefaultFontSize);
    const auto lineSpacing = numberOrDefault(json, QStringLiteral("line_spacing"), kDefaultLineSpacing);
    const auto pageWidth = numberOrDefault(json, QStringLiteral("page_width"), kDefaultPageWidth);
    if (!arcRadius || !fontSize || !lineSpacing || !pageWidth)
        return std::nullopt;

    const QJsonValue font = json.value(QStringLiteral("reading_font"));
    std::optional<QString> fontValue;
    if (font.isString())
        fontValue = font.toString();
    else if (!font.isUndefined() && !font.isNull())
        return std::nullopt;

    return ReadingSettings(std::clamp(*arcRadius, kMinArcRadius, kMaxArcRadius),
                           std::clamp(*fontSize, kMinFontSize, kMaxFontSize),
                           std::clamp(*lineSpacing, kMinLineSpacing, kMaxLineSpacing),
                           std::clamp(*pageWidth, kMinPageWidth, kMaxPageWidth),
                           readingFontFromApiValue(fontValue));
}

QByteArray ReadingSettings::numberText(double value)
{
    // Fixed notation without a precision is the shortest text that round-trips;
    // within the settings' ranges it never needs an exponent.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return QByteArray::number(value, 'g', 17);
    QByteArray text(buffer, end - buffer);
    if (std::isfinite(value) && !text.contains('.'))
        text += ".0";
    return text;
}

QByteArray ReadingSettings::toJsonBytes() const
{
    // JSON has no text for NaN or infinity; null reads back as the default.
    const auto number = [](double value) {
        return std::isfinite(value) ? numberText(value) : QByteArray("null");
    };
    QByteArray json;
    json += R"({"arc_radius":)" + number(m_arcRadius);
    json += R"(,"font_size":)" + number(m_fontSize);
    json += R"(,"line_spacing":)" + number(m_lineSpacing);
    json += R"(,"page_width":)" + number(m_pageWidth);
    json += R"(,"reading_font":")" + apiValue(m_readingFont).toUtf8() + R"("})";
    return json;
}

size_t qHash(const ReadingSettings& settings, size_t seed) noexcept
{
    return qHashMulti(seed, settings.arcRadius(), settings.fontSize(), settings.lineSpacing(),
                      settings.pageWidth(), static_cast<int>(settings.readingFont()));
}
