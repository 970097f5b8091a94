/*
 * Keeps one flag in a small JSON file: each query copies the optional path into a job, and the
 * job, run in the background, settles the path and reads or replaces the whole file.
 */
#include "FeatureTourRepository.h"

#include "AtomicFileWriter.h"
#include "Background.h"
#include "SupportDirectory.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

FeatureTourRepository::FeatureTourRepository(QString file)
    : m_file(std::move(file))
{
}

FeatureTourRepository& FeatureTourRepository::instance()
{
    static FeatureTourRepository repository;
    return repository;
}

bool FeatureTourRepository::seenIn(const QByteArray& content)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    // A missing member yields an undefined value, and {"seen":1} or {"seen":"true"} a value of
    // another type, so none of them equals true.
    return doc.object().value(QStringLiteral("seen")) == QJsonValue(true);
}

QCoro::Task<bool> FeatureTourRepository::hasSeen() const
{
    auto job = [file = m_file] {
        // The support directory is looked up here, off the UI thread, because it may create folders.
        const QString path = file ? *file : SupportDirectory::file(QString::fromLatin1(kFileName));
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            return false;
        return seenIn(f.readAll());
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<bool> FeatureTourRepository::markSeen() const
{
    auto job = [file = m_file] {
        const QString path = file ? *file : SupportDirectory::file(QString::fromLatin1(kFileName));
        // No check for an empty path is needed: the writer answers it with failed, which, like
        // diskFull, becomes false here.
        return AtomicFileWriter::write(path, R"({"seen":true})") == AtomicFileWriter::Outcome::written;
    };
    co_return co_await runInBackground(std::move(job));
}
