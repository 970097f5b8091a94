#pragma once

#include <QByteArray>

/// @brief How the document is read aloud: the voice's speed and whether a
/// reading ruler dims all but the spoken line. Kept in speech.json, apart
/// from the reading settings that shape a conversion.
struct SpeechSettings {
    static constexpr int kDefaultWordsPerMinute = 170;
    static constexpr int kSlowest = 80;
    static constexpr int kFastest = 400;
    static constexpr int kStep = 10;

    int wordsPerMinute = kDefaultWordsPerMinute;
    bool readingRuler = false;

    /// The settings in {"words_per_minute":170,"reading_ruler":false}; a
    /// missing or unusable member keeps its default, a speed out of range is clamped.
    [[nodiscard]] static SpeechSettings fromJson(const QByteArray& json);
    [[nodiscard]] QByteArray toJson() const;

    bool operator==(const SpeechSettings&) const = default;
};
