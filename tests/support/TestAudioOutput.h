#pragma once

#include "AudioOutput.h"

#include <QPointer>

/// An audio output for machines without a sound device: it plays only when
/// the test moves it on, so a test decides how far the voice has come.
class TestAudioOutput : public AudioOutput {
    Q_OBJECT

public:
    /// Makes every AudioOutput::create() a TestAudioOutput, the latest kept in latest().
    static void install();
    /// Brings back the sound device.
    static void uninstall();
    /// The output made last; null before one is.
    static TestAudioOutput* latest();

    void play(const QAudioFormat& format, const QByteArray& pcm) override;
    void pause() override { m_paused = true; }
    void resume() override { m_paused = false; }
    void stop() override;
    [[nodiscard]] qint64 playedBytes() const override { return m_played; }

    /// Plays on by ms of audio unless paused; says finished at the end.
    void advance(int ms);
    [[nodiscard]] bool paused() const { return m_paused; }
    [[nodiscard]] bool atEnd() const { return !m_pcm.isEmpty() && m_played >= m_pcm.size(); }
    [[nodiscard]] const QByteArray& pcm() const { return m_pcm; }
    [[nodiscard]] const QAudioFormat& format() const { return m_format; }
    /// How many stretches it was given to play.
    [[nodiscard]] int plays() const { return m_plays; }

private:
    QAudioFormat m_format;
    QByteArray m_pcm;
    qint64 m_played = 0;
    bool m_paused = false;
    int m_plays = 0;
};
