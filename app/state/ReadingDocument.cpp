/*
 * Opens a PDF on a worker and serves its pages as images and words from two caches keyed by page
 * number. A call to image answers at once with what is kept and queues a drawing if the width
 * differs; renderQueued works the queue off one page at a time, and pageRendered tells the view to
 * ask again. The visible page steers both which page is drawn next and which one evict drops.
 */
#include "ReadingDocument.h"

#include "ArcedDocument.h"
#include "Background.h"

#include <cstdlib>

namespace {
constexpr double kLetterAspect = 11.0 / 8.5;
} // namespace

ReadingDocument::ReadingDocument(QObject* parent)
    : QObject(parent)
{
}

ReadingDocument::~ReadingDocument()
{
    *m_alive = false;
}

void ReadingDocument::setPdfPath(const QString& path)
{
    if (path == m_pdfPath)
        return;
    m_pdfPath = path;
    emit pdfPathChanged();
    auto opening = openDocument(path);
}

// The path is taken by value so that the coroutine owns it across the wait and can compare it with
// m_pdfPath, dropping the result if another path was set meanwhile.
QCoro::Task<void> ReadingDocument::openDocument(QString path)
{
    const std::shared_ptr<bool> alive = m_alive;
    std::shared_ptr<ArcedDocument> document = co_await runInBackground([path] { return ArcedDocument::open(path); });
    if (!*alive || path != m_pdfPath)
        co_return;
    m_document = std::move(document);
    m_failed = !m_document;
    // Both caches are keyed by page number alone, so they must be emptied when the document
    // changes.
    m_images.clear();
    m_words.clear();
    emit stateChanged();
    // Pages asked for before the document was open are still in m_wanted and are drawn now.
    auto rendering = renderQueued();
}

void ReadingDocument::setVisiblePage(int page)
{
    if (page == m_visiblePage)
        return;
    m_visiblePage = page;
    emit visiblePageChanged();
}

int ReadingDocument::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

double ReadingDocument::pageAspect(int page) const
{
    const QSizeF size = m_document ? m_document->pageSize(page) : QSizeF();
    return size.isEmpty() ? kLetterAspect : size.height() / size.width();
}

QImage ReadingDocument::image(int page, int widthPx)
{
    const auto found = m_images.find(page);
    const bool current = found != m_images.end() && found->second.width() == widthPx;
    if (!current && widthPx > 0) {
        // One width is kept per page, so while a page waits, a later request replaces the earlier
        // one.
        m_wanted[page] = widthPx;
        auto rendering = renderQueued();
    }
    // An image of another width is still handed out, so the view has something to show until the
    // new one is ready.
    return found == m_images.end() ? QImage() : found->second;
}

QCoro::Task<void> ReadingDocument::renderQueued()
{
    // One loop runs at a time; a request made during it is picked up from m_wanted on a later
    // turn.
    if (m_rendering || !m_document)
        co_return;
    m_rendering = true;
    const std::shared_ptr<bool> alive = m_alive;
    while (!m_wanted.empty() && m_document) {
        // The page nearest the view goes first, so what is seen is drawn before what may be.
        auto next = m_wanted.begin();
        for (auto it = m_wanted.begin(); it != m_wanted.end(); ++it) {
            if (std::abs(it->first - m_visiblePage) < std::abs(next->first - m_visiblePage))
                next = it;
        }
        const int page = next->first;
        const int width = next->second;
        // Taken out before the wait, so that a new request for the same page during the drawing
        // stays queued.
        m_wanted.erase(next);
        const std::shared_ptr<ArcedDocument> document = m_document;
        QImage image = co_await runInBackground([document, page, width] { return document->render(page, width); });
        if (!*alive)
            co_return;
        if (image.isNull())
            continue;
        m_images[page] = std::move(image);
        evict();
        emit pageRendered(page);
    }
    m_rendering = false;
}

void ReadingDocument::evict()
{
    // The strict comparison drops the lower page on a tie: with page 10 in view and 7 to 13 kept,
    // 7 and 13 are equally far and 7 goes.
    while (int(m_images.size()) > kCachedPages) {
        auto furthest = m_images.begin();
        for (auto it = m_images.begin(); it != m_images.end(); ++it) {
            if (std::abs(it->first - m_visiblePage) > std::abs(furthest->first - m_visiblePage))
                furthest = it;
        }
        m_images.erase(furthest);
    }
}

QCoro::Task<std::vector<PageWord>> ReadingDocument::words(int page)
{
    if (const auto found = m_words.find(page); found != m_words.end()) {
        // A copy: co_return would move the kept words away.
        std::vector<PageWord> kept = found->second;
        co_return kept;
    }
    // The local pointer keeps the document open for the worker if m_document is replaced.
    const std::shared_ptr<ArcedDocument> document = m_document;
    if (!document)
        co_return {};
    const std::shared_ptr<bool> alive = m_alive;
    std::vector<PageWord> words = co_await runInBackground([document, page] { return document->words(page); });
    if (*alive)
        m_words[page] = words;
    co_return words;
}
