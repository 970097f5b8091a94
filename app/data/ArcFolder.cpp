#include "ArcFolder.h"

#include "Background.h"
#include "SupportDirectory.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

namespace {
bool isPlainByte(char c, bool allowDot)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           (allowDot && c == '.');
}

bool isPlainName(const QByteArray& id)
{
    if (id.isEmpty() || id == "." || id == "..")
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](char c) { return isPlainByte(c, true); });
}
} // namespace

ArcFolder::ArcFolder(QString supportDirectory)
    : m_supportDirectory(std::move(supportDirectory))
{
}

QString ArcFolder::fileNameFor(const QString& documentId)
{
    const QByteArray id = documentId.toUtf8();
    if (isPlainName(id))
        return documentId + QStringLiteral(".pdf");
    // "%" and "." are encoded too, so an encoded name never equals a plain one
    // and never starts a hidden or parent segment.
    QByteArray encoded;
    for (const char c : id) {
        if (isPlainByte(c, false))
            encoded += c;
        else
            encoded += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
    return QString::fromLatin1(encoded) + QStringLiteral(".pdf");
}

QCoro::Task<std::optional<QString>> ArcFolder::store(QString documentId, QByteArray pdf) const
{
    auto job = [supportDirectory = m_supportDirectory, name = fileNameFor(documentId),
                pdf = std::move(pdf)]() -> std::optional<QString> {
        const QString root = supportDirectory.isEmpty() ? SupportDirectory::path() : supportDirectory;
        if (root.isEmpty())
            return std::nullopt;
        const QDir folder(QDir(root).filePath(QString::fromLatin1(kFolderName)));
        if (!QDir().mkpath(folder.path()))
            return std::nullopt;
        const QString path = folder.absoluteFilePath(name);
        // A half-written file never replaces a complete one: the bytes go to a
        // temporary file that is renamed over the old one.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            return std::nullopt;
        return path;
    };
    co_return co_await runInBackground(std::move(job));
}
