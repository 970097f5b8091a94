/*
 * Provides a small mounted file system that can be filled and freed again within one test. The
 * constructor calls mount() for a tmpfs and, if refused, formats and loop-mounts an image with
 * outside programs. fill() and release() share one filler file, so a test can go from no space
 * back to free space on the same mount.
 */
#include "SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr const char* kFiller = ".filler";

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return program + QStringLiteral(" did not finish");
    // An empty result means success; callers check it with isEmpty().
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return {};
}

// Writes straight to the file descriptor: Qt's buffer would hide where the space ran out.
bool writeUntilFull(int fd, qsizetype chunk)
{
    const QByteArray bytes(chunk, 'x');
    for (;;) {
        // A short write does not end the loop; only an error does, and only ENOSPC counts as full.
        const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
        if (written < 0)
            return errno == ENOSPC;
    }
}

} // namespace

SmallFilesystem::SmallFilesystem(qint64 bytes)
{
    if (!m_mountPoint.isValid()) {
        m_reason = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    // The tmpfs message stays in m_reason even when the image then mounts, so reason() has meaning
    // only while isMounted() is false.
    m_mounted = mountTmpfs(bytes) || mountLoopImage(bytes);
}

SmallFilesystem::~SmallFilesystem()
{
    // Runs before the QTemporaryDir members remove their folders; MNT_DETACH works even with files
    // still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

bool SmallFilesystem::mountTmpfs(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) == 0)
        return true;
    m_reason = QStringLiteral("tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool SmallFilesystem::mountLoopImage(qint64 bytes)
{
    if (!m_imageDir.isValid())
        return false;
    const QString image = m_imageDir.filePath(QStringLiteral("small.img"));
    QFile file(image);
    // The image is at least 512 KiB: the default 262144 bytes becomes 524288, while a tmpfs keeps
    // the size asked for.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(std::max<qint64>(bytes, 512 * 1024)))
        return false;
    file.close();
    QString error = run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image});
    if (error.isEmpty())
        error = run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, path()});
    if (error.isEmpty())
        return true;
    m_reason += QStringLiteral("; loop image: ") + error;
    return false;
}

bool SmallFilesystem::fill()
{
    const QByteArray filler = QFile::encodeName(QDir(path()).filePath(QString::fromLatin1(kFiller)));
    // O_APPEND lets a repeated fill() extend the existing filler rather than overwrite its blocks.
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    // Big pieces first, then single bytes for what is left of the last block.
    const bool full = writeUntilFull(fd, 64 * 1024) && writeUntilFull(fd, 1);
    ::close(fd);
    return full;
}

void SmallFilesystem::release()
{
    QFile::remove(QDir(path()).filePath(QString::fromLatin1(kFiller)));
}
