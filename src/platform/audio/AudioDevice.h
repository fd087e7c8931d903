#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

namespace Zerk {

using VoiceId = uint64_t;

// How one playing sound is heard right now, as Audio works it out; a device only renders it.
struct VoiceMix {
    // Volume times distance attenuation times the master volume, 0..1.
    float gain = 1;
    float pitch = 1;
    // Where the sound is relative to the listener: +X right, +Y up, +Z ahead, in world units.
    // The origin is inside the listener's head (a sound that is not placed in 3D).
    glm::vec3 position{0};
    bool loop = false;
};

// Speaker layouts, numbered as the options store them.
enum class SpeakerMode { Mono = 1, Stereo, Quad, Surround, Mode5point1, Mode7point1, ProLogic };

// The output's configuration: the options menu reads it and resets the output with a new one.
struct AudioConfig {
    SpeakerMode speakerMode = SpeakerMode::Stereo;
    int sampleRate = 48000;
    int bufferSize = 1024;
    int realVoices = 64;
    int virtualVoices = 512;

    bool operator==(const AudioConfig&) const = default;
};

// Where sounds go: the speakers (OpenAL) or a record for tests and headless runs. Audio keeps
// the book of what plays and for how long; the device is told when a voice starts, changes and
// stops.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual void start(VoiceId voice, const AudioClip& clip, const VoiceMix& mix) = 0;
    virtual void update(VoiceId voice, const VoiceMix& mix) = 0;
    virtual void stop(VoiceId voice) = 0;
    // A stream: mono samples handed over as they arrive (voice chat), played in order, gaps
    // included. `name` is what a record calls it; the voice ends with stop().
    virtual void startStream(VoiceId voice, const std::string& name, int sampleRate,
                             const VoiceMix& mix) = 0;
    virtual void queue(VoiceId voice, std::span<const int16_t> samples) = 0;
    // Reopens the output with `config`, every voice already stopped. False when it could not;
    // the output then goes on as it was.
    virtual bool reset(const AudioConfig& config) = 0;
    // The names of the microphones present, in the platform's order (the first is the default).
    virtual std::vector<std::string> microphones() const = 0;
};

} // namespace Zerk
