/*
 * Picks the implementation behind AudioOutput on every create(): an installed factory decides, and
 * an empty one gives way to SinkAudioOutput.
 */
#include "AudioOutput.h"

#include "SinkAudioOutput.h"

namespace {
AudioOutput::Factory& installedFactory()
{
    static AudioOutput::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<AudioOutput> AudioOutput::create()
{
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<SinkAudioOutput>();
}

void AudioOutput::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
