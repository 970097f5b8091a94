/*
 * Lays blocks out as lines on pages, straight or bent along an arc, and draws them through a
 * QPainter or a PdfTextWriter. Both typeset overloads hand layOut a function that draws one line,
 * so page breaks are decided in one place. For each block layOut takes a style, has the text
 * broken to the width budget, prepares each line to learn how far it reaches below its baseline,
 * turns the page if needed and then draws. Glyph runs and PDF clusters are remembered by the
 * address of their glyph layout, so those layouts must live as long as the typesetter's caches.
 */
#include "PageTypesetter.h"

#include "LineBreaker.h"
#include "ReadingFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <numbers>

namespace {

const QColor kInk(0x1D, 0x1B, 0x20);

// Sizes multiply the body size: at 12, level 1 gives 19.2. Deeper levels stay at body size and
// differ by the heading font alone.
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

} // namespace

PageTypesetter::PageTypesetter(const ArcSettings& settings, Shape shape, QPaintDevice* device)
    : m_settings(settings), m_shape(shape), m_device(device), m_cache(device),
      m_budget(kPageWidth * settings.pageWidth / 100.0)
{
}

PageTypesetter::Style PageTypesetter::styleFor(const TextBlock& block) const
{
    const bool heading = block.role == TextBlock::Role::Heading;
    const double size = m_settings.fontSize * (heading ? headingScale(block.level) : 1.0);
    const QFont font = ReadingFonts::font(m_settings.font, size, heading);
    // Pitch follows the block's own size, while the gaps follow the body's, so they are alike for
    // all heading levels. Size 12 with spacing 1.5 gives a level 1 heading a pitch of 28.8, 16.2
    // before it and 4.5 after; a paragraph has 18, 0 and 9.9.
    const double pitch = m_settings.lineSpacing * size;
    const double bodyPitch = m_settings.lineSpacing * m_settings.fontSize;
    const double ascent = QFontMetricsF(font, m_device).ascent();
    if (heading)
        return {font, pitch, 0.9 * bodyPitch, 0.25 * bodyPitch, ascent};
    return {font, pitch, 0.0, 0.55 * bodyPitch, ascent};
}

int PageTypesetter::typeset(const TextBlocks& blocks, QPainter& painter, const std::function<bool(int)>& startPage)
{
    return layOut(blocks, startPage, [this, &painter](const PreparedLine& line, double baseline) {
        draw(painter, line, baseline);
    });
}

int PageTypesetter::typeset(const TextBlocks& blocks, PdfTextWriter& writer, const std::function<bool(int)>& startPage)
{
    // This route writes arcs alone; a straight line would leave nothing on the page.
    Q_ASSERT(m_shape == Shape::Arced);
    writer.setInk(kInk);
    return layOut(blocks, startPage, [this, &writer](const PreparedLine& line, double baseline) {
        if (line.arc)
            writeArced(writer, *line.arc, baseline);
    });
}

// Returns the number of pages, at least 1 even without blocks. The droop is radius * (1 - cos(half
// the line's angle)): a budget of 400 on a radius of 1000 gives a half angle of 0.2 and a droop of
// about 19.9. The angle is capped at a quarter turn, so the droop never exceeds the radius.
int PageTypesetter::layOut(const TextBlocks& blocks, const std::function<bool(int)>& startPage,
                           const LineDrawer& drawLine)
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
    // startPage gets the zero-based index of the page to open; the first page is never announced,
    // so the caller must have it ready. On a refusal nothing changes here, and layOut returns the
    // count of pages so far.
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
        const QStringList lines = LineBreaker(m_cache, style.font, m_budget).lines(block.text);
        if (lines.isEmpty())
            continue;
        if (pageUsed)
            y += style.gapBefore;
        // A heading already at the top of a page stays there, as turning again would only leave an
        // empty page.
        if (block.role == TextBlock::Role::Heading && pageUsed) {
            const double needed = double(lines.size()) * style.pitch + 2.0 * bodyPitch + fullDroop;
            if (y + needed > bottomLimit && !turnPage())
                return page + 1;
        }
        for (const QString& line : lines) {
            const PreparedLine prepared = prepare(line, style);
            // An unused page takes the line however tall it is; without that condition, a line too
            // tall for a page would leave a blank page before it.
            if (pageUsed && y + style.ascent + prepared.below > bottomLimit && !turnPage())
                return page + 1;
            drawLine(prepared, y + style.ascent);
            pageUsed = true;
            // The reach below the baseline counts against the foot of the page, not towards the
            // distance between lines.
            y += style.pitch;
        }
        y += style.gapAfter;
    }
    return page + 1;
}

PageTypesetter::PreparedLine PageTypesetter::prepare(const QString& line, const Style& style)
{
    PreparedLine prepared;
    if (m_shape == Shape::Arced) {
        const ArcTextLayout& arc = prepared.arc.emplace(style.font, line, 1.0, 0.0, m_settings.arcRadius, m_device,
                                                         &m_cache);
        // From the top of the circle (the line's baseline) to the bottom of its bounds.
        if (arc.origin())
            prepared.below = arc.size().height() - arc.origin()->y() + m_settings.arcRadius;
        return prepared;
    }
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
        drawArced(painter, *line.arc, baseline);
        return;
    }
    const QTextLine textLine = line.straight->lineAt(0);
    // QTextLayout draws from its top-left corner, hence the ascent taken off the baseline. Lines
    // start at the left edge of a centred column: a page 600 wide with a budget of 400 starts them
    // at 100.
    line.straight->draw(&painter, QPointF((kPageWidth - m_budget) / 2.0, baseline - textLine.ascent()));
}

void PageTypesetter::drawArced(QPainter& painter, const ArcTextLayout& layout, double baseline)
{
    const QTransform base = painter.transform();
    // The centre lies one radius below the baseline, so the top of the arc touches it.
    const QPointF centre(kPageWidth / 2.0, baseline + m_settings.arcRadius);
    for (const ArcChar& c : layout.chars()) {
        const QList<QGlyphRun>& runs = runsOf(c.glyph.get());
        if (runs.isEmpty())
            continue;
        // Starting from base each time keeps one glyph's turn from adding to the next. The move
        // comes before the turn, so that the glyph turns about its own anchor and not about the
        // page's corner.
        QTransform t = base;
        t.translate(centre.x() + c.position.x(), centre.y() + c.position.y());
        t.rotateRadians(c.angle);
        painter.setTransform(t);
        // The glyph's line box has its top-left at (-w/2, -baseline) about the anchor.
        for (const QGlyphRun& run : runs)
            painter.drawGlyphRun(QPointF(-c.width / 2.0, -c.baseline), run);
    }
    painter.setTransform(base);
}

void PageTypesetter::writeArced(PdfTextWriter& writer, const ArcTextLayout& layout, double baseline)
{
    const QPointF centre(kPageWidth / 2.0, baseline + m_settings.arcRadius);
    for (const ArcChar& c : layout.chars()) {
        const PdfTextWriter::Cluster& cluster = clusterOf(writer, c.glyph.get());
        if (cluster.runs.empty())
            continue;
        // As drawArced: about the anchor, turned, the line box's top-left at (-w/2, -baseline).
        QTransform t;
        t.translate(centre.x() + c.position.x(), centre.y() + c.position.y());
        t.rotateRadians(c.angle);
        t.translate(-c.width / 2.0, -c.baseline);
        writer.draw(cluster, t);
    }
}

// Builds a glyph's cluster on first use and repeats it afterwards. The key does not include the
// writer, so a typesetter should stay with one writer.
const PdfTextWriter::Cluster& PageTypesetter::clusterOf(PdfTextWriter& writer, const QTextLayout* glyph)
{
    auto it = m_clusters.find(glyph);
    if (it == m_clusters.end())
        it = m_clusters.insert(glyph, writer.cluster(runsOf(glyph), glyph ? glyph->text() : QString()));
    return *it;
}

// Use the returned reference before asking for another glyph, as that may insert into the same
// cache. Spaces and a null glyph are remembered as an empty list, which both arc routes skip.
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
