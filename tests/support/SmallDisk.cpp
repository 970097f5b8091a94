/*
 * Mounts a file system so small that a test's writes can run out of space. The constructor tries
 * tmpfs, then an ext2 image through a loop mount, and keeps the messages of both attempts if
 * neither works. fill() needs a successful mount, since it writes to whatever lies at the mount
 * point.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // False covers a program that could not start as well as one still running after 20 seconds.
    if (!process.waitForFinished(20000)) {
        if (output)
            *output = program + QStringLiteral(" did not run");
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

SmallDisk::SmallDisk(int kilobytes)
{
    m_mountPoint = m_dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(m_mountPoint);
    QString tmpfsError;
    if (run(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=%1k,mode=0755").arg(kilobytes), QStringLiteral("tmpfs"), m_mountPoint},
            &tmpfsError)) {
        m_mounted = true;
        return;
    }
    const QString image = m_dir.filePath(QStringLiteral("disk.img"));
    QString loopError;
    QFile file(image);
    if (file.open(QIODevice::WriteOnly) && file.resize(qint64(kilobytes) * 1024)) {
        file.close();
        if (run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image}, &loopError)
            && run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mountPoint},
                   &loopError)) {
            m_mounted = true;
            return;
        }
    }
    m_reason = QStringLiteral("no small file system can be mounted here (tmpfs: %1; loop: %2)")
                   .arg(tmpfsError, loopError);
}

SmallDisk::~SmallDisk()
{
    // Unmounting comes before m_dir is destroyed and removes its folder; -l detaches even while
    // files there are open.
    if (m_mounted)
        run(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountPoint});
}

void SmallDisk::fill() const
{
    QFile filler(QDir(m_mountPoint).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'f');
    // Flushing each block makes a full disk show at once instead of staying hidden in QFile's
    // buffer.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}
