#include "SupportDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

QString SupportDirectory::path()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty() || !makePrivateFolder(dir))
        return {};
    return dir;
}

QString SupportDirectory::file(const QString& name)
{
    const QString dir = path();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

bool SupportDirectory::makePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.isDir()) {
        const QString parent = info.absolutePath();
        if (!QDir().mkpath(parent))
            return false;
        // Made private from the start, so there is no moment in which another
        // user could look inside; the umask may take bits away, never add them.
        if (!QDir().mkdir(folder, kOwnerFolder) && !QFileInfo(folder).isDir())
            return false;
    }
    // A folder made by an earlier version, or under a umask that took the
    // owner's bits, is set right here.
    return QFile::setPermissions(folder, kOwnerFolder);
}

bool SupportDirectory::makePrivateFile(const QString& file)
{
    return QFileInfo(file).isFile() && QFile::setPermissions(file, kOwnerFile);
}
