#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QString>

/// @brief One word of an arced page as its text layer places it: the word,
/// its glyphs' box and the turn of the arc under it, in page points (y down).
struct PageWord {
    QString text;
    /// The union of the word's glyph boxes.
    QRectF box;
    /// The arc's slope under the word, in radians (clockwise, as y runs down).
    double angle = 0.0;
    /// The line it stands on, counted from the page's top.
    int line = 0;

    /// Where the word starts on its line: an extractor gives a turned word
    /// the height of its first glyph, at the word's left.
    [[nodiscard]] QPointF start() const { return {box.left(), box.center().y()}; }
    /// The band the word's glyphs occupy, turned with the arc.
    [[nodiscard]] QPolygonF outline() const;

    bool operator==(const PageWord&) const = default;
};
