#include "PageWord.h"

#include <QTransform>

#include <cmath>

QPolygonF PageWord::outline() const
{
    // The extractor's box spans the word's run across the page and the
    // font's height at its first glyph: along the arc the word is the run
    // over the slope's cosine, turned about where it starts.
    const double c = std::max(std::cos(angle), 0.5);
    const double w = box.width() / c;
    // The box reaches down to the descenders; most glyphs stand above its middle.
    const double h = box.height() * 0.8;
    const QRectF band(0, -h / 2 - box.height() * 0.1, w, h);
    QTransform turn;
    turn.translate(start().x(), start().y());
    turn.rotateRadians(angle);
    return turn.map(QPolygonF(band));
}
