#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

/// @brief Where spoken audio goes: the sound device in the app, a sink of
/// their own in tests, which have none.
///
/// It plays one stretch of PCM at a time and says how far it has come.
class AudioOutput : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<AudioOutput>()>;

    /// The output made by the installed factory; the sound device when none is installed.
    [[nodiscard]] static std::unique_ptr<AudioOutput> create();
    /// Replaces what create() makes; an empty factory brings back the sound device.
    static void setFactory(Factory factory);

    /// Plays pcm from its start in format, replacing what was playing.
    virtual void play(const QAudioFormat& format, const QByteArray& pcm) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    /// Ends playback; nothing more is said about the stretch that played.
    virtual void stop() = 0;
    /// Bytes of the current stretch heard so far.
    [[nodiscard]] virtual qint64 playedBytes() const = 0;

signals:
    /// playedBytes() moved on.
    void progressed();
    /// The whole stretch has been played.
    void finished();
    /// The sound device would not play the stretch (there may be none): nothing more comes of it.
    void failed();

protected:
    using QObject::QObject;
};
