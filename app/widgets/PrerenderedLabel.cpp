/*
 * Lays out a text and paints its glyphs into an image without touching the item. Each setter
 * stores its value and starts a redraw through the base class; drawing() copies the fields into a
 * Request, and draw() turns that into a picture with an offset and an implicit size.
 */
#include "PrerenderedLabel.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

PrerenderedLabel::PrerenderedLabel(QQuickItem* parent)
    : PrerenderedItem(parent)
{
}

void PrerenderedLabel::setText(const QString& text)
{
    // redrawWith() starts the new job before the signal goes out, and returns false for an
    // unchanged value, so neither happens then.
    if (redrawWith(m_text, text))
        emit textChanged();
}

void PrerenderedLabel::setFontFamily(const QString& family)
{
    if (redrawWith(m_fontFamily, family))
        emit fontChanged();
}

void PrerenderedLabel::setPixelSize(int size)
{
    if (redrawWith(m_pixelSize, size))
        emit fontChanged();
}

void PrerenderedLabel::setFontWeight(int weight)
{
    if (redrawWith(m_fontWeight, weight))
        emit fontChanged();
}

void PrerenderedLabel::setColor(const QColor& color)
{
    if (redrawWith(m_color, color))
        emit colorChanged();
}

void PrerenderedLabel::setWrapWidth(double width)
{
    if (redrawWith(m_wrapWidth, width))
        emit wrapWidthChanged();
}

PrerenderedItem::Picture PrerenderedLabel::draw(const Request& request)
{
    QFont font(request.family);
    font.setPixelSize(request.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(request.weight));

    // As a Text item lays out (renderType Text.QtRendering, Text.Wrap): design
    // metrics, lines one under the other from the top.
    QTextOption option;
    option.setWrapMode(request.wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    QTextLayout layout(request.text, font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // Without a wrap width the line gets a practically unlimited width, and its natural width is
    // what counts.
    const double lineWidth = request.wrapWidth > 0 ? request.wrapWidth : std::numeric_limits<float>::max();
    double height = 0;
    double width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        // Each line starts at the summed height of the lines before it, so height ends as the
        // height of the whole block.
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    // A Text's implicit width is that of its longest line unbroken.
    if (request.wrapWidth > 0) {
        // A second layout without wrapping measures the width only; the height and the glyphs
        // still come from the wrapped one. The reported width can therefore exceed wrapWidth.
        QTextLayout unbroken(request.text, font);
        option.setWrapMode(QTextOption::NoWrap);
        unbroken.setTextOption(option);
        unbroken.beginLayout();
        width = 0;
        for (QTextLine line = unbroken.createLine(); line.isValid(); line = unbroken.createLine()) {
            line.setLineWidth(std::numeric_limits<float>::max());
            width = std::max(width, line.naturalTextWidth());
        }
        unbroken.endLayout();
    }

    Picture drawing;
    drawing.implicitSize = QSizeF(width, height);
    // The measured size is still reported for an empty text, but the image stays null, and the
    // base class then removes its node.
    if (request.text.isEmpty())
        return drawing;
    // Glyphs may reach past the line box (overhangs, accents): room on every side.
    const double margin = std::ceil(request.pixelSize / 2.0);
    // The negative offset cancels the margin the glyphs are painted at, so the text block itself
    // starts at the item's origin.
    drawing.offset = QPointF(-margin, -margin);
    // Rounded up so that no partial pixel is cut off. A pixel size of 15 gives a margin of 8; a
    // block of 100 by 20 at a ratio of 1.5 then needs 174 by 54 pixels.
    const QSize pixels(static_cast<int>(std::ceil((width + 2 * margin) * request.devicePixelRatio)),
                       static_cast<int>(std::ceil((height + 2 * margin) * request.devicePixelRatio)));
    drawing.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    drawing.image.setDevicePixelRatio(request.devicePixelRatio);
    drawing.image.fill(Qt::transparent);
    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(request.color);
    for (const QGlyphRun& run : layout.glyphRuns())
        painter.drawGlyphRun(QPointF(margin, margin), run);
    return drawing;
}

std::function<PrerenderedItem::Picture()> PrerenderedLabel::drawing() const
{
    // The density is read here because it depends on the item's window, which the worker must not
    // touch.
    const Request request{m_text, m_fontFamily, m_pixelSize, m_fontWeight, m_color, m_wrapWidth, devicePixelRatio()};
    return [request] { return draw(request); };
}
