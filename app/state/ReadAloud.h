#pragma once

#include "PageWord.h"
#include "SpeechSettings.h"

#include <QAudioFormat>
#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QPolygonF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class AudioOutput;
class ReadingDocument;
Q_MOC_INCLUDE("ReadingDocument.h")

/// @brief The reading screen's voice: speaks the arced document page by page
/// offline, lights the word being spoken, moves by sentences, changes speed
/// and saves the whole document as audio. Publishes each new State through
/// stateChanged.
///
/// Speech is made on a worker a page at a time, from the word reading starts
/// at, and played through an AudioOutput; the word lit is the last one the
/// voice has reached. Nothing plays until the user asks.
class ReadAloud : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The document read.
    Q_PROPERTY(ReadingDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    /// @brief The service's id of the document, part of the audio file's suggested name.
    Q_PROPERTY(QString documentId READ documentId WRITE setDocumentId NOTIFY documentIdChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    /// @brief Speech for the next stretch is being made.
    Q_PROPERTY(bool preparing READ preparing NOTIFY stateChanged)
    /// @brief The page of the word reached; -1 before reading began.
    Q_PROPERTY(int page READ page NOTIFY stateChanged)
    /// @brief The word reached, counted on its page; -1 before reading began.
    Q_PROPERTY(int word READ word NOTIFY stateChanged)
    Q_PROPERTY(QString wordText READ wordText NOTIFY stateChanged)
    Q_PROPERTY(int wordsPerMinute READ wordsPerMinute NOTIFY stateChanged)
    Q_PROPERTY(bool readingRuler READ readingRuler WRITE setReadingRuler NOTIFY stateChanged)
    /// @brief How much of a Save as audio is done, 0 to 1; -1 when none runs.
    Q_PROPERTY(double savingProgress READ savingProgress NOTIFY stateChanged)

public:
    /// @brief What the screen shows: an immutable value.
    struct State {
        bool playing = false;
        bool preparing = false;
        int page = -1;
        int word = -1;
        QString wordText;
        /// The lit word's glyph band in page points; none for a page whose text layer has no places.
        std::optional<QPolygonF> highlight;
        /// The glyph bands of the lit word's line, left clear by the reading ruler.
        std::vector<QPolygonF> line;
        SpeechSettings speech;
        double savingProgress = -1.0;

        bool operator==(const State&) const = default;
    };

    /// How a Save as audio ended.
    enum class SaveOutcome { Saved, Cancelled, DialogUnavailable, WriteFailed };
    Q_ENUM(SaveOutcome)

    static inline const QString kSaveUnavailableMessage = QStringLiteral("Saving isn't available here.");
    static inline const QString kNoSoundMessage =
        QStringLiteral("No sound device could play the reading here. You can still save it as audio.");
    static inline const QString kSaveFailedMessage =
        QStringLiteral("We couldn't save the audio just now. Your arc is still here.");

    explicit ReadAloud(QObject* parent = nullptr);
    ~ReadAloud() override;

    [[nodiscard]] const State& state() const { return m_state; }
    [[nodiscard]] ReadingDocument* document() const { return m_document; }
    void setDocument(ReadingDocument* document);
    [[nodiscard]] QString documentId() const { return m_documentId; }
    void setDocumentId(const QString& id);
    [[nodiscard]] bool playing() const { return m_state.playing; }
    [[nodiscard]] bool preparing() const { return m_state.preparing; }
    [[nodiscard]] int page() const { return m_state.page; }
    [[nodiscard]] int word() const { return m_state.word; }
    [[nodiscard]] QString wordText() const { return m_state.wordText; }
    [[nodiscard]] int wordsPerMinute() const { return m_state.speech.wordsPerMinute; }
    [[nodiscard]] bool readingRuler() const { return m_state.speech.readingRuler; }
    void setReadingRuler(bool on);
    [[nodiscard]] double savingProgress() const { return m_state.savingProgress; }

    /// "larkmoor-arc-<documentId>.wav".
    [[nodiscard]] static QString suggestedName(const QString& documentId);
    /// Where each sentence of a page begins: the words after one ending in . ! or ?, and the first.
    [[nodiscard]] static std::vector<int> sentenceStarts(const std::vector<PageWord>& words);

    /// @brief Play or pause (Space); a first play starts at the top of the page in view.
    Q_INVOKABLE void toggle();
    /// @brief Reading goes on from the start of the next sentence (Right arrow).
    Q_INVOKABLE void nextSentence();
    /// @brief Back to the start of this sentence, or the one before when at its start (Left arrow).
    Q_INVOKABLE void previousSentence();
    /// @brief Reads from the word under a click: x and y are fractions of the page's width and height.
    Q_INVOKABLE void startAt(int page, double x, double y);
    /// @brief Speaks faster or slower by one step; remembered in speech.json.
    Q_INVOKABLE void faster();
    Q_INVOKABLE void slower();
    /// @brief Asks where to save, then speaks the whole document into a WAV file
    /// there; resolves with the SaveOutcome.
    Q_INVOKABLE QCoro::QmlTask saveAudio();

signals:
    void stateChanged();
    void documentChanged();
    void documentIdChanged();

private:
    /// One word reached at a sample of the stretch playing.
    struct Cue {
        qint64 sample = 0;
        int word = 0;
    };

    QCoro::Task<void> loadSettings();
    QCoro::Task<void> speakFrom(int page, int word, bool play);
    QCoro::Task<SaveOutcome> saveAll();
    void changeSpeed(int delta);
    void onProgress();
    void onFinished();
    void onFailed();
    void light(int page, int word);
    /// Speech is no longer being made for what was asked.
    void stopPreparing();
    void publish(State next);
    void rememberSettings();
    AudioOutput& output();

    QPointer<ReadingDocument> m_document;
    QString m_documentId;
    State m_state;
    std::unique_ptr<AudioOutput> m_output;
    std::vector<PageWord> m_words; // of m_state.page
    std::vector<Cue> m_cues;
    QAudioFormat m_format;
    quint64 m_generation = 0;
    bool m_settingsLoaded = false;
    bool m_savingSettings = false;
    bool m_settingsDirty = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
