#pragma once

#include "TextBlock.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

/// @brief One line of words as it stands on its page (points for PDFs,
/// pixels for pictures), in reading order.
struct TextLine {
    QString text;
    QRectF box;
    int page = 0;
    /// The advance of every character when all are alike (a monospaced face), else 0.
    double charWidth = 0.0;
    /// Set when the line shows it is monospaced: alike advances for narrow and wide letters.
    bool monospaced = false;
    /// The type size most of its letters are set in (their words' height), or 0 when not known.
    double size = 0.0;
    /// The depth of the document's outline entry whose title this line holds
    /// (1 for the outermost; the line is a heading of that level), or 0.
    int outlineLevel = 0;
    /// A figure standing here in the reading order instead of words (a picture block), or none.
    std::optional<TextBlock> picture;

    bool operator==(const TextLine&) const = default;
};

/// @brief Rebuilds paragraphs and headings from lines laid out on pages:
/// a blank line, a new column, a change of type size or the short last line
/// of a sentence ends a paragraph; lines clearly taller than the body text
/// are headings. Ligatures and other compatibility forms become plain letters.
/// Lines in a monospaced face are code, kept line by line with their
/// indentation; a line of a table of contents stands alone; lines whose
/// cells stand apart (tabs) are the rows of a table.
class LineGrouper {
public:
    [[nodiscard]] static TextBlocks group(const std::vector<TextLine>& lines);
    /// The type size of a line: its letters' size when known, else its box's height.
    [[nodiscard]] static double sizeOf(const TextLine& line) { return line.size > 0.0 ? line.size : line.box.height(); }
    /// The size of body text: the size that half of all characters are set at or below.
    [[nodiscard]] static double bodySize(const std::vector<TextLine>& lines);
    /// The value that half of all the counts stand at or below (values with their counts); 0 for none.
    [[nodiscard]] static double medianOf(std::vector<std::pair<double, qsizetype>> values);
};
