/*
 * Plays a character by working out where to look, walk and shoot and writing that into the
 * player's input record. InitializeControls has to run first: it stores the runtime data the other
 * methods share. About ten times a second decide spots enemies, aims, fires and picks
 * destinations; in between, turn and walk follow the latest decision frame by frame. A nav agent
 * supplies the path, but the player's own movement does the walking and reports back to it.
 * OnNetworkSerialize carries the input and the look points to the copies on other clients.
 */
#include "bots/Zerk_PlayerDefaultBotControl.h"

#include "bots/SceneNavMesh.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_BotNavPoint.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CharacterController.h"
#include "player/Zerk_BasicMouseLook.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

namespace Zerk {

namespace {

// Weapon states and types as the weapon manager reports them.
constexpr int kReady = 0, kReloadNeeded = 1, kOutOfAmmo = 2;
constexpr int kAutomatic = 0, kSingleShot = 1, kPellets = 2, kGrenade = 3;

float now(const Zerk_PlayerBehaviour& pb) {
    return static_cast<float>(pb.time().now());
}

// Lengths up to 1e-6 give zero instead of a division that would blow up, so an agent that wants to
// stand still yields no direction.
glm::vec3 normalizedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0);
}

glm::vec3 flat(const glm::vec3& v) {
    return {v.x, 0, v.z};
}

// Where the look ray of `pb` starts: its camera.
glm::vec3 eye(const Zerk_PlayerBehaviour& pb) {
    return playerCamera(pb).position();
}

// The direction from the bot's camera to a point just below the other's camera, the one the
// sight test and the aim test use.
glm::vec3 aimDirection(const Zerk_PlayerBehaviour& pb, const Zerk_PlayerBehaviour& target) {
    return (eye(target) - glm::vec3(0, 0.2f, 0)) - eye(pb);
}

// The roaming points of the match: the controller's list, or for a player under autopilot in a
// match without bots (whose controller collected none) the scene's group-0 points of the mode.
std::vector<SceneObject*> roamPoints(const Zerk_PlayerBehaviour& pb) {
    std::vector<SceneObject*> points;
    if (!pb.main)
        return points;
    for (const Ref<SceneObject>& p : pb.main->botNavPoints)
        if (p)
            points.push_back(p.get());
    // A bot stops here even with an empty list; the scene search below is for a player under
    // autopilot.
    if (!points.empty() || pb.isBot)
        return points;
    for (Zerk_BotNavPoint* p : pb.runtime().findObjectsOfType<Zerk_BotNavPoint>()) {
        const bool forThisMode =
            std::any_of(p->gameModes.begin(), p->gameModes.end(),
                        [&](auto& m) { return m.get() == pb.main->currentGameModeBehaviour; });
        if (forThisMode && p->navPointGroupID == 0)
            points.push_back(&p->object());
    }
    return points;
}

// Marks a map whose lack of roaming points has been reported.
struct NoRoamPointsReported {};

// Here lastShot is the time until which the button is held, while in burstFire it is the time
// until which it is released. A release at 10.0 sets it to 10.6, and ticks up to then press the
// button.
void singleFire(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) {
    // Held for 0.6 s, then released for one tick, so a semi-automatic weapon fires once a cycle.
    if (now(pb) <= d.lastShot) {
        pb.input.lmb = true;
    } else {
        pb.input.lmb = false;
        d.lastShot = now(pb) + 0.6f;
    }
}

void burstFire(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) {
    // burstTime is never reset: after the first half-second burst each burst is one tick long.
    if (now(pb) <= d.lastShot) {
        pb.input.lmb = false;
        return;
    }
    pb.input.lmb = true;
    d.burstTime += 0.1f;
    if (d.burstTime >= 0.5f)
        d.lastShot = now(pb) + 0.8f;
}

// Movement, sprint and weapon slot inputs are left as they are.
void releaseAll(Zerk_PlayerInput& in) {
    in.lmb = in.reload = in.rmb = false;
}

} // namespace

std::unique_ptr<Zerk_BotControlRuntimeData> Zerk_PlayerDefaultBotControl::makeRuntimeData() const {
    return std::make_unique<Zerk_BotControlRuntimeData>();
}

void Zerk_PlayerDefaultBotControl::InitializeControls(Zerk_PlayerBehaviour& pb) const {
    auto d = makeRuntimeData();
    NavAgent* agent = pb.getComponent<NavAgent>();
    if (!agent)
        agent = &pb.object().addComponent<NavAgent>();
    d->nma = Ref<NavAgent>(agent);
    // Scales the random aim offset in updateAim: a bot that draws 0.1 misses its aim point by at
    // most 0.1 m, one that draws -0.4 by at most 0.4 m. The sign makes no difference to the size
    // of the error.
    d->aimSkill = pb.runtime().random().range(-0.4f, 0.4f);
    const Transform& body = pb.object().transform();
    d->lookTarget = body.position() + body.forward() * 1000.0f;
    // Both points start out equal, straight ahead, so the first frames do not swing the view over
    // from the world's origin.
    d->smoothedLookTarget = d->lookTarget;
    // Gives the slot flags their size, with a negative useLength counting as 0; decideFire checks
    // that size before it sets entry 1.
    pb.input.weaponSlotUses.assign(static_cast<size_t>(std::max(useLength, 0)), false);
    // The player owns the data from here on and d is empty, so this has to stay the last step.
    pb.botControlsRuntimeData = std::move(d);
}

void Zerk_PlayerDefaultBotControl::WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Zerk_BotControlRuntimeData>(pb.botControlsRuntimeData.get());
    // Before InitializeControls has run, or once the agent is gone, the input keeps its last
    // values.
    if (!d || !d->nma)
        return;
    // Only the client that drives the bot plans its paths; the map's mesh is made on first need.
    if (Scene* scene = pb.object().scene())
        sceneNavMesh(*scene, pb.runtime());
    // After a tick at 3.00 the next one comes on the first frame past 3.10. Buttons set by a tick
    // stay as they are until the next.
    if (now(pb) - 0.1f > d->lastRoutine) {
        d->lastRoutine = now(pb);
        decide(pb, *d);
    }
    // Look deltas are this frame's only: none while the player may not turn.
    pb.input.mouseX = pb.input.mouseY = 0;
    if (pb.canControlPlayer)
        turn(pb, *d);
    // After turn, because walk expresses the path direction relative to the body, whose rotation
    // turn has just changed for a bot.
    walk(pb, *d);
}

// ---- the decision tick

void Zerk_PlayerDefaultBotControl::decide(Zerk_PlayerBehaviour& pb,
                                          Zerk_BotControlRuntimeData& d) const {
    // The order matters. Enemies are spotted before decideFire may choose among them, and steer
    // comes last because it allows no sprint while decideFire holds the fire button. updateAim
    // therefore works with the target and the sprint flag of the previous tick.
    checkEnemies(pb, d);
    updateAim(pb, d);
    decideFire(pb, d);
    steer(pb, d);
}

void Zerk_PlayerDefaultBotControl::steer(Zerk_PlayerBehaviour& pb,
                                         Zerk_BotControlRuntimeData& d) const {
    NavAgent& agent = *d.nma;
    if (!d.reachedDestination && agent.isOnNavMesh() && agent.remainingDistance() <= 0.5f) {
        // Arrived: on to the next point at once.
        setDestinationByRule(pb, d);
        d.reachedDestination = false;
        d.lastForceNewWaypoint = now(pb);
    }
    const bool target = static_cast<bool>(d.playerToEngage);
    // A leg is a path: without one there is nothing to sprint along.
    pb.input.sprint = !target && agent.isOnNavMesh() && agent.hasPath() &&
                      agent.remainingDistance() > 10 && !pb.input.lmb;
    // A leg is given up after five seconds even when it is not finished, so a bot that is stuck,
    // or whose target has moved on, gets a new destination.
    const bool stale = now(pb) - 5 > d.lastForceNewWaypoint;
    // With a target, a missing path alone does not end the leg; without one, it sends the bot off
    // again on this tick.
    const bool done = agent.remainingDistance() < 1 || (!target && !agent.hasPath());
    if (stale || done) {
        d.lastForceNewWaypoint = now(pb);
        setDestinationByRule(pb, d);
    }
}

void Zerk_PlayerDefaultBotControl::checkEnemies(Zerk_PlayerBehaviour& pb,
                                                Zerk_BotControlRuntimeData& d) const {
    // The list passed in is the one UpdatePlayerToEngage later picks a target from; the enemies
    // returned here are just called out by voice.
    for (Zerk_PlayerBehaviour* enemy : spotEnemies(pb, *this, d.enemyPlayersAwareOff))
        if (pb.voiceManager)
            pb.voiceManager->SpottedEnemy(pb, *enemy);
}

void Zerk_PlayerDefaultBotControl::updateAim(Zerk_PlayerBehaviour& pb,
                                             Zerk_BotControlRuntimeData& d) const {
    const Transform& body = pb.object().transform();
    const glm::vec3 desired = d.nma->desiredVelocity();
    const glm::vec3 along = normalizedOrZero(desired);
    if (pb.input.sprint && along != glm::vec3(0)) {
        // The point is so far off that walking hardly changes the direction to it: a 5 m sidestep
        // turns the view by about 0.14 degrees.
        d.lookTarget = body.position() + along * 2000.0f;
    } else if (!d.playerToEngage) {
        // The test is on the squared speed, so an agent that wants 1 m/s or less counts as
        // standing and the body keeps facing the way it does.
        const glm::vec3 ahead = glm::dot(desired, desired) <= 1 ? body.forward() : along;
        d.lookTarget = lerp(d.lookTarget, body.position() + ahead * 2000.0f,
                            static_cast<float>(pb.time().delta()) * 100);
    } else {
        // The offset is held for half a second, so the aim wanders from spot to spot instead of
        // shaking on each tick.
        if (now(pb) > d.lastRandomAimSet + 0.5f) {
            d.lastRandomAimSet = now(pb);
            d.randomAimAdd = pb.runtime().random().insideUnitSphere() * d.aimSkill;
        }
        // The bot turns towards a point 0.5 m below the target's camera, while fireAtTarget
        // measures against one 0.2 m below it. At 10 m these are about 1.7 degrees apart, so
        // shootingAngleDifference needs room for that as well as for the random offset.
        d.lookTarget = eye(*d.playerToEngage) - glm::vec3(0, 0.5f, 0) + d.randomAimAdd;
    }
}

void Zerk_PlayerDefaultBotControl::UpdatePlayerToEngage(Zerk_PlayerBehaviour& pb,
                                                        Zerk_BotControlRuntimeData& d) const {
    // Set even when no enemy turns out to be visible, so a bot that still has a target waits five
    // seconds before it looks for another.
    d.lastEngagePlayerSet = now(pb);
    auto& known = d.enemyPlayersAwareOff;
    // Entities that have gone leave empty references, which the distance function below would
    // dereference.
    known.erase(std::remove_if(known.begin(), known.end(), [](const auto& e) { return !e; }),
                known.end());
    const glm::vec3 at = pb.object().transform().position();
    auto distance = [&](const Ref<Zerk_PlayerBehaviour>& e) {
        return glm::distance(at, e->object().transform().position());
    };
    // Nearest first, so the sight tests below can stop at the first enemy seen. When none is seen,
    // the earlier target stays; it is dropped once its entity is gone.
    std::stable_sort(known.begin(), known.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    for (const Ref<Zerk_PlayerBehaviour>& e : known)
        if (canSeePlayer(pb, *e, *this)) {
            d.playerToEngage = e;
            return;
        }
}

void Zerk_PlayerDefaultBotControl::decideFire(Zerk_PlayerBehaviour& pb,
                                              Zerk_BotControlRuntimeData& d) const {
    Zerk_PlayerInput& in = pb.input;
    // A player without a weapon manager counts as ready, which still lets it choose a target and
    // turn to it.
    const int state = pb.weaponManager ? pb.weaponManager->WeaponState(pb) : kReady;
    if (state == kOutOfAmmo) {
        // The next weapon; the button stays down, so only the first switch of a life counts.
        if (in.weaponSlotUses.size() > 1)
            in.weaponSlotUses[1] = true;
        releaseAll(in);
    } else if (state == kReloadNeeded) {
        in.lmb = in.rmb = false;
        // Reload is pressed in pulses. A press at 10.0 moves lastReloadTry to 10.2, and ticks up
        // to then release the button. The first tick past 10.2 presses it again, and one past 10.3
        // moves the mark on.
        if (now(pb) > d.lastReloadTry) {
            in.reload = true;
            if (now(pb) - 0.1f > d.lastReloadTry)
                d.lastReloadTry = now(pb) + 0.2f;
        } else {
            in.reload = false;
        }
    } else if (state == kReady) {
        // Without a target the search runs on each ready tick, with one every five seconds, so a
        // nearer enemy in sight can take over. A state other than the three handled here leaves
        // the buttons alone.
        if (now(pb) - 5 > d.lastEngagePlayerSet || !d.playerToEngage)
            UpdatePlayerToEngage(pb, d);
        fireAtTarget(pb, d);
    }
}

void Zerk_PlayerDefaultBotControl::fireAtTarget(Zerk_PlayerBehaviour& pb,
                                                Zerk_BotControlRuntimeData& d) const {
    Zerk_PlayerInput& in = pb.input;
    Zerk_PlayerBehaviour* target = d.playerToEngage.get();
    if (!target) {
        releaseAll(in);
        return;
    }
    d.directAimVector = aimDirection(pb, *target);
    // Measured from where the camera points now, not from where it is heading, so the smoothed
    // turn has to bring the view round before a shot is possible.
    const bool aimed =
        angle(playerCamera(pb).forward(), d.directAimVector) < shootingAngleDifference;
    // The sight test comes last, so it is skipped while the aim is off or when this control does
    // not ask for it.
    if (!aimed || (firesOnlyAtWhatItSees() && !canSeePlayer(pb, *target, *this))) {
        releaseAll(in);
        return;
    }
    const float distance = glm::distance(eye(pb), eye(*target));
    switch (pb.weaponManager ? pb.weaponManager->WeaponType(pb) : kAutomatic) {
    // At 5 m the trigger is simply held, without rmb. At 20 m the bot fires bursts and at 40 m
    // single shots, both with rmb down.
    case kAutomatic:
        if (distance < 7.5f) {
            in.lmb = true;
            in.rmb = false;
        } else {
            if (distance < 30)
                burstFire(pb, d);
            else
                singleFire(pb, d);
            in.rmb = true;
        }
        break;
    case kSingleShot:
        singleFire(pb, d);
        in.rmb = true;
        break;
    case kPellets:
        // Out of a shotgun's reach it only aims; the trigger stays as it was.
        if (distance < 15)
            singleFire(pb, d);
        in.rmb = distance < 15;
        break;
    case kGrenade:
    default:
        // Grenades and unknown types leave the buttons as earlier ticks set them, reload included.
        return;
    }
    // The press may still be down from a tick in the reload state; nothing else on this path
    // releases it.
    in.reload = false;
}

// ---- where to go

namespace {

// A random roaming point of the match; none (said once a map) when it has none.
std::optional<glm::vec3> randomRoamPoint(Zerk_PlayerBehaviour& pb,
                                         const std::vector<SceneObject*>& points) {
    if (points.empty()) {
        Scene* scene = pb.object().scene();
        // The marker lives in the scene's services, so a newly loaded scene can report again.
        if (scene && !scene->services().get<NoRoamPointsReported>()) {
            scene->services().emplace<NoRoamPointsReported>();
            pb.log().error("[Bots] No navigation point of this game mode to walk to in '{}'.",
                           scene->name());
        }
        return std::nullopt;
    }
    // Relies on range leaving out its upper bound: three points give 0, 1 or 2.
    const int pick = pb.runtime().random().range(0, static_cast<int>(points.size()));
    return points[static_cast<size_t>(pick)]->transform().position();
}

} // namespace

void Zerk_PlayerDefaultBotControl::roam(Zerk_PlayerBehaviour& pb,
                                        Zerk_BotControlRuntimeData& d) const {
    // Without a point the agent keeps the destination it has.
    if (const std::optional<glm::vec3> point = randomRoamPoint(pb, roamPoints(pb)))
        d.nma->setDestination(*point);
}

void Zerk_PlayerDefaultBotControl::setDestinationByRule(Zerk_PlayerBehaviour& pb,
                                                        Zerk_BotControlRuntimeData& d) const {
    Zerk_PlayerBehaviour* target = d.playerToEngage.get();
    if (!target) {
        roam(pb, d);
        return;
    }
    Random& random = pb.runtime().random();
    const glm::vec3 at = pb.object().transform().position();
    const glm::vec3 there = target->object().transform().position();
    // Farther than 10 m away, the bot heads for a random spot less than about 5 m from the target,
    // so several bots after the same one do not all run to a single point.
    if (glm::distance(at, there) > 10) {
        d.nma->setDestination(there + random.insideUnitSphere() * random.range(1.0f, 5.0f));
        return;
    }
    // Close to the target: to the point nearest to it of those well away from the bot.
    const std::vector<SceneObject*> points = roamPoints(pb);
    const SceneObject* best = nullptr;
    float bestDistance = 0;
    for (const SceneObject* p : points) {
        const glm::vec3 position = p->transform().position();
        const float toTarget = glm::distance(position, there);
        // With the target 6 m ahead and points at 4, 12 and 30 m on the same line, the first is
        // too near the bot and the second, 6 m past the target, beats the third. bestDistance
        // means nothing until best is set, hence the test on best first.
        if (glm::distance(position, at) > 10 && (!best || toTarget < bestDistance)) {
            best = p;
            bestDistance = toTarget;
        }
    }
    // When no point is more than 10 m away, any of them will do; with no points at all the
    // destination stays as it is.
    const std::optional<glm::vec3> point =
        best ? best->transform().position() : randomRoamPoint(pb, points);
    if (point)
        d.nma->setDestination(*point + random.insideUnitSphere() * random.range(1.0f, 3.0f));
}

// ---- every frame

void Zerk_PlayerDefaultBotControl::turn(Zerk_PlayerBehaviour& pb,
                                        Zerk_BotControlRuntimeData& d) const {
    const float dt = static_cast<float>(pb.time().delta());
    // Closes part of the remaining gap on each frame: with lookingInputSmooth at 10 and a frame of
    // 0.02 s, a fifth of it. This turns the jumps between decision ticks into a steady movement.
    d.smoothedLookTarget = lerp(d.smoothedLookTarget, d.lookTarget, dt * lookingInputSmooth);
    Transform& body = pb.object().transform();
    // Pitch is taken from the camera's height, yaw from the body's position with the height left
    // out, so the body turns without tilting.
    const glm::vec3 toLook = d.smoothedLookTarget - eye(pb);
    const glm::vec3 flatLook = flat(d.smoothedLookTarget - body.position());
    // A bot has its transforms set directly. The length checks keep a look point on top of the bot
    // from producing a rotation without a direction.
    if (pb.isBot) {
        // The look module reads the pitch back from the look transform.
        if (glm::dot(flatLook, flatLook) > 1e-8f)
            body.setRotation(lookRotation(flatLook));
        if (pb.mouseLookObject && glm::dot(toLook, toLook) > 1e-8f)
            pb.mouseLookObject->transform().setForward(toLook);
        return;
    }
    // A human player under autopilot: its look module turns the view by the look deltas.
    const glm::vec3 view =
        pb.mouseLookObject ? pb.mouseLookObject->transform().forward() : body.forward();
    // Degrees from the z axis towards the x axis: a direction along x gives 90.
    auto yaw = [](const glm::vec3& v) {
        return glm::degrees(std::atan2(v.x, v.z));
    };
    auto pitch = [](const glm::vec3& v) {
        return glm::degrees(std::atan2(v.y, glm::length(flat(v))));
    };
    const auto* look = dynamic_cast<const Zerk_BasicMouseLook*>(pb.looking.get());
    const float weapon = pb.weaponManager ? pb.weaponManager->CurrentSensitivity(pb) : 1.0f;
    // Dividing by the sensitivity cancels the factor the look module applies: 30 degrees to turn
    // at a sensitivity of 2 become a delta of 15. With another look module the basic factor is
    // taken as 1.
    const float perX = (look ? look->basicSensitivityX : 1.0f) * weapon;
    const float perY = (look ? look->basicSensitivityY : 1.0f) * weapon;
    // Yaw wraps around, so its difference goes through deltaAngle; pitch stays between -90 and 90
    // and is simply subtracted. With a sensitivity near zero the delta stays at the 0 that
    // WriteToPlayerInput set.
    if (glm::dot(flatLook, flatLook) > 1e-8f && std::abs(perX) > 1e-6f)
        pb.input.mouseX = deltaAngle(yaw(body.forward()), yaw(flatLook)) / perX;
    if (glm::dot(toLook, toLook) > 1e-8f && std::abs(perY) > 1e-6f)
        pb.input.mouseY = (pitch(toLook) - pitch(view)) / perY;
}

void Zerk_PlayerDefaultBotControl::walk(Zerk_PlayerBehaviour& pb,
                                        Zerk_BotControlRuntimeData& d) const {
    NavAgent& agent = *d.nma;
    const Transform& body = pb.object().transform();
    // Normalizing drops the agent's speed, so the input gives just a direction: a path along the
    // body's own x axis becomes hor 1 and ver 0. The vertical part is not used.
    d.walkInput = body.inverseTransformDirection(normalizedOrZero(agent.desiredVelocity()));
    pb.input.hor = d.walkInput.x;
    pb.input.ver = d.walkInput.z;
    // The agent is told how the player really moved, so that it plans from the place the player
    // has reached, even after being blocked or pushed.
    agent.setVelocity(pb.cc ? pb.cc->velocity() : glm::vec3(0));
    agent.setNextPosition(body.position());
}

// ---- state

namespace {

// A bot's input record and where it looks, so its copies animate and aim as the bot does.
struct BotControlState {
    Zerk_PlayerInput input;
    glm::vec3 lookTarget{0};
    glm::vec3 smoothedLookTarget{0};
};

// Writing and reading both use the table declared from these fields, so names, ranges and steps
// have to agree on all clients. weaponSlotUses is not among them and stays local.
template <class V, class S>
void stateFields(V& v, S& s) {
    auto& in = s.input;
    // Steps of 1/128 keep the walking direction to within a hundredth.
    v.number("hor", in.hor, -1.0, 1.0, 1.0 / 128);
    v.number("ver", in.ver, -1.0, 1.0, 1.0 / 128);
    v.flag("crouch", in.crouch);
    v.flag("sprint", in.sprint);
    v.flag("jump", in.jump);
    v.flag("dropWeapon", in.dropWeapon);
    v.flag("lmb", in.lmb);
    v.flag("rmb", in.rmb);
    v.flag("reload", in.reload);
    v.number("mouseX", in.mouseX, -2048.0, 2048.0, 1.0 / 64);
    v.number("mouseY", in.mouseY, -2048.0, 2048.0, 1.0 / 64);
    v.flag("leanLeft", in.leanLeft);
    v.flag("leanRight", in.leanRight);
    v.vec3("lookTarget", s.lookTarget, -StateSection::kWorldExtent, StateSection::kWorldExtent,
           StateSection::kPositionStep);
    v.vec3("smoothedLookTarget", s.smoothedLookTarget, -StateSection::kWorldExtent,
           StateSection::kWorldExtent, StateSection::kPositionStep);
}

const Net::FieldTable& botControlFields() {
    // Built on the first call and kept for the rest of the run, which is why StateFields can hand
    // out its address.
    static const Net::FieldTable table =
        Net::declareFields<BotControlState>(StateSection::BotControl, "Bot Control");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_PlayerDefaultBotControl::StateFields() const {
    return &botControlFields();
}

void Zerk_PlayerDefaultBotControl::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                                      const Net::MessageInfo&) const {
    auto* d = runtimeDataAs<Zerk_BotControlRuntimeData>(pb.botControlsRuntimeData.get());
    if (stream.isWriting()) {
        // A player without runtime data still sends its input, with zeros for both look points.
        BotControlState s{pb.input, d ? d->lookTarget : glm::vec3(0),
                          d ? d->smoothedLookTarget : glm::vec3(0)};
        return stream.writeState(botControlFields(), s);
    }
    // Only the declared fields of the input record come from the stream.
    const std::optional<BotControlState> s =
        stream.readState<BotControlState>(botControlFields(), BotControlState{pb.input});
    // A state that cannot be read changes nothing: the copy goes on with its last input and look
    // points.
    if (!s)
        return;
    // The state was read on top of the current input, so replacing the whole record keeps the
    // local values of fields that are not sent.
    pb.input = s->input;
    if (d) {
        d->lookTarget = s->lookTarget;
        d->smoothedLookTarget = s->smoothedLookTarget;
    }
}

} // namespace Zerk
