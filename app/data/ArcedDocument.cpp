#include "ArcedDocument.h"

#include <QDebug>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
        qWarning() << "cannot read the arced PDF" << path;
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
        qWarning() << "the arced PDF has no pages" << path;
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
    {
        std::lock_guard guard(m_lock);
        const std::unique_ptr<Poppler::Page> p = m_document->page(page);
        if (!p)
            return found;
        for (const std::unique_ptr<Poppler::TextBox>& box : p->textList()) {
            // A whole line's text given at once comes as one box spread over
            // the line: each of its words is its letters' slice of that box.
            const QString text = box->text();
            for (qsizetype start = 0; start < text.size();) {
                if (text[start].isSpace()) {
                    ++start;
                    continue;
                }
                qsizetype end = start;
                QRectF letters;
                for (; end < text.size() && !text[end].isSpace(); ++end) {
                    if (const QRectF letter = box->charBoundingBox(int(end)); !letter.isNull())
                        letters = letters.isNull() ? letter : letters.united(letter);
                }
                found.push_back({text.mid(start, end - start), letters.isNull() ? box->boundingBox() : letters, 0.0, 0});
                start = end;
            }
        }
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

} // namespace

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
