/*
 * Stands in for the sound device with a byte counter that moves only in advance(). The factory
 * hands ownership to the caller and keeps just a QPointer, so latest() turns null once that output
 * is destroyed.
 */
#include "TestAudioOutput.h"

namespace {
QPointer<TestAudioOutput>& latestOutput()
{
    static QPointer<TestAudioOutput> output;
    return output;
}
} // namespace

void TestAudioOutput::install()
{
    AudioOutput::setFactory([] {
        auto output = std::make_unique<TestAudioOutput>();
        latestOutput() = output.get();
        return output;
    });
}

void TestAudioOutput::uninstall()
{
    AudioOutput::setFactory({});
}

TestAudioOutput* TestAudioOutput::latest()
{
    return latestOutput().data();
}

void TestAudioOutput::play(const QAudioFormat& format, const QByteArray& pcm)
{
    m_format = format;
    m_pcm = pcm;
    m_played = 0;
    m_paused = false;
    ++m_plays;
}

void TestAudioOutput::stop()
{
    m_pcm.clear();
    m_played = 0;
}

void TestAudioOutput::advance(int ms)
{
    if (m_paused || m_pcm.isEmpty() || atEnd())
        return;
    // Duration is in microseconds: 100 ms of 16-bit mono at 16000 Hz adds 3200 bytes, capped at
    // the end.
    m_played = std::min<qint64>(m_played + m_format.bytesForDuration(qint64(ms) * 1000), m_pcm.size());
    emit progressed();
    if (atEnd())
        emit finished();
}
