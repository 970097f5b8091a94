/*
 * Builds a Type 3 font, whose glyphs are small drawing procedures, from a face's outlines. use()
 * hands out one-byte codes from 1 upwards in order of first use, and the writing methods walk the
 * codes in that same order, so procedures, object numbers, names and widths line up. Write them
 * after the last use(), or they will disagree about the glyph count.
 */
#include "PdfOutlineFont.h"

#include "PdfHex.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

// A value such as 500.26 is written as 500.3, and 500.04 as 500.
void putNumber(QByteArray& out, double value)
{
    // Glyph space has a thousand units to the em: a tenth is finer than print.
    out += QByteArray::number(std::round(value * 10.0) / 10.0, 'g', 8);
}

void putPoint(QByteArray& out, const QPointF& point)
{
    // Outlines are y-down; glyph space is y-up.
    putNumber(out, point.x());
    out += ' ';
    putNumber(out, -point.y());
    out += ' ';
}

/// Text extractors guess a Type 3 font's scale from the width of its glyph
/// named "m", taken as 0.6 em, else from any glyph's width taken as half an
/// em: a full-width CJK glyph would make them read the text as twice its
/// size and lose the spaces around it. An empty "m" 0.6 em wide at code 0,
/// which the text never uses, keeps their guess right.
constexpr int kGuideWidth = 600;

QByteArray glyphName(int code)
{
    return code == 0 ? QByteArray("/m") : "/g" + QByteArray::number(code);
}

} // namespace

// At 1000 pixels to the em, outlines and advances come out directly in the glyph space that
// /FontMatrix scales by 0.001.
PdfOutlineFont::PdfOutlineFont(const QRawFont& face) : m_face(face)
{
    m_face.setPixelSize(1000.0);
}

std::optional<quint8> PdfOutlineFont::use(quint16 glyph, const QString& text, bool* alone)
{
    quint8 code = 0;
    const auto known = m_codes.constFind(glyph);
    if (known != m_codes.cend()) {
        code = *known;
    } else {
        // A full font turns away new glyphs only; those with a code were found above.
        if (m_glyphs.size() >= kCapacity)
            return std::nullopt;
        // Appending before taking the size makes the first code 1, leaving 0 to the guide glyph.
        // The glyph of a code is therefore m_glyphs[code - 1].
        m_glyphs.append(glyph);
        code = quint8(m_glyphs.size());
        m_codes.insert(glyph, code);
    }
    // The first text stays. alone is written only on a conflict, so the caller must set it
    // beforehand.
    if (!text.isEmpty()) {
        const auto read = m_text.constFind(code);
        if (read == m_text.cend())
            m_text.insert(code, text);
        else if (*read != text)
            *alone = false;
    }
    return code;
}

QList<QByteArray> PdfOutlineFont::glyphProcedures() const
{
    // The guide glyph comes first so that an index in this list is the glyph's code; it draws
    // nothing.
    QList<QByteArray> procedures{QByteArray::number(kGuideWidth) + " 0 d0\n"};
    for (quint16 glyph : m_glyphs) {
        const QList<QPointF> advances = m_face.advancesForGlyphIndexes(QList<quint32>{glyph});
        QByteArray out;
        putNumber(out, advances.value(0).x());
        out += " 0 d0\n";
        const QPainterPath path = m_face.pathForGlyph(glyph);
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                // Closes the previous contour before a new one begins; the last is closed after
                // the loop.
                if (i > 0)
                    out += "h\n";
                putPoint(out, e);
                out += "m\n";
                break;
            case QPainterPath::LineToElement:
                putPoint(out, e);
                out += "l\n";
                break;
            case QPainterPath::CurveToElement:
                // A cubic curve spans three elements: this one is the first control point, the
                // next two are the second control point and the end. Both are consumed here.
                if (i + 2 < path.elementCount()) {
                    putPoint(out, e);
                    putPoint(out, path.elementAt(i + 1));
                    putPoint(out, path.elementAt(i + 2));
                    out += "c\n";
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        if (path.elementCount() > 0)
            out += "h\nf\n";
        procedures.append(out);
    }
    return procedures;
}

// Expects the procedures in consecutive objects in list order: with firstObject 20, code 2 is
// written as "/g2 22 0 R".
QByteArray PdfOutlineFont::charProcs(int firstObject) const
{
    QByteArray out = "<<";
    for (int code = 0; code <= m_glyphs.size(); ++code)
        out += ' ' + glyphName(code) + ' ' + QByteArray::number(firstObject + code) + " 0 R";
    out += " >>";
    return out;
}

QByteArray PdfOutlineFont::dictionary(int charProcsObject, int toUnicodeObject) const
{
    QRectF box;
    QByteArray widths = QByteArray::number(kGuideWidth) + ' ';
    // Names need no spaces between them, as each slash starts a new one: "/m/g1/g2".
    QByteArray names = glyphName(0);
    for (int code = 1; code <= m_glyphs.size(); ++code) {
        const quint16 glyph = m_glyphs[code - 1];
        // Uniting with a null rectangle changes nothing, so the empty start and blank glyphs do
        // not pull the box to the origin.
        box = box.united(m_face.pathForGlyph(glyph).boundingRect());
        putNumber(widths, m_face.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x());
        widths += ' ';
        names += glyphName(code);
    }
    QByteArray out = "/FontBBox [";
    // In y-down coordinates the bottom has the larger y, and putPoint() negates it: a box from
    // -700 to 200 is written with -200 as its lower and 700 as its upper edge.
    putPoint(out, box.bottomLeft());
    putPoint(out, box.topRight());
    out += "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs " + QByteArray::number(charProcsObject)
        + " 0 R /Encoding << /Type /Encoding /Differences [0 " + names + "] >> /FirstChar 0 /LastChar "
        + QByteArray::number(m_glyphs.size()) + " /Widths [" + widths.trimmed()
        + "] /Resources << >> /ToUnicode " + QByteArray::number(toUnicodeObject) + " 0 R";
    return out;
}

QByteArray PdfOutlineFont::toUnicode() const
{
    QList<quint8> codes = m_text.keys();
    std::sort(codes.begin(), codes.end());
    QList<std::pair<QByteArray, QString>> entries;
    // Two digits match the one-byte codespace: code 10 becomes "0A".
    for (quint8 code : codes)
        entries.append({QByteArray::number(code, 16).rightJustified(2, '0').toUpper(), m_text.value(code)});
    return toUnicodeMap(entries, "<00> <FF>");
}
