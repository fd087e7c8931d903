#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/content/Curve.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/GunViewModel.h"
#include "weapons/WeaponRuntimeData.h"

#include <limits>
#include <string_view>

namespace Zerk {

class AudioSource;
class Zerk_PlayerBehaviour;
class Zerk_WeaponBase;

// What knives and grenades share: a first-person model on the gun's view-model stack with one
// sound source, a third-person model in the player model's hands, their draw and put-away, and
// the remote copy's third-person model. The models carry a knife's or a grenade's renderers (a
// gun's serve too).
struct HandheldControllerData : WeaponRuntimeData {
    GunModelParts renderer;
    GunModelParts tpRenderer;
    GunViewModel viewModel;
    Ref<AudioSource> sounds;
    bool isSelectedAndReady = false;
    bool startedRunAnimation = false;
    double lastRun = -std::numeric_limits<double>::infinity();
    bool lastLmb = false;
    bool lastRmb = false;
};

struct HandheldOthersData : WeaponRuntimeData {
    GunModelParts tpRenderer;
};

namespace Handheld {

// Builds the view model (a human's only) into `data`.
void setupFirstPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon,
                      const GunViewModelSettings& settings, HandheldControllerData& data);
// The third-person model under the player model's hands, hidden.
GunModelParts setupThirdPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon,
                               WeaponRuntimeData& data, bool shadowsOnly);

bool firstPerson(const Zerk_PlayerBehaviour& pb);
void setBaseFov(Zerk_PlayerBehaviour& pb);
// The animator state of that name from its start, or the legacy clip the model's table gives it.
void play(const GunModelParts& parts, std::string_view name);
void playOnModel(Zerk_PlayerBehaviour& pb, bool fireSource, const AudioClipRef& clip, float range,
                 const Curve& rolloff);

// The first-person model in first person only, and the third-person one (a shadow for a human
// in first person).
void show(Zerk_PlayerBehaviour& pb, HandheldControllerData& data);
void draw(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon, HandheldControllerData& data,
          const AudioClipRef& sound);
void putaway(Zerk_PlayerBehaviour& pb, HandheldControllerData& data, const AudioClipRef& sound);
void hide(Zerk_PlayerBehaviour& pb, HandheldControllerData& data);
void drawOthers(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon, HandheldOthersData& data);
void animate(Zerk_PlayerBehaviour& pb, const GunViewModelSettings& settings,
             HandheldControllerData& data, int id, float speed);

} // namespace Handheld

} // namespace Zerk
