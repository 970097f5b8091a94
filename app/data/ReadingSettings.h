#pragma once

#include "ReadingFont.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief The five reading settings that shape every conversion: arc radius,
/// font size, line spacing, page width and typeface. An immutable value.
///
/// A record built in memory holds whatever it is given; the ranges are applied
/// only when one is read from its JSON form (fromJson).
class ReadingSettings {
    Q_GADGET
    QML_NAMED_ELEMENT(readingSettings)
    /// Radius of the circle each line bends on, in the font size's unit; larger is flatter.
    Q_PROPERTY(double arcRadius READ arcRadius CONSTANT)
    /// Size of the reading text.
    Q_PROPERTY(double fontSize READ fontSize CONSTANT)
    /// Distance between arced lines as a multiple of the font size.
    Q_PROPERTY(double lineSpacing READ lineSpacing CONSTANT)
    /// Percentage of the page width each line uses.
    Q_PROPERTY(double pageWidth READ pageWidth CONSTANT)
    /// The typeface as its index in ReadingFont's order (kReadingTypefaces): 0 sans, 1 serif...
    Q_PROPERTY(int readingFont READ readingFontIndex CONSTANT)
    /// The family name of the typeface ("Work Sans", "PT Serif", "Atkinson Hyperlegible"...).
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    /// The default record (425.0, 16.0, 1.6, 75.0, sans); QML's value types need it.
    ReadingSettings();
    ReadingSettings(double arcRadius, double fontSize, double lineSpacing, double pageWidth,
                    ReadingFont readingFont);

    /// The one shared default record.
    [[nodiscard]] static const ReadingSettings& defaults();

    [[nodiscard]] double arcRadius() const { return m_arcRadius; }
    [[nodiscard]] double fontSize() const { return m_fontSize; }
    [[nodiscard]] double lineSpacing() const { return m_lineSpacing; }
    [[nodiscard]] double pageWidth() const { return m_pageWidth; }
    [[nodiscard]] ReadingFont readingFont() const { return m_readingFont; }
    [[nodiscard]] int readingFontIndex() const { return static_cast<int>(m_readingFont); }
    [[nodiscard]] QString fontFamily() const { return typefaceFamily(m_readingFont); }

    /// A copy in which each given value replaces its field; the typeface is always kept.
    [[nodiscard]] ReadingSettings copyWith(std::optional<double> arcRadius = {},
                                           std::optional<double> fontSize = {},
                                           std::optional<double> lineSpacing = {},
                                           std::optional<double> pageWidth = {}) const;
    /// A copy with another typeface and the four numbers kept.
    [[nodiscard]] ReadingSettings withReadingFont(ReadingFont readingFont) const;

    /// Reads a record from a decoded settings object: a missing or null key gives
    /// its default, numbers are clamped to their ranges (ReadingRules), other keys are ignored.
    /// Nothing (rather than a partial record) when a numeric key holds a value
    /// that is neither a number nor null, or "reading_font" one that is neither
    /// a string nor null.
    [[nodiscard]] static std::optional<ReadingSettings> fromJson(const QJsonObject& json);

    /// The compact JSON text of settings.json, keys in their fixed order:
    /// {"arc_radius":425.0,"font_size":16.0,"line_spacing":1.6,"page_width":75.0,"reading_font":"sans"}
    [[nodiscard]] QByteArray toJsonBytes() const;

    /// The shortest decimal text that reads back as the same double, always with
    /// a fraction: 425.0, 1.6, 512.3478260869565. Used in settings.json and in
    /// the conversion service's form fields.
    [[nodiscard]] static QByteArray numberText(double value);

    /// Exact comparison of all five fields: 1.6 and 1.6000000000000003 differ.
    bool operator==(const ReadingSettings&) const = default;

private:
    double m_arcRadius;
    double m_fontSize;
    double m_lineSpacing;
    double m_pageWidth;
    ReadingFont m_readingFont;
};

[[nodiscard]] size_t qHash(const ReadingSettings& settings, size_t seed = 0) noexcept;
