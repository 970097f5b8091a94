#include "LocalSettingsRepository.h"

#include "Background.h"
#include "SupportDirectory.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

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
    static LocalSettingsRepository repository(DirectoryLookup([] { return SupportDirectory::path(); }));
    return repository;
}

LocalSettingsRepository::LocalSettingsRepository(QString directory)
    : LocalSettingsRepository(DirectoryLookup([directory = std::move(directory)] { return directory; }))
{
}

LocalSettingsRepository::LocalSettingsRepository(DirectoryLookup lookup)
    : m_directory(std::move(lookup))
{
}

QCoro::Task<ReadingSettings> LocalSettingsRepository::load() const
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
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<AtomicFileWriter::Outcome> LocalSettingsRepository::save(const ReadingSettings& settings) const
{
    // Taken before the first suspension: the caller's record may not outlive it.
    auto job = [lookup = m_directory, bytes = settings.toJsonBytes()] {
        const QString path = resolveFile(lookup);
        if (path.isEmpty())
            return AtomicFileWriter::Outcome::failed;
        return AtomicFileWriter::write(path, bytes);
    };
    co_return co_await runInBackground(std::move(job));
}
