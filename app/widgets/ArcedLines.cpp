#include "ArcedLines.h"

#include "ArcGlyphCache.h"

#include <algorithm>
#include <vector>

namespace {
// Qt on the desktop has no text-scaling factor of its own: the user's display
// scale reaches the glyphs through the device pixel ratio instead.
constexpr double kTextScaling = 1.0;

// A font-size slider makes a new font at every step, so only the latest few
// fonts' measurements are kept.
constexpr size_t kCachedFonts = 8;

/// Measurements of each grapheme per font, shared by every arced line of this
/// thread: dragging the radius or spacing slider then measures nothing anew.
ArcGlyphCache& glyphCacheFor(const QFont& font)
{
    thread_local std::optional<ArcGlyphCache> cache;
    thread_local std::vector<QFont> fonts;
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) {
        if (fonts.size() >= kCachedFonts) {
            cache.reset();
            fonts.clear();
        }
        fonts.push_back(font);
    }
    if (!cache)
        cache.emplace();
    return *cache;
}
} // namespace

QFont ArcedLines::glyphFont(const QString& family, std::optional<int> weight, double pixelSize)
{
    QFont font(family);
    if (weight)
        font.setWeight(static_cast<QFont::Weight>(*weight));
    return ArcTextLayout::fontWithPixelSize(font, pixelSize);
}

ArcTextLayout ArcedLines::layout(const QFont& glyphFont, const QString& text, double letterSpacing, double radius)
{
    return ArcTextLayout(glyphFont, text, kTextScaling, letterSpacing, radius, nullptr, &glyphCacheFor(glyphFont));
}
