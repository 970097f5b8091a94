/*
 * Builds the WAV header by appending its fields in file order, each number little-endian whatever
 * the host's byte order.
 */
#include "WaveFile.h"

#include <QtEndian>

namespace {
void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}
} // namespace

QByteArray WaveFile::header(int sampleRate, qint64 dataBytes)
{
    constexpr quint16 kChannels = 1;
    constexpr quint16 kBits = 16;
    QByteArray out;
    out.reserve(kHeaderSize);
    out.append("RIFF");
    // This size leaves out the first 8 bytes, the tag and the size itself: 1000 data bytes give
    // 1036.
    put32(out, quint32(36 + dataBytes));
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, kChannels);
    put32(out, quint32(sampleRate));
    // Bytes per second: 22050 samples give 44100.
    put32(out, quint32(sampleRate * kChannels * kBits / 8));
    put16(out, kChannels * kBits / 8);
    put16(out, kBits);
    out.append("data");
    put32(out, quint32(dataBytes));
    return out;
}
