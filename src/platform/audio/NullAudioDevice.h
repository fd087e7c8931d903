#pragma once

#include "platform/audio/AudioDevice.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

// A device without speakers that records every sound started: what tests assert on, and what a
// headless run plays into.
class NullAudioDevice : public AudioDevice {
public:
    struct Played {
        VoiceId voice = 0;
        std::string clip;
        // As it was started, and as it was last updated.
        VoiceMix started;
        VoiceMix last;
        bool stopped = false;
        // A stream's rate and every sample queued to it.
        int sampleRate = 0;
        std::vector<int16_t> streamed;
    };

    const std::vector<Played>& played() const { return played_; }
    // Sounds of that clip started so far.
    size_t count(std::string_view clip) const;
    // Started and not stopped yet.
    size_t playing() const;
    const Played* find(VoiceId voice) const;
    void clear() { played_.clear(); }

    // What microphones() reports, and every configuration reset() was given.
    std::vector<std::string> microphoneNames;
    std::vector<AudioConfig> resets;

    void start(VoiceId voice, const AudioClip& clip, const VoiceMix& mix) override;
    void update(VoiceId voice, const VoiceMix& mix) override;
    void stop(VoiceId voice) override;
    void startStream(VoiceId voice, const std::string& name, int sampleRate,
                     const VoiceMix& mix) override;
    void queue(VoiceId voice, std::span<const int16_t> samples) override;
    bool reset(const AudioConfig& config) override {
        resets.push_back(config);
        return true;
    }
    std::vector<std::string> microphones() const override { return microphoneNames; }

private:
    Played* findLive(VoiceId voice);
    std::vector<Played> played_;
};

} // namespace Zerk
