/*
 * Loads and stores the read-aloud settings on a background worker, leaving the JSON format to
 * SpeechSettings. Both calls work out the path inside their job: the given file, or else one in
 * the support directory. Nothing is cached, so each load reads the disk again.
 */
#include "SpeechSettingsRepository.h"

#include "AtomicFileWriter.h"
#include "Background.h"
#include "LocalSettingsRepository.h"
#include "SupportDirectory.h"

#include <QDebug>
#include <QFile>

SpeechSettingsRepository::SpeechSettingsRepository(QString file)
    : m_file(std::move(file))
{
}

SpeechSettingsRepository& SpeechSettingsRepository::instance()
{
    static SpeechSettingsRepository repository;
    return repository;
}

QCoro::Task<SpeechSettings> SpeechSettingsRepository::load() const
{
    // The job gets its own copy of the optional path, so it does not touch the repository from the
    // worker.
    auto job = [file = m_file] {
        const QString path = file ? *file : SupportDirectory::file(QString::fromLatin1(kFileName));
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            return SpeechSettings{};
        return SpeechSettings::fromJson(f.readAll());
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<bool> SpeechSettingsRepository::save(SpeechSettings settings) const
{
    auto job = [file = m_file, settings] {
        const QString path = file ? *file : SupportDirectory::file(QString::fromLatin1(kFileName));
        const bool written = AtomicFileWriter::write(path, settings.toJson()) == AtomicFileWriter::Outcome::written;
        if (!written)
            qCWarning(lcSettings) << "could not write the read-aloud settings to" << path;
        return written;
    };
    co_return co_await runInBackground(std::move(job));
}
