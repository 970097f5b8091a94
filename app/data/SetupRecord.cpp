/*
 * Persists a single flag as a small JSON object, with the disk work done on a background worker.
 * Both jobs copy the file path, so neither needs this object once it is running.
 */
#include "SetupRecord.h"

#include "AtomicFileWriter.h"
#include "Background.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

SetupRecord::SetupRecord(QString directory)
    : m_file(QDir(directory).filePath(QString::fromLatin1(kFileName)))
{
}

QCoro::Task<bool> SetupRecord::isComplete() const
{
    auto job = [file = m_file] {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QJsonDocument doc = QJsonDocument::fromJson(f.read(4096));
        // Only a JSON true counts: the string "true" or the number 1 falls back to false.
        return doc.isObject() && doc.object().value(QStringLiteral("complete")).toBool(false);
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<bool> SetupRecord::markComplete() const
{
    auto job = [file = m_file] {
        return AtomicFileWriter::write(file, R"({"complete":true})") == AtomicFileWriter::Outcome::written;
    };
    co_return co_await runInBackground(std::move(job));
}
