/*
 * Keeps the list of playing voices and drives an AudioDevice from it. A play call becomes a Voice
 * that gets an id, is started on the device with its first mix and joins voices_; from then on two
 * frame hooks carry it. The Input hook moves the voice's clock and drops it when it is over, and
 * the Render hook works out gain, pitch and placement again and sends them on. Code that removes a
 * voice from voices_ also stops it on the device, which keeps the two in step. The device reports
 * no end of a sound, so the clock here decides it.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/ClipLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Zerk {

namespace {

// The floor lies above zero so that a voice's clock keeps moving and a clip that does not loop
// still ends: at pitch 0 a 0.5 s clip runs for 50 s.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 3;
// Rounding of summed frame times must not keep a finished sound alive for one more frame.
constexpr double kEndSlack = 1e-9;

// Infinity gives 0 just as NaN does, so a volume gone wrong is silent instead of loud.
float unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

float playbackPitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

} // namespace

Audio::Audio(Runtime& runtime, const ClipLibrary* clips, std::unique_ptr<AudioDevice> device)
    : runtime_(runtime), clips_(clips), device_(std::move(device)) {
    // Both hooks capture this, so the destructor has to unsubscribe them before the members go.
    advanceHook_ = runtime_.hooks(FramePhase::Input).subscribe([this] {
        advance(runtime_.time().unscaledDelta());
    });
    mixHook_ = runtime_.hooks(FramePhase::Render).subscribe([this] { mixAll(); });
}

Audio::~Audio() {
    runtime_.hooks(FramePhase::Input).unsubscribe(advanceHook_);
    runtime_.hooks(FramePhase::Render).unsubscribe(mixHook_);
    for (const Voice& v : voices_)
        device_->stop(v.id);
}

const AudioClip* Audio::clip(std::string_view name) {
    if (const AudioClip* c = clips_ ? clips_->find(name) : nullptr)
        return c;
    // insert() reports true only for a name not yet in the set, so a name asked for again and
    // again logs one line.
    if (unknownClips_.insert(std::string(name)).second)
        runtime_.log().error("[Audio] No sound named \"{}\"", name);
    return nullptr;
}

void Audio::setMasterVolume(float volume) {
    masterVolume_ = unit(volume);
}

void Audio::playClipAtPoint(const AudioClipRef& sound, const glm::vec3& position, float volume) {
    const AudioClip* c = clip(sound);
    if (!c)
        return;
    // The Voice defaults matter here: with no source, mix() places the sound at point and
    // advance() runs it at pitch 1, without looping.
    Voice v;
    v.clip = c;
    v.volumeScale = unit(volume);
    v.point = position;
    start(v);
}

bool Audio::resetAudio(const AudioConfig& config) {
    // The device wants its voices stopped before reset(), so they are lost even when it then
    // refuses the configuration.
    for (const Voice& v : voices_)
        device_->stop(v.id);
    voices_.clear();
    if (!device_->reset(config))
        return false;
    config_ = config;
    return true;
}

AudioListener* Audio::listener() const {
    // Goes from the newest entry back and passes over listeners that no longer exist, so an older
    // one takes their place.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->get())
            return l;
    return nullptr;
}

void Audio::play(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale) {
    if (!oneShot) {
        // play() restarts the source's own clip; its one-shots go on.
        const Ref<AudioSource> ref(source);
        // A stream on the same source survives as well, because queueStream() leaves its voice's
        // oneShot at true.
        std::erase_if(voices_, [&](const Voice& v) {
            const bool restarted = !v.oneShot && v.source == ref;
            if (restarted)
                device_->stop(v.id);
            return restarted;
        });
    }
    Voice v;
    v.source = source;
    v.clip = &clip;
    v.oneShot = oneShot;
    // The scale may exceed 1, since mix() clamps the product: 1.5 on a source at volume 0.5 gives
    // 0.75 before attenuation and master volume.
    v.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    start(v);
}

// The first mix goes along with the start, so the sound does not begin with default values. The
// voice keeps the clip's pointer and advance() reads it, so the clip must stay valid until the
// voice ends.
void Audio::start(Voice voice) {
    voice.id = nextVoice_++;
    device_->start(voice.id, *voice.clip, mix(voice));
    voices_.push_back(std::move(voice));
}

// Finds the source's stream voice or opens one, then moves its end by the length of the packet.
// With position at 0.25 s and queued at 0.20 s, 4800 samples at 48000 Hz set queued to 0.35 s;
// counting from 0.20 s would end the stream too early.
void Audio::queueStream(AudioSource& source, int sampleRate, std::span<const int16_t> samples) {
    if (sampleRate <= 0 || samples.empty() || !source.isActiveAndEnabled())
        return;
    const Ref<AudioSource> ref(source);
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.stream && v.source == ref; });
    if (it == voices_.end()) {
        Voice v;
        v.id = nextVoice_++;
        v.source = ref;
        v.stream = true;
        device_->startStream(v.id, source.object().name(), sampleRate, mix(v));
        voices_.push_back(std::move(v));
        it = std::prev(voices_.end());
    }
    // After an underrun the device plays what comes at once, so the stream's end moves with it.
    it->queued =
        std::max(it->queued, it->position) + static_cast<double>(samples.size()) / sampleRate;
    device_->queue(it->id, samples);
}

void Audio::stop(AudioSource& source) {
    const Ref<AudioSource> ref(source);
    std::erase_if(voices_, [&](const Voice& v) {
        const bool mine = v.source == ref;
        if (mine)
            device_->stop(v.id);
        return mine;
    });
}

bool Audio::isPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.source.get() == &source && (!v.stream || v.position < v.queued);
    });
}

void Audio::addListener(AudioListener& listener) {
    listeners_.emplace_back(listener);
}

void Audio::removeListener(AudioListener& listener) {
    const Ref<AudioListener> ref(listener);
    std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return l == ref || !l; });
}

void Audio::advance(double dt) {
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* source = v.source.get();
        // A Ref whose source is gone still has an identity, while a playClipAtPoint() voice never
        // had one and must play on.
        const bool orphan = !source && v.source.identity() != nullptr;
        if (v.stream) {
            // A stream's clock ignores the source's pitch, in line with the fixed pitch of 1 that
            // mix() gives it.
            v.position += dt;
            const bool over = orphan || !source || v.position >= v.queued + kStreamSlack;
            if (over)
                device_->stop(v.id);
            return over;
        }
        const double length = v.clip->length();
        v.position += dt * playbackPitch(source ? source->pitch : 1.0f);
        // An empty clip never counts as looping: fmod by 0 gives NaN, and the voice would never
        // end. For the rest, fmod keeps the overshoot, so a 0.5 s loop at 0.48 s that moves on by
        // 0.1 s lands on 0.08 s.
        const bool loops = !v.oneShot && source && source->loop && length > 0;
        if (loops)
            v.position = std::fmod(v.position, length);
        const bool over = orphan || (!loops && v.position >= length - kEndSlack);
        if (over)
            device_->stop(v.id);
        return over;
    });
}

VoiceMix Audio::mix(const Voice& v) const {
    const AudioSource* source = v.source.get();
    // Without a listener the ears are at the world's origin, unrotated.
    glm::vec3 listenerPosition(0);
    glm::quat listenerRotation(1, 0, 0, 0);
    if (const AudioListener* l = listener()) {
        listenerPosition = l->transform().position();
        listenerRotation = l->transform().rotation();
    }
    const glm::vec3 at = source ? source->transform().position() : v.point;
    const float distance = glm::length(at - listenerPosition);
    const float blend = source ? unit(source->spatialBlend) : 1.0f;
    const float fall = source ? source->distanceGain(distance)
                              : rolloffGain(RolloffMode::Logarithmic, 1, 500, Curve(), distance);

    VoiceMix m;
    // The last factor fades between full loudness and the attenuated one: blend 0.5 with fall 0.2
    // gives 0.5 + 0.1 = 0.6.
    m.gain = unit((source ? unit(source->volume) : 1.0f) * v.volumeScale * masterVolume_ *
                  (1 - blend + blend * fall));
    m.pitch = v.stream ? 1.0f : playbackPitch(source ? source->pitch : 1.0f);
    // The inverse rotation turns the world offset into the listener's own axes. Scaling by blend
    // draws the sound towards the head, which it reaches at 0.
    m.position = glm::inverse(listenerRotation) * (at - listenerPosition) * blend;
    m.loop = !v.oneShot && source && source->loop;
    return m;
}

void Audio::mixAll() {
    for (const Voice& v : voices_)
        device_->update(v.id, mix(v));
}

void registerAudioTypes(TypeRegistry& registry) {
    registry.enumeration<RolloffMode>("RolloffMode", {{"Logarithmic", RolloffMode::Logarithmic},
                                                      {"Linear", RolloffMode::Linear},
                                                      {"Custom", RolloffMode::Custom}});
    registry.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloffMode", &AudioSource::rolloffMode)
        .field("rolloffCurve", &AudioSource::rolloffCurve);
    registry.component<AudioListener>("AudioListener");
}

} // namespace Zerk
