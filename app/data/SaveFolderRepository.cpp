/*
 * Reads and writes a small JSON object holding one folder path, both on a background worker so
 * that the caller's thread does not wait for the disk. Each call works out the path and opens the
 * file anew; nothing is cached. A failed read gives an empty string, a failed write only a
 * warning.
 */
#include "SaveFolderRepository.h"

#include "AtomicFileWriter.h"
#include "Background.h"
#include "LocalSettingsRepository.h"
#include "SupportDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

SaveFolderRepository::SaveFolderRepository(std::optional<QString> file)
    : m_file(std::move(file))
{
}

SaveFolderRepository& SaveFolderRepository::instance()
{
    static SaveFolderRepository repository;
    return repository;
}

QString SaveFolderRepository::path() const
{
    // Looked up on the worker: the support directory may have to be created.
    return m_file ? *m_file : SupportDirectory::file(QString::fromLatin1(kFileName));
}

QCoro::Task<QString> SaveFolderRepository::lastFolder() const
{
    // The job calls path() through this, so the repository must outlive it.
    auto job = [this] {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QJsonDocument doc = QJsonDocument::fromJson(file.read(64 * 1024));
        const QString folder = doc.object().value(QStringLiteral("folder")).toString();
        // A relative path is refused, as its meaning would depend on the working directory.
        return !folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir() ? folder : QString();
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<void> SaveFolderRepository::remember(QString folder) const
{
    auto job = [this, folder] {
        // cleanPath drops redundant parts: "/a/b/../c/" is stored as "/a/c".
        const QByteArray bytes =
            QJsonDocument(QJsonObject{{QStringLiteral("folder"), QDir::cleanPath(folder)}}).toJson(QJsonDocument::Compact);
        if (AtomicFileWriter::write(path(), bytes) != AtomicFileWriter::Outcome::written)
            qCWarning(lcSettings) << "the folder of the last save could not be remembered";
    };
    co_await runInBackground(std::move(job));
}
