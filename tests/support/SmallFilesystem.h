#pragma once

#include <QString>
#include <QTemporaryDir>

/// A file system of a few hundred kilobytes mounted on a temporary folder for
/// one test, so that the test can fill it up and watch writes run out of space.
///
/// It is a tmpfs where the process may mount one, else an ext2 image on a loop
/// device; when neither can be mounted (no privilege), reason() says why and
/// the test skips.
class SmallFilesystem {
public:
    explicit SmallFilesystem(qint64 bytes = 256 * 1024);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    [[nodiscard]] bool isMounted() const { return m_mounted; }
    /// Why nothing could be mounted.
    [[nodiscard]] QString reason() const { return m_reason; }
    /// The mounted folder.
    [[nodiscard]] QString path() const { return m_mountPoint.path(); }

    /// Takes every free byte with a filler file; true once a write was refused
    /// for lack of space.
    bool fill();
    /// Deletes the filler file again.
    void release();

private:
    bool mountTmpfs(qint64 bytes);
    bool mountLoopImage(qint64 bytes);

    QTemporaryDir m_mountPoint;
    QTemporaryDir m_imageDir;
    bool m_mounted = false;
    QString m_reason;
};
