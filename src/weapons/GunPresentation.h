#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/content/Curve.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class AudioSource;
class SceneObject;
class Zerk_PlayerBehaviour;
class Zerk_WeaponRendererLegacyAnimations;
struct GunModelParts;

// How a gun shows and sounds on its models: the few operations firing and reloading share.
// Every one of them accepts missing parts and then does nothing.

// A model template instantiated under `parent` at its origin (null without either).
SceneObject* instantiateModel(Zerk_PlayerBehaviour& pb, const TemplateRef& model,
                              SceneObject* parent);
// The third-person model of a weapon in the player model's hands (or on the model, or on the
// entity, without them), hidden, and kept in `created`. The local player in first person only
// sees its shadow.
GunModelParts thirdPersonModel(Zerk_PlayerBehaviour& pb, const TemplateRef& model,
                               std::vector<Ref<SceneObject>>& created, bool shadowsOnly);

// The parts a gun plays on, from the renderer on the root of an instance of one of its model
// templates (first- or third-person).
GunModelParts findModelParts(SceneObject& model);

// A one-shot on a first-person source.
void playOnce(AudioSource* source, const AudioClipRef& clip);
// A third-person sound: the source takes the clip, its range and a fall-off authored in metres up
// to that range, and plays it from the start.
void playFromModel(AudioSource* source, const AudioClipRef& clip, float maxRange,
                   const Curve& rolloffInMetres);

// A legacy clip by the name the model gives it.
using LegacyClip = std::string Zerk_WeaponRendererLegacyAnimations::*;

// The animator state from its start on layer 0, or the legacy clip rewound and played alone.
void playAnimation(const GunModelParts& parts, std::string_view state, LegacyClip clip);
// The same, with the legacy clip cross-faded in `seconds` instead.
void crossFadeAnimation(const GunModelParts& parts, std::string_view state, LegacyClip clip,
                        float seconds);
void setAnimationEnabled(const GunModelParts& parts, bool enabled);
void setEmptyBool(const GunModelParts& parts, bool empty);
void flashMuzzle(const GunModelParts& parts);
void setModelVisible(const GunModelParts& parts, bool visible);
// The local player's own third-person weapon in first person: its shadow without the model.
void setModelShadowsOnly(const GunModelParts& parts, bool shadowsOnly);

} // namespace Zerk
