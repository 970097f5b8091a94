#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

/// @brief The application's name, identifier and version as the host knows them.
struct AppVersionInfo {
    QString name;
    QString identifier;
    QString version;
    QString buildNumber;

    bool operator==(const AppVersionInfo&) const = default;
};

/// @brief A named filter of an open dialog ("Documents": pdf, png, ...).
struct FileFilter {
    QString name;
    QStringList extensions;

    bool operator==(const FileFilter&) const = default;
};

/// @brief What the host provides to the App library: dialogs, the launcher,
/// its version and the database driver.
///
/// The host installs its implementation before the App starts; tests install
/// fakes for what a headless machine cannot do (a dialog, the launcher).
/// Dropped files reach the App through Qt Quick's DropArea in the window.
class NativeServices {
public:
    virtual ~NativeServices() = default;

    /// Asks the user for files to open; an empty list when cancelled.
    virtual QCoro::Task<QStringList> openFiles(const QString& title, const FileFilter& filter,
                                               bool allowMultiple) = 0;
    /// Asks the user where to save; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(const QString& title, const QString& suggestedName,
                                                         const FileFilter& filter) = 0;
    /// Asks where to save, starting in startFolder (where saveFile() starts
    /// when it is empty or gone); nothing when cancelled. Services whose
    /// dialog cannot be told where to start ask saveFile().
    virtual QCoro::Task<std::optional<QString>> saveFileIn(const QString& startFolder, const QString& title,
                                                           const QString& suggestedName, const FileFilter& filter)
    {
        Q_UNUSED(startFolder);
        return saveFile(title, suggestedName, filter);
    }
    /// Opens a file or an address with the system's default handler.
    virtual QCoro::Task<bool> launch(const QUrl& url) = 0;
    [[nodiscard]] virtual AppVersionInfo versionInfo() const = 0;
    /// A new SQLite connection to path under connectionName, in the calling thread.
    [[nodiscard]] virtual QSqlDatabase openDatabase(const QString& path, const QString& connectionName) = 0;

    /// The services the host installed.
    static NativeServices& instance();
    static void install(std::shared_ptr<NativeServices> services);
    [[nodiscard]] static bool isInstalled();
};
