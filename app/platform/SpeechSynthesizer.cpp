/*
 * Turns text into PCM and word positions with the global espeak-ng engine. speak() holds a lock
 * throughout, sets voice and rate anew, and points g_current at its local result; the engine then
 * calls collect() repeatedly to fill it.
 */
#include "SpeechSynthesizer.h"

#include <QDebug>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcSpeech, "larkmoor.app.speech", QtWarningMsg)

namespace {

std::mutex& engineLock()
{
    static std::mutex lock;
    return lock;
}

/// The engine's sample rate once it is set up; 0 when it cannot be.
int engineRate()
{
    // Runs once per process, so a failed start is remembered and not retried.
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (r <= 0)
            qCWarning(lcSpeech) << "speech engine could not start: espeak-ng data missing";
        return std::max(r, 0);
    }();
    return rate;
}

// The engine hands its output to a plain function; the call in flight keeps
// its result here (calls are serialised by engineLock).
SpeechSynthesizer::Speech* g_current = nullptr;

int collect(short* samples, int count, espeak_EVENT* events)
{
    // Returning 1 tells the engine to stop; 0 lets it go on.
    if (!g_current)
        return 1;
    if (samples && count > 0)
        g_current->pcm.append(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // The engine counts characters from 1, so a word at the very start arrives as 1 and is
        // stored as 0.
        if (e->type == espeakEVENT_WORD && e->length > 0)
            g_current->words.push_back({e->text_position - 1, e->length, e->sample});
    }
    return 0;
}

void chooseVoice(const QString& language)
{
    // Only the primary language is used: "de-AT" selects "de".
    const QByteArray code = language.section(u'-', 0, 0).toLower().toLatin1();
    if (!code.isEmpty() && espeak_SetVoiceByName(code.constData()) == EE_OK)
        return;
    // The voice outlives a call, so without this an unknown language would speak in the previous
    // one's.
    espeak_SetVoiceByName("en");
}

} // namespace

SpeechSynthesizer::Speech SpeechSynthesizer::speak(const QString& text, int wordsPerMinute, const QString& language)
{
    std::lock_guard guard(engineLock());
    Speech speech;
    const int rate = engineRate();
    if (rate == 0 || text.trimmed().isEmpty())
        return speech;
    chooseVoice(language);
    // Out-of-range speeds are clamped: 600 becomes 450.
    espeak_SetParameter(espeakRATE, std::clamp(wordsPerMinute, kSlowest, kFastest), 0);
    espeak_SetSynthCallback(collect);
    const QByteArray utf8 = text.toUtf8();
    g_current = &speech;
    // The size counts the terminating zero byte, hence the + 1.
    const espeak_ERROR error = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                            espeakCHARS_UTF8, nullptr, nullptr);
    // Wait for all output before clearing g_current, which points at a local.
    espeak_Synchronize();
    g_current = nullptr;
    if (error != EE_OK) {
        qCWarning(lcSpeech) << "speech engine refused the text: error" << int(error);
        return {};
    }
    // Set last, so spoken() is false for every earlier return.
    speech.sampleRate = rate;
    return speech;
}
