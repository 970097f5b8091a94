/*
 * Lays a line of text along a circle, centred on its top for a positive radius. pieces() cuts the
 * text into parts in left-to-right visual order, measure() or an ArcGlyphCache sizes each one, and
 * the constructor turns advances into angles and joins the rotated boxes into a size and an
 * origin. paint() then only replays the stored positions. Angles run counter-clockwise from the
 * right, while y grows downwards as in QPainter, hence the minus sign before the sine.
 */
#include "ArcTextLayout.h"

#include "ArcGlyphCache.h"

#include <QFontMetricsF>
#include <QPainter>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The layout is shared, so a cached glyph and the lines that use it draw from one object.
struct Measured {
    std::shared_ptr<const QTextLayout> layout;
    double width;
    double height;
    double baseline;
};

Measured measure(const QString& cluster, const QFont& font, QPaintDevice* device)
{
    auto layout = std::make_shared<QTextLayout>(cluster, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // A right-to-left word is placed whole: its own direction puts its punctuation at its left end.
    option.setTextDirection(cluster.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout->setTextOption(option);
    // Keeps the shaped glyphs after layout, so that painting need not shape the text again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setPosition({0.0, 0.0});
    layout->endLayout();
    return {layout, line.horizontalAdvance(), line.height(), line.ascent()};
}

} // namespace

ArcTextLayout::ArcTextLayout(const QFont& glyphFont, const QString& text, double textScaling, double spacing,
                             double radius, QPaintDevice* device, ArcGlyphCache* cache)
{
    QFont font = glyphFont;
    // Spacing is added between pieces below; letter spacing left in the font would be counted a
    // second time in each width.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.0);
    if (textScaling != 1.0) {
        // pixelSize() is -1 for a font set in points, which is then scaled by its point size.
        if (font.pixelSize() > 0)
            font = fontWithPixelSize(font, font.pixelSize() * textScaling);
        else
            font.setPointSizeF(font.pointSizeF() * textScaling);
    }

    const std::vector<Piece> clusters = pieces(text);
    const auto n = qsizetype(clusters.size());
    // Empty text leaves m_origin unset, which paint() takes as nothing to draw.
    if (n == 0)
        return;

    std::vector<Measured> measured;
    measured.reserve(static_cast<size_t>(n));
    double total = 0.0;
    for (const Piece& piece : clusters) {
        const QString& cluster = piece.text;
        // The cache measures on its own device, so device has no effect here. It receives the font
        // after scaling, and each scaled size gets its own table.
        if (cache) {
            const ArcChar& glyph = cache->glyph(font, cluster);
            measured.push_back({glyph.glyph, glyph.width, glyph.height, glyph.baseline});
        } else {
            measured.push_back(measure(cluster, font, device));
        }
        total += measured.back().width;
    }
    m_arcLength = total + static_cast<double>(n - 1) * spacing;

    const double r = radius;
    // The radius must not be zero, as it divides every advance. With radius 100, widths 20 and 30
    // and no spacing, t starts at pi/2 + 0.25; the first piece sits at p = pi/2 + 0.15, tilted by
    // q = -0.15, and the second at p = pi/2 - 0.10, tilted by q = 0.10. A negative radius puts the
    // line at the bottom of the circle, still reading left to right.
    double t = m_arcLength / r / 2.0 + std::numbers::pi / 2.0;
    QRectF bounds;
    m_chars.reserve(measured.size());
    for (size_t i = 0; i < measured.size(); ++i) {
        const Measured& m = measured[i];
        const bool last = i + 1 == measured.size();
        // No spacing follows the last piece, matching the n - 1 gaps in m_arcLength.
        const double advance = last ? m.width : m.width + spacing;
        const double p = t - advance / r / 2.0;
        const QPointF anchor(r * std::cos(p), -r * std::sin(p));
        const double q = std::numbers::pi / 2.0 - p;
        // The box is relative to the middle of the piece's baseline, the point it turns about;
        // paint() must draw with the same offsets or the bounds no longer fit.
        const QRectF box(QPointF(-m.width / 2.0, -m.baseline), QPointF(m.width / 2.0, m.height - m.baseline));
        const QRectF rotated = rotatedBounds(box, q).translated(anchor);
        // The first box starts the bounds; merging it with the empty rectangle would pull in the
        // circle's centre at (0, 0).
        bounds = i == 0 ? rotated : QRectF(QPointF(std::min(bounds.left(), rotated.left()),
                                                   std::min(bounds.top(), rotated.top())),
                                           QPointF(std::max(bounds.right(), rotated.right()),
                                                   std::max(bounds.bottom(), rotated.bottom())));
        m_chars.push_back({m.layout, anchor, q, m.width, m.height, m.baseline, clusters[i].textPosition});
        t -= advance / r;
    }
    // Where the circle's centre lies once the bounds' top-left corner is moved to (0, 0).
    m_origin = QPointF(-bounds.left(), -bounds.top());
    m_size = QSizeF(bounds.width(), bounds.height());
}

void ArcTextLayout::paint(QPainter& painter, QPointF offset) const
{
    if (!m_origin)
        return;
    for (const ArcChar& c : m_chars) {
        painter.save();
        painter.translate(*m_origin + c.position + offset);
        painter.rotate(c.angle * 180.0 / std::numbers::pi);
        c.glyph->draw(&painter, QPointF(-c.width / 2.0, -c.baseline));
        painter.restore();
    }
}

// Turns the four corners about (0, 0) and takes their extremes. A box from (-10, -8) to (10, 2)
// turned by pi/2 becomes (-2, -10) to (8, 10).
QRectF ArcTextLayout::rotatedBounds(const QRectF& rect, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const QPointF& p : corners) {
        const double x = p.x() * c - p.y() * s;
        const double y = p.x() * s + p.y() * c;
        if (first) {
            minX = maxX = x;
            minY = maxY = y;
            first = false;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QStringList ArcTextLayout::graphemes(const QString& text)
{
    // ICU follows the current Unicode rules; Qt 6.4's own finder is a
    // version behind (it splits a letter from a following U+0903, for one).
    thread_local const std::unique_ptr<icu::BreakIterator> characters = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    QStringList out;
    // If ICU supplies no iterator, the whole text comes back as one cluster.
    if (text.isEmpty() || !characters)
        return text.isEmpty() ? out : QStringList{text};
    // This only aliases the text's buffer, so it is valid while text lives. The iterator outlasts
    // the call, which is why every call sets its text before reading boundaries.
    const icu::UnicodeString view(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    characters->setText(view);
    int32_t start = characters->first();
    // ICU counts boundaries in UTF-16 units, as QString does; a letter with a combining accent
    // gives one cluster of size 2.
    for (int32_t end = characters->next(); end != icu::BreakIterator::DONE; start = end, end = characters->next())
        out.push_back(text.mid(start, end - start));
    return out;
}

namespace {

enum class Direction { Left, Right, Neutral };

// The first strong character decides: "12 abc" is Left, while "123" is Neutral.
Direction directionOf(const QString& text)
{
    for (QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Direction::Left;
        case QChar::DirR:
        case QChar::DirAL:
            return Direction::Right;
        default:
            break;
        }
    }
    return Direction::Neutral;
}

} // namespace

// Left-to-right text is cut into graphemes, but a right-to-left word stays whole so that its
// letters can join and order themselves inside one QTextLayout. Each piece keeps its index in
// text, because visual order may differ from text order.
std::vector<ArcTextLayout::Piece> ArcTextLayout::pieces(const QString& text)
{
    std::vector<Piece> out;
    auto addGraphemes = [&out](const QString& word, qsizetype at) {
        for (const QString& cluster : graphemes(word)) {
            out.push_back({cluster, at});
            at += cluster.size();
        }
    };
    const Direction base = directionOf(text);
    // The whole text is searched, since a line that begins left to right may hold a right-to-left
    // word further on.
    if (base != Direction::Right && std::none_of(text.begin(), text.end(), [](QChar c) {
            return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
        })) {
        addGraphemes(text, 0);
        return out;
    }

    // Words and the gaps between them. A word without a strong direction
    // (digits, punctuation) goes with the word before it; a gap between
    // words of one direction goes with them, else with the line.
    struct Span {
        qsizetype at;
        qsizetype length;
        bool gap;
        Direction direction;
    };
    const Direction line = base == Direction::Neutral ? Direction::Left : base;
    std::vector<Span> spans;
    Direction current = line;
    for (qsizetype i = 0; i < text.size();) {
        const bool gap = text[i].isSpace();
        qsizetype end = i;
        while (end < text.size() && text[end].isSpace() == gap)
            ++end;
        if (!gap) {
            const Direction own = directionOf(text.mid(i, end - i));
            if (own != Direction::Neutral)
                current = own;
        }
        spans.push_back({i, end - i, gap, gap ? line : current});
        i = end;
    }
    // Gaps and words alternate, so both neighbours of an inner gap are words. A gap at either end
    // of the text keeps the line's direction.
    for (size_t i = 1; i + 1 < spans.size(); ++i) {
        if (spans[i].gap && spans[i - 1].direction == spans[i + 1].direction)
            spans[i].direction = spans[i - 1].direction;
    }
    // Runs of one direction; a line that begins right to left shows its runs from the right.
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < spans.size();) {
        size_t end = i;
        while (end < spans.size() && spans[end].direction == spans[i].direction)
            ++end;
        runs.emplace_back(i, end);
        i = end;
    }
    // With capitals for right-to-left words, "ALEF one two BET" has the runs "ALEF ", "one two"
    // and " BET"; reversed, they read BET, one, two, ALEF from the left.
    if (base == Direction::Right)
        std::reverse(runs.begin(), runs.end());
    for (const auto& [first, end] : runs) {
        if (spans[first].direction != Direction::Right) {
            for (size_t i = first; i < end; ++i)
                addGraphemes(text.mid(spans[i].at, spans[i].length), spans[i].at);
            continue;
        }
        // Words of a right-to-left run are emitted last to first, so "one ALEF BET two" comes out
        // as one, BET, ALEF, two. The test compares i before lowering it, which lets the unsigned
        // index stop at 0.
        for (size_t i = end; i-- > first;) {
            const Span& span = spans[i];
            if (span.gap)
                addGraphemes(text.mid(span.at, span.length), span.at);
            else
                out.push_back({text.mid(span.at, span.length), span.at});
        }
    }
    return out;
}

QFont ArcTextLayout::fontWithPixelSize(QFont font, double pixelSize)
{
    const double rounded = std::round(pixelSize);
    // The tolerance absorbs rounding in the scaled size, and sizes below 1 go the other way
    // because setPixelSize() rejects zero.
    if (std::abs(rounded - pixelSize) < 1e-9 && rounded >= 1.0) {
        font.setPixelSize(static_cast<int>(rounded));
    } else {
        // QFont has no fractional pixel size; a point size at the font's own
        // resolution gives the same pixels.
        const double dpi = QFontMetricsF(font).fontDpi();
        // A point is 1/72 inch: 12.5 pixels at 96 dpi become 9.375 points.
        font.setPointSizeF(pixelSize * 72.0 / dpi);
    }
    return font;
}
