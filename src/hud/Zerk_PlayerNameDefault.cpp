/*
 * Gives each remote player a HUD marker and tells the HUD every update what to show on it.
 * StartRelay takes the marker and stores its id in the player's customNameData, the update methods
 * read it from there, and OnDestroyRelay gives it back. The module's methods are const and keep
 * nothing per player in the module itself. A player without data, HUD or marker is skipped.
 */
#include "hud/Zerk_PlayerNameDefault.h"

#include "contracts/Zerk_BotManagerBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <glm/geometric.hpp>

namespace Zerk {

namespace {

PlayerNameRuntimeData* dataOf(const Zerk_PlayerBehaviour& pb) {
    return runtimeDataAs<PlayerNameRuntimeData>(pb.customNameData.get());
}

Zerk_PlayerHUDBase* hudOf(const Zerk_PlayerBehaviour& pb) {
    return pb.main ? pb.main->hud.get() : nullptr;
}

// Height is added along world up, whatever way the player is turned: feet at y 3 and a height of
// 2.1 give a tag at y 5.1.
glm::vec3 tagPosition(const Zerk_PlayerBehaviour& pb, float height) {
    return pb.transform().position() + glm::vec3(0, height, 0);
}

} // namespace

std::string Zerk_PlayerNameDefault::displayName(const Zerk_PlayerBehaviour& pb) {
    if (pb.isBot) {
        Zerk_BotManagerBase* bots = pb.main ? pb.main->currentBotManager.get() : nullptr;
        const Zerk_Bot* bot = bots ? bots->GetBotWithID(pb.botId) : nullptr;
        return bot ? bot->name : "";
    }
    const NetworkObjects* net = NetworkObjects::of(pb.runtime());
    const Net::Player* owner =
        net ? Zerk_NetPlayerExtensions::Find(net->client(), pb.id()) : nullptr;
    return owner ? owner->nickname : "";
}

void Zerk_PlayerNameDefault::StartRelay(Zerk_PlayerBehaviour& pb) const {
    // The data is stored even when there is no HUD; myId then stays -1, which the update methods
    // and OnDestroyRelay take as having no marker.
    auto data = std::make_unique<PlayerNameRuntimeData>();
    if (Zerk_PlayerHUDBase* hud = hudOf(pb))
        data->myId = hud->GetUnusedPlayerMarker();
    pb.customNameData = std::move(data);
}

void Zerk_PlayerNameDefault::OnDestroyRelay(Zerk_PlayerBehaviour& pb) const {
    const PlayerNameRuntimeData* d = dataOf(pb);
    Zerk_PlayerHUDBase* hud = hudOf(pb);
    if (d && hud && d->myId >= 0)
        hud->ReleasePlayerMarker(d->myId);
}

void Zerk_PlayerNameDefault::PlayerSpotted(Zerk_PlayerBehaviour& pb, float validFor) const {
    // This stores a deadline, not the time of the sighting: spotted at 20 s with validFor 1 and a
    // threshold of 0.4, the name stays until 21.4 s. A later call replaces the deadline.
    if (PlayerNameRuntimeData* d = dataOf(pb))
        d->lastTimeSeen = static_cast<float>(pb.time().now()) + validFor + visibleTimeThreshold;
}

void Zerk_PlayerNameDefault::UpdateFriendly(Zerk_PlayerBehaviour& pb) const {
    const PlayerNameRuntimeData* d = dataOf(pb);
    Zerk_PlayerHUDBase* hud = hudOf(pb);
    const Camera* camera = mainCamera(pb.runtime());
    if (!d || !hud || d->myId < 0 || !camera)
        return;
    const glm::vec3 at = tagPosition(pb, nameHeight);
    // The distance runs from the raised tag point to the camera, and exactly nameDistance already
    // counts as far.
    const bool close = glm::distance(at, camera->transform().position()) < nameDistance;
    hud->UpdatePlayerMarker(d->myId,
                            close ? PlayerNameState::friendlyClose : PlayerNameState::friendlyFar,
                            at, displayName(pb));
}

void Zerk_PlayerNameDefault::UpdateEnemy(Zerk_PlayerBehaviour& pb) const {
    const PlayerNameRuntimeData* d = dataOf(pb);
    Zerk_PlayerHUDBase* hud = hudOf(pb);
    if (!d || !hud || d->myId < 0)
        return;
    // lastTimeSeen starts at -1, so an enemy not yet spotted gets the state none.
    const bool seen = pb.time().now() <= d->lastTimeSeen;
    hud->UpdatePlayerMarker(d->myId, seen ? PlayerNameState::enemy : PlayerNameState::none,
                            tagPosition(pb, nameHeight), displayName(pb));
}

} // namespace Zerk
