#include "FakeNativeServices.h"

QCoro::Task<QStringList> FakeNativeServices::openFiles(const QString&, const FileFilter& filter, bool)
{
    ++openDialogs;
    lastOpenFilter = filter;
    co_return filesToOpen;
}

QCoro::Task<std::optional<QString>> FakeNativeServices::saveFile(const QString&, const QString& suggestedName,
                                                                 const FileFilter&)
{
    ++saveDialogs;
    lastSuggestedName = suggestedName;
    co_return saveTarget;
}

QCoro::Task<bool> FakeNativeServices::launch(const QUrl& url)
{
    launched << url;
    co_return launchSucceeds;
}

QSqlDatabase FakeNativeServices::openDatabase(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.open();
    return db;
}
