#include "LocalSettingsRepository.h"

#include "Background.h"
#include "SupportDirectory.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QPromise>

#include <utility>

Q_LOGGING_CATEGORY(lcSettings, "larkmoor.app.settings", QtWarningMsg)

namespace {

/// settings.json in the directory lookup names, created when missing; empty on failure.
QString resolveFile(const std::function<QString()>& lookup)
{
    const QString directory = lookup();
    if (!SupportDirectory::makePrivateFolder(directory))
        return {};
    return QDir(directory).filePath(QString::fromLatin1(LocalSettingsRepository::kFileName));
}

} // namespace

LocalSettingsRepository& LocalSettingsRepository::instance()
{
    // Never destroyed: a write may still run on a worker when the process ends.
    static auto* repository = new LocalSettingsRepository(DirectoryLookup([] { return SupportDirectory::path(); }));
    return *repository;
}

LocalSettingsRepository::LocalSettingsRepository(QString directory, QObject* parent)
    : LocalSettingsRepository(DirectoryLookup([directory = std::move(directory)] { return directory; }), parent)
{
}

LocalSettingsRepository::LocalSettingsRepository(DirectoryLookup lookup, QObject* parent)
    : QObject(parent)
    , m_directory(std::move(lookup))
    , m_lastJob(QtFuture::makeReadyFuture())
{
}

void LocalSettingsRepository::useDirectory(const QString& directory)
{
    if (directory == m_namedDirectory)
        return;
    m_namedDirectory = directory;
    m_directory = [directory] { return directory; };
    ++m_generation;
    m_current = ReadingSettings::defaults();
    m_stored = ReadingSettings::defaults();
    m_load = Load::notStarted;
}

void LocalSettingsRepository::preload()
{
    if (m_load != Load::notStarted)
        return;
    m_load = Load::pending;
    // Runs on by itself; every waiter listens for its end.
    auto reading = runLoad();
}

QCoro::Task<void> LocalSettingsRepository::runLoad()
{
    QPointer<LocalSettingsRepository> self(this);
    const quint64 generation = m_generation;
    const ReadingSettings read = co_await load();
    if (!self)
        co_return;
    if (generation == m_generation) {
        m_current = read;
        m_stored = read;
        m_load = Load::done;
    }
    emit loadEnded();
}

QCoro::Task<ReadingSettings> LocalSettingsRepository::current()
{
    QPointer<LocalSettingsRepository> self(this);
    // A read overtaken by a change of folder ends without filling memory: wait for the next.
    while (self && m_load != Load::done) {
        preload();
        // A read that found its answer ready has ended already.
        if (m_load == Load::done)
            break;
        co_await qCoro(this, &LocalSettingsRepository::loadEnded);
    }
    co_return self ? m_current : ReadingSettings::defaults();
}

void LocalSettingsRepository::change(const ReadingSettings& settings)
{
    m_current = settings;
}

template <typename Job>
QCoro::Task<std::invoke_result_t<Job>> LocalSettingsRepository::inTurn(Job job)
{
    // One job at a time, each after the one before: a later write never lands
    // under an earlier one, and a read sees every write asked for before it.
    // The turn is taken before the first suspension, in the order of the calls.
    QPromise<void> done;
    done.start();
    const QFuture<void> before = std::exchange(m_lastJob, done.future());
    co_await before;
    auto result = co_await runInBackground(std::move(job));
    done.finish();
    co_return result;
}

QCoro::Task<ReadingSettings> LocalSettingsRepository::load()
{
    auto job = [lookup = m_directory]() -> ReadingSettings {
        const QString path = resolveFile(lookup);
        if (path.isEmpty())
            return ReadingSettings::defaults();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return ReadingSettings::defaults();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return ReadingSettings::defaults();
        return ReadingSettings::fromJson(document.object()).value_or(ReadingSettings::defaults());
    };
    co_return co_await inTurn(std::move(job));
}

QCoro::Task<AtomicFileWriter::Outcome> LocalSettingsRepository::save(const ReadingSettings& settings)
{
    // Taken before the first suspension: the caller's record may not outlive it.
    const ReadingSettings written = settings;
    auto job = [lookup = m_directory, bytes = written.toJsonBytes()] {
        const QString path = resolveFile(lookup);
        if (path.isEmpty())
            return AtomicFileWriter::Outcome::failed;
        return AtomicFileWriter::write(path, bytes);
    };
    QPointer<LocalSettingsRepository> self(this);
    const quint64 generation = m_generation;
    const AtomicFileWriter::Outcome outcome = co_await inTurn(std::move(job));
    if (self && generation == m_generation && outcome == AtomicFileWriter::Outcome::written)
        m_stored = written;
    co_return outcome;
}
