/*
 * Maps document ids to files under one root folder and deletes those files by age or all at once.
 * The upload, its PDF and the two previews of a document share its id and differ only in folder
 * and suffix. Paths are built from the id as given, without a check; isId() is the separate test
 * of its form.
 */
#include "DataDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

namespace {

const QString kUploads = QStringLiteral("uploads");
const QString kPreviews = QStringLiteral("previews");

QString suffixOf(DataDirectory::Preview which)
{
    return which == DataDirectory::Preview::Original ? QStringLiteral(".original.png") : QStringLiteral(".arced.png");
}

} // namespace

// Made absolute once, so a later change of the working directory does not move the folder.
DataDirectory::DataDirectory(QString root) : m_root(QDir(root).absolutePath()) {}

bool DataDirectory::prepare() const
{
    QDir dir(m_root);
    // mkpath() also succeeds when the folder exists, so a restart on the same root passes.
    return dir.mkpath(kUploads) && dir.mkpath(kPreviews);
}

QString DataDirectory::uploadPath(const QString& id) const
{
    return m_root + QLatin1Char('/') + kUploads + QLatin1Char('/') + id + QStringLiteral(".upload");
}

QString DataDirectory::resultPath(const QString& id) const
{
    return m_root + QLatin1Char('/') + kUploads + QLatin1Char('/') + id + QStringLiteral(".pdf");
}

QString DataDirectory::previewPath(const QString& id, Preview which) const
{
    return m_root + QLatin1Char('/') + kPreviews + QLatin1Char('/') + id + suffixOf(which);
}

QString DataDirectory::previewRoute(const QString& id, Preview which)
{
    return QStringLiteral("/previews/") + id + suffixOf(which);
}

QString DataDirectory::newId()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Four 32-bit words give 16 bytes, hence 32 lower-case hex digits, the form that isId()
    // accepts.
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

bool DataDirectory::isId(const QString& text)
{
    thread_local const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

int DataDirectory::removeOlderThan(const QDateTime& cutoff) const
{
    int removed = 0;
    for (const QString& folder : {kUploads, kPreviews}) {
        QDirIterator it(m_root + QLatin1Char('/') + folder, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // A file changed exactly at the cutoff stays, and one that cannot be deleted is not
            // counted.
            if (info.lastModified() < cutoff && QFile::remove(info.filePath()))
                ++removed;
        }
    }
    return removed;
}

// Ignores age, so it must not run while a conversion still needs its files; previews are left
// alone.
int DataDirectory::removeUploads() const
{
    int removed = 0;
    QDirIterator it(m_root + QLatin1Char('/') + kUploads, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        if (QFile::remove(it.next()))
            ++removed;
    }
    return removed;
}
