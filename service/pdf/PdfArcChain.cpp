#include "PdfArcChain.h"

#include "PdfNumbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// A turn's cosine and sine: a line adds up a few hundred turns, each
/// rounding error carried by the radius (up to 1200 points) to the glyph.
/// At six decimals their sum stays within the tolerance nearly always; five
/// put the chain right so often that the file grows, seven only lengthen every turn.
constexpr int kTurnDecimals = 6;
/// Where the chain starts and where it is put right: a ten-thousandth of a point.
constexpr int kShiftDecimals = 4;

/// A matrix as a reader has it once written.
QTransform asRead(const QTransform& m, int shiftDecimals)
{
    return QTransform(fixedValue(m.m11(), kTurnDecimals), fixedValue(m.m12(), kTurnDecimals),
                      fixedValue(m.m21(), kTurnDecimals), fixedValue(m.m22(), kTurnDecimals),
                      fixedValue(m.dx(), shiftDecimals), fixedValue(m.dy(), shiftDecimals));
}

/// Writes a matrix; returns it as a reader has it.
QTransform put(QByteArray& out, const QTransform& m, int shiftDecimals)
{
    for (double v : {m.m11(), m.m12(), m.m21(), m.m22()}) {
        putFixed(out, v, kTurnDecimals);
        out += ' ';
    }
    putFixed(out, m.dx(), shiftDecimals);
    out += ' ';
    putFixed(out, m.dy(), shiftDecimals);
    out += " cm\n";
    return asRead(m, shiftDecimals);
}

/// A clockwise turn by angle about the origin, in the page's y-up terms.
QTransform turned(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return QTransform(c, -s, s, c, 0.0, 0.0);
}

/// The farthest that a corner of box lands under a from where it lands under b.
double stray(const QTransform& a, const QTransform& b, const QRectF& box)
{
    double worst = 0.0;
    for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const QPointF d = a.map(corner) - b.map(corner);
        worst = std::max(worst, std::hypot(d.x(), d.y()));
    }
    return worst;
}

} // namespace

PdfArcChain::PdfArcChain(QByteArray& out, const QPointF& centre, double angle, Turns& turns)
    : m_turns(&turns), m_centre(centre), m_angle(angle)
{
    out += "q ";
    m_matrix = put(out, exact(angle), kShiftDecimals);
}

QTransform PdfArcChain::exact(double angle) const
{
    const QTransform m = turned(angle);
    return QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m_centre.x(), m_centre.y());
}

void PdfArcChain::turn(QByteArray& out, double delta)
{
    m_matrix = put(out, turned(delta), 0) * m_matrix;
    m_angle += delta;
}

void PdfArcChain::turnBy(QByteArray& out, double reach)
{
    auto it = m_turns->find(reach);
    if (it == m_turns->end()) {
        QByteArray text;
        const QTransform read = put(text, turned(reach), 0);
        it = m_turns->insert(reach, {text, read});
    }
    out += it->text;
    m_matrix = it->read * m_matrix;
    m_angle += reach;
}

void PdfArcChain::enter(QByteArray& out, double angle, double reach, const QRectF& ink)
{
    if (std::exchange(m_fresh, false) && angle == m_angle) {
        // The chain starts turned to the first glyph's middle: no turn to it.
        m_reach = reach;
        return;
    }
    // A gap smaller than this moves no glyph by a millionth of a point.
    const double gap = angle - reach - m_angle;
    if (std::abs(gap) > 1e-9)
        turn(out, gap);
    const QTransform want = exact(angle);
    const QTransform ctm = m_matrix;
    turnBy(out, reach);
    if (stray(m_matrix, want, ink) > kTolerance) {
        // Straight to the glyph's place from where the reader stands.
        out.chop(m_turns->value(reach).text.size());
        m_matrix = put(out, want * ctm.inverted(), kShiftDecimals) * ctm;
    }
    m_angle = angle;
    m_reach = reach;
}

void PdfArcChain::leave(QByteArray& out)
{
    turnBy(out, m_reach);
}

void PdfArcChain::end(QByteArray& out)
{
    out += "Q\n";
}
