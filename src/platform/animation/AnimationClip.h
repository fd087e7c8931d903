#pragma once

#include "platform/content/ModuleAsset.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Zerk {

// The part of a transform a track drives. Rotation keys are Euler degrees (the engine's order),
// interpolated per angle, so a track may spin an object by more than half a turn between keys.
enum class TrackProperty { Position, Rotation, Scale };

struct TransformKey {
    float time = 0;
    glm::vec3 value{0.0f};
};

// Keyframes for one local transform value of one object below the animated one.
struct TransformTrack {
    // A child path from the animated object ("Slide", "Arms/LeftHand"); "" is the object itself.
    std::string path;
    TrackProperty property = TrackProperty::Position;
    // In increasing time order; linear between keys, held before the first and after the last.
    std::vector<TransformKey> keys;

    // The value at `time`; zero for a track without keys.
    glm::vec3 sample(float time) const;
};

// A procedural animation: transform tracks over `length` seconds. Animator states and named clips
// play them; the renderer draws whatever the transforms end up saying.
class AnimationClip : public ModuleAsset {
public:
    float length = 1;
    // The wrap a named clip starts with; animator states have their own flag.
    bool loop = false;
    std::vector<TransformTrack> tracks;
};

// Local time inside one pass of a clip `length` long, at `time` seconds since it started: wrapped
// when looping, otherwise clamped to the end.
float wrapClipTime(float time, float length, bool loop);

} // namespace Zerk
