// The chat relay: requests to the master client, messages to everyone.

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_GameModeBase.h"
#include "match/IngameMainParts.h"
#include "match/MatchEvents.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"

namespace Zerk {

using namespace IngameMainParts;

// Kind 1 is a notice about a bot, shown directly by whichever client receives it. Kind 0 is a
// player's message, which the master alone relays, so each recipient gets one copy.
void Zerk_IngameMain::onChatRequest(const Net::Value& content, int32_t senderId) {
    auto r = readChatRequest(content);
    if (!r) {
        log().warning("[Match] Dropped a malformed chat request from player {}.", senderId);
        return;
    }
    if (r->kind == 1) {
        if (chat && r->value == 0)
            chat->BotJoined(r->text);
        else if (chat && r->value == 1)
            chat->BotLeft(r->text);
        return;
    }
    if (r->kind != 0 || !isMasterClient())
        return;
    Net::Client& c = client();
    const Net::Room& room = *c.room();
    const Net::Player* sender = room.findPlayer(senderId);
    // A team message (value 1) outside a team mode goes to everyone and is sent out as kind 0.
    const bool teamOnly =
        r->value == 1 && currentGameModeBehaviour && currentGameModeBehaviour->isTeamGameMode;
    // A sender who has left or has no team yields no team here, and a team message then reaches
    // nobody. With sender team 1, only players whose team property is 1 receive it.
    std::optional<int> senderTeam =
        sender ? Zerk_NetPlayerExtensions::intProperty(*sender, PlayerKeys::team) : std::nullopt;
    for (const Net::Player* p : room.playerList()) {
        if (teamOnly) {
            auto team = Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::team);
            if (!team || !senderTeam || *team != *senderTeam)
                continue;
        }
        Net::RaiseOptions to;
        to.receivers = Net::Receivers::Actors;
        to.targetActors = {p->actorNumber};
        to.onBehalfOf = senderId;
        c.raiseEvent(EventCodes::chatMessage,
                     writeChatMessage({r->text, teamOnly ? 1 : 0, senderId}), to);
    }
}

// The speaker is taken from the message body, where the master put the requester's number. If that
// player can no longer be found, the message is dropped silently.
void Zerk_IngameMain::onChatMessage(const Net::Value& content) {
    auto m = readChatMessage(content);
    if (!m) {
        log().warning("[Match] Dropped a malformed chat message.");
        return;
    }
    const Net::Player* sender = Zerk_NetPlayerExtensions::Find(client(), m->sender);
    if (sender && chat)
        chat->DisplayChatMessage(*sender, m->text, m->kind);
}

} // namespace Zerk
