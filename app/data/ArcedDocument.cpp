#include "ArcedDocument.h"

#include <QDebug>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPointsPerInch = 72.0;

/// Turns each word with the line it stands on: the slope between its
/// neighbours' centres follows the arc, whatever box each word has.
void turnWithTheirLine(std::vector<PageWord>& words, size_t first, size_t end)
{
    if (end - first < 2)
        return;
    for (size_t i = first; i < end; ++i) {
        const QPointF before = words[i == first ? i : i - 1].box.center();
        const QPointF after = words[i + 1 == end ? i : i + 1].box.center();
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
            const QString text = box->text().trimmed();
            if (!text.isEmpty())
                found.push_back({text, box->boundingBox(), 0.0, 0});
        }
    }
    return inReadingOrder(std::move(found));
}

std::vector<PageWord> ArcedDocument::inReadingOrder(std::vector<PageWord> words)
{
    // An extractor's reading order breaks on arced lines (it takes a word
    // from the next line's crest before the end of this one's), so lines are
    // found again: each word is followed by the nearest word that starts just
    // after it at about its height; the chains are the lines, top to bottom.
    const size_t n = words.size();
    struct Link {
        double cost;
        size_t from;
        size_t to;
    };
    std::vector<Link> links;
    for (size_t a = 0; a < n; ++a) {
        const QRectF& from = words[a].box;
        const double h = std::max(from.height(), 1.0);
        for (size_t b = 0; b < n; ++b) {
            const QRectF& to = words[b].box;
            const double gap = to.left() - from.right();
            const double rise = std::abs(to.center().y() - from.center().y());
            if (b == a || gap < -0.3 * h || gap > 1.5 * h || rise > 0.9 * h)
                continue;
            links.push_back({std::abs(gap) + 2.0 * rise, a, b});
        }
    }
    std::sort(links.begin(), links.end(), [](const Link& x, const Link& y) { return x.cost < y.cost; });
    std::vector<int> next(n, -1);
    std::vector<int> previous(n, -1);
    for (const Link& link : links) {
        if (next[link.from] >= 0 || previous[link.to] >= 0)
            continue;
        // No loops: the chain that ends at from must not start at to.
        size_t start = link.from;
        while (previous[start] >= 0)
            start = size_t(previous[start]);
        if (start == link.to)
            continue;
        next[link.from] = int(link.to);
        previous[link.to] = int(link.from);
    }
    std::vector<size_t> starts;
    for (size_t i = 0; i < n; ++i) {
        if (previous[i] < 0)
            starts.push_back(i);
    }
    // Every line starts at the same arc's end, so their first words stand in order of height.
    std::sort(starts.begin(), starts.end(), [&](size_t x, size_t y) {
        const QPointF a = words[x].box.center();
        const QPointF b = words[y].box.center();
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    std::vector<PageWord> ordered;
    ordered.reserve(n);
    int line = 0;
    for (size_t start : starts) {
        const size_t first = ordered.size();
        for (int i = int(start); i >= 0; i = next[size_t(i)]) {
            PageWord word = words[size_t(i)];
            word.line = line;
            ordered.push_back(std::move(word));
        }
        turnWithTheirLine(ordered, first, ordered.size());
        ++line;
    }
    return ordered;
}
