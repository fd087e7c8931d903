#pragma once

#include "platform/audio/AudioDevice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zerk {

class Log;

// The speakers, through OpenAL Soft. Audio works out each voice's gain and its place relative to
// the listener; OpenAL only pans (mono clips), pitches and mixes, so the attenuation is the same
// as the null device records. One OpenAL source per voice, at most kMaxVoices at once: a sound
// beyond that is dropped, with one log line.
class OpenAlDevice : public AudioDevice {
public:
    static constexpr size_t kMaxVoices = 64;

    // The default output, or null with `error` saying why there is none.
    static std::unique_ptr<OpenAlDevice> open(Log& log, std::string& error);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    const std::string& deviceName() const { return name_; }
    // Voices OpenAL is playing right now.
    size_t playingVoices() const;

    void start(VoiceId voice, const AudioClip& clip, const VoiceMix& mix) override;
    void update(VoiceId voice, const VoiceMix& mix) override;
    void stop(VoiceId voice) override;
    // A stream is one source with a queue of buffers; played ones are unqueued and deleted on
    // each queue() and at stop().
    void startStream(VoiceId voice, const std::string& name, int sampleRate,
                     const VoiceMix& mix) override;
    void queue(VoiceId voice, std::span<const int16_t> samples) override;
    // OpenAL Soft takes the sample rate; the speaker layout is its own configuration's.
    bool reset(const AudioConfig& config) override;
    std::vector<std::string> microphones() const override;

private:
    // The OpenAL device and context (their type names differ between OpenAL versions).
    struct Handles;
    OpenAlDevice(Log& log, std::unique_ptr<Handles> handles);
    unsigned buffer(const AudioClip& clip);
    unsigned takeSource();
    void releaseStreamBuffers(unsigned source, bool all);
    void apply(unsigned source, const VoiceMix& mix);

    Log& log_;
    std::unique_ptr<Handles> al_;
    std::string name_;
    std::map<const AudioClip*, unsigned> buffers_;
    std::map<VoiceId, unsigned> voices_;
    std::map<VoiceId, int> streamRates_;
    std::vector<unsigned> idle_;
    size_t sourceCount_ = 0;
    bool reportedFull_ = false;
};

// The window's device, or the null device when no sound output opens (said in the log).
std::unique_ptr<AudioDevice> openSpeakers(Log& log);

} // namespace Zerk
