/*
 * Keeps a list of records in place of making sound: a start appends one, and later calls for that
 * voice change it through findLive(). A stopped record stays in the list but takes no more
 * changes, and calls for an unknown voice do nothing.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>

namespace Zerk {

// Stopped sounds count too, and so do streams started under that name.
size_t NullAudioDevice::count(std::string_view clip) const {
    return std::count_if(played_.begin(), played_.end(),
                         [&](const Played& p) { return p.clip == clip; });
}

size_t NullAudioDevice::playing() const {
    return std::count_if(played_.begin(), played_.end(),
                         [](const Played& p) { return !p.stopped; });
}

// Finds stopped records as well. The pointer goes into played_, so it holds only until the next
// start or clear().
const NullAudioDevice::Played* NullAudioDevice::find(VoiceId voice) const {
    for (const Played& p : played_)
        if (p.voice == voice)
            return &p;
    return nullptr;
}

NullAudioDevice::Played* NullAudioDevice::findLive(VoiceId voice) {
    for (Played& p : played_)
        if (p.voice == voice && !p.stopped)
            return &p;
    return nullptr;
}

void NullAudioDevice::start(VoiceId voice, const AudioClip& clip, const VoiceMix& mix) {
    // The mix is stored twice: update() overwrites last, while started keeps the first one.
    played_.push_back(Played{voice, clip.name, mix, mix, false, 0, {}});
}

void NullAudioDevice::startStream(VoiceId voice, const std::string& name, int sampleRate,
                                  const VoiceMix& mix) {
    played_.push_back(Played{voice, name, mix, mix, false, sampleRate, {}});
}

void NullAudioDevice::queue(VoiceId voice, std::span<const int16_t> samples) {
    if (Played* p = findLive(voice))
        p->streamed.insert(p->streamed.end(), samples.begin(), samples.end());
}

void NullAudioDevice::update(VoiceId voice, const VoiceMix& mix) {
    if (Played* p = findLive(voice))
        p->last = mix;
}

void NullAudioDevice::stop(VoiceId voice) {
    if (Played* p = findLive(voice))
        p->stopped = true;
}

} // namespace Zerk
