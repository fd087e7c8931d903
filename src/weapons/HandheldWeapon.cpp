/*
 * Runs the parts that handheld weapons share: building their models, drawing, putting away, hiding
 * and animating them. The setup functions come first and fill the runtime data that the others
 * work on; the first-person part is built for humans only, and a bot gets by with the third-person
 * model. draw and putaway start an animation and use show to choose which model is seen, while
 * hide removes both. These three clear isSelectedAndReady, which animate hands to the gun's view
 * model to hold back running until the weapon is ready again.
 */
#include "weapons/HandheldWeapon.h"

#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "weapons/GunPresentation.h"
#include "weapons/Zerk_WeaponRenderer.h"

namespace Zerk::Handheld {

namespace {

void abortModelAnimations(Zerk_PlayerBehaviour& pb) {
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
}

} // namespace

// The order matters: build creates the fall level that the model is instantiated under, and the
// model must exist before its parts can be found. For a bot the view model, sounds and renderer
// stay empty, which is why the functions below test isBot before using them.
void setupFirstPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon,
                      const GunViewModelSettings& settings, HandheldControllerData& data) {
    if (pb.isBot || !pb.weaponsGo)
        return;
    SceneObject& root = pb.weaponsGo->createChild("Weapon root");
    data.instantiatedObjects.emplace_back(root);
    data.sounds = Ref<AudioSource>(root.createChild("Sounds").addComponent<AudioSource>());
    data.viewModel.build(pb, root, settings);
    if (SceneObject* model = instantiateModel(pb, weapon.firstPersonTemplate,
                                              data.viewModel.weaponFallTransform.get())) {
        data.viewModel.setModel(*model);
        data.renderer = findModelParts(*model);
        // Starts hidden; show reveals it when the weapon is drawn.
        setModelVisible(data.renderer, false);
    }
}

// Takes the base runtime data so that it serves both the controller's and the remote copy's. Each
// of those has its own tpRenderer field, so the parts are returned rather than stored.
GunModelParts setupThirdPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon,
                               WeaponRuntimeData& data, bool shadowsOnly) {
    return thirdPersonModel(pb, weapon.thirdPersonTemplate, data.instantiatedObjects, shadowsOnly);
}

// A player without a looking module counts as first person. The cast is there because
// GetPerspective takes a non-const player.
bool firstPerson(const Zerk_PlayerBehaviour& pb) {
    using Perspective = Zerk_GameInformation::Perspective;
    return !pb.looking || pb.looking->GetPerspective(const_cast<Zerk_PlayerBehaviour&>(pb)) ==
                              Perspective::FirstPerson;
}

void setBaseFov(Zerk_PlayerBehaviour& pb) {
    if (!pb.isBot && pb.main && pb.main->mainCamera)
        pb.main->mainCamera->fieldOfView = Zerk_GameSettings::of(pb.runtime()).baseFov;
}

// The animator wins if the model has both kinds.
void play(const GunModelParts& parts, std::string_view name) {
    if (name.empty())
        return;
    if (Animator* animator = parts.animator.get()) {
        animator->play(name, 0, 0);
    } else if (ClipAnimation* clips = parts.legacyAnimation.get()) {
        const ViewModelRenderer* model = parts.renderer.get();
        const std::string clip = model ? model->legacyClip(name) : std::string(name);
        // Rewinding first restarts a clip that is already playing, as the animator branch does
        // with its start time of 0.
        clips->rewind(clip);
        clips->play(clip);
    }
}

// Shots and other sounds use separate sources on the player model. Without a player model the
// sound is dropped.
void playOnModel(Zerk_PlayerBehaviour& pb, bool fireSource, const AudioClipRef& clip, float range,
                 const Curve& rolloff) {
    Zerk_ThirdPersonPlayerModel* model = pb.thirdPersonPlayerModel.get();
    if (!model)
        return;
    playFromModel(fireSource ? model->fireSoundSource.get() : model->otherSoundSource.get(), clip,
                  range, rolloff);
}

// A human in first person sees the first-person model while the third-person one only casts a
// shadow. In third person the first is hidden and the second drawn in full, and a bot's
// third-person model is drawn in full in either case.
void show(Zerk_PlayerBehaviour& pb, HandheldControllerData& data) {
    if (!pb.isBot)
        setModelVisible(data.renderer, firstPerson(pb));
    setModelVisible(data.tpRenderer, true);
    setModelShadowsOnly(data.tpRenderer, !pb.isBot && firstPerson(pb));
}

void draw(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon, HandheldControllerData& data,
          const AudioClipRef& sound) {
    if (!pb.isBot) {
        // Clears a run pose left from the last use, so the draw starts from rest.
        data.viewModel.resetPose();
        setBaseFov(pb);
        // hide switches the animation off, so it has to be on again before "Draw" can play.
        setAnimationEnabled(data.renderer, true);
        play(data.renderer, "Draw");
        playOnce(data.sounds.get(), sound);
    }
    show(pb, data);
    data.startedRunAnimation = false;
    // While this is false, animate applies no run pose and starts neither the run nor the idle
    // clip, which would cut into the draw.
    data.isSelectedAndReady = false;
    if (pb.thirdPersonPlayerModel) {
        pb.thirdPersonPlayerModel->SetAnimType(weapon.thirdPersonAnimType, false);
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
}

// The model stays visible so that the animation can be seen; taking it off the screen is left to
// hide.
void putaway(Zerk_PlayerBehaviour& pb, HandheldControllerData& data, const AudioClipRef& sound) {
    if (!pb.isBot) {
        setAnimationEnabled(data.renderer, true);
        play(data.renderer, "Putaway");
        playOnce(data.sounds.get(), sound);
    }
    show(pb, data);
    data.isSelectedAndReady = false;
    abortModelAnimations(pb);
}

// Unlike putaway this takes effect at once. It also resets the pose and the run flag, so nothing
// carries over to the next draw.
void hide(Zerk_PlayerBehaviour& pb, HandheldControllerData& data) {
    if (!pb.isBot) {
        setModelVisible(data.renderer, false);
        setAnimationEnabled(data.renderer, false);
        data.viewModel.resetPose();
    }
    setModelVisible(data.tpRenderer, false);
    data.isSelectedAndReady = false;
    data.startedRunAnimation = false;
    abortModelAnimations(pb);
}

// The remote copy's data has no view model, sounds or ready flag, so only the third-person half of
// draw applies.
void drawOthers(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase& weapon, HandheldOthersData& data) {
    setModelVisible(data.tpRenderer, true);
    if (pb.thirdPersonPlayerModel) {
        pb.thirdPersonPlayerModel->SetAnimType(weapon.thirdPersonAnimType, false);
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
}

void animate(Zerk_PlayerBehaviour& pb, const GunViewModelSettings& settings,
             HandheldControllerData& data, int id, float speed) {
    if (pb.isBot)
        return;
    // Aiming, reloading and the empty magazine keep their false defaults, so sway and tilt run at
    // their unaimed strength and the normal clips are chosen. Recoil left on the player eases at
    // the frame's default rate of 6.
    GunViewModelFrame frame;
    frame.id = id;
    frame.speed = speed;
    frame.ready = data.isSelectedAndReady;
    // Stamps the time on every frame the run pose applies, so lastRun holds the last moment of
    // running, not its start.
    if (data.viewModel.animate(pb, settings, frame, data.startedRunAnimation))
        data.lastRun = pb.time().now();
}

} // namespace Zerk::Handheld
