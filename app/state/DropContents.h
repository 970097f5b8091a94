#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// @brief What a drop (or a choice in the open dialog) holds once its folders
/// are opened up: the files handed over one by one, in their order, and in
/// place of each folder the documents inside it and its sub-folders.
///
/// Inside a folder, hidden files and folders are passed over, as are files of
/// a kind the service cannot read and anything that is not a plain file; the
/// files passed over are counted for one message. At most kFolderLimit
/// documents are taken from folders in one drop.
class DropContents {
public:
    /// One file to take, with its name (the last segment of its path).
    struct Entry {
        QString path;
        QString name;
        /// Found inside a dropped folder: its kind was checked already.
        bool fromFolder = false;

        bool operator==(const Entry&) const = default;
    };

    static constexpr int kFolderLimit = 500;

    /// Looks at every path (blocking: run it on a worker). accepted says
    /// whether a file of that name is a document the service reads; a path
    /// that is not a folder is taken as it is, checked later like any file.
    [[nodiscard]] static DropContents of(const QStringList& paths, const std::function<bool(const QString&)>& accepted,
                                         int limit = kFolderLimit);

    [[nodiscard]] const QList<Entry>& entries() const { return m_entries; }
    /// Files inside folders passed over: hidden, of a kind not read, not plain files.
    [[nodiscard]] int skipped() const { return m_skipped; }
    /// What the user should hear about the folders of the drop, if anything.
    [[nodiscard]] std::optional<QString> notice() const;

private:
    void walk(const QString& folder, const std::function<bool(const QString&)>& accepted, int limit, int depth);

    QList<Entry> m_entries;
    QStringList m_folders;
    int m_taken = 0;
    int m_skipped = 0;
    int m_leftOut = 0;
};
