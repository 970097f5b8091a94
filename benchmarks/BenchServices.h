#pragma once

#include "NativeServices.h"

#include <QCoroTask>
#include <QSqlDatabase>

/// Native services for benchmarks: a real SQLite connection; dialogs and the
/// launcher are never asked for and answer "cancelled".
class BenchServices : public NativeServices {
public:
    QCoro::Task<QStringList> openFiles(const QString&, const FileFilter&, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(const QString&, const QString&, const FileFilter&) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> launch(const QUrl&) override { co_return false; }
    [[nodiscard]] AppVersionInfo versionInfo() const override { return {}; }
    [[nodiscard]] QSqlDatabase openDatabase(const QString& path, const QString& connectionName) override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.open();
        return db;
    }
};
