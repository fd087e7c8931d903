#pragma once

#include "contracts/Zerk_Player.h"
#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"

#include <vector>

namespace Zerk {

class Zerk_PlayerBehaviourBase;

// The bot manager of a match: the bot records, shared by every client of the room.
class Zerk_BotManagerBase : public Component {
public:
    std::vector<Zerk_Bot> bots;

    // The first bot with that id, or null.
    Zerk_Bot* GetBotWithID(int id);
    // The bot's live entity on this client, or null.
    virtual Zerk_PlayerBehaviourBase* GetAliveBot(const Zerk_Bot& bot) = 0;
    // A bot entity started on this client.
    virtual void AddActiveBot(Zerk_PlayerBehaviourBase& entity) { (void)entity; }
};

// How bots fill and balance the teams of a game mode.
class Zerk_BotGameModeManagerBase : public ModuleAsset {
public:
    virtual void Inizialize(Zerk_BotManagerBase& manager) const = 0;
    virtual void PlayerJoinedTeam(Zerk_BotManagerBase& manager) const = 0;
    virtual void PlayerLeftTeam(Zerk_BotManagerBase& manager) const = 0;
};

} // namespace Zerk
