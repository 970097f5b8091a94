#include "ArcedDocument.h"

#include "PageGlyphs.h"

#include <QDebug>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

Q_LOGGING_CATEGORY(lcReading, "larkmoor.app.reading", QtWarningMsg)

namespace {
constexpr double kPointsPerInch = 72.0;

/// Turns each word with the line it stands on: the slope between its
/// neighbours' centres follows the arc, whatever box each word has.
void turnWithTheirLine(std::vector<PageWord>& words, size_t first, size_t end)
{
    if (end - first < 2)
        return;
    for (size_t i = first; i < end; ++i) {
        const QPointF before = words[i == first ? i : i - 1].start();
        const QPointF after = words[i + 1 == end ? i : i + 1].start();
        const QPointF run = after - before;
        if (run.x() > 0)
            words[i].angle = std::atan2(run.y(), run.x());
    }
}
} // namespace

ArcedDocument::~ArcedDocument() = default;

std::shared_ptr<ArcedDocument> ArcedDocument::open(const QString& path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) {
        qCWarning(lcReading) << "cannot read the arced PDF" << path;
        return {};
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::shared_ptr<ArcedDocument> arced(new ArcedDocument);
    for (int i = 0; i < document->numPages(); ++i) {
        // A broken page tree can count pages it cannot give.
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            break;
        arced->m_pageSizes.push_back(page->pageSizeF());
    }
    if (arced->m_pageSizes.empty()) {
        qCWarning(lcReading) << "the arced PDF has no pages" << path;
        return {};
    }
    arced->m_document = std::move(document);
    return arced;
}

QSizeF ArcedDocument::pageSize(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    return m_pageSizes[size_t(page)];
}

QImage ArcedDocument::render(int page, int widthPx) const
{
    const QSizeF size = pageSize(page);
    if (size.isEmpty() || widthPx <= 0)
        return {};
    std::lock_guard guard(m_lock);
    const std::unique_ptr<Poppler::Page> p = m_document->page(page);
    if (!p)
        return {};
    const double dpi = widthPx * kPointsPerInch / size.width();
    return p->renderToImage(dpi, dpi);
}

std::vector<PageWord> ArcedDocument::words(int page) const
{
    std::vector<PageWord> found;
    if (page < 0 || page >= pageCount())
        return found;
    std::vector<std::unique_ptr<Poppler::TextBox>> boxes;
    std::vector<PageGlyphs::Glyph> glyphs;
    bool wholeLines = false;
    {
        std::lock_guard guard(m_lock);
        const std::unique_ptr<Poppler::Page> p = m_document->page(page);
        if (!p)
            return found;
        boxes = p->textList();
        wholeLines = std::any_of(boxes.begin(), boxes.end(), [](const auto& box) {
            return box->text().trimmed().contains(u' ');
        });
        if (wholeLines) {
            m_document->setRenderBackend(Poppler::Document::QPainterBackend);
            glyphs = PageGlyphs::of(*p);
            m_document->setRenderBackend(Poppler::Document::SplashBackend);
        }
    }
    if (wholeLines)
        return onTheirGlyphs(boxes, glyphs);
    for (const std::unique_ptr<Poppler::TextBox>& box : boxes) {
        const QString text = box->text().trimmed();
        if (!text.isEmpty())
            found.push_back({text, box->boundingBox(), 0.0, 0});
    }
    return inReadingOrder(std::move(found), pageSize(page).width());
}

namespace {

/// The height of a word's letters. An extractor that spreads a whole line's
/// text over the line's box gives each word the height of the whole arc, so
/// the letters' width caps it: letters are about half as wide as they are high.
double letterHeight(const PageWord& word)
{
    const double perLetter = word.box.width() / std::max<qsizetype>(1, word.text.size());
    return std::max(1.0, std::min(word.box.height(), 2.4 * perLetter));
}

/// Where a word stands on its line: at its first letter's height, where an
/// extractor puts a turned word's box; at the top of a box spread over a
/// whole arced line, whose top is the line's crest.
QPointF anchorOf(const PageWord& word)
{
    const double letters = letterHeight(word);
    if (word.box.height() > 1.5 * letters)
        return {word.box.left(), word.box.top() + letters / 2};
    return word.start();
}

/// How far below its crest a point of an arc of radius r lies, d from its middle.
double sag(double r, double d)
{
    d = std::min(std::abs(d), r);
    return r - std::sqrt(r * r - d * d);
}

/// The arc every line of the page is bent along: the page's lines share one radius and one middle.
struct PageArc {
    double middle = 0.0;
    double radius = 0.0; // 0: straight lines

    [[nodiscard]] double crestOf(const QPointF& at) const
    {
        return radius > 0 ? at.y() - sag(radius, at.x() - middle) : at.y();
    }
};

/// Fits the arc to pairs of words where one may follow the other (it starts
/// just after the first ends, not far above or below), whose rise between
/// them is the arc's rise. The lines are centred on the page, so only the
/// radius is sought: the one under which most pairs rise as the arc does.
PageArc fitArc(const std::vector<PageWord>& words, double middle)
{
    struct Pair {
        QPointF from;
        QPointF to;
        double height;
    };
    std::vector<Pair> pairs;
    std::vector<size_t> byLeft(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(),
              [&](size_t x, size_t y) { return words[x].box.left() < words[y].box.left(); });
    for (const PageWord& word : words) {
        const QRectF& from = word.box;
        const double h = letterHeight(word);
        auto candidate = std::lower_bound(byLeft.begin(), byLeft.end(), from.right() - 0.3 * h,
                                          [&](size_t i, double left) { return words[i].box.left() < left; });
        for (; candidate != byLeft.end() && words[*candidate].box.left() <= from.right() + 1.0 * h; ++candidate) {
            if (std::abs(words[*candidate].box.center().y() - from.center().y()) < 1.6 * h)
                pairs.push_back({anchorOf(word), anchorOf(words[*candidate]), h});
        }
    }
    PageArc arc;
    arc.middle = middle;
    if (pairs.size() < 3)
        return arc;
    const auto errorOf = [&](double radius) {
        double error = 0;
        for (const Pair& p : pairs) {
            const double predicted =
                radius > 0 ? sag(radius, p.to.x() - middle) - sag(radius, p.from.x() - middle) : 0.0;
            const double miss = (p.to.y() - p.from.y()) - predicted;
            // A pair from two lines misses whatever the radius: it counts the same for all.
            const double limit = 0.3 * p.height;
            error += std::min(miss * miss, limit * limit);
        }
        return error;
    };
    // Straight lines, or radii from a tenth of the page's width to a hundred times it.
    double bestError = errorOf(0.0);
    for (double radius = middle * 0.2; radius < middle * 200; radius *= 1.03) {
        const double error = errorOf(radius);
        if (error < bestError) {
            bestError = error;
            arc.radius = radius;
        }
    }
    return arc;
}

/// A line of a text layer that gives each line whole: its text, in code
/// points, spread evenly over the line's level (its box, at the arc's crest).
struct LevelLine {
    QStringList points;
    QRectF box;
    std::vector<QRectF> spread;
};

LevelLine levelLine(const Poppler::TextBox& box)
{
    LevelLine line{{}, box.boundingBox(), {}};
    const QString text = box.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype size = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        line.points << text.mid(i, size);
        line.spread.push_back(box.charBoundingBox(int(i)));
        i += size - 1;
    }
    return line;
}

/// The runs of a line's code points between spaces: [first, end) each.
std::vector<std::pair<int, int>> wordRuns(const QStringList& points)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < points.size(); ++i) {
        if (points[i].trimmed().isEmpty())
            continue;
        if (runs.empty() || runs.back().second != i)
            runs.push_back({i, i});
        runs.back().second = i + 1;
    }
    return runs;
}

QString wordOf(const QStringList& points, std::pair<int, int> run)
{
    return points.mid(run.first, run.second - run.first).join(QString());
}

/// The extractor boxes a line from 0.79 of its box's height above its baseline to 0.21 below.
constexpr double kAboveBaseline = 0.79;

/// How far the glyphs from first on of the page's drawing droop below line's
/// crest, if they can be its glyphs, one a code point: their count fits,
/// the first starts at the line's left end (where its level starts), none
/// stands above the crest, and the last ends near the line's right end.
std::optional<double> droopOf(const LevelLine& line, const std::vector<PageGlyphs::Glyph>& glyphs, size_t first)
{
    const size_t count = size_t(line.points.size());
    if (count == 0 || first + count > glyphs.size())
        return {};
    const double h = line.box.height();
    const double crest = line.box.top() + kAboveBaseline * h;
    const QPointF start = glyphs[first].origin;
    const QPointF last = glyphs[first + count - 1].origin;
    if (std::abs(start.x() - line.box.left()) > 0.25 * h || start.y() < crest - 0.1 * h
        || last.y() < crest - 0.1 * h || last.x() > line.box.right() + h || last.x() < line.box.right() - 3 * h)
        return {};
    return start.y() - crest;
}

/// A word's centre where it starts, from the glyph origin at.
QPointF centreAbove(const QPointF& at, double angle, double height)
{
    return at + QPointF(std::sin(angle), -std::cos(angle)) * ((kAboveBaseline - 0.5) * height);
}

/// The words of line on its glyphs from first on: each word's box starts at
/// its first glyph and ends where the glyph after it (the space's) starts.
void wordsOnGlyphs(const LevelLine& line, const std::vector<PageGlyphs::Glyph>& glyphs, size_t first, int lineNumber,
                   std::vector<PageWord>& words)
{
    const double h = line.box.height();
    const size_t count = size_t(line.points.size());
    const double lineAdvance = count > 1 ? QLineF(glyphs[first].origin, glyphs[first + count - 1].origin).length()
                                               / double(count - 1)
                                         : h / 2;
    for (const auto& [from, to] : wordRuns(line.points)) {
        const PageGlyphs::Glyph& head = glyphs[first + size_t(from)];
        const PageGlyphs::Glyph& tail = glyphs[first + size_t(to) - 1];
        QPointF end;
        if (size_t(to) < count) {
            end = glyphs[first + size_t(to)].origin;
        } else {
            // The line's last word ends one advance after its last glyph.
            const double advance =
                to - from > 1 ? QLineF(head.origin, tail.origin).length() / (to - from - 1) : lineAdvance;
            end = tail.origin + QPointF(std::cos(tail.angle), std::sin(tail.angle)) * advance;
        }
        const QPointF startCentre = centreAbove(head.origin, head.angle, h);
        const QPointF endCentre = centreAbove(end, tail.angle, h);
        const QRectF box(startCentre.x(), startCentre.y() - h / 2, std::max(1.0, endCentre.x() - startCentre.x()), h);
        const QPointF run = endCentre - startCentre;
        words.push_back({wordOf(line.points, {from, to}), box, std::atan2(run.y(), run.x()), lineNumber});
    }
}

/// The words of a line whose glyphs are not found (drawn as outlines, or
/// several to a code point), on the level the text layer spreads them over.
void wordsOnTheLevel(const LevelLine& line, int lineNumber, std::vector<PageWord>& words)
{
    for (const auto& [from, to] : wordRuns(line.points)) {
        QRectF box;
        for (int i = from; i < to; ++i)
            box |= line.spread[size_t(i)];
        words.push_back({wordOf(line.points, {from, to}), box, 0.0, lineNumber});
    }
}

} // namespace

std::vector<PageWord> ArcedDocument::onTheirGlyphs(const std::vector<std::unique_ptr<Poppler::TextBox>>& boxes,
                                                   const std::vector<PageGlyphs::Glyph>& glyphs)
{
    // Lines are drawn in the order they were written: each takes the glyphs
    // from where the last one ended. A line no glyphs fit keeps its place
    // after the line the extractor gave before it.
    std::vector<LevelLine> lines;
    for (const std::unique_ptr<Poppler::TextBox>& box : boxes) {
        if (!box->text().trimmed().isEmpty())
            lines.push_back(levelLine(*box));
    }
    constexpr size_t kNotFound = std::numeric_limits<size_t>::max();
    std::vector<size_t> startOf(lines.size(), kNotFound);
    for (size_t next = 0; next < glyphs.size();) {
        size_t best = kNotFound;
        double bestDroop = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            if (startOf[l] != kNotFound)
                continue;
            // Of lines that could start here, the one just above the glyphs.
            const std::optional<double> droop = droopOf(lines[l], glyphs, next);
            if (droop && (best == kNotFound || *droop < bestDroop)) {
                best = l;
                bestDroop = *droop;
            }
        }
        if (best == kNotFound) {
            ++next; // a glyph of no line
            continue;
        }
        startOf[best] = next;
        next += size_t(lines[best].points.size());
    }
    struct Placed {
        double at;
        size_t line;
    };
    std::vector<Placed> order;
    double previous = -1;
    for (size_t l = 0; l < lines.size(); ++l) {
        previous = startOf[l] != kNotFound ? double(startOf[l]) : previous + 0.5;
        order.push_back({previous, l});
    }
    std::stable_sort(order.begin(), order.end(), [](const Placed& x, const Placed& y) { return x.at < y.at; });
    std::vector<PageWord> words;
    int number = 0;
    for (const Placed& p : order) {
        if (startOf[p.line] != kNotFound)
            wordsOnGlyphs(lines[p.line], glyphs, startOf[p.line], number, words);
        else
            wordsOnTheLevel(lines[p.line], number, words);
        ++number;
    }
    return words;
}

std::vector<PageWord> ArcedDocument::inReadingOrder(std::vector<PageWord> words, double pageWidth)
{
    // An extractor's reading order breaks on arced lines (it takes a word
    // from the next line's crest before the end of this one's). Every line of
    // a page is bent along the same arc, so each word is carried up to its
    // line's crest along that arc; words whose crests meet are one line.
    const PageArc arc = fitArc(words, pageWidth / 2);
    struct Placed {
        double crest;
        size_t word;
    };
    std::vector<Placed> placed;
    placed.reserve(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        placed.push_back({arc.crestOf(anchorOf(words[i])), i});
    std::sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) { return x.crest < y.crest; });

    std::vector<std::vector<size_t>> lines;
    double lineCrest = 0;
    for (const Placed& p : placed) {
        const double h = letterHeight(words[p.word]);
        if (lines.empty() || p.crest - lineCrest > 0.5 * h)
            lines.emplace_back();
        lines.back().push_back(p.word);
        lineCrest = p.crest;
    }
    std::vector<PageWord> ordered;
    ordered.reserve(words.size());
    int line = 0;
    for (std::vector<size_t>& members : lines) {
        std::sort(members.begin(), members.end(),
                  [&](size_t x, size_t y) { return words[x].box.left() < words[y].box.left(); });
        const size_t first = ordered.size();
        for (size_t i : members) {
            PageWord word = words[i];
            word.line = line;
            ordered.push_back(std::move(word));
        }
        turnWithTheirLine(ordered, first, ordered.size());
        ++line;
    }
    return ordered;
}
