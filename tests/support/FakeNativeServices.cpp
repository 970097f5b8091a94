/*
 * Stands in for the platform's dialogs and launcher by noting each request in public fields and
 * answering from others that the test sets beforehand. The coroutines never suspend for a user,
 * and an answer stays in force until the test changes it. Databases are opened for real.
 */
#include "FakeNativeServices.h"

QCoro::Task<QStringList> FakeNativeServices::openFiles(const QString&, const FileFilter& filter, bool)
{
    ++openDialogs;
    lastOpenFilter = filter;
    // A copy: QCoro's return_value moves from a non-const lvalue, which would empty the script.
    const QStringList chosen = filesToOpen;
    co_return chosen;
}

QCoro::Task<std::optional<QString>> FakeNativeServices::saveFile(const QString&, const QString& suggestedName,
                                                                 const FileFilter&)
{
    ++saveDialogs;
    lastSuggestedName = suggestedName;
    const std::optional<QString> target = saveTarget;
    co_return target;
}

QCoro::Task<std::optional<QString>> FakeNativeServices::saveFileIn(const QString& startFolder, const QString& title,
                                                                   const QString& suggestedName,
                                                                   const FileFilter& filter)
{
    lastSaveStartFolder = startFolder;
    // Going through saveFile means this dialog also counts in saveDialogs and updates
    // lastSuggestedName.
    co_return co_await saveFile(title, suggestedName, filter);
}

QCoro::Task<bool> FakeNativeServices::launch(const QUrl& url)
{
    launched << url;
    co_return launchSucceeds;
}

QSqlDatabase FakeNativeServices::openDatabase(const QString& path, const QString& connectionName)
{
    // Qt registers connections by name, so adding a name already in use replaces the earlier
    // connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.open();
    return db;
}
