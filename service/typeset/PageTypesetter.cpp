#include "PageTypesetter.h"

#include "BlockStructure.h"
#include "LineBreaker.h"
#include "ListNumber.h"
#include "PdfImage.h"
#include "ReadingFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor kInk(0x1D, 0x1B, 0x20);

double headingScale(int level)
{
    switch (level) {
    case 1:
        return 1.6;
    case 2:
        return 1.35;
    case 3:
        return 1.17;
    default:
        return 1.0;
    }
}

/// A right-to-left word as it is seen, from the left: extractors take a
/// word's text to run as its glyphs stand and turn right-to-left text back
/// to the order it is read in.
QString seenOrder(const QString& word)
{
    QList<uint> characters = word.toUcs4();
    std::reverse(characters.begin(), characters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

bool hasRightToLeft(const QString& text)
{
    for (const uint c : text.toUcs4()) {
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

PageTypesetter::PageTypesetter(const ArcSettings& settings, Shape shape, QPaintDevice* device)
    : m_settings(settings), m_shape(shape), m_device(device), m_cache(device),
      m_budget(kPageWidth * settings.pageWidth / 100.0)
{
}

PageTypesetter::Style PageTypesetter::styleFor(const TextBlock& block) const
{
    const double bodyPitch = m_settings.lineSpacing * m_settings.fontSize;
    if (block.role == TextBlock::Role::Code) {
        // A monospaced face sets wider than a text face at the same size.
        const QFont font = ReadingFonts::monospace(0.9 * m_settings.fontSize);
        return {font, bodyPitch, 0.0, 0.55 * bodyPitch, QFontMetricsF(font, m_device).ascent()};
    }
    const bool heading = block.role == TextBlock::Role::Heading;
    const double size = m_settings.fontSize * (heading ? headingScale(block.level) : 1.0);
    const QFont font = ReadingFonts::font(m_settings.font, size, heading);
    const double pitch = m_settings.lineSpacing * size;
    const double ascent = QFontMetricsF(font, m_device).ascent();
    if (heading)
        return {font, pitch, 0.9 * bodyPitch, 0.25 * bodyPitch, ascent};
    if (block.role == TextBlock::Role::ListItem)
        return {font, pitch, 0.0, 0.3 * bodyPitch, ascent};
    return {font, pitch, 0.0, 0.55 * bodyPitch, ascent};
}

PageTypesetter::BlockLines PageTypesetter::linesOf(const TextBlock& block, const Style& style)
{
    BlockLines out;
    switch (block.role) {
    case TextBlock::Role::Heading:
    case TextBlock::Role::Paragraph:
    case TextBlock::Role::Table:
    case TextBlock::Role::Picture:
        out.lines = LineBreaker(m_cache, style.font, m_budget).lines(block.text);
        out.starts.assign(size_t(out.lines.size()), Start());
        break;
    case TextBlock::Role::Code: {
        // Lines as they stand, left-aligned, tabs as the spaces they line up to.
        QString text;
        int column = 0;
        for (QChar c : block.text) {
            if (c == QLatin1Char('\t')) {
                const int spaces = 4 - column % 4;
                text += QString(spaces, QLatin1Char(' '));
                column += spaces;
            } else {
                text += c;
                column = c == QLatin1Char('\n') ? 0 : column + 1;
            }
        }
        out.lines = LineBreaker(m_cache, style.font, m_budget).verbatim(text);
        out.starts.assign(size_t(out.lines.size()), Start(0.0));
        break;
    }
    case TextBlock::Role::ListItem: {
        // Each level of a list stands further in; the lines after the first
        // hang under the text, clear of the bullet or number.
        const double indent = 1.5 * m_settings.fontSize * double(std::max(0, block.level - 1));
        LineBreaker breaker(m_cache, style.font, std::max(m_budget / 3.0, m_budget - indent));
        const qsizetype marker = ListNumber::markerLength(block.text);
        const QString markerText = marker > 0 ? block.text.left(marker).trimmed() + QLatin1Char(' ') : QString();
        const double hang = breaker.width(marker > 0 ? markerText : QStringLiteral("\u2022 "));
        LineBreaker body(m_cache, style.font, std::max(m_budget / 3.0, m_budget - indent - hang));
        out.lines = body.lines(block.text.mid(marker));
        for (qsizetype i = 0; i < out.lines.size(); ++i) {
            const bool first = i == 0 && marker > 0;
            if (first)
                out.lines[i].prepend(markerText);
            out.starts.push_back(Start(first ? indent : indent + hang));
        }
        break;
    }
    }
    return out;
}

std::vector<PageTypesetter::TableRow> PageTypesetter::rowsOf(const TextBlock& block, const Style& style)
{
    const QList<QStringList> rows = block.rows();
    qsizetype columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    if (columns == 0)
        return {};
    LineBreaker measure(m_cache, style.font, m_budget);
    const double gap = 1.2 * m_settings.fontSize;
    const double room = m_budget - gap * double(columns - 1);
    std::vector<TableRow> out;
    if (room / double(columns) < 4.0 * m_settings.fontSize) {
        // Too many columns to stand side by side: each row runs on as one
        // text, its cells apart by bars.
        for (const QStringList& row : rows) {
            QStringList cells = row;
            cells.removeAll(QString());
            out.push_back({{measure.lines(cells.join(QStringLiteral(" | ")))}, {0.0}});
        }
        return out;
    }
    // Each column as wide as its widest cell on one line; when they do not
    // all fit, the narrow ones keep their width and the rest share what is left.
    std::vector<double> widths(size_t(columns), 1.0);
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], measure.width(row[c]));
    }
    std::vector<size_t> order(widths.size());
    for (size_t c = 0; c < order.size(); ++c)
        order[c] = c;
    std::sort(order.begin(), order.end(), [&widths](size_t a, size_t b) { return widths[a] < widths[b]; });
    double left = room;
    for (size_t i = 0; i < order.size(); ++i) {
        const double share = left / double(order.size() - i);
        widths[order[i]] = std::min(widths[order[i]], share);
        left -= widths[order[i]];
    }
    std::vector<double> starts;
    double start = 0.0;
    for (const double width : widths) {
        starts.push_back(start);
        start += width + gap;
    }
    for (const QStringList& row : rows) {
        TableRow laidOut{{}, starts};
        for (qsizetype c = 0; c < columns; ++c) {
            const QString cell = c < row.size() ? row[c] : QString();
            laidOut.cells.push_back(cell.isEmpty() ? QStringList()
                                                   : LineBreaker(m_cache, style.font, widths[size_t(c)]).lines(cell));
        }
        out.push_back(std::move(laidOut));
    }
    return out;
}

int PageTypesetter::typeset(const TextBlocks& blocks, QPainter& painter, const std::function<bool(int)>& startPage)
{
    return layOut(
        blocks, startPage,
        [this, &painter](const TextBlock&, const PreparedLine& line, double baseline) { draw(painter, line, baseline); },
        [&painter](const TextBlock& picture, const QRectF& box) {
            painter.drawImage(box, PdfImage::decoded(picture.picture));
        });
}

int PageTypesetter::typeset(const TextBlocks& blocks, PdfTextWriter& writer, const std::function<bool(int)>& startPage)
{
    Q_ASSERT(m_shape == Shape::Arced);
    writer.setInk(kInk);
    BlockStructure structure(writer);
    const TextBlock* current = nullptr;
    qsizetype cursor = 0;
    auto enter = [&](const TextBlock& block, double top) {
        current = &block;
        cursor = 0;
        structure.enter(block, top);
    };
    const int pages = layOut(
        blocks, startPage,
        [&](const TextBlock& block, const PreparedLine& line, double baseline) {
            if (&block != current)
                enter(block, baseline - styleFor(block).ascent);
            if (line.row >= 0)
                structure.cell(line.row, line.column, line.columns);
            // Where the line stands in the block's text, for its links.
            qsizetype offset = -1;
            if (!block.links.empty()) {
                offset = block.text.indexOf(line.text, cursor);
                if (offset >= 0)
                    cursor = offset + line.text.size();
            }
            if (line.arc)
                writeArced(writer, block, line, baseline, offset);
        },
        [&](const TextBlock& picture, const QRectF& box) {
            enter(picture, box.top());
            if (const auto image = PdfImage::fromEncoded(picture.picture))
                writer.drawPicture(*image, box);
        });
    structure.close();
    return pages;
}

int PageTypesetter::layOut(const TextBlocks& blocks, const std::function<bool(int)>& startPage,
                           const LineDrawer& drawLine, const PictureDrawer& drawPicture)
{
    const double bottomLimit = kPageHeight - kMarginBottom;
    // The droop of a full line at its ends: a heading needs room for itself
    // and a first full line of what follows.
    const double fullDroop = m_shape == Shape::Arced
        ? m_settings.arcRadius * (1.0 - std::cos(std::min(m_budget / m_settings.arcRadius / 2.0, std::numbers::pi / 2)))
        : 0.0;
    const double bodyPitch = m_settings.lineSpacing * m_settings.fontSize;

    int page = 0;
    double y = kMarginTop;
    bool pageUsed = false;
    auto turnPage = [&]() -> bool {
        if (!startPage(page + 1))
            return false;
        ++page;
        y = kMarginTop;
        pageUsed = false;
        return true;
    };

    for (const TextBlock& block : blocks) {
        const Style style = styleFor(block);
        if (block.role == TextBlock::Role::Table) {
            if (pageUsed)
                y += style.gapBefore;
            const double rowGap = 0.35 * bodyPitch;
            const std::vector<TableRow> rows = rowsOf(block, style);
            for (size_t r = 0; r < rows.size(); ++r) {
                const TableRow& row = rows[r];
                qsizetype height = 0;
                for (const QStringList& cell : row.cells)
                    height = std::max(height, cell.size());
                if (height == 0)
                    continue;
                std::vector<std::vector<PreparedLine>> cells(row.cells.size());
                std::vector<double> below(size_t(height), 0.0);
                for (size_t c = 0; c < row.cells.size(); ++c) {
                    for (qsizetype k = 0; k < row.cells[c].size(); ++k) {
                        PreparedLine line = prepare(row.cells[c][k], style, Start(row.starts[c]));
                        line.row = int(r);
                        line.column = int(c);
                        line.columns = int(row.cells.size());
                        line.columnEnd = c + 1 < row.starts.size() ? row.starts[c + 1] : m_budget;
                        below[size_t(k)] = std::max(below[size_t(k)], line.below);
                        cells[c].push_back(std::move(line));
                    }
                }
                // A row stays on one page, unless it is taller than a page.
                double reach = 0.0;
                for (qsizetype k = 0; k < height; ++k)
                    reach = std::max(reach, double(k) * style.pitch + style.ascent + below[size_t(k)]);
                if (pageUsed && y + reach > bottomLimit && !turnPage())
                    return page + 1;
                for (qsizetype first = 0; first < height;) {
                    qsizetype end = first;
                    while (end < height
                           && ((end == first && !pageUsed)
                               || y + double(end - first) * style.pitch + style.ascent + below[size_t(end)] <= bottomLimit))
                        ++end;
                    // Cell by cell, so that each cell's text reads on in order.
                    for (const std::vector<PreparedLine>& cell : cells) {
                        for (qsizetype k = first; k < std::min(end, qsizetype(cell.size())); ++k)
                            drawLine(block, cell[size_t(k)], y + double(k - first) * style.pitch + style.ascent);
                    }
                    if (end > first)
                        pageUsed = true;
                    y += double(end - first) * style.pitch;
                    first = end;
                    if (first < height && !turnPage())
                        return page + 1;
                }
                y += rowGap;
            }
            y += style.gapAfter - rowGap;
            continue;
        }
        if (block.role == TextBlock::Role::Picture) {
            if (const QSize pixels = PdfImage::sizeOf(block.picture); !pixels.isEmpty()) {
                const double scale = std::min({72.0 / std::max(1.0, block.pixelsPerInch), m_budget / pixels.width(),
                                               (bottomLimit - kMarginTop) / pixels.height()});
                const QSizeF size(pixels.width() * scale, pixels.height() * scale);
                if (pageUsed) {
                    // Clear of the ends of the arc above, where they droop over the picture's corners.
                    const double r = m_settings.arcRadius;
                    const double half = std::min(size.width() / 2.0, r);
                    y += 0.3 * bodyPitch + (m_shape == Shape::Arced ? r - std::sqrt(r * r - half * half) : 0.0);
                }
                if (pageUsed && y + size.height() > bottomLimit && !turnPage())
                    return page + 1;
                drawPicture(block, QRectF(QPointF((kPageWidth - size.width()) / 2.0, y), size));
                pageUsed = true;
                y += size.height() + 0.4 * bodyPitch;
                if (block.textInPicture)
                    continue;
            }
            if (block.text.isEmpty())
                continue;
        }
        const BlockLines blockLines = linesOf(block, style);
        const QStringList& lines = blockLines.lines;
        if (lines.isEmpty())
            continue;
        if (pageUsed)
            y += style.gapBefore;
        if (block.role == TextBlock::Role::Heading && pageUsed) {
            const double needed = double(lines.size()) * style.pitch + 2.0 * bodyPitch + fullDroop;
            if (y + needed > bottomLimit && !turnPage())
                return page + 1;
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const PreparedLine prepared = prepare(lines[i], style, blockLines.starts[size_t(i)]);
            if (pageUsed && y + style.ascent + prepared.below > bottomLimit && !turnPage())
                return page + 1;
            drawLine(block, prepared, y + style.ascent);
            pageUsed = true;
            y += style.pitch;
        }
        y += style.gapAfter;
    }
    return page + 1;
}

PageTypesetter::PreparedLine PageTypesetter::prepare(const QString& line, const Style& style, Start start)
{
    PreparedLine prepared;
    prepared.text = line;
    if (m_shape == Shape::Arced) {
        const double r = m_settings.arcRadius;
        const ArcTextLayout& arc = prepared.arc.emplace(style.font, line, 1.0, 0.0, r, m_device, &m_cache);
        if (!arc.origin())
            return prepared;
        if (!start) {
            // From the top of the circle (the line's baseline) to the bottom of its bounds.
            prepared.below = arc.size().height() - arc.origin()->y() + r;
            return prepared;
        }
        // The layout is centred on the top; turning it about the centre
        // moves its left end to where the line starts.
        prepared.turn = (*start + arc.arcLength() / 2.0 - m_budget / 2.0) / r;
        const QTransform turn = QTransform().rotateRadians(prepared.turn);
        double bottom = -r;
        for (const ArcChar& c : arc.chars()) {
            const QRectF box(QPointF(-c.width / 2.0, -c.baseline), QPointF(c.width / 2.0, c.height - c.baseline));
            const QRectF placed = ArcTextLayout::rotatedBounds(box, c.angle + prepared.turn).translated(turn.map(c.position));
            bottom = std::max(bottom, placed.bottom());
        }
        prepared.below = bottom + r;
        return prepared;
    }
    // A straight page is set flush left.
    prepared.start = start.value_or(0.0);
    prepared.straight = std::make_shared<QTextLayout>(line, style.font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    prepared.straight->setTextOption(option);
    prepared.straight->beginLayout();
    const QTextLine textLine = prepared.straight->createLine();
    prepared.straight->endLayout();
    prepared.below = textLine.descent();
    return prepared;
}

void PageTypesetter::draw(QPainter& painter, const PreparedLine& line, double baseline)
{
    painter.setPen(kInk);
    if (line.arc) {
        drawArced(painter, line, baseline);
        return;
    }
    const QTextLine textLine = line.straight->lineAt(0);
    line.straight->draw(&painter, QPointF((kPageWidth - m_budget) / 2.0 + line.start, baseline - textLine.ascent()));
}

void PageTypesetter::drawArced(QPainter& painter, const PreparedLine& line, double baseline)
{
    const QTransform base = painter.transform();
    const QPointF centre(kPageWidth / 2.0, baseline + m_settings.arcRadius);
    const QTransform turn = QTransform().rotateRadians(line.turn);
    for (const ArcChar& c : line.arc->chars()) {
        const QList<QGlyphRun>& runs = runsOf(c.glyph.get());
        if (runs.isEmpty())
            continue;
        QTransform t = base;
        const QPointF at = turn.map(c.position);
        t.translate(centre.x() + at.x(), centre.y() + at.y());
        t.rotateRadians(c.angle + line.turn);
        painter.setTransform(t);
        // The glyph's line box has its top-left at (-w/2, -baseline) about the anchor.
        for (const QGlyphRun& run : runs)
            painter.drawGlyphRun(QPointF(-c.width / 2.0, -c.baseline), run);
    }
    painter.setTransform(base);
}

void PageTypesetter::writeArced(PdfTextWriter& writer, const TextBlock& block, const PreparedLine& line,
                                double baseline, qsizetype offset)
{
    const QPointF centre(kPageWidth / 2.0, baseline + m_settings.arcRadius);
    const QTransform turn = QTransform().rotateRadians(line.turn);
    const double r = m_settings.arcRadius;
    auto place = [&](const ArcChar& c) {
        // As drawArced: the anchor stands on the circle, the line box's
        // top-left at (-w/2, -baseline) about it, all turned about the centre.
        writer.draw(clusterOf(writer, c.glyph.get()),
                    {centre, c.angle + line.turn, QPointF(-c.width / 2.0, -c.baseline - r), c.width / r / 2.0});
    };
    const std::vector<ArcChar>& chars = line.arc->chars();
    auto blank = [this](const ArcChar& c) { return runsOf(c.glyph.get()).isEmpty(); };
    // On a steep stretch of arc each glyph stands on a baseline of its own,
    // and an extractor takes the drop after a wide glyph for the end of a
    // word ("m ake") and the droop of a long line for a new one: the line's
    // text is given to it whole, as it is read. Extractors turn the
    // right-to-left runs of a line's text around, as if it were given as
    // seen: a line with right-to-left words gives each word as seen instead,
    // in the order it is read.
    if (!hasRightToLeft(line.text)) {
        double left = kPageWidth;
        double right = 0.0;
        for (const ArcChar& c : chars) {
            const double x = centre.x() + turn.map(c.position).x();
            left = std::min(left, x - c.width / 2.0);
            right = std::max(right, x + c.width / 2.0);
        }
        // Level with the line's highest point: the top of its circle, or the end nearer to it.
        double top = centre.y()
            - m_settings.arcRadius * std::cos(std::clamp(0.0, (left - centre.x()) / m_settings.arcRadius,
                                                         (right - centre.x()) / m_settings.arcRadius));
        double end = right - m_settings.fontSize / 2.0;
        if (line.row >= 0) {
            // The lines of a table's row stand level with each other, each
            // reaching to where the next column begins, so that extractors
            // read the row as one line, its cells in order.
            top = baseline;
            end = std::max(end, (kPageWidth - m_budget) / 2.0 + line.columnEnd - m_settings.fontSize);
        }
        writer.beginLine(line.text, QLineF(left, top, std::max(left, end), top));
        for (size_t i = 0; i < chars.size(); ++i) {
            if (!blank(chars[i]))
                place(chars[i]);
            else if (i > 0 && !blank(chars[i - 1]))
                writer.space();
        }
        writer.endLine();
    } else {
        struct Word {
            size_t first;
            size_t end;
        };
        std::vector<Word> words;
        for (size_t i = 0; i < chars.size();) {
            if (blank(chars[i])) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < chars.size() && !blank(chars[end]))
                ++end;
            words.push_back({i, end});
            i = end;
        }
        std::stable_sort(words.begin(), words.end(), [&chars](const Word& a, const Word& b) {
            return chars[a.first].textPosition < chars[b.first].textPosition;
        });
        writer.beginLine(QString());
        for (const Word& word : words) {
            QString text;
            for (size_t i = word.first; i < word.end; ++i)
                text += chars[i].glyph->text();
            writer.beginWord(text.isRightToLeft() ? seenOrder(text) : text);
            for (size_t i = word.first; i < word.end; ++i)
                place(chars[i]);
            writer.space();
            writer.endWord();
        }
        writer.endLine();
    }
    if (offset < 0)
        return;
    // A link covers its characters as they stand on the arc, spaces too.
    for (const TextBlock::Link& link : block.links) {
        std::vector<QPolygonF> quads;
        for (const ArcChar& c : line.arc->chars()) {
            const qsizetype at = offset + c.textPosition;
            if (at < link.start || at >= link.start + link.length)
                continue;
            QTransform t;
            const QPointF anchor = turn.map(c.position);
            t.translate(centre.x() + anchor.x(), centre.y() + anchor.y());
            t.rotateRadians(c.angle + line.turn);
            const QRectF box(QPointF(-c.width / 2.0, -c.baseline), QPointF(c.width / 2.0, c.height - c.baseline));
            quads.push_back(t.map(QPolygonF(box).mid(0, 4)));
        }
        writer.link(link.target, quads);
    }
}

const PdfTextWriter::Cluster& PageTypesetter::clusterOf(PdfTextWriter& writer, const QTextLayout* glyph)
{
    auto it = m_clusters.find(glyph);
    if (it == m_clusters.end())
        it = m_clusters.insert(glyph, writer.cluster(runsOf(glyph), glyph ? glyph->text() : QString()));
    return *it;
}

const QList<QGlyphRun>& PageTypesetter::runsOf(const QTextLayout* glyph)
{
    auto it = m_runs.find(glyph);
    if (it == m_runs.end()) {
        // A space leaves only its gap on the arc; drawing it would cost a
        // text object of its own and add nothing a reader or extractor needs.
        const bool blank = !glyph || glyph->text().trimmed().isEmpty();
        it = m_runs.insert(glyph, blank ? QList<QGlyphRun>{} : glyph->glyphRuns());
    }
    return *it;
}
