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

std::vector<SceneObject*>
Zerk_PlayerDominationBotControl::destinationPoints(Zerk_PlayerBehaviour& pb) const {
    const auto* data =
        pb.main ? runtimeDataAs<DominationRuntimeData>(pb.main->currentGameModeRuntimeData.get())
                : nullptr;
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
    if (!nearest && !owned.empty())
        nearest = owned[static_cast<size_t>(
            pb.runtime().random().range(0, static_cast<int>(owned.size())))];
    if (!nearest)
        return Zerk_PlayerDefaultBotControl::destinationPoints(pb);
    return pointsOf(*nearest);
}

} // namespace Zerk
