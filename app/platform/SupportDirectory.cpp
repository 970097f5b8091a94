#include "SupportDirectory.h"

#include <QDir>
#include <QStandardPaths>

QString SupportDirectory::path()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    return dir;
}

QString SupportDirectory::file(const QString& name)
{
    const QString dir = path();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}
