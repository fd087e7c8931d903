#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class ClipLibrary;
class Runtime;
class TypeRegistry;

// The sound of one runtime: the clips by name, the voices that play, the listener and the master
// volume, rendered by a device (OpenAL in the window, NullAudioDevice headless).
//
// Audio keeps the time of every voice itself, on the real (unscaled) clock, so that isPlaying
// reads the same with either device: a sound of 0.5 s played at pitch 1 plays for 0.5 s of
// frames. Voices advance at the start of each frame; their mix (volume and place relative to the
// listener) is worked out after the frame's movement, before drawing.
class Audio {
public:
    // `clips` must outlive the audio; null plays nothing.
    Audio(Runtime& runtime, const ClipLibrary* clips, std::unique_ptr<AudioDevice> device);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioDevice& device() const { return *device_; }

    // The clip of that name, or null (an unknown name is logged once).
    const AudioClip* clip(std::string_view name);
    const AudioClip* clip(const AudioClipRef& ref) {
        return ref.empty() ? nullptr : clip(ref.name);
    }

    // The mixer's volume over every sound, 0..1.
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);

    // A 3D one-shot at a world position that belongs to no object and ends by itself.
    void playClipAtPoint(const AudioClipRef& sound, const glm::vec3& position, float volume = 1);

    // The output's configuration; resetting stops every sound and keeps the old configuration
    // when the device refuses the new one.
    const AudioConfig& audioConfig() const { return config_; }
    bool resetAudio(const AudioConfig& config);
    std::vector<std::string> microphoneDevices() const { return device_->microphones(); }

    AudioListener* listener() const;
    size_t voiceCount() const { return voices_.size(); }

    // What sources and listeners call.
    void play(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    // A stream on `source` (a remote player's voice): mono samples queued as they arrive, played
    // in order after whatever the stream still holds, at pitch 1. isPlaying() counts it while it
    // has samples left; its voice lives on for kStreamSlack after, so that the next packet of a
    // talk spurt carries on the same voice.
    void queueStream(AudioSource& source, int sampleRate, std::span<const int16_t> samples);
    static constexpr double kStreamSlack = 0.1;
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

private:
    struct Voice {
        VoiceId id = 0;
        Ref<AudioSource> source; // empty for playClipAtPoint
        const AudioClip* clip = nullptr;
        float volumeScale = 1;
        bool oneShot = true;
        double position = 0; // seconds into the clip
        glm::vec3 point{0};  // where a sourceless voice plays
        bool stream = false;
        double queued = 0; // a stream's seconds queued so far
    };

    void start(Voice voice);
    void advance(double dt);
    void mixAll();
    VoiceMix mix(const Voice& voice) const;

    Runtime& runtime_;
    const ClipLibrary* clips_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    std::vector<Ref<AudioListener>> listeners_;
    VoiceId nextVoice_ = 1;
    float masterVolume_ = 1;
    AudioConfig config_;
    SubscriptionId advanceHook_ = 0;
    SubscriptionId mixHook_ = 0;
    std::set<std::string, std::less<>> unknownClips_;
};

void registerAudioTypes(TypeRegistry& registry);

} // namespace Zerk
