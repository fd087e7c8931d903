// The room's raised events: the dispatcher, the start of play, room objects made on request.

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_Plugin.h"
#include "match/IngameMainParts.h"
#include "match/MatchEvents.h"
#include "match/Zerk_IngameMain.h"

namespace Zerk {

using namespace IngameMainParts;

// The game mode and then the plugins see every event first, with its raw content, including codes
// the switch ignores and payloads it later drops as malformed. They must check what they read
// themselves.
void Zerk_IngameMain::onEvent(uint8_t code, const Net::Value& content, int32_t senderId) {
    if (!alive() || !inRoom())
        return;
    if (currentGameModeBehaviour)
        currentGameModeBehaviour->OnNetworkEvent(*this, code, content, senderId);
    eachPlugin([&](const Zerk_Plugin& p) { p.OnNetworkEvent(*this, code, content, senderId); });

    switch (code) {
    case EventCodes::kill:
        // The table dereference relies on readKillEvent succeeding only when the content is a
        // table.
        if (auto e = readKillEvent(content))
            onKill(*e, *content.asTable(), senderId);
        else
            log().warning("[Match] Dropped a malformed kill event from player {}.", senderId);
        break;
    case EventCodes::chatRequest:
        onChatRequest(content, senderId);
        break;
    case EventCodes::chatMessage:
        onChatMessage(content);
        break;
    case EventCodes::startOfPlay:
        onStartOfPlay();
        break;
    case EventCodes::voteRequest:
        onVoteRequest(content, senderId);
        break;
    case EventCodes::teamJoined:
        // The mode's botManagerToUse supplies the behaviour and currentBotManager is the live
        // instance it works on; both must exist, and only the master adjusts the bots.
        if (isMasterClient() && currentBotManager && currentGameModeBehaviour &&
            currentGameModeBehaviour->botManagerToUse)
            currentGameModeBehaviour->botManagerToUse->PlayerJoinedTeam(*currentBotManager);
        break;
    case EventCodes::createRoomObject:
        onCreateRoomObject(content);
        break;
    case EventCodes::hitMarker:
        if (hud)
            hud->DisplayHitmarker();
        break;
    case EventCodes::awardPoints:
        onAwardPoints(content);
        break;
    default:
        break;
    }
}

// Runs on each client that receives the event, for its own player only.
void Zerk_IngameMain::onStartOfPlay() {
    resetLocalProperties(false);
    // The old player object is destroyed and the reference cleared before Spawn, so the new spawn
    // starts without a local player. A client that had none goes straight on to spawning.
    if (myPlayer)
        network()->destroy(myPlayer->object());
    myPlayer = nullptr;
    Spawn();
}

void Zerk_IngameMain::onCreateRoomObject(const Net::Value& content) {
    // Other clients ignore the request, so one event creates one object.
    if (!isMasterClient())
        return;
    auto r = readCreateRoomObject(content);
    if (!r) {
        log().warning("[Match] Dropped a malformed room object request.");
        return;
    }
    // The data can be moved because r is local and is not used again.
    network()->instantiateRoomObject(r->templateName, fromNet(r->position), fromNet(r->rotation),
                                     r->group, std::move(r->data));
}

} // namespace Zerk
