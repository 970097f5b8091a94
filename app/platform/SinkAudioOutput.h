#pragma once

#include "AudioOutput.h"

#include <QBuffer>
#include <QTimer>

#include <memory>

class QAudioSink;

/// @brief Plays speech on the system's default sound device through Qt
/// Multimedia's QAudioSink, which pulls the PCM from memory.
class SinkAudioOutput : public AudioOutput {
    Q_OBJECT

public:
    SinkAudioOutput();
    ~SinkAudioOutput() override;

    void play(const QAudioFormat& format, const QByteArray& pcm) override;
    void pause() override;
    void resume() override;
    void stop() override;
    [[nodiscard]] qint64 playedBytes() const override;

private:
    void poll();

    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_buffer;
    QByteArray m_pcm;
    QAudioFormat m_format;
    QTimer m_poll;
    bool m_finished = false;
};
