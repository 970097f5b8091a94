#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

/// @brief The folder the user last saved an arc in, kept in save_folder.json
/// of the support directory, so that the next save dialog starts there.
///
/// A file of its own: settings.json holds the reading settings only. A file
/// that is missing or unreadable, or names a folder that is gone, gives none.
class SaveFolderRepository {
public:
    /// @param file the JSON file; none: save_folder.json of the support directory.
    explicit SaveFolderRepository(std::optional<QString> file = std::nullopt);

    static SaveFolderRepository& instance();
    static constexpr const char* kFileName = "save_folder.json";

    /// The folder last saved in, when it still exists; empty otherwise. Never fails.
    [[nodiscard]] QCoro::Task<QString> lastFolder() const;
    /// Remembers folder; a failed write is swallowed (the next dialog starts in Documents).
    [[nodiscard]] QCoro::Task<void> remember(QString folder) const;

private:
    [[nodiscard]] QString path() const;

    std::optional<QString> m_file;
};
