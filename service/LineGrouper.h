#pragma once

#include "TextBlock.h"

#include <QRectF>
#include <QString>

#include <vector>

/// @brief One line of words as it stands on its page (points for PDFs,
/// pixels for pictures), in reading order.
struct TextLine {
    QString text;
    QRectF box;
    int page = 0;

    bool operator==(const TextLine&) const = default;
};

/// @brief Rebuilds paragraphs and headings from lines laid out on pages:
/// a blank line, a new column, a change of type size or the short last line
/// of a sentence ends a paragraph; lines clearly taller than the body text
/// are headings. Ligatures and other compatibility forms become plain letters.
class LineGrouper {
public:
    [[nodiscard]] static TextBlocks group(const std::vector<TextLine>& lines);
};
