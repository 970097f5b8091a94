#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

/// @brief Offline speech from the local espeak-ng engine: text in, 16-bit
/// mono PCM out, with the place of every spoken word.
///
/// The engine is one global object, so calls are taken one at a time; each
/// blocks until the whole text is spoken into memory: call it on a worker.
class SpeechSynthesizer {
public:
    /// One word as the engine spoke it.
    struct Word {
        /// Offset of the word's first character in the text, in code points.
        int position = 0;
        /// Its length in code points.
        int length = 0;
        /// The sample at which the engine starts saying it.
        qint64 sample = 0;

        bool operator==(const Word&) const = default;
    };

    /// What one call produced; no samples when the engine could not speak.
    struct Speech {
        int sampleRate = 0;
        /// Signed 16-bit samples, one channel, machine byte order.
        QByteArray pcm;
        /// In the order they are spoken.
        std::vector<Word> words;

        [[nodiscard]] bool spoken() const { return sampleRate > 0 && !pcm.isEmpty(); }
        [[nodiscard]] qint64 sampleCount() const { return pcm.size() / 2; }
    };

    /// Words per minute the engine accepts.
    static constexpr int kSlowest = 80;
    static constexpr int kFastest = 450;

    /// Speaks text at wordsPerMinute in the voice of language (a BCP 47
    /// code such as "en" or "de"; the English voice when it has none).
    [[nodiscard]] static Speech speak(const QString& text, int wordsPerMinute, const QString& language);
};
