#include "AtomicFileWriter.h"

#include "SupportDirectory.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {

AtomicFileWriter::Outcome failure(const QSaveFile& file)
{
    // Qt reports a write that ran out of space (ENOSPC) as a resource error.
    return file.error() == QFileDevice::ResourceError ? AtomicFileWriter::Outcome::diskFull
                                                       : AtomicFileWriter::Outcome::failed;
}

} // namespace

AtomicFileWriter::Outcome AtomicFileWriter::write(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty() || !SupportDirectory::makePrivateFolder(QFileInfo(path).absolutePath()))
        return Outcome::failed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file);
    // QSaveFile gives a new file the umask's permissions and an old one its
    // own; the user's data is kept from other users either way.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return Outcome::failed;
    }
    // A small write only fills Qt's buffer and reports success; a full disk
    // shows at the flush, which commit() would not stop at.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const Outcome outcome = failure(file);
        file.cancelWriting();
        return outcome;
    }
#ifdef Q_OS_UNIX
    // Space some file systems only claim when the data goes to the disk.
    if (::fsync(file.handle()) != 0) {
        const Outcome outcome = errno == ENOSPC ? Outcome::diskFull : Outcome::failed;
        file.cancelWriting();
        return outcome;
    }
#endif
    return file.commit() ? Outcome::written : failure(file);
}
