#pragma once

#include <QPointF>

#include <vector>

namespace Poppler {
class Page;
}

/// @brief Where a page's visible glyphs are drawn, in the order its content
/// draws them: the text layer of a whole arced line gives the line's text
/// but spreads it evenly over the line's level, so the glyphs' own places
/// come from drawing the page.
class PageGlyphs {
public:
    struct Glyph {
        /// The glyph's origin on its baseline, in page points (y down).
        QPointF origin;
        /// The turn of its baseline, in radians (clockwise, as y runs down).
        double angle = 0.0;
    };

    /// The glyphs of page, drawn through poppler's painter backend (the
    /// caller's document must be set to it); invisible text is not drawn
    /// and not counted.
    [[nodiscard]] static std::vector<Glyph> of(Poppler::Page& page);
};
