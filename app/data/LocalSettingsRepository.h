#pragma once

#include "AtomicFileWriter.h"
#include "ReadingSettings.h"

#include <QCoroTask>
#include <QString>

#include <functional>

/// @brief Keeps the one ReadingSettings record in settings.json in the support
/// directory. Holds no cached value: every load reads the file again.
class LocalSettingsRepository {
public:
    /// The shared repository over the application support directory.
    [[nodiscard]] static LocalSettingsRepository& instance();

    /// A repository over settings.json in directory (created, private, when missing).
    explicit LocalSettingsRepository(QString directory);

    /// The stored record; the defaults when the file is missing, unreadable,
    /// malformed or holds a wrongly typed value. Never fails.
    [[nodiscard]] QCoro::Task<ReadingSettings> load() const;

    /// Replaces settings.json with settings and says how that went. On failure
    /// (a full disk included) the previous file stays as it was.
    [[nodiscard]] QCoro::Task<AtomicFileWriter::Outcome> save(const ReadingSettings& settings) const;

    static constexpr const char* kFileName = "settings.json";

private:
    using DirectoryLookup = std::function<QString()>;
    explicit LocalSettingsRepository(DirectoryLookup lookup);

    /// Asked anew on every load and save, on the worker; empty when it fails.
    DirectoryLookup m_directory;
};
