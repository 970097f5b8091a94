#pragma once

#include <QString>

/// @brief The per-user folder that holds settings.json, library.db, arcs/ and
/// feature_tour.json (QStandardPaths::AppDataLocation).
class SupportDirectory {
public:
    /// The folder, created with its parents when missing; empty when it cannot be made.
    [[nodiscard]] static QString path();
    /// path() joined with name.
    [[nodiscard]] static QString file(const QString& name);
};
