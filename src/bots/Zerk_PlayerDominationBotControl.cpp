#include "bots/Zerk_PlayerDominationBotControl.h"

#include "contracts/Zerk_BotNavPoint.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "platform/core/Runtime.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <glm/geometric.hpp>
#include <limits>

namespace Zerk {

namespace {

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

void Zerk_PlayerDominationBotControl::FlagCaptured(Zerk_PlayerBehaviour& pb, int flag,
                                                   int team) const {
    auto* d = runtimeDataAs<Zerk_BotDominationControlRuntimeData>(pb.botControlsRuntimeData.get());
    if (!d)
        return;
    // Its own flag changed hands: on to the next. Idle, and the enemy took one: go for it.
    // Heading for a flag or fighting, it keeps its course.
    const bool own = flag == d->capturingFlag;
    if (own || (d->capturingFlag < 0 && !d->playerToEngage && team != pb.myTeam))
        replan(pb, *d);
}

std::vector<SceneObject*>
Zerk_PlayerDominationBotControl::destinationPoints(Zerk_PlayerBehaviour& pb) const {
    const auto* data =
        pb.main ? runtimeDataAs<DominationRuntimeData>(pb.main->currentGameModeRuntimeData.get())
                : nullptr;
    auto* mind =
        runtimeDataAs<Zerk_BotDominationControlRuntimeData>(pb.botControlsRuntimeData.get());
    if (mind)
        mind->capturingFlag = -1;
    if (!data)
        return Zerk_PlayerDefaultBotControl::destinationPoints(pb);
    const glm::vec3 at = pb.object().transform().position();
    const int mine = pb.myTeam + 1;
    const DominationFlagData* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    std::vector<const DominationFlagData*> owned;
    for (const DominationFlagData& flag : data->flags) {
        if (!flag.flagObject || pointsOf(flag).empty())
            continue;
        if (flag.currentOwner == mine) {
            owned.push_back(&flag);
            continue;
        }
        const float distance = glm::distance(at, flag.flagObject->transform().position());
        if (distance < best) {
            best = distance;
            nearest = &flag;
        }
    }
    if (nearest && mind)
        mind->capturingFlag = static_cast<int>(nearest - data->flags.data());
    if (!nearest && !owned.empty())
        nearest = owned[static_cast<size_t>(
            pb.runtime().random().range(0, static_cast<int>(owned.size())))];
    if (!nearest)
        return Zerk_PlayerDefaultBotControl::destinationPoints(pb);
    return pointsOf(*nearest);
}

} // namespace Zerk
