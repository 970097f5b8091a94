#pragma once

#include <QByteArray>
#include <QRectF>

#include <vector>

class GfxState;
class Stream;

/// @brief What a PDF page draws besides its text, told to it by the device
/// that reads the page's words as poppler interprets the page, without
/// drawing anything: where each picture is placed (and its pixels), and where
/// each path is stroked or filled, told apart by shape. Boxes are in points
/// from the page's top left, as poppler's text boxes are, cut to the clip
/// they are drawn in.
class PdfPageMarks {
public:
    struct Mark {
        enum class Kind {
            /// A raster picture; pixels is its width in pixels.
            Picture,
            /// A path with curves or slanted lines: part of a drawing.
            Drawing,
            /// A filled rectangle of some size, a table cell's ground or a bar of a chart.
            Block,
            /// A rule, an outline of rectangles: how text is framed and underlined.
            Rule,
        };
        Kind kind;
        QRectF box;
        int pixels = 0;
        /// A photo's own JPEG data, when it is drawn upright without a mask.
        QByteArray jpeg;
    };

    /// The marks recorded since the page began.
    [[nodiscard]] const std::vector<Mark>& marks() const { return m_marks; }
    /// The marks recorded, taken out: none when they are only rules and
    /// frames, which make no figure.
    [[nodiscard]] std::vector<Mark> taken();
    /// Forgets the marks of the page before.
    void clear() { m_marks.clear(); }

    /// The path of state stroked, or filled (a shading fills its clip path too).
    void addPath(GfxState* state, bool filled);
    /// A picture of width x height pixels drawn into state's unit square;
    /// photo is its stream when its JPEG data may be read (not an inline picture's).
    void addPicture(GfxState* state, int width, int height, Stream* photo = nullptr);

private:
    void add(GfxState* state, Mark::Kind kind, QRectF box, int pixels = 0);

    std::vector<Mark> m_marks;
};
