#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class ArcGlyphCache;
class QPaintDevice;
class QPainter;

/// @brief One grapheme cluster of an arced line: its own laid-out glyph run,
/// its anchor on the circle (centre at 0,0, y down) and its rotation.
struct ArcChar {
    std::shared_ptr<const QTextLayout> glyph;
    QPointF position;
    double angle = 0.0;
    double width = 0.0;
    double height = 0.0;
    double baseline = 0.0;
    /// Where the character starts in the line's text: characters stand in
    /// the order they are seen, which differs for right-to-left words.
    qsizetype textPosition = 0;
};

/// @brief Lays one line of text along the top of a circle of radius R.
///
/// Each user-perceived character is measured alone (no kerning between
/// neighbours), the line is centred on the top of the circle and every glyph
/// is rotated to stand on the arc. The app's preview and the conversion
/// service both use this one implementation, so what the user tunes on screen
/// is what the service draws into the PDF.
class ArcTextLayout {
public:
    /// @param glyphFont font of the glyphs, its size already set (see fontWithPixelSize)
    /// @param textScaling the user's text scaling factor (1.0 when none)
    /// @param spacing extra arc length between successive characters
    /// @param radius circle radius, greater than zero
    /// @param device paint device whose resolution the glyphs are measured at (nullptr: the screen)
    /// @param cache glyphs measured earlier on the cache's own device, reused instead of measuring again
    ArcTextLayout(const QFont& glyphFont, const QString& text, double textScaling, double spacing,
                  double radius, QPaintDevice* device = nullptr, ArcGlyphCache* cache = nullptr);

    [[nodiscard]] const std::vector<ArcChar>& chars() const { return m_chars; }
    /// Translation from circle coordinates to the drawing's own; empty for an empty text.
    [[nodiscard]] std::optional<QPointF> origin() const { return m_origin; }
    [[nodiscard]] QSizeF size() const { return m_size; }
    /// Sum of the advances and the spacing between characters (the arc length L).
    [[nodiscard]] double arcLength() const { return m_arcLength; }

    /// Draws every glyph about its anchor, in text order, shifted by origin() + offset.
    void paint(QPainter& painter, QPointF offset = {}) const;

    /// The axis-aligned bounding box of rect rotated about (0, 0) by angle.
    [[nodiscard]] static QRectF rotatedBounds(const QRectF& rect, double angle);
    /// Splits text into extended grapheme clusters.
    [[nodiscard]] static QStringList graphemes(const QString& text);
    /// One piece of a line as it is placed: a grapheme, or a whole
    /// right-to-left word (its letters join and run right to left within it).
    struct Piece {
        QString text;
        qsizetype textPosition = 0;
    };
    /// The pieces of a line in the order they stand from left to right:
    /// graphemes of left-to-right text in text order; right-to-left words
    /// whole, their sequence reversed, and a line that begins in a
    /// right-to-left script read from the right.
    [[nodiscard]] static std::vector<Piece> pieces(const QString& text);
    /// A copy of font sized in logical pixels, fractional sizes included.
    [[nodiscard]] static QFont fontWithPixelSize(QFont font, double pixelSize);

private:
    std::vector<ArcChar> m_chars;
    std::optional<QPointF> m_origin;
    QSizeF m_size{0.0, 0.0};
    double m_arcLength = 0.0;
};
