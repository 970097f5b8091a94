#pragma once

#include <QByteArray>

/// @brief The RIFF header of a 16-bit PCM WAV file. WAV is written by hand:
/// it is 44 bytes of fixed layout, and every player reads it.
class WaveFile {
public:
    static constexpr int kHeaderSize = 44;
    /// The header for dataBytes of mono 16-bit samples at sampleRate.
    [[nodiscard]] static QByteArray header(int sampleRate, qint64 dataBytes);
};
