/*
 * Picks where a bot walks in Domination by switching its mind between roaming and going for a
 * flag. Each steer call handles arrival first, then the sprint button, then decides whether a new
 * destination is due; a target to fight outranks flags there. FlagCaptured enters from outside
 * that tick and can redirect the bot at once. Both paths share nextWaypointAction, capturingFlag
 * and reachedDestination in the bot's mind, and need the Domination type that makeRuntimeData
 * creates.
 */
#include "bots/Zerk_PlayerDominationBotControl.h"

#include "contracts/Zerk_BotNavPoint.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/nav/NavAgent.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <glm/geometric.hpp>
#include <limits>

namespace Zerk {

namespace {

constexpr int kRoaming = 0, kForAFlag = 1;

float now(const Zerk_PlayerBehaviour& pb) {
    return static_cast<float>(pb.time().now());
}

// Empty references are dropped, so callers may dereference every pointer returned. The pointers do
// not own their objects.
std::vector<SceneObject*> pointsOf(const DominationFlagData& flag) {
    std::vector<SceneObject*> points;
    for (const Ref<Zerk_BotNavPoint>& p : flag.navPointsForFlag)
        if (p)
            points.push_back(&p->object());
    return points;
}

} // namespace

std::unique_ptr<Zerk_BotControlRuntimeData>
Zerk_PlayerDominationBotControl::makeRuntimeData() const {
    return std::make_unique<Zerk_BotDominationControlRuntimeData>();
}

FlagToCapture
Zerk_PlayerDominationBotControl::GetNearestEnemyOwnedFlag(Zerk_PlayerBehaviour& pb) const {
    const auto* data =
        pb.main ? runtimeDataAs<DominationRuntimeData>(pb.main->currentGameModeRuntimeData.get())
                : nullptr;
    if (!data)
        return {};
    const glm::vec3 at = pb.object().transform().position();
    const DominationFlagData* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    // currentOwner is compared as team number plus one: a bot of team 0 skips flags with owner 1
    // and considers those with 0 or 2. On equal distances the earlier flag stays chosen.
    for (const DominationFlagData& flag : data->flags) {
        // A flag without points of its own has nowhere to stand in it.
        if (!flag.flagObject || flag.currentOwner == pb.myTeam + 1 || pointsOf(flag).empty())
            continue;
        const float distance = glm::distance(at, flag.flagObject->transform().position());
        if (distance < best) {
            best = distance;
            nearest = &flag;
        }
    }
    if (!nearest)
        return {};
    const std::vector<SceneObject*> points = pointsOf(*nearest);
    const int pick = pb.runtime().random().range(0, static_cast<int>(points.size()));
    // The flag's index comes from its position in the flags array, so the third flag gives 2.
    return {points[static_cast<size_t>(pick)], static_cast<int>(nearest - data->flags.data())};
}

// The caller must have checked that captureWaypoint is set. The recorded flagID is what
// FlagCaptured later compares with.
void Zerk_PlayerDominationBotControl::captureMove(Zerk_PlayerBehaviour& pb,
                                                  Zerk_BotDominationControlRuntimeData& d,
                                                  const FlagToCapture& flag) const {
    d.nma->setDestination(flag.captureWaypoint->transform().position());
    d.capturingFlag = flag.flagID;
    d.nextWaypointAction = kForAFlag;
    checkEnemies(pb, d);
}

// capturingFlag stays as it was, so a change of that flag still counts as the bot's own while it
// roams.
void Zerk_PlayerDominationBotControl::roamMove(Zerk_PlayerBehaviour& pb,
                                               Zerk_BotDominationControlRuntimeData& d) const {
    roam(pb, d);
    d.nextWaypointAction = kRoaming;
}

bool Zerk_PlayerDominationBotControl::goForAFlag(Zerk_PlayerBehaviour& pb,
                                                 Zerk_BotDominationControlRuntimeData& d) const {
    const FlagToCapture flag = GetNearestEnemyOwnedFlag(pb);
    // Only the missing waypoint tells that there is no flag; flagID is 0 then, which is also a
    // real index.
    if (!flag.captureWaypoint) {
        roamMove(pb, d);
        return false;
    }
    captureMove(pb, d, flag);
    return true;
}

void Zerk_PlayerDominationBotControl::fightMove(Zerk_PlayerBehaviour& pb,
                                                Zerk_BotDominationControlRuntimeData& d) const {
    setDestinationByRule(pb, d);
    // Back to roaming, because steer only sends a bot to a flag from that state; otherwise it
    // would not resume after the fight.
    d.nextWaypointAction = kRoaming;
}

void Zerk_PlayerDominationBotControl::steer(Zerk_PlayerBehaviour& pb,
                                            Zerk_BotControlRuntimeData& base) const {
    auto* mind = runtimeDataAs<Zerk_BotDominationControlRuntimeData>(&base);
    if (!mind)
        return;
    Zerk_BotDominationControlRuntimeData& d = *mind;
    NavAgent& agent = *d.nma;
    // Standing on its flag is not arriving: the arrival step then only notes the time.
    if (!d.reachedDestination && agent.remainingDistance() <= 0.5f) {
        if (d.nextWaypointAction != kForAFlag)
            d.reachedDestination = true;
        arrive(pb, d);
    }
    const bool target = static_cast<bool>(d.playerToEngage);
    // A leg is a path: without one there is nothing to sprint along.
    pb.input.sprint = !target && agent.hasPath() && agent.remainingDistance() > 10 && !pb.input.lmb;
    // A choice made at second 100 is recent until 105. With a target, that alone holds the
    // destination; without one, the bot chooses sooner if it has under 3 metres left or no path.
    const bool recent = now(pb) - 5 <= d.lastForceNewWaypoint;
    if (recent && (target || (agent.remainingDistance() >= 3 && agent.hasPath())))
        return;
    d.lastForceNewWaypoint = now(pb);
    if (target) {
        fightMove(pb, d);
        return;
    }
    // Heading for a flag or standing on it, it keeps to it.
    const FlagToCapture flag = GetNearestEnemyOwnedFlag(pb);
    if (!flag.captureWaypoint)
        roamMove(pb, d);
    else if (d.nextWaypointAction == kRoaming)
        captureMove(pb, d, flag);
}

void Zerk_PlayerDominationBotControl::arrive(Zerk_PlayerBehaviour& pb,
                                             Zerk_BotDominationControlRuntimeData& d) const {
    if (d.playerToEngage) {
        fightMove(pb, d);
        d.reachedDestination = false;
    } else if (d.nextWaypointAction == kRoaming) {
        // Going for a flag leaves this true, so steer skips the arrival step; roaming leaves it
        // false, so the next arrival is handled.
        d.reachedDestination = goForAFlag(pb, d);
    }
    d.lastForceNewWaypoint = now(pb);
}

void Zerk_PlayerDominationBotControl::FlagCaptured(Zerk_PlayerBehaviour& pb, int flag,
                                                   int team) const {
    auto* d = runtimeDataAs<Zerk_BotDominationControlRuntimeData>(pb.botControlsRuntimeData.get());
    if (!d || !d->nma)
        return;
    // This branch applies even during a fight; the next one requires a roaming bot without a
    // target.
    if (flag == d->capturingFlag) {
        // Its own objective changed hands: on to the next one.
        d->nextWaypointAction = kRoaming;
        goForAFlag(pb, *d);
        d->reachedDestination = false;
    } else if (d->nextWaypointAction != kForAFlag && !d->playerToEngage && team != pb.myTeam) {
        goForAFlag(pb, *d);
    }
}

} // namespace Zerk
