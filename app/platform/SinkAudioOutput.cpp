/*
 * Plays PCM by letting a QAudioSink pull from a buffer over m_pcm, while a timer polls the sink
 * for progress and its end. Each play() builds a new sink, and stop() tears it down without
 * emitting a signal.
 */
#include "SinkAudioOutput.h"

#include "SpeechSynthesizer.h"

#include <QAudioSink>
#include <QDebug>
#include <QMediaDevices>

namespace {
// Often enough for the lit word to keep up with the voice.
constexpr int kPollMs = 25;
} // namespace

SinkAudioOutput::SinkAudioOutput()
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &SinkAudioOutput::poll);
}

SinkAudioOutput::~SinkAudioOutput()
{
    // Members are destroyed in reverse order, the buffer before the sink, so the sink has to let
    // go of it first.
    stop();
}

void SinkAudioOutput::play(const QAudioFormat& format, const QByteArray& pcm)
{
    // The old sink must stop reading before m_pcm is replaced beneath it.
    stop();
    m_pcm = pcm;
    m_format = format;
    m_finished = false;
    m_buffer.setBuffer(&m_pcm);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    m_sink->start(&m_buffer);
    // Only logged here; poll() tells listeners on a later tick, after play() has returned.
    if (m_sink->error() != QAudio::NoError)
        qCWarning(lcSpeech) << "sound device refused the speech: error" << m_sink->error();
    m_poll.start();
}

void SinkAudioOutput::pause()
{
    if (m_sink)
        m_sink->suspend();
}

void SinkAudioOutput::resume()
{
    if (m_sink)
        m_sink->resume();
}

void SinkAudioOutput::stop()
{
    m_poll.stop();
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.close();
}

qint64 SinkAudioOutput::playedBytes() const
{
    if (!m_sink)
        return 0;
    // Converts device time to bytes, capped at the stretch: one second of mono 16-bit sound at
    // 22050 Hz is 44100 bytes.
    return std::min<qint64>(m_format.bytesForDuration(m_sink->processedUSecs()), m_pcm.size());
}

void SinkAudioOutput::poll()
{
    if (!m_sink)
        return;
    emit progressed();
    // The device has taken every byte and played them out, or failed: either way this stretch is over.
    const bool refused = m_sink->error() != QAudio::NoError;
    const bool drained = m_buffer.atEnd() && m_sink->state() == QAudio::IdleState;
    if ((drained || refused) && !m_finished) {
        // Settled before the signal, so a slot that calls play() starts its stretch with its own
        // flag and a running timer.
        m_finished = true;
        m_poll.stop();
        if (refused)
            emit failed();
        else
            emit finished();
    }
}
