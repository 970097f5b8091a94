#include "SourceHandle.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class SourceHandle::Descriptor {
public:
    explicit Descriptor(int fd)
        : fd(fd)
    {
    }
    ~Descriptor() { ::close(fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    const int fd;
};

namespace {

SourceHandle::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return SourceHandle::Kind::regular;
    if (S_ISDIR(mode))
        return SourceHandle::Kind::folder;
    return SourceHandle::Kind::special;
}

SourceHandle::Kind kindOfFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return SourceHandle::Kind::missing;
    default:
        return SourceHandle::Kind::unreadable;
    }
}

} // namespace

SourceHandle SourceHandle::open(const QString& path)
{
    SourceHandle handle;
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return handle;

    // Looked at before opening: a pipe or a device is named without being
    // opened at all, since opening some devices already does something.
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) {
        handle.m_kind = kindOfFailure(errno);
        return handle;
    }
    if (!S_ISREG(status.st_mode)) {
        handle.m_kind = kindOf(status.st_mode);
        return handle;
    }

    // Non-blocking: should the path have become a pipe since, opening it
    // does not wait for a writer. Regular files ignore the flag.
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // A socket put there meanwhile cannot be opened at all: say what is there now.
        if (::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
            handle.m_kind = kindOf(status.st_mode);
            return handle;
        }
        handle.m_kind = kindOfFailure(error);
        return handle;
    }
    auto descriptor = std::make_shared<const Descriptor>(fd);
    if (::fstat(fd, &status) != 0) {
        handle.m_kind = Kind::unreadable;
        return handle;
    }
    handle.m_kind = kindOf(status.st_mode);
    if (handle.m_kind != Kind::regular)
        return handle;
    handle.m_sizeBytes = static_cast<qint64>(status.st_size);
    handle.m_descriptor = std::move(descriptor);
    return handle;
}

int SourceHandle::descriptor() const
{
    return m_descriptor ? m_descriptor->fd : -1;
}
