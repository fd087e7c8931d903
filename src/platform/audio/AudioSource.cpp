/*
 * Passes a source's calls to the runtime's Audio, which holds the voices, and computes the
 * distance roll-off. Starting a sound needs a live object, an enabled source and a clip that is
 * found. Stopping and asking need only the Audio service, so onDisable can still end the sounds.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

float rolloffGain(RolloffMode mode, float minDistance, float maxDistance, const Curve& curve,
                  float distance) {
    if (!(distance > minDistance))
        return 1; // also NaN: better loud than lost
    float gain = 1;
    switch (mode) {
    case RolloffMode::Logarithmic:
        // The distance is held at maxDistance: with 1 and 500, a sound 1000 away keeps 1 / 500 =
        // 0.002.
        gain = minDistance / std::min(distance, std::max(maxDistance, minDistance));
        break;
    case RolloffMode::Linear:
        // With 1 and 5, distance 2 gives 1 - 1/4 = 0.75. An empty range would divide by zero, so
        // it is silent.
        gain = maxDistance > minDistance
                   ? 1 - (distance - minDistance) / (maxDistance - minDistance)
                   : 0;
        break;
    case RolloffMode::Custom:
        gain = curve.evaluate(maxDistance > 0 ? distance / maxDistance : 1);
        break;
    }
    // clamp would let NaN through, such as 0 / 0 when both distances are 0.
    return std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
}

Audio* AudioSource::audio() const {
    return object().alive() ? runtime().service<Audio>() : nullptr;
}

void AudioSource::play() {
    Audio* a = audio();
    if (!a || !isActiveAndEnabled())
        return;
    if (const AudioClip* c = a->clip(clip))
        a->play(*this, *c, false, 1);
}

void AudioSource::playOneShot(const AudioClipRef& sound, float volumeScale) {
    if (Audio* a = audio())
        playOneShot(a->clip(sound), volumeScale);
}

void AudioSource::playOneShot(const AudioClip* sound, float volumeScale) {
    Audio* a = audio();
    if (a && sound && isActiveAndEnabled())
        a->play(*this, *sound, true, volumeScale);
}

void AudioSource::stop() {
    if (Audio* a = runtime().service<Audio>())
        a->stop(*this);
}

bool AudioSource::isPlaying() const {
    const Audio* a = runtime().service<Audio>();
    return a && a->isPlaying(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake)
        play();
}

void AudioSource::onDisable() {
    stop();
}

} // namespace Zerk
