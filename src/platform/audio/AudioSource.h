#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/content/Curve.h"
#include "platform/core/Component.h"

namespace Zerk {

class Audio;
struct AudioClip;

// How loudness falls with distance beyond minDistance.
enum class RolloffMode {
    Logarithmic, // minDistance / distance, held from maxDistance on
    Linear,      // 1 at minDistance down to 0 at maxDistance
    Custom,      // rolloffCurve over distance / maxDistance
};

// The volume factor at `distance` for a roll-off; 1 inside minDistance, never above 1 or below 0.
float rolloffGain(RolloffMode mode, float minDistance, float maxDistance, const Curve& curve,
                  float distance);

// A sound emitter on a scene object, heard from the object's position.
//
// play() plays `clip` from its start (restarting it); playOneShot() adds a sound that runs to its
// end beside whatever else plays, without touching `clip`. isPlaying() is true while any sound of
// the source plays, one-shots included. stop() ends them all, and so does disabling the source or
// its object. Changes to volume, pitch and position are heard on the next frame.
class AudioSource : public Cloneable<AudioSource> {
public:
    AudioClipRef clip;
    // 0..1
    float volume = 1;
    // Playback speed, 0.01..3; it also sets how long a sound plays.
    float pitch = 1;
    // The clip of play() starts over at its end; one-shots never loop.
    bool loop = false;
    // Plays `clip` whenever the source is enabled on an active object.
    bool playOnAwake = false;
    // 0: the sound is not placed (heard in the head at full volume), 1: fully 3D.
    float spatialBlend = 1;
    float minDistance = 1;
    float maxDistance = 500;
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    // Volume over distance / maxDistance, for RolloffMode::Custom.
    Curve rolloffCurve = Curve::easeInOut(0, 1, 1, 0);

    void play();
    void playOneShot(const AudioClipRef& sound, float volumeScale = 1);
    void playOneShot(const AudioClip* sound, float volumeScale = 1);
    void stop();
    bool isPlaying() const;

    float distanceGain(float distance) const {
        return rolloffGain(rolloffMode, minDistance, maxDistance, rolloffCurve, distance);
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Audio* audio() const;
};

} // namespace Zerk
