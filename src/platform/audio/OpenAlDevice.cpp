/*
 * Renders voices through OpenAL, with one AL source for each voice that got one. Sources are
 * pooled: stop() puts them in idle_ and takeSource() hands them out again. A clip's samples are
 * uploaded once and shared by its voices, whereas a stream gets a new buffer for each packet,
 * deleted after it has played. A voice that got no source is not in voices_, so later calls for it
 * do nothing.
 */
#include "platform/audio/OpenAlDevice.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"

#include <cstring>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace Zerk {

// open() fills in both handles before a device object exists, and the destructor releases them,
// the context first.
struct OpenAlDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(Log& log, std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context goes before the device, as ALC does not close a device that still has one.
        error = "cannot start OpenAL on the sound device";
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    auto handles = std::make_unique<Handles>(Handles{device, context});
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(log, std::move(handles)));
}

OpenAlDevice::OpenAlDevice(Log& log, std::unique_ptr<Handles> handles)
    : log_(log), al_(std::move(handles)) {
    const ALCchar* name = alcGetString(al_->device, ALC_DEVICE_SPECIFIER);
    name_ = name ? name : "unnamed";
    // Audio attenuates; OpenAL must not do it a second time.
    alDistanceModel(AL_NONE);
    log_.info("[Audio] Sound output: {}", name_);
}

OpenAlDevice::~OpenAlDevice() {
    // AL calls work on the current context, so ours is made current before anything is deleted.
    alcMakeContextCurrent(al_->context);
    for (const auto& [voice, source] : voices_) {
        if (streamRates_.contains(voice))
            releaseStreamBuffers(source, true);
        idle_.push_back(source);
    }
    // Sources are deleted before the clips' buffers, because OpenAL refuses to delete a buffer
    // that a source still holds.
    for (unsigned source : idle_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (const auto& [clip, buffer] : buffers_)
        alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(al_->context);
    alcCloseDevice(al_->device);
}

// The cache goes by the clip's address, so a clip must neither move nor change its samples once
// played. A refusal is cached as 0, which means one log line and no second try.
unsigned OpenAlDevice::buffer(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end())
        return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        log_.error("[Audio] OpenAL refused the sound \"{}\"", clip.name);
        alDeleteBuffers(1, &b);
        b = 0;
    }
    buffers_[&clip] = b;
    return b;
}

// Sets every property that a mix covers, so nothing of these is left over from a pooled source's
// last voice.
void OpenAlDevice::apply(unsigned source, const VoiceMix& mix) {
    alSourcef(source, AL_GAIN, mix.gain);
    alSourcef(source, AL_PITCH, mix.pitch);
    alSourcei(source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    // OpenAL's listener looks down -Z; ours looks down +Z.
    alSource3f(source, AL_POSITION, mix.position.x, mix.position.y, -mix.position.z);
}

// Prefers an idle source and makes a new one only below kMaxVoices. sourceCount_ counts the
// sources made, idle ones included, so it does not drop when a voice stops. A result of 0 means
// the sound is dropped, which is logged only the first time.
unsigned OpenAlDevice::takeSource() {
    ALuint source = 0;
    if (!idle_.empty()) {
        source = idle_.back();
        idle_.pop_back();
    } else if (sourceCount_ < kMaxVoices) {
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            source = 0;
        else
            ++sourceCount_;
    }
    if (source == 0) {
        if (!reportedFull_)
            log_.warning("[Audio] More than {} sounds at once; the newest are dropped", kMaxVoices);
        reportedFull_ = true;
    }
    return source;
}

void OpenAlDevice::start(VoiceId voice, const AudioClip& clip, const VoiceMix& mix) {
    // The buffer comes first, so that a refused clip does not take a source out of the pool.
    const ALuint b = buffer(clip);
    if (b == 0)
        return;
    const ALuint source = takeSource();
    if (source == 0)
        return;
    // The mix's position is already relative to the listener, so OpenAL must not subtract its own
    // listener's position.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(b));
    apply(source, mix);
    alSourcePlay(source);
    voices_[voice] = source;
}

void OpenAlDevice::update(VoiceId voice, const VoiceMix& mix) {
    if (auto it = voices_.find(voice); it != voices_.end())
        apply(it->second, mix);
}

void OpenAlDevice::startStream(VoiceId voice, const std::string&, int sampleRate,
                               const VoiceMix& mix) {
    const ALuint source = takeSource();
    if (source == 0)
        return;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Detaching the buffer makes a pooled source untyped again; one that still held a clip would
    // refuse queued buffers. Nothing plays until queue() brings the first samples.
    alSourcei(source, AL_BUFFER, 0);
    apply(source, mix);
    // Set after apply(), which may have switched looping on: a looping source does not report its
    // buffers as processed, so they could not be released.
    alSourcei(source, AL_LOOPING, AL_FALSE);
    voices_[voice] = source;
    streamRates_[voice] = sampleRate;
}

// Unqueues and deletes the buffers that have been played, or with all the whole queue. OpenAL
// gives back only processed buffers, so the source is stopped first in that case.
void OpenAlDevice::releaseStreamBuffers(unsigned source, bool all) {
    // A stopped source has played every buffer it holds.
    if (all)
        alSourceStop(source);
    ALint done = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &done);
    for (ALint i = 0; i < done; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        if (b != 0)
            alDeleteBuffers(1, &b);
    }
}

void OpenAlDevice::queue(VoiceId voice, std::span<const int16_t> samples) {
    auto it = voices_.find(voice);
    auto rate = streamRates_.find(voice);
    if (it == voices_.end() || rate == streamRates_.end() || samples.empty())
        return;
    const ALuint source = it->second;
    // Clearing out played packets first keeps the queue short, and a source that ran dry does not
    // repeat them when it is started again below.
    releaseStreamBuffers(source, false);
    ALuint b = 0;
    alGenBuffers(1, &b);
    // The size is in bytes: 960 samples make 1920.
    alBufferData(b, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), rate->second);
    alSourceQueueBuffers(source, 1, &b);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return;
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // The source is not playing before its first packet and after it has run out of samples, so it
    // is started here; while it plays, the new buffer simply follows on.
    if (state != AL_PLAYING)
        alSourcePlay(source);
}

void OpenAlDevice::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end())
        return;
    // Erasing the rate also tells whether the voice was a stream, whose buffers belong to it
    // alone. A clip's buffer stays cached for the next start.
    if (streamRates_.erase(voice) > 0)
        releaseStreamBuffers(it->second, true);
    alSourceStop(it->second);
    // Done after the stop, since OpenAL does not let the buffer of a playing source be changed.
    alSourcei(it->second, AL_BUFFER, 0);
    idle_.push_back(it->second);
    voices_.erase(it);
}

// Asks OpenAL for each source's state, so a clip that has reached its end or a stream without
// samples is not counted, though its voice is still in voices_.
size_t OpenAlDevice::playingVoices() const {
    size_t n = 0;
    for (const auto& [voice, source] : voices_) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        n += state == AL_PLAYING ? 1 : 0;
    }
    return n;
}

bool OpenAlDevice::reset(const AudioConfig& config) {
    if (!alcIsExtensionPresent(al_->device, "ALC_SOFT_HRTF"))
        return false;
    auto resetDevice = reinterpret_cast<LPALCRESETDEVICESOFT>(
        alcGetProcAddress(al_->device, "alcResetDeviceSOFT"));
    // Pairs of attribute and value, closed by a 0. Of the configuration only the sample rate is
    // passed on.
    const ALCint attributes[] = {ALC_FREQUENCY, config.sampleRate, 0};
    if (!resetDevice || !resetDevice(al_->device, attributes)) {
        log_.warning("[Audio] Cannot reset the sound output to {} Hz", config.sampleRate);
        return false;
    }
    log_.info("[Audio] Sound output reset to {} Hz", config.sampleRate);
    return true;
}

std::vector<std::string> OpenAlDevice::microphones() const {
    // A list of names, each ended by a NUL, the list by a second one.
    std::vector<std::string> names;
    const ALCchar* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    while (list && *list) {
        names.emplace_back(list);
        // Steps over the name and its NUL. After the last name this lands on the closing NUL,
        // which ends the loop.
        list += std::strlen(list) + 1;
    }
    return names;
}

// The result is never null: without a usable output the caller gets a NullAudioDevice, and Audio
// keeps its voices' time as usual.
std::unique_ptr<AudioDevice> openSpeakers(Log& log) {
    std::string error;
    if (std::unique_ptr<OpenAlDevice> device = OpenAlDevice::open(log, error))
        return device;
    log.warning("[Audio] {}; the game runs silent", error);
    return std::make_unique<NullAudioDevice>();
}

} // namespace Zerk
