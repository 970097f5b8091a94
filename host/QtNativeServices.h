#pragma once

#include "NativeServices.h"

/// @brief The native services filled with Qt's own facilities: widget file
/// dialogs, QDesktopServices as the launcher and Qt's SQLite driver.
class QtNativeServices : public NativeServices {
public:
    QCoro::Task<QStringList> openFiles(const QString& title, const FileFilter& filter, bool allowMultiple) override;
    QCoro::Task<std::optional<QString>> saveFile(const QString& title, const QString& suggestedName,
                                                 const FileFilter& filter) override;
    QCoro::Task<std::optional<QString>> saveFileIn(const QString& startFolder, const QString& title,
                                                   const QString& suggestedName, const FileFilter& filter) override;
    QCoro::Task<bool> launch(const QUrl& url) override;
    [[nodiscard]] AppVersionInfo versionInfo() const override;
    [[nodiscard]] QSqlDatabase openDatabase(const QString& path, const QString& connectionName) override;

    /// The open dialog's button that chooses a whole folder.
    static inline const QString kChooseFolderLabel = QStringLiteral("Choose Folder");

    /// The folder the dialogs open in: the user's Documents folder, or the
    /// home folder when there is none.
    [[nodiscard]] static QString startFolder();
};
