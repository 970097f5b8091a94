#pragma once

#include "LineGrouper.h"

#include <vector>

/// @brief Finds what a PDF prints on every page around its text (running
/// heads, footers, page numbers) so that it does not flow into the text:
/// a line in the top or bottom band of its page that is a bare page number,
/// that repeats on another page (its numbers aside), or that stands where
/// such lines stand on other pages and carries a number. A line in larger
/// type than the text is a heading, never furniture.
class PageFurniture {
public:
    /// Removes the furniture from lines (of all pages, in reading order);
    /// pageHeights holds each page's height in the lines' units.
    static void strip(std::vector<TextLine>& lines, const std::vector<double>& pageHeights);

    /// True for a bare page number: "12", "xiv", "Page 3", "3 of 10", "- 3 -".
    [[nodiscard]] static bool isPageNumber(const QString& text);
};
