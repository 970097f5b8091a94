/*
 * Turns a document's words into speech one page at a time and keeps a single State value in step
 * with the sound. Moves between sentences, clicks and speed changes during play lead to speakFrom,
 * which fetches the page's words, lights the start word, makes the speech on a worker, builds the
 * cue list and starts the output. Progress from the output then walks the cues to move the light,
 * and the end of one page leads on to the next. The object may be gone, or asked for something
 * else, by the time a coroutine resumes: m_alive tells of the first and m_generation of the
 * second. Saving speaks the pages again, straight into a file, apart from playback.
 */
#include "ReadAloud.h"

#include "ArcedDocument.h"
#include "AudioOutput.h"
#include "Background.h"
#include "FileActions.h"
#include "MessageBar.h"
#include "NativeServices.h"
#include "ReadingDocument.h"
#include "SpeechSettingsRepository.h"
#include "SpeechSynthesizer.h"
#include "WaveFile.h"

#include <QDebug>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {
// The only voice the app ships a locale for.
const QString kLanguage = QStringLiteral("en");

// Closing quotes and brackets are peeled off first, so a word such as done.") still counts by its
// full stop, while a word made up of closers alone ends nothing. The last mark decides by itself,
// so "Dr." ends a sentence too.
bool endsSentence(const QString& word)
{
    static const QString kClosers = QStringLiteral("\"'\u201d\u2019)]");
    qsizetype end = word.size();
    while (end > 0 && kClosers.contains(word.at(end - 1)))
        --end;
    if (end == 0)
        return false;
    const QChar last = word.at(end - 1);
    return last == u'.' || last == u'!' || last == u'?' || last == u'\u2026';
}

/// The words from first on as one text, with where each word begins in it (in code points).
QString spokenText(const std::vector<PageWord>& words, size_t first, std::vector<int>* starts)
{
    QString text;
    int position = 0;
    for (size_t i = first; i < words.size(); ++i) {
        starts->push_back(position);
        text += words[i].text;
        text += u' ';
        // speakFrom looks the engine's positions up in these starts, so both must count alike: a
        // character outside the BMP adds 1 here although it takes two UTF-16 units in text. For
        // "In 1990 we" the starts are 0, 3 and 8.
        position += int(words[i].text.toUcs4().size()) + 1;
    }
    return text;
}

/// Speaks one page and appends its samples to the file; the sample rate, 0 when the page was silent.
int speakPageInto(const ArcedDocument& document, int page, int wordsPerMinute, QSaveFile& file, bool* ok)
{
    std::vector<int> starts;
    const QString text = spokenText(document.words(page), 0, &starts);
    const SpeechSynthesizer::Speech speech = SpeechSynthesizer::speak(text, wordsPerMinute, kLanguage);
    // A silent page is no failure: nothing is written, ok stays as it was, and the 0 lets saveAll
    // keep the rate it already has.
    if (!speech.spoken())
        return 0;
    if (file.write(speech.pcm) != speech.pcm.size())
        *ok = false;
    return speech.sampleRate;
}
} // namespace

ReadAloud::ReadAloud(QObject* parent)
    : QObject(parent)
{
    // The task can be dropped at once, since a QCoro coroutine runs on without its Task object.
    // The other tasks kept in unused locals rely on this too.
    auto loading = loadSettings();
}

// Waiting coroutines hold their own shared copy of the flag, so it can still be read once the
// members are gone.
ReadAloud::~ReadAloud()
{
    *m_alive = false;
}

void ReadAloud::setDocument(ReadingDocument* document)
{
    if (document == m_document)
        return;
    m_document = document;
    emit documentChanged();
}

void ReadAloud::setDocumentId(const QString& id)
{
    if (id == m_documentId)
        return;
    m_documentId = id;
    emit documentIdChanged();
}

QString ReadAloud::suggestedName(const QString& documentId)
{
    return QStringLiteral("larkmoor-arc-") + documentId + QStringLiteral(".wav");
}

std::vector<int> ReadAloud::sentenceStarts(const std::vector<PageWord>& words)
{
    std::vector<int> starts;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i == 0 || endsSentence(words[i - 1].text))
            starts.push_back(int(i));
    }
    return starts;
}

QCoro::Task<void> ReadAloud::loadSettings()
{
    const std::shared_ptr<bool> alive = m_alive;
    const SpeechSettings settings = co_await SpeechSettingsRepository::instance().load();
    // A change made while the load was under way has already set m_settingsLoaded through
    // rememberSettings, and it wins over the stored settings.
    if (!*alive || m_settingsLoaded)
        co_return;
    m_settingsLoaded = true;
    State next = m_state;
    next.speech = settings;
    publish(next);
}

void ReadAloud::rememberSettings()
{
    m_settingsLoaded = true;
    if (m_savingSettings) {
        m_settingsDirty = true;
        return;
    }
    // One write at a time, the last one with the latest settings, so an older write never lands last.
    auto saving = [](ReadAloud* self) -> QCoro::Task<void> {
        // The object comes in as a parameter because parameters are copied into the coroutine's
        // frame; a capture would go with the temporary lambda while the coroutine still waits.
        const std::shared_ptr<bool> alive = self->m_alive;
        self->m_savingSettings = true;
        do {
            // Cleared before the write, so that a change arriving during it sets the flag again
            // and brings another round. Three changes during one write cost one further write, not
            // three.
            self->m_settingsDirty = false;
            co_await SpeechSettingsRepository::instance().save(self->m_state.speech);
            if (!*alive)
                co_return;
        } while (self->m_settingsDirty);
        self->m_savingSettings = false;
    }(this);
}

AudioOutput& ReadAloud::output()
{
    // Created at first use, so the signals are connected once and no output exists before
    // something has to be played.
    if (!m_output) {
        m_output = AudioOutput::create();
        connect(m_output.get(), &AudioOutput::progressed, this, &ReadAloud::onProgress);
        connect(m_output.get(), &AudioOutput::finished, this, &ReadAloud::onFinished);
        connect(m_output.get(), &AudioOutput::failed, this, &ReadAloud::onFailed);
    }
    return *m_output;
}

void ReadAloud::publish(State next)
{
    // Callers copy m_state, change some fields and publish the copy. The copy has to be taken
    // after the last co_await before it, or it would undo what was published in the meantime.
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit stateChanged();
}

void ReadAloud::stopPreparing()
{
    State stopped = m_state;
    stopped.preparing = false;
    publish(stopped);
}

void ReadAloud::light(int page, int word)
{
    State next = m_state;
    next.page = page;
    next.word = word;
    // The previous word's text and bands go first, so a word without a valid place leaves no old
    // band lit.
    next.wordText.clear();
    next.highlight.reset();
    next.line.clear();
    if (word >= 0 && size_t(word) < m_words.size()) {
        const PageWord& lit = m_words[size_t(word)];
        next.wordText = lit.text;
        if (lit.box.isValid()) {
            next.highlight = lit.outline();
            for (const PageWord& other : m_words) {
                if (other.line == lit.line)
                    next.line.push_back(other.outline());
            }
        }
    }
    publish(next);
}

QCoro::Task<void> ReadAloud::speakFrom(int page, int word, bool play)
{
    // The new number makes an earlier speakFrom that is still waiting give up at its next check,
    // so the latest request wins.
    const quint64 generation = ++m_generation;
    const std::shared_ptr<bool> alive = m_alive;
    if (m_output)
        m_output->stop();
    // With no cues left, toggle cannot resume the stretch just stopped and has to speak afresh.
    m_cues.clear();
    State waiting = m_state;
    waiting.playing = false;
    // While the speech is being made, preparing carries the wish to play; nextSentence and
    // previousSentence read it so that quick presses in a row keep the reading going.
    waiting.preparing = play;
    publish(waiting);
    if (!m_document || page < 0 || page >= m_document->pageCount()) {
        stopPreparing();
        co_return;
    }

    std::vector<PageWord> words = co_await m_document->words(page);
    if (!*alive || generation != m_generation)
        co_return;
    if (words.empty()) {
        // A page without words (a picture, a blank page) is passed over.
        if (play && page + 1 < m_document->pageCount())
            co_await speakFrom(page + 1, 0, play);
        else
            stopPreparing();
        co_return;
    }
    // A word beyond the page is pulled back to its last one: 40 on a page of 12 words becomes 11.
    word = std::clamp(word, 0, int(words.size()) - 1);
    // m_words and the lit page and word change with no wait between them, because word is an index
    // into exactly these words.
    m_words = std::move(words);
    light(page, word);
    if (!play)
        co_return;

    std::vector<int> starts;
    const QString text = spokenText(m_words, size_t(word), &starts);
    const int speed = m_state.speech.wordsPerMinute;
    // The worker gets copies of the text and speed, so it never touches this object, which may
    // change or go while it runs.
    const SpeechSynthesizer::Speech speech =
        co_await runInBackground([text, speed] { return SpeechSynthesizer::speak(text, speed, kLanguage); });
    if (!*alive || generation != m_generation)
        co_return;
    if (!speech.spoken()) {
        qCWarning(lcSpeech) << "no speech for page" << page + 1;
        stopPreparing();
        co_return;
    }
    for (const SpeechSynthesizer::Word& spoken : speech.words) {
        // The engine may say one written word as several ("1990"): each lights the word it is in.
        const auto after = std::upper_bound(starts.begin(), starts.end(), spoken.position);
        // The starts count from word, so word is added back. Reading "In 1990 we" from word 10, a
        // position of 3 finds the start 8 at index 2, and 10 + 2 - 1 gives 11, the word "1990".
        const int index = word + int(std::distance(starts.begin(), after)) - 1;
        // A second spoken part of the same written word, or a step backwards, adds no cue. The
        // words in m_cues therefore strictly rise.
        if (index < word || (!m_cues.empty() && m_cues.back().word >= index))
            continue;
        m_cues.push_back({spoken.sample, index});
    }
    m_format.setSampleRate(speech.sampleRate);
    m_format.setChannelCount(1);
    // Mono at 16 bits makes a sample two bytes, which onProgress relies on when it halves the
    // bytes played.
    m_format.setSampleFormat(QAudioFormat::Int16);
    State playing = m_state;
    playing.preparing = false;
    playing.playing = true;
    // Published before the output starts, because onFinished and onFailed ignore what arrives
    // while playing is false.
    publish(playing);
    output().play(m_format, speech.pcm);
}

void ReadAloud::onProgress()
{
    if (!m_output || m_cues.empty())
        return;
    const qint64 sample = m_output->playedBytes() / 2;
    // Finds the first cue still ahead; the one before it is the word being spoken. With cues at
    // samples 0 and 12000, sample 11999 still lights the first word and 12000 the second.
    auto reached = std::upper_bound(m_cues.begin(), m_cues.end(), sample,
                                    [](qint64 at, const Cue& cue) { return at < cue.sample; });
    if (reached == m_cues.begin())
        return;
    const int word = std::prev(reached)->word;
    if (word != m_state.word)
        light(m_state.page, word);
}

void ReadAloud::onFinished()
{
    if (!m_state.playing)
        return;
    if (m_document && m_state.page + 1 < m_document->pageCount()) {
        auto next = speakFrom(m_state.page + 1, 0, true);
        return;
    }
    m_cues.clear();
    State done = m_state;
    done.playing = false;
    publish(done);
}

void ReadAloud::onFailed()
{
    if (!m_state.playing)
        return;
    // Going on would only run through the pages unheard; the next play starts here again.
    m_cues.clear();
    State stopped = m_state;
    stopped.playing = false;
    publish(stopped);
    MessageBar::instance().show(kNoSoundMessage);
}

void ReadAloud::toggle()
{
    if (m_state.playing) {
        output().pause();
        State paused = m_state;
        paused.playing = false;
        publish(paused);
        return;
    }
    // Pressed while speech is being made, it calls the request off: the raised generation makes
    // the waiting speakFrom drop its result.
    if (m_state.preparing) {
        ++m_generation;
        stopPreparing();
        return;
    }
    // Cues left over mean a paused stretch that can go on where it stopped. A move made while
    // paused has cleared them, so that case falls through to speaking from the new word.
    if (m_output && !m_cues.empty()) {
        m_output->resume();
        State playing = m_state;
        playing.playing = true;
        publish(playing);
        return;
    }
    if (!m_document)
        return;
    const bool fresh = m_state.page < 0;
    auto start = speakFrom(fresh ? m_document->visiblePage() : m_state.page, fresh ? 0 : m_state.word, true);
}

void ReadAloud::nextSentence()
{
    if (m_state.page < 0) {
        toggle();
        return;
    }
    const bool play = m_state.playing || m_state.preparing;
    const std::vector<int> starts = sentenceStarts(m_words);
    // The first start beyond the current word: with starts 0, 5 and 9, both word 5 and word 7 lead
    // to 9.
    const auto next = std::upper_bound(starts.begin(), starts.end(), m_state.word);
    if (next != starts.end()) {
        auto moving = speakFrom(m_state.page, *next, play);
        return;
    }
    // On the last sentence of the last page nothing changes and the reading goes on.
    if (m_document && m_state.page + 1 < m_document->pageCount())
        auto moving = speakFrom(m_state.page + 1, 0, play);
}

void ReadAloud::previousSentence()
{
    if (m_state.page < 0)
        return;
    const bool play = m_state.playing || m_state.preparing;
    const std::vector<int> starts = sentenceStarts(m_words);
    // The start before the first one at or after the current word: with starts 0, 5 and 9, word 7
    // goes back to 5, and word 5, already a start, to 0.
    const auto here = std::lower_bound(starts.begin(), starts.end(), m_state.word);
    if (here != starts.begin()) {
        auto moving = speakFrom(m_state.page, *std::prev(here), play);
        return;
    }
    // At the first sentence of a page: the page before's last sentence, or this one again.
    if (m_state.page > 0) {
        auto moving = [](ReadAloud* self, int page, bool play) -> QCoro::Task<void> {
            const std::shared_ptr<bool> alive = self->m_alive;
            const std::vector<PageWord> words = co_await self->m_document->words(page);
            if (!*alive)
                co_return;
            const std::vector<int> starts = sentenceStarts(words);
            // If that page has no words and play is on, speakFrom passes over it and comes back to
            // the page just left.
            co_await self->speakFrom(page, starts.empty() ? 0 : starts.back(), play);
        }(this, m_state.page - 1, play);
        return;
    }
    auto moving = speakFrom(m_state.page, 0, play);
}

void ReadAloud::startAt(int page, double x, double y)
{
    if (!m_document || !m_document->document())
        return;
    auto starting = [](ReadAloud* self, int page, double x, double y) -> QCoro::Task<void> {
        const std::shared_ptr<bool> alive = self->m_alive;
        const QSizeF size = self->m_document->document()->pageSize(page);
        const std::vector<PageWord> words = co_await self->m_document->words(page);
        if (!*alive || words.empty() || size.isEmpty())
            co_return;
        const QPointF at(x * size.width(), y * size.height());
        // The word under the click, or the nearest one to it.
        size_t best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (size_t i = 0; i < words.size(); ++i) {
            const QRectF& box = words[i].box;
            // The gap between click and box along one axis, 0 when the click lies within the box's
            // span.
            const double dx = std::max({box.left() - at.x(), 0.0, at.x() - box.right()});
            const double dy = std::max({box.top() - at.y(), 0.0, at.y() - box.bottom()});
            // Boxes of neighbours on an arc overlap: of those under the click, the one centred nearest.
            const QPointF off = at - box.center();
            // The weight lets the gap decide and the centre settle near ties. A word under the
            // click centred 30 away scores 30, while one 2 away with its centre at 12 scores 2012.
            const double distance = std::hypot(dx, dy) * 1000.0 + std::hypot(off.x(), off.y());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        co_await self->speakFrom(page, int(best), true);
    }(this, page, x, y);
}

void ReadAloud::changeSpeed(int delta)
{
    const int speed =
        std::clamp(m_state.speech.wordsPerMinute + delta, SpeechSettings::kSlowest, SpeechSettings::kFastest);
    // At either limit the clamped speed is unchanged, so nothing is saved or spoken again.
    if (speed == m_state.speech.wordsPerMinute)
        return;
    State next = m_state;
    next.speech.wordsPerMinute = speed;
    publish(next);
    rememberSettings();
    // What plays is spoken again at the new speed from the word reached.
    if (m_state.playing)
        auto again = speakFrom(m_state.page, m_state.word, true);
}

void ReadAloud::faster()
{
    changeSpeed(SpeechSettings::kStep);
}

void ReadAloud::slower()
{
    changeSpeed(-SpeechSettings::kStep);
}

void ReadAloud::setReadingRuler(bool on)
{
    if (on == m_state.speech.readingRuler)
        return;
    State next = m_state;
    next.speech.readingRuler = on;
    publish(next);
    rememberSettings();
}

QCoro::QmlTask ReadAloud::saveAudio()
{
    auto task = [](ReadAloud* self) -> QCoro::Task<int> { co_return static_cast<int>(co_await self->saveAll()); };
    return task(this);
}

QCoro::Task<ReadAloud::SaveOutcome> ReadAloud::saveAll()
{
    // A progress of 0 or more marks a save that is writing, and a further request then ends as
    // Cancelled.
    if (m_state.savingProgress >= 0 || !m_document || !m_document->document())
        co_return SaveOutcome::Cancelled;
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<QString> target;
    bool dialogShown = NativeServices::isInstalled();
    if (dialogShown) {
        try {
            target = co_await NativeServices::instance().saveFile(
                QStringLiteral("Save as audio"), suggestedName(m_documentId),
                {QStringLiteral("WAV audio"), {QStringLiteral("wav")}});
        } catch (const std::exception& e) {
            qCWarning(lcPlatform) << "the save dialog could not be shown -" << e.what();
            // A dialog that throws ends like a missing one, with a message, whereas an empty
            // choice ends quietly as Cancelled.
            dialogShown = false;
        }
    }
    if (!*alive)
        co_return SaveOutcome::Cancelled;
    if (!dialogShown) {
        MessageBar::instance().show(kSaveUnavailableMessage);
        co_return SaveOutcome::DialogUnavailable;
    }
    if (!target || target->isEmpty())
        co_return SaveOutcome::Cancelled;

    // The shared pointer keeps this document open for the workers even if another is loaded
    // meanwhile, and the speed is fixed here so that the file has one pace throughout.
    const std::shared_ptr<ArcedDocument> document = m_document->document();
    const int speed = m_state.speech.wordsPerMinute;
    const QString destination = *target;
    // The samples go to a temporary file that replaces the target only when whole.
    auto file = std::make_shared<QSaveFile>(destination);
    // Zeros hold the header's place, since the size it must state is known only after the last
    // page has been spoken.
    bool ok = co_await runInBackground([file] {
        return file->open(QIODevice::WriteOnly) && file->write(QByteArray(WaveFile::kHeaderSize, '\0')) == WaveFile::kHeaderSize;
    });
    int sampleRate = 0;
    State saving = m_state;
    saving.savingProgress = 0.0;
    publish(saving);
    const int pages = document->pageCount();
    for (int page = 0; ok && page < pages; ++page) {
        const int rate = co_await runInBackground([document, page, speed, file] {
            bool written = true;
            const int r = speakPageInto(*document, page, speed, *file, &written);
            // One number carries three results: -1 for a failed write, 0 for a silent page,
            // otherwise the sample rate.
            return written ? r : -1;
        });
        if (!*alive)
            co_return SaveOutcome::Cancelled;
        if (rate < 0)
            ok = false;
        else if (rate > 0)
            sampleRate = rate;
        State progress = m_state;
        progress.savingProgress = double(page + 1) / pages;
        publish(progress);
    }
    // A document in which no page gave any speech has no rate to put in the header and counts as a
    // failed save. Without commit, QSaveFile discards the temporary file and leaves the target as
    // it was.
    if (ok && sampleRate > 0) {
        ok = co_await runInBackground([file, sampleRate] {
            const qint64 data = file->size() - WaveFile::kHeaderSize;
            // The header goes over the zeros at the front, and commit comes last because it is
            // what puts the file in place of the target.
            return file->seek(0) && file->write(WaveFile::header(sampleRate, data)) == WaveFile::kHeaderSize
                && file->commit();
        });
    } else {
        ok = false;
    }
    if (!*alive)
        co_return SaveOutcome::Cancelled;
    State done = m_state;
    // Back to -1, which also lets the next save begin.
    done.savingProgress = -1.0;
    publish(done);
    if (!ok) {
        qCWarning(lcSpeech) << "could not save the audio to" << destination << ':' << file->errorString();
        MessageBar::instance().show(kSaveFailedMessage);
        co_return SaveOutcome::WriteFailed;
    }
    co_await FileActions::revealInFileManager(destination);
    co_return SaveOutcome::Saved;
}
