/*
 * Drives a grenade both as a weapon held in the hand and as a quick-use item. What changes during
 * play sits in a record for each player, Grenade for the one throwing and GrenadeOthers for remote
 * copies, and methods do nothing when runtimeDataAs yields none. CalculateWeaponUpdate steps the
 * hand throw and the QuickUse methods the quick one; both meet in throwGrenade, which spawns the
 * object and lowers the count. The hand throw's two moments go out as RPCs, which the Received
 * methods replay as animation and sound.
 */
#include "weapons/Zerk_ModernGrenadeScript.h"

#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "weapons/GunPresentation.h"
#include "weapons/Zerk_Explosions.h"
#include "weapons/Zerk_Grenades.h"

#include <algorithm>

namespace Zerk {

namespace {

using Grenade = GrenadeControllerRuntimeData;
using GrenadeOthers = GrenadeControllerOthersRuntimeData;
using Mode = Zerk_ModernGrenadeScript::GrenadeMode;

double now(const Zerk_PlayerBehaviour& pb) {
    return pb.time().now();
}

// The sender is left out because he has already played the moment himself; without a view there is
// nobody to tell.
void tellOthers(Zerk_PlayerBehaviour& pb, const char* call) {
    if (NetworkView* view = pb.view())
        view->rpc(call, Net::RpcTarget::Others, {});
}

// Animation 0 is the pin pull and 1 the throw, for hand and quick use alike.
void playGrenadeAnimation(Zerk_PlayerBehaviour& pb, int animation) {
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->PlayGrenadeAnimation(animation);
}

// Null for an empty reference and for a template without a Zerk_Grenade on its root, such as a
// smoke grenade; the bounds below then come out as 0.
const Template* explosionOf(const TemplateRef& grenade) {
    if (!grenade)
        return nullptr;
    const auto* g = grenade->root().getComponent<Zerk_Grenade>();
    return g ? g->explosionTemplate.get() : nullptr;
}

} // namespace

Zerk_ModernGrenadeScript::Zerk_ModernGrenadeScript() {
    weaponType = "Grenade";
    thirdPersonAnimType = "Grenade";
}

RuntimeDataSlot Zerk_ModernGrenadeScript::SetupFirstPerson(Zerk_PlayerBehaviour& pb,
                                                           const std::vector<int>&) const {
    auto data = std::make_unique<Grenade>();
    // The count lives in the record, not in the script, so players with the same grenade do not
    // share it.
    data->amountOfGrenadesLeft = amountOfGrenadesAtStart;
    Handheld::setupFirstPerson(pb, *this, *this, *data);
    return data;
}

void Zerk_ModernGrenadeScript::SetupThirdPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase*,
                                                RuntimeData* rd, const std::vector<int>&) const {
    if (Grenade* data = runtimeDataAs<Grenade>(rd))
        data->tpRenderer = Handheld::setupThirdPerson(pb, *this, *data, !pb.isBot);
}

RuntimeDataSlot Zerk_ModernGrenadeScript::SetupThirdPersonOthers(Zerk_PlayerBehaviour& pb,
                                                                 const Zerk_WeaponBase*,
                                                                 const std::vector<int>&) const {
    auto data = std::make_unique<GrenadeOthers>();
    data->tpRenderer = Handheld::setupThirdPerson(pb, *this, *data, false);
    return data;
}

bool Zerk_ModernGrenadeScript::CanBeSelected(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    const Grenade* data = runtimeDataAs<Grenade>(rd);
    // Once the last grenade is thrown it can no longer be selected.
    return data && grenadeMode != Mode::QuickUse && data->amountOfGrenadesLeft > 0;
}

bool Zerk_ModernGrenadeScript::SupportsQuickUse(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    const Grenade* data = runtimeDataAs<Grenade>(rd);
    // The mirror of CanBeSelected: a mode that is neither QuickUse nor IndividualWeapon passes
    // both tests.
    return data && grenadeMode != Mode::IndividualWeapon && data->amountOfGrenadesLeft > 0;
}

bool Zerk_ModernGrenadeScript::GetWeaponDisplayData(Zerk_PlayerBehaviour&, RuntimeData* rd,
                                                    WeaponDisplayData& out) const {
    const Grenade* data = runtimeDataAs<Grenade>(rd);
    // The same conditions as CanBeSelected, so the HUD lists the grenade just when it can be
    // selected. On false, out is left untouched.
    if (!data || data->amountOfGrenadesLeft <= 0 || grenadeMode == Mode::QuickUse)
        return false;
    out.sprite = weaponHudPicture;
    out.name = weaponName;
    return true;
}

bool Zerk_ModernGrenadeScript::GetWeaponQuickUseDisplayData(Zerk_PlayerBehaviour&, RuntimeData* rd,
                                                            WeaponQuickUseDisplayData& out) const {
    const Grenade* data = runtimeDataAs<Grenade>(rd);
    if (!data || data->amountOfGrenadesLeft < 1 || grenadeMode == Mode::IndividualWeapon)
        return false;
    out.sprite = weaponQuickUsePicture;
    out.name = weaponName;
    out.amount = data->amountOfGrenadesLeft;
    return true;
}

// ---- the throw cycle

void Zerk_ModernGrenadeScript::CalculateWeaponUpdate(Zerk_PlayerBehaviour& pb,
                                                     RuntimeData* rd) const {
    Grenade* data = runtimeDataAs<Grenade>(rd);
    if (!data)
        return;
    data->isSelectedAndReady = true;
    // A bot has no cursor to lock, so only a human player needs it locked. This gates the input
    // alone: the timers further down run on, and a throw already made still finishes its cycle.
    const bool inControl =
        pb.canControlPlayer && (pb.isBot || ZerkScreen::of(pb.runtime()).lockCursor);
    if (inControl) {
        // Tests whether the button is down, not whether it was just pressed, so holding it through
        // the redraw pulls the next pin at once.
        if (!data->isThrowingGrenade && !data->hasThrownGrenadeAndIsWaitingForReturn &&
            data->amountOfGrenadesLeft > 0 && pb.input.lmb) {
            data->isThrowingGrenade = true;
            data->beganThrowingGrenade = now(pb);
            if (!pb.isBot) {
                Handheld::play(data->renderer, "PullPin");
                playOnce(data->sounds.get(), pullPinSound);
            } else {
                Handheld::playOnModel(pb, true, pullPinSound, thirdPersonRange, thirdPersonRolloff);
            }
            playGrenadeAnimation(pb, 0);
            // The throw needs both the time and the release. With a pullPinTime of 0.5 and a pull
            // at 10, letting go at 10.2 throws on the first update past 10.5, while a button still
            // held delays the throw for as long as it is held.
            tellOthers(pb, "GrenadePullPinNetwork");
        } else if (data->isThrowingGrenade && data->beganThrowingGrenade < now(pb) - pullPinTime &&
                   !pb.input.lmb) {
            throwGrenade(pb, *data, false);
            tellOthers(pb, "GrenadeThrowNetwork");
        }
    }
    // After a throw come two timed phases, and grenadeThrownAt is the start of whichever is
    // running. With a throwTime of 0.8 and a redrawTime of 0.5, a throw at 10 starts the redraw
    // just after 10.8 and frees the hand about 0.5 later.
    if (data->hasThrownGrenadeAndIsWaitingForReturn) {
        if (data->isRedrawInProgress) {
            if (data->grenadeThrownAt < now(pb) - redrawTime)
                data->hasThrownGrenadeAndIsWaitingForReturn = data->isRedrawInProgress = false;
        } else if (now(pb) - throwTime > data->grenadeThrownAt) {
            // throwGrenade has already lowered the count, so 0 means that the last one has just
            // left the hand.
            if (data->amountOfGrenadesLeft > 0) {
                data->isRedrawInProgress = true;
                // Restarts the clock for the redraw, which is measured from here and not from the
                // throw.
                data->grenadeThrownAt = now(pb);
                if (!pb.isBot)
                    Handheld::play(data->renderer, "Draw");
            } else {
                // The last grenade: clearing the flags makes this branch run once and not on every
                // update, before the weapon manager is told to let go of the weapon.
                data->hasThrownGrenadeAndIsWaitingForReturn = data->isRedrawInProgress = false;
                Handheld::setBaseFov(pb);
                Handheld::hide(pb, *data);
                if (pb.weaponManager)
                    pb.weaponManager->ForceUnselectCurrentWeapon(pb);
            }
        }
    }
    if (!pb.isBot && pb.main && pb.main->hud)
        pb.main->hud->DisplayAmmo(-1, data->amountOfGrenadesLeft, true);
}

// Shared by both kinds of throw. A missing template or a failed spawn does not stop it: the count
// still drops and the cycle still moves on, so the player is not left holding a pulled pin.
void Zerk_ModernGrenadeScript::throwGrenade(Zerk_PlayerBehaviour& pb, Grenade& data,
                                            bool quick) const {
    if (!grenadeTemplate) {
        pb.log().error("[Grenade] {} has no grenade template: nothing is thrown.", weaponName);
    } else {
        const Transform& camera =
            pb.playerCameraTransform ? pb.playerCameraTransform->transform() : pb.transform();
        // Zerk_Grenade::start reads exactly these two values in this order, a bool and then an
        // int; with anything else the grenade does not explode.
        const Net::ValueList owner{pb.isBot, int32_t{pb.id()}};
        NetworkObjects* net = NetworkObjects::of(pb.runtime());
        // With a network the template goes by name and the result may be null, hence the test
        // below.
        SceneObject* o =
            net ? net->instantiate(grenadeTemplate->name(), camera.position(), camera.rotation(), 0,
                                   owner)
                : &pb.runtime().instantiate(*grenadeTemplate, camera.position(), camera.rotation());
        if (o) {
            if (auto* g = o->getComponent<Zerk_Grenade>()) {
                // Set on this copy only, after the spawn, so the other clients' copies keep 0.
                // That is enough, since damage is applied only where the grenade is driven.
                g->gunId = gameGunID;
                // A local spawn takes no instantiation data, so the thrower is written in
                // directly.
                if (!net) {
                    g->ownerBot = pb.isBot;
                    g->ownerId = pb.id();
                }
            }
            if (auto* body = o->getComponent<Physics::Rigidbody>()) {
                // Force and torque are in the body's own frame. It was spawned with the camera's
                // rotation, so the throw goes where the player looks.
                body->addRelativeForce(throwForce);
                body->addRelativeTorque(throwTorque);
            } else {
                pb.log().error("Thrown Grenade has no rigidbody attached!");
            }
            // The grenade starts at the thrower's camera, where it could otherwise hit his own
            // character controller.
            if (auto* collider = o->getComponentInChildren<Physics::Collider>();
                collider && pb.cc && pb.scene())
                Physics::World::of(*pb.scene()).ignoreCollision(*collider, *pb.cc);
        }
    }
    data.amountOfGrenadesLeft -= 1;
    // A quick throw leaves the hand cycle alone: its timing comes from the durations the quick-use
    // methods return, and CalculateWeaponUpdate must not start a redraw for it.
    if (!quick) {
        data.hasThrownGrenadeAndIsWaitingForReturn = true;
        data.grenadeThrownAt = now(pb);
        data.isThrowingGrenade = false;
    }
    if (!pb.isBot) {
        // A human thrower sees and hears the view model; a bot's sound is played on its
        // third-person model instead.
        Handheld::play(data.renderer, quick ? "Quick Throw" : "Throw");
        playOnce(data.sounds.get(), quick ? throwQuickSound : throwSound);
    } else {
        Handheld::playOnModel(pb, true, quick ? throwQuickSound : throwSound, thirdPersonRange,
                              thirdPersonRolloff);
    }
    playGrenadeAnimation(pb, 1);
    if (pb.voiceManager)
        pb.voiceManager->GrenadeThrown(pb, voiceGrenadeSoundID);
}

// ---- quick use

float Zerk_ModernGrenadeScript::BeginQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    // The first of three quick-use steps: this one pulls the pin, EndQuickUse throws and
    // EndQuickUseAfter hides the models. The first two return how long they take in seconds, or 0
    // without a record.
    Grenade* data = runtimeDataAs<Grenade>(rd);
    if (!data)
        return 0;
    if (pb.thirdPersonPlayerModel) {
        pb.thirdPersonPlayerModel->SetAnimType(thirdPersonAnimType, false);
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
    if (!pb.isBot) {
        // Has to come before the clip is played, as EndQuickUseAfter switches animation off after
        // each use.
        setAnimationEnabled(data->renderer, true);
        Handheld::play(data->renderer, "Quick PullPin");
        playOnce(data->sounds.get(), pullPinQuickSound);
    }
    playGrenadeAnimation(pb, 0);
    Handheld::show(pb, *data);
    return quickUsePullPinTime;
}

float Zerk_ModernGrenadeScript::EndQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    Grenade* data = runtimeDataAs<Grenade>(rd);
    if (!data)
        return 0;
    throwGrenade(pb, *data, true);
    return quickUseThrowTime;
}

void Zerk_ModernGrenadeScript::EndQuickUseAfter(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    if (Grenade* data = runtimeDataAs<Grenade>(rd)) {
        // Undoes what BeginQuickUse turned on, in first and third person, so that the grenade does
        // not stay in view.
        setAnimationEnabled(data->renderer, false);
        setModelVisible(data->renderer, false);
        setModelVisible(data->tpRenderer, false);
    }
}

float Zerk_ModernGrenadeScript::BeginQuickUseOthers(Zerk_PlayerBehaviour& pb,
                                                    RuntimeData* rd) const {
    GrenadeOthers* data = runtimeDataAs<GrenadeOthers>(rd);
    // Remote copies go through the same three steps and return the same durations, but have no
    // view model: the sound comes from the player's model.
    if (!data)
        return 0;
    if (pb.thirdPersonPlayerModel) {
        pb.thirdPersonPlayerModel->SetAnimType(thirdPersonAnimType, false);
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
    playGrenadeAnimation(pb, 0);
    Handheld::playOnModel(pb, true, pullPinQuickSound, thirdPersonRange, thirdPersonRolloff);
    setModelVisible(data->tpRenderer, true);
    // The model must be drawn in full here, not just cast its shadow, since other players see it.
    setModelShadowsOnly(data->tpRenderer, false);
    return quickUsePullPinTime;
}

float Zerk_ModernGrenadeScript::EndQuickUseOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    // Shows the throw only. The flying grenade is spawned by the thrower through the network, so
    // creating one here would double it, and a remote record's count is not touched.
    if (!runtimeDataAs<GrenadeOthers>(rd))
        return 0;
    playGrenadeAnimation(pb, 1);
    Handheld::playOnModel(pb, true, throwQuickSound, thirdPersonRange, thirdPersonRolloff);
    return quickUseThrowTime;
}

void Zerk_ModernGrenadeScript::EndQuickUseAfterOthers(Zerk_PlayerBehaviour&,
                                                      RuntimeData* rd) const {
    if (GrenadeOthers* data = runtimeDataAs<GrenadeOthers>(rd))
        setModelVisible(data->tpRenderer, false);
}

// ---- draw, put away, the view model and the remote copies

void Zerk_ModernGrenadeScript::DrawWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    // Drawing, putting away and hiding are left to the shared Handheld code; this script adds only
    // its record and its sounds.
    if (Grenade* data = runtimeDataAs<Grenade>(rd))
        Handheld::draw(pb, *this, *data, drawSound);
}

void Zerk_ModernGrenadeScript::PutawayWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (Grenade* data = runtimeDataAs<Grenade>(rd))
        Handheld::putaway(pb, *data, putawaySound);
}

void Zerk_ModernGrenadeScript::PutawayWeaponHide(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (Grenade* data = runtimeDataAs<Grenade>(rd))
        Handheld::hide(pb, *data);
}

void Zerk_ModernGrenadeScript::DrawWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (GrenadeOthers* data = runtimeDataAs<GrenadeOthers>(rd)) {
        Handheld::drawOthers(pb, *this, *data);
        Handheld::playOnModel(pb, false, drawSound, thirdPersonRange, thirdPersonRolloff);
    }
}

void Zerk_ModernGrenadeScript::PutawayWeaponOthers(Zerk_PlayerBehaviour& pb,
                                                   RuntimeData* rd) const {
    if (GrenadeOthers* data = runtimeDataAs<GrenadeOthers>(rd)) {
        // The model stays visible while it is put away; PutawayWeaponHideOthers is the step that
        // hides it.
        setModelVisible(data->tpRenderer, true);
        if (pb.thirdPersonPlayerModel)
            pb.thirdPersonPlayerModel->AbortWeaponAnimations();
        Handheld::playOnModel(pb, false, putawaySound, thirdPersonRange, thirdPersonRolloff);
    }
}

void Zerk_ModernGrenadeScript::PutawayWeaponHideOthers(Zerk_PlayerBehaviour& pb,
                                                       RuntimeData* rd) const {
    if (GrenadeOthers* data = runtimeDataAs<GrenadeOthers>(rd)) {
        setModelVisible(data->tpRenderer, false);
        // Stops a pin pull or throw still playing, which would otherwise go on with no grenade in
        // the hand.
        if (pb.thirdPersonPlayerModel)
            pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
}

void Zerk_ModernGrenadeScript::AnimateWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd, int id,
                                             float speed) const {
    if (Grenade* data = runtimeDataAs<Grenade>(rd))
        Handheld::animate(pb, *this, *data, id, speed);
}

void Zerk_ModernGrenadeScript::FallDownEffect(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                              bool wasFallDamageApplied) const {
    // Only the thrower's own record has a view model to move, so remote copies need no
    // counterpart.
    if (Grenade* data = runtimeDataAs<Grenade>(rd))
        data->viewModel.kick(pb, *this, wasFallDamageApplied);
}

void Zerk_ModernGrenadeScript::NetworkGrenadePullPinRPCReceived(Zerk_PlayerBehaviour& pb,
                                                                RuntimeData* rd) const {
    // The record is checked before anything plays, so a call arriving with no remote grenade
    // record is ignored. Nothing is stored: the RPC only replays the moment.
    if (!runtimeDataAs<GrenadeOthers>(rd))
        return;
    playGrenadeAnimation(pb, 0);
    Handheld::playOnModel(pb, true, pullPinSound, thirdPersonRange, thirdPersonRolloff);
}

void Zerk_ModernGrenadeScript::NetworkGrenadeThrowRPCReceived(Zerk_PlayerBehaviour& pb,
                                                              RuntimeData* rd) const {
    if (!runtimeDataAs<GrenadeOthers>(rd))
        return;
    playGrenadeAnimation(pb, 1);
    Handheld::playOnModel(pb, true, throwSound, thirdPersonRange, thirdPersonRolloff);
}

// ---- bounds

float Zerk_ModernGrenadeScript::MaxDamagePerHit() const {
    // The bound for one hit zone, not for the whole blast, which can strike several zones of the
    // same player.
    return explosionBoundsOf(explosionOf(grenadeTemplate)).damage;
}

float Zerk_ModernGrenadeScript::MaxRagdollForce() const {
    return explosionBoundsOf(explosionOf(grenadeTemplate)).force;
}

// A throw from the hand pulls the pin, throws and redraws; a quick throw pulls and throws.
WeaponHitRate Zerk_ModernGrenadeScript::MaxHitRate() const {
    // The quicker of the two ways sets the rate, whatever the grenade's mode, so the bound is
    // never too strict. With 0.5 + 0.8 + 0.7 = 2 seconds from the hand and 0.4 + 0.6 = 1 second
    // for quick use, it allows one throw a second.
    const float fromHand = pullPinTime + throwTime + redrawTime;
    return WeaponHitRate::every(std::min(fromHand, quickUsePullPinTime + quickUseThrowTime), 1,
                                true);
}

float Zerk_ModernGrenadeScript::MaxBlindSeconds() const {
    // Stays 0 unless the explosion template has a flashbang part.
    return explosionBoundsOf(explosionOf(grenadeTemplate)).blindSeconds;
}

} // namespace Zerk
