#pragma once

#include "ArcTextLayout.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <vector>

class QPaintDevice;

/// @brief Remembers how each grapheme of a font measures on one paint
/// device, so a long document lays out each distinct character once.
///
/// Hand it to ArcTextLayout when laying out many lines in the same few
/// fonts (a PDF page holds thousands of characters but a few dozen distinct
/// ones). Glyphs are measured exactly as ArcTextLayout measures them alone.
/// Not thread-safe: one cache per thread.
class ArcGlyphCache {
public:
    /// @param device paint device whose resolution glyphs are measured at (nullptr: the screen)
    explicit ArcGlyphCache(QPaintDevice* device = nullptr) : m_device(device) {}

    /// The measured glyph of one grapheme in font; its position and angle are zero.
    [[nodiscard]] const ArcChar& glyph(const QFont& font, const QString& cluster);
    [[nodiscard]] QPaintDevice* device() const { return m_device; }

private:
    struct FontTable {
        QFont font;
        QHash<QString, ArcChar> glyphs;
    };

    QPaintDevice* m_device;
    // A document uses a handful of fonts: a short list beats hashing QFont.
    std::vector<FontTable> m_tables;
    size_t m_lastTable = 0;
};
