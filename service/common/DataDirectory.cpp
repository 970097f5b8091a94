/*
 * Builds the paths of a working folder that several services can share, and clears out what is no
 * longer needed. prepare() has to succeed first: it makes the folders and takes the owner lock,
 * without which other services see this tag as dead. Upload and result names start with the tag,
 * which removeUploads() compares with the tags whose locks are held; previews carry no tag and go
 * by age in removeOlderThan(). Copies share one OwnerLock, so the lock lasts until the last copy
 * is gone.
 */
#include "DataDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kUploads = QStringLiteral("uploads");
const QString kPreviews = QStringLiteral("previews");
const QString kOwners = QStringLiteral("owners");
const QString kLockSuffix = QStringLiteral(".lock");

/// An exclusive open-file-description lock on fd without waiting: true when taken.
/// Such locks belong to the open file, not the process, so two in one process
/// exclude each other too, and they work on network file systems with a lock manager.
bool tryLock(int fd)
{
    // The zeroed start and length cover the whole file, however long it grows, and the system
    // requires a zero l_pid for this kind of lock.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

QString suffixOf(DataDirectory::Preview which)
{
    return which == DataDirectory::Preview::Original ? QStringLiteral(".original.png") : QStringLiteral(".arced.png");
}

} // namespace

/// This service's tag and the lock that says it is alive.
class DataDirectory::OwnerLock {
public:
    OwnerLock() : tag(newId().left(12)) {}
    ~OwnerLock()
    {
        // Only a lock that was taken has a file to remove. The name goes while the lock is still
        // held, so the file is never seen under its own name unlocked.
        if (fd >= 0) {
            QFile::remove(path);
            ::close(fd);
        }
    }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    /// Takes the lock once. The file is locked under a passing name and only
    /// then given its own, so no other service ever sees it unlocked.
    bool take(const QString& ownersFolder)
    {
        // A repeated prepare() keeps the lock it already has.
        if (fd >= 0)
            return true;
        const QString passing = ownersFolder + QLatin1Char('/') + tag + QStringLiteral(".new");
        path = ownersFolder + QLatin1Char('/') + tag + kLockSuffix;
        const QByteArray native = QFile::encodeName(passing);
        const int opened = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (opened < 0)
            return false;
        // The lock stays with the open file through the rename. On failure fd stays -1, so a later
        // call can try again from the start.
        if (!tryLock(opened) || ::rename(native.constData(), QFile::encodeName(path).constData()) != 0) {
            ::unlink(native.constData());
            ::close(opened);
            return false;
        }
        fd = opened;
        return true;
    }

    const QString tag;
    QString path;
    int fd = -1;
};

DataDirectory::DataDirectory(QString root)
    : m_root(QDir(root).absolutePath()), m_owner(std::make_shared<OwnerLock>())
{
}

bool DataDirectory::prepare() const
{
    QDir dir(m_root);
    // mkpath() also succeeds for a folder that exists. The owners folder has to be there before
    // take() creates its file in it.
    return dir.mkpath(kUploads) && dir.mkpath(kPreviews) && dir.mkpath(kOwners) &&
           m_owner->take(m_root + QLatin1Char('/') + kOwners);
}

QString DataDirectory::uploadPath(const QString& id) const
{
    // The tag is hex and holds no '-', so the first '-' in the name marks where it ends;
    // removeUploads() relies on that.
    return m_root + QLatin1Char('/') + kUploads + QLatin1Char('/') + m_owner->tag + QLatin1Char('-') + id +
           QStringLiteral(".upload");
}

QString DataDirectory::resultPath(const QString& id) const
{
    return m_root + QLatin1Char('/') + kUploads + QLatin1Char('/') + m_owner->tag + QLatin1Char('-') + id +
           QStringLiteral(".pdf");
}

QString DataDirectory::previewPath(const QString& id, Preview which) const
{
    // Without a tag in the name, services that share the folder all find a preview by its id
    // alone.
    return m_root + QLatin1Char('/') + kPreviews + QLatin1Char('/') + id + suffixOf(which);
}

QString DataDirectory::previewRoute(const QString& id, Preview which)
{
    return QStringLiteral("/previews/") + id + suffixOf(which);
}

QString DataDirectory::newId()
{
    std::array<quint32, 4> words{};
    // Four 32-bit words make 16 bytes, which toHex() writes as the 32 lower-case digits that
    // isId() looks for.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

bool DataDirectory::isId(const QString& text)
{
    thread_local const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

bool DataDirectory::canWrite() const
{
    // The name starts with the tag and '-', so a removeUploads() in another service counts it as
    // owned while this one lives.
    const QByteArray probe = QFile::encodeName(m_root + QLatin1Char('/') + kUploads + QLatin1Char('/') + m_owner->tag +
                                               QStringLiteral("-probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A full disk may still let an empty file be created, so one byte has to go in as well.
    const bool written = ::write(fd, "1", 1) == 1;
    ::close(fd);
    ::unlink(probe.constData());
    return written;
}

int DataDirectory::removeOlderThan(const QDateTime& cutoff) const
{
    int removed = 0;
    for (const QString& folder : {kUploads, kPreviews}) {
        // Subfolders are not entered, and the owners folder is left out because a lock file's age
        // says nothing about whether its service is alive.
        QDirIterator it(m_root + QLatin1Char('/') + folder, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // A file that another service removed first fails here and is not counted.
            if (info.lastModified() < cutoff && QFile::remove(info.filePath()))
                ++removed;
        }
    }
    return removed;
}

int DataDirectory::removeUploads() const
{
    // The tags of the services alive now: this one, and every other whose lock is held.
    QStringList living{m_owner->tag};
    // The pattern passes over the ".new" files of services that are still taking their lock.
    QDirIterator owners(m_root + QLatin1Char('/') + kOwners, {QStringLiteral("*") + kLockSuffix}, QDir::Files);
    while (owners.hasNext()) {
        const QFileInfo lockFile(owners.next());
        // Drops only the last suffix: "0123456789ab.lock" gives "0123456789ab".
        const QString tag = lockFile.completeBaseName();
        if (tag == m_owner->tag)
            continue;
        const int fd = ::open(QFile::encodeName(lockFile.filePath()).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Taking the lock is just the test; closing fd below lets it go again.
        if (tryLock(fd))
            QFile::remove(lockFile.filePath()); // its service is gone
        else
            living.append(tag);
        ::close(fd);
    }

    int removed = 0;
    QDirIterator it(m_root + QLatin1Char('/') + kUploads, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString tag = file.fileName().section(QLatin1Char('-'), 0, 0);
        // section() returns the whole name when there is no '-', hence the separate check: a file
        // without a tag belongs to nobody and is removed.
        const bool owned = file.fileName().contains(QLatin1Char('-')) && living.contains(tag);
        if (!owned && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}
