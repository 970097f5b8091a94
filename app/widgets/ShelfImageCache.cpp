/*
 * Makes book images on a private thread pool and keeps them in a least-recently-used store. want()
 * replaces the queue and pump() starts make() for its first books; make() stores the result, and
 * if that is only a placeholder for a remote picture, fetch() downloads it and stores a second
 * version. Members are touched only on the cache's own thread: workers get copies, and the
 * coroutines resume outside the pool. Each store() ends in arrived(), which tells the shelf to
 * look again with find().
 */
#include "ShelfImageCache.h"

#include "ArcApiClient.h"
#include "LimitedBody.h"
#include "WorkerPriority.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcShelfImages, "larkmoor.app.shelf", QtWarningMsg)

namespace {
/// Jobs handed to the pool at once: enough to keep its threads busy, few
/// enough that the books just scrolled into view do not wait behind others.
constexpr int kJobsPerThread = 2;
/// Workers of the pool: the window's thread draws the frames meanwhile.
int workerCount()
{
    // A quarter of the threads, kept within 2 to 4: 4 threads give 2 workers, 12 give 3, 32 give
    // 4.
    return std::clamp(QThread::idealThreadCount() / 4, 2, 4);
}
} // namespace

ShelfImageCache::ShelfImageCache(QObject* parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(workerCount());
}

ShelfImageCache::~ShelfImageCache()
{
    m_queue.clear();
    // Jobs still running are waited for; their coroutines find self null afterwards and end
    // without touching the cache.
    m_pool.waitForDone();
}

// A hit also counts as a use and moves the entry to the back of the eviction order. The pointer
// leads into the hash, so it must not be kept past the next store() or evict().
const BookArtwork* ShelfImageCache::find(const QString& id, const BookFace& face) const
{
    const auto entry = m_entries.constFind(id);
    if (entry == m_entries.constEnd() || !entry->art || !(entry->face == face))
        return nullptr;
    entry->used = m_clock++;
    return &*entry->art;
}

// A download in progress does not count: by then make() has stored the placeholder and taken the
// id out of m_running.
bool ShelfImageCache::waiting(const QString& id) const
{
    return m_running.contains(id) || std::any_of(m_queue.cbegin(), m_queue.cend(), [&id](const auto& book) {
               return book.first == id;
           });
}

// Jobs already started run to their end; only books not yet begun are forgotten when a new wish
// comes.
void ShelfImageCache::want(const QList<QPair<QString, BookFace>>& books)
{
    m_queue.clear();
    for (const auto& book : books) {
        const auto entry = m_entries.constFind(book.first);
        const bool made = entry != m_entries.constEnd() && entry->art && entry->face == book.second;
        if (!made && !m_running.contains(book.first))
            m_queue.append(book);
    }
    pump();
}

void ShelfImageCache::setNetwork(QNetworkAccessManager* network)
{
    m_network = network;
}

void ShelfImageCache::setCapacity(int capacity)
{
    m_capacity = std::max(1, capacity);
    evict();
}

void ShelfImageCache::pump()
{
    const int limit = m_pool.maxThreadCount() * kJobsPerThread;
    while (m_running.size() < limit && !m_queue.isEmpty()) {
        auto [id, face] = m_queue.takeFirst();
        // Entered before make() starts, so the loop counts this job: with 4 workers it stops at 8.
        m_running.insert(id);
        make(id, face);
    }
}

QCoro::Task<> ShelfImageCache::make(QString id, BookFace face)
{
    QPointer<ShelfImageCache> self(this);
    auto job = [face] {
        WorkerPriority::lowerCurrentThread();
        return BookArtwork::make(face);
    };
    BookArtwork art = co_await QtConcurrent::run(&m_pool, std::move(job));
    // The cache may have been destroyed during the wait, so self is tested after each co_await
    // before any member is used.
    if (!self)
        co_return;
    m_running.remove(id);
    const bool fetches = art.showing == BookArtwork::Showing::placeholder && !art.pictureUrl.isEmpty();
    const QUrl url = art.pictureUrl;
    if (fetches && !m_network) {
        // Nothing to fetch with: the text cover stands instead of a picture that cannot come.
        auto textJob = [face] {
            WorkerPriority::lowerCurrentThread();
            return BookArtwork::withPicture(face, {}, {});
        };
        art = co_await QtConcurrent::run(&m_pool, std::move(textJob));
        if (!self)
            co_return;
    }
    store(id, face, std::move(art));
    pump();
    // Comes after store(), because fetch() keeps its picture only if it finds the entry with the
    // same face.
    if (fetches && m_network)
        fetch(id, face, url);
}

QCoro::Task<> ShelfImageCache::fetch(QString id, BookFace face, QUrl url)
{
    QPointer<ShelfImageCache> self(this);
    std::unique_ptr<QNetworkReply> reply(m_network->get(QNetworkRequest(url)));
    LimitedBody picture(ArcApiClient::kPreviewLimit);
    picture.collect(reply.get());
    co_await qCoro(reply.get()).waitForFinished();
    if (!self)
        co_return;
    // Stays empty on an error, a status other than 200 or too large a body; withPicture() still
    // runs, so the placeholder does not wait for ever.
    QByteArray bytes;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200 && !picture.exceeded())
        bytes = picture.bytes();
    else
        qCWarning(lcShelfImages) << "cover picture" << url << "not loaded:" << status << reply->errorString();
    auto job = [face, url, bytes] {
        WorkerPriority::lowerCurrentThread();
        return BookArtwork::withPicture(face, url, bytes);
    };
    BookArtwork art = co_await QtConcurrent::run(&m_pool, std::move(job));
    if (!self)
        co_return;
    // The book may have changed meanwhile; a newer face asks anew.
    const auto entry = m_entries.constFind(id);
    // An entry evicted during the download is not brought back either.
    if (entry != m_entries.constEnd() && entry->face == face)
        store(id, face, std::move(art));
}

void ShelfImageCache::store(const QString& id, const BookFace& face, BookArtwork art)
{
    Entry& entry = m_entries[id];
    entry.face = face;
    entry.art = std::move(art);
    // Stamped before evict(), so the newest entry is the last to go; as the capacity is at least
    // 1, it is still there when arrived() is emitted.
    entry.used = m_clock++;
    evict();
    emit arrived(id);
}

void ShelfImageCache::evict()
{
    if (m_entries.size() <= m_capacity)
        return;
    QList<QPair<quint64, QString>> byUse;
    byUse.reserve(m_entries.size());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        byUse.append({it->used, it.key()});
    // Pairs sort by their use stamp first: with 258 entries and room for 256, the two with the
    // lowest stamps are removed.
    std::sort(byUse.begin(), byUse.end());
    const qsizetype surplus = m_entries.size() - m_capacity;
    for (qsizetype i = 0; i < surplus; ++i)
        m_entries.remove(byUse.at(i).second);
}
