#pragma once

#include <OutputDev.h>

#include <QByteArray>
#include <QRectF>

#include <vector>

/// @brief What a PDF page draws besides its text, as poppler interprets the
/// page for it, without drawing anything: where each picture is placed (and
/// its pixels), and where each path is stroked or filled, told apart by
/// shape. Boxes are in points from the page's top left, as poppler's text
/// boxes are, cut to the clip they are drawn in.
class PdfPageMarks : public OutputDev {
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

    /// The marks of the page drawn last.
    [[nodiscard]] const std::vector<Mark>& marks() const { return m_marks; }

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return true; }
    void startPage(int pageNum, GfxState* state, XRef* xref) override;

    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin, double sMax) override;
    bool useShadedFills(int type) override { return type == 2 || type == 3; }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth, int maskHeight,
                         bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

private:
    void addPath(GfxState* state, bool filled);
    void addPicture(GfxState* state, int width, int height, Stream* photo = nullptr);
    void add(GfxState* state, Mark::Kind kind, QRectF box, int pixels = 0);

    std::vector<Mark> m_marks;
};
