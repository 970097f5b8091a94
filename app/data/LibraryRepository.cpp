/*
 * Holds the library's entries in memory in front of the database and answers lookups from that
 * copy. The first operation that needs the entries starts one load; others arriving meanwhile wait
 * for loadSettled and then find it done or failed. add() and deleteByIds() change the database
 * first and the list afterwards, so a failed statement leaves the list as it was. The object can
 * be destroyed while a coroutine is suspended, so a QPointer tells the resumed code whether
 * members may still be touched.
 */
#include "LibraryRepository.h"

#include "ArcFolder.h"
#include "Background.h"
#include "LibraryDatabase.h"
#include "SupportDirectory.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcLibrary, "larkmoor.app.library", QtWarningMsg)

namespace {

std::runtime_error goneError()
{
    return std::runtime_error("the library closed while it was in use");
}

} // namespace

LibraryRepository::LibraryRepository(QString directory, QObject* parent)
    : QObject(parent)
    , m_directory(std::move(directory))
{
}

LibraryRepository::~LibraryRepository() = default;

LibraryRepository& LibraryRepository::instance()
{
    // Nothing here deletes the object, so its destructor cannot be relied on to end the database
    // thread; aboutToQuit does it.
    static auto* repository = [] {
        auto* made = new LibraryRepository;
        // The process may end while a statement runs (the read-ahead starts
        // with the first frame): its thread stops before the statics it uses go.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, made, &LibraryRepository::stop);
        return made;
    }();
    return *repository;
}

void LibraryRepository::stop()
{
    // Set even when there is no database yet, so that a load still searching for its directory
    // does not start a thread afterwards.
    m_stopped = true;
    if (m_database)
        m_database->stop();
}

LibraryRepository* LibraryRepository::create(QQmlEngine*, QJSEngine*)
{
    LibraryRepository* repository = &instance();
    // Without this the QML engine would take ownership of the singleton and could delete an object
    // that C++ code still uses.
    QJSEngine::setObjectOwnership(repository, QJSEngine::CppOwnership);
    return repository;
}

void LibraryRepository::preload()
{
    if (m_load != Load::notStarted)
        return;
    // Set before runLoad(), which runs at once up to its first wait; a second caller then finds
    // the load under way.
    m_load = Load::pending;
    // Runs on by itself; every waiter listens for its end.
    auto loading = runLoad();
}

QCoro::Task<void> LibraryRepository::ensureLoaded()
{
    preload();
    if (m_load == Load::pending) {
        QPointer<LibraryRepository> self(this);
        co_await qCoro(this, &LibraryRepository::loadSettled);
        if (!self)
            throw goneError();
    }
    // A failed load throws the stored message each time, as preload() starts nothing once the
    // state has left notStarted.
    if (m_load == Load::failed)
        throw std::runtime_error(m_loadError.toStdString());
}

QCoro::Task<void> LibraryRepository::runLoad()
{
    QPointer<LibraryRepository> self(this);
    QString error;
    LibraryDatabase::Contents contents;
    try {
        // Copies the directory because the closure runs in the background, where the repository
        // may already be gone.
        auto findDirectory = [directory = m_directory] {
            return directory.isEmpty() ? SupportDirectory::path() : directory;
        };
        const QString directory = co_await runInBackground(std::move(findDirectory));
        if (!self || m_stopped)
            co_return;
        if (directory.isEmpty())
            throw std::runtime_error("there is no application support directory");
        m_database = std::make_unique<LibraryDatabase>(QDir(directory).filePath(QString::fromLatin1(kFileName)));
        contents = co_await m_database->open();
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    if (!self)
        co_return;
    if (error.isEmpty()) {
        // State is set before any signal, so a slot that asks isLoaded() or isWhole() gets the
        // final answer.
        m_entries = std::move(contents.entries);
        m_whole = contents.skippedRows == 0 && !contents.setAsideAs;
        m_load = Load::done;
        emit entriesChanged();
        if (contents.setAsideAs)
            emit damagedFileSetAside(*contents.setAsideAs);
    } else {
        qCWarning(lcLibrary).noquote() << "the library cannot be loaded -" << error;
        m_loadError = error;
        m_load = Load::failed;
    }
    emit loadSettled();
}

QCoro::Task<QList<Conversion>> LibraryRepository::fetchAll()
{
    co_await ensureLoaded();
    // Sort keys once: comparing local date-times converts them on every comparison.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(static_cast<std::size_t>(m_entries.size()));
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        order.emplace_back(m_entries.at(i).createdAt.toMSecsSinceEpoch(), i);
    // Newest first, and equal times keep their list order: times 100, 300, 300 give positions 1,
    // 2, 0.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<Conversion> sorted;
    sorted.reserve(m_entries.size());
    for (const auto& [key, index] : order)
        sorted.append(m_entries.at(index));
    co_return sorted;
}

QCoro::Task<std::optional<Conversion>> LibraryRepository::lookUpByHash(QString digest)
{
    co_await ensureLoaded();
    co_return findByHash(digest);
}

std::optional<Conversion> LibraryRepository::findByHash(const QString& digest) const
{
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                 [&digest](const Conversion& entry) { return entry.sourceHash == digest; });
    return it == m_entries.cend() ? std::nullopt : std::optional<Conversion>(*it);
}

bool LibraryRepository::namedByAnEntry(const QString& pdfPath) const
{
    // An entry without a PDF has an empty optional and matches no path.
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&pdfPath](const Conversion& entry) { return entry.pdfPath == pdfPath; });
}

std::optional<Conversion> LibraryRepository::find(const QString& id) const
{
    const auto it =
        std::find_if(m_entries.cbegin(), m_entries.cend(), [&id](const Conversion& entry) { return entry.id == id; });
    return it == m_entries.cend() ? std::nullopt : std::optional<Conversion>(*it);
}

QCoro::Task<QStringList> LibraryRepository::add(Conversion entry)
{
    QPointer<LibraryRepository> self(this);
    co_await ensureLoaded();
    co_await m_database->write(entry);
    if (!self)
        throw goneError();

    // The row replaced every row with the same digest or the same id; the
    // in-memory list follows, judged now that the write is done, so two adds
    // of one document in flight together leave one entry and no stray PDF.
    const auto sameHash = [&entry](const Conversion& e) { return e.sourceHash == entry.sourceHash; };
    const auto sameId = [&entry](const Conversion& e) { return e.id == entry.id; };
    // A digest match decides the place before an id match; with neither, index equals the list's
    // size and the entry goes to the end.
    auto position = std::find_if(m_entries.cbegin(), m_entries.cend(), sameHash);
    if (position == m_entries.cend())
        position = std::find_if(m_entries.cbegin(), m_entries.cend(), sameId);
    const qsizetype index = position - m_entries.cbegin();

    QList<Conversion> next;
    next.reserve(m_entries.size() + 1);
    QStringList oldPaths;
    // Say the list holds id 1 with digest A and id 2 with digest B. Adding id 2 with digest A puts
    // the new entry in the first place and drops both old ones, as the database did.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Conversion& existing = m_entries.at(i);
        if (i == index)
            next.append(entry);
        if (!sameHash(existing) && !sameId(existing)) {
            next.append(existing);
            continue;
        }
        // An unchanged path now belongs to the new entry, so it is not reported as released.
        if (existing.pdfPath && existing.pdfPath != entry.pdfPath)
            oldPaths << *existing.pdfPath;
    }
    if (index == m_entries.size())
        next.append(entry);
    // Must happen before the filter below, which looks at m_entries.
    m_entries = std::move(next);
    // A file another entry still names stays.
    oldPaths.removeIf([this](const QString& path) { return namedByAnEntry(path); });
    emit entriesChanged();
    ++m_savedCount;
    emit savedCountChanged();
    co_return oldPaths;
}

QCoro::Task<QStringList> LibraryRepository::deleteByIds(QSet<QString> ids)
{
    QPointer<LibraryRepository> self(this);
    co_await ensureLoaded();
    QStringList collected;
    QSet<QString> seen;
    for (const Conversion& entry : std::as_const(m_entries)) {
        if (ids.contains(entry.id) && !seen.contains(entry.id)) {
            seen.insert(entry.id);
            collected << entry.id;
        }
    }
    // With only unknown ids, no statement runs and no signal is sent.
    if (collected.isEmpty())
        co_return {};
    co_await m_database->remove(collected);
    if (!self)
        throw goneError();

    QStringList paths;
    // The list is searched again because it may have changed during the wait.
    m_entries.removeIf([&](const Conversion& entry) {
        if (!seen.contains(entry.id))
            return false;
        if (entry.pdfPath)
            paths << *entry.pdfPath;
        return true;
    });
    // A file another entry still names stays.
    paths.removeIf([this](const QString& path) { return namedByAnEntry(path); });
    emit entriesChanged();
    co_return paths;
}
