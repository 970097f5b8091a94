#pragma once

#include <QString>
#include <QTemporaryDir>

/// A small file system of its own, mounted for one test, so that a write can
/// run out of space: a tmpfs where mounting is permitted, else a loop-mounted
/// ext2 image. When neither can be mounted, reason() says why (for QSKIP).
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    /// The mount point.
    [[nodiscard]] QString path() const { return m_mountPoint; }
    [[nodiscard]] QString reason() const { return m_reason; }
    /// Writes a file that takes the rest of the space.
    void fill() const;

private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    bool m_mounted = false;
    QString m_reason;
};
