#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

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

// Where sounds go: the speakers (OpenAL) or a record for tests and headless runs. Audio keeps
// the book of what plays and for how long; the device is told when a voice starts, changes and
// stops.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual void start(VoiceId voice, const AudioClip& clip, const VoiceMix& mix) = 0;
    virtual void update(VoiceId voice, const VoiceMix& mix) = 0;
    virtual void stop(VoiceId voice) = 0;
};

} // namespace Zerk
