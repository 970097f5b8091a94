#pragma once

#include <QString>

/// @brief The per-user folder that holds settings.json, setup.json,
/// library.db, arcs/ and feature_tour.json (QStandardPaths::AppDataLocation).
///
/// What the application keeps there is the user's own: its folders are open to
/// their owner only (0700) and its files readable and writable by their owner
/// only (0600), whatever the process's umask. Everything here blocks on the
/// disk: call it on a worker.
class SupportDirectory {
public:
    /// The folder, created with its parents when missing and made private;
    /// empty when it cannot be made.
    [[nodiscard]] static QString path();
    /// path() joined with name.
    [[nodiscard]] static QString file(const QString& name);

    /// Creates folder (and its missing parents) and leaves folder itself open
    /// to its owner only, also when it was there before; false when it cannot
    /// be made.
    [[nodiscard]] static bool makePrivateFolder(const QString& folder);
    /// Leaves an existing file readable and writable by its owner only; false
    /// when there is no regular file there or its permissions cannot be set.
    static bool makePrivateFile(const QString& file);
};
