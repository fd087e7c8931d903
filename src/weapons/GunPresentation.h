#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/content/Curve.h"

#include <string_view>

namespace Zerk {

class AudioSource;
class SceneObject;
struct GunModelParts;

// How a gun shows and sounds on its models: the few operations firing and reloading share.
// Every one of them accepts missing parts and then does nothing.

// The parts a gun plays on, found on an instance of one of its model templates.
GunModelParts findModelParts(SceneObject& model);

// A one-shot on a first-person source.
void playOnce(AudioSource* source, const AudioClipRef& clip);
// A third-person sound: the source takes the clip, its range and a fall-off authored in metres up
// to that range, and plays it from the start.
void playFromModel(AudioSource* source, const AudioClipRef& clip, float maxRange,
                   const Curve& rolloffInMetres);

// The animator state from its start on layer 0, or the legacy clip rewound and played alone.
void playAnimation(const GunModelParts& parts, std::string_view state, std::string_view clip);
// The same cross-faded in `seconds` (legacy clips only fade; animator states play at once).
void crossFadeAnimation(const GunModelParts& parts, std::string_view state, std::string_view clip,
                        float seconds);
void setAnimationEnabled(const GunModelParts& parts, bool enabled);
void setEmptyBool(const GunModelParts& parts, bool empty);
void flashMuzzle(const GunModelParts& parts);
void setModelVisible(const GunModelParts& parts, bool visible);

} // namespace Zerk
