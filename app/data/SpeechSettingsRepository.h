#pragma once

#include "SpeechSettings.h"

#include <QCoroTask>
#include <QString>

#include <optional>

/// @brief The read-aloud settings in speech.json beside settings.json.
///
/// A file that cannot be read gives the defaults; a failed write is logged
/// and leaves the old file as it was.
class SpeechSettingsRepository {
public:
    /// Uses speech.json in the support directory, located when first used.
    SpeechSettingsRepository() = default;
    /// Uses the given file.
    explicit SpeechSettingsRepository(QString file);

    /// The shared store, created on first use without touching the disk.
    static SpeechSettingsRepository& instance();

    [[nodiscard]] QCoro::Task<SpeechSettings> load() const;
    /// False when the file could not be written.
    QCoro::Task<bool> save(SpeechSettings settings) const;

    static constexpr const char* kFileName = "speech.json";

private:
    std::optional<QString> m_file;
};
