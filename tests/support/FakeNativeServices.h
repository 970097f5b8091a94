#pragma once

#include "NativeServices.h"

#include <QList>
#include <QUrl>

/// Native services for tests: dialogs answer with scripted choices and the
/// launcher records what it was asked to open; the database is Qt's real SQLite.
class FakeNativeServices : public NativeServices {
public:
    QCoro::Task<QStringList> openFiles(const QString& title, const FileFilter& filter, bool allowMultiple) override;
    QCoro::Task<std::optional<QString>> saveFile(const QString& title, const QString& suggestedName,
                                                 const FileFilter& filter) override;
    QCoro::Task<std::optional<QString>> saveFileIn(const QString& startFolder, const QString& title,
                                                   const QString& suggestedName, const FileFilter& filter) override;
    QCoro::Task<bool> launch(const QUrl& url) override;
    [[nodiscard]] AppVersionInfo versionInfo() const override { return version; }
    [[nodiscard]] QSqlDatabase openDatabase(const QString& path, const QString& connectionName) override;

    // Scripted answers.
    QStringList filesToOpen;
    std::optional<QString> saveTarget;
    bool launchSucceeds = true;
    AppVersionInfo version{QStringLiteral("The Larkmoor Zivo"), QStringLiteral("com.larkmoor.zivo"),
                           QStringLiteral("1.0.0"), QStringLiteral("1")};

    // What was asked.
    QList<QUrl> launched;
    int openDialogs = 0;
    int saveDialogs = 0;
    FileFilter lastOpenFilter;
    QString lastSuggestedName;
    /// Where the last save dialog was asked to start; empty: its own start.
    QString lastSaveStartFolder;
};
