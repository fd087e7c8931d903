#pragma once

#include "contracts/Zerk_BotManagerBase.h"

namespace Zerk {

class Zerk_BotManager;

// Fills the room with bots: players plus bots make the room's size. In a team mode each team is
// filled to half the size, rounded down, with bots of that team, and only bots are ever taken
// out. A room without a size limit gets no bots.
class Zerk_BotGameModeFillup : public Zerk_BotGameModeManagerBase {
public:
    void Inizialize(Zerk_BotManagerBase& manager) const override;
    void PlayerJoinedTeam(Zerk_BotManagerBase& manager) const override;
    void PlayerLeftTeam(Zerk_BotManagerBase& manager) const override;

private:
    // `addLimit` caps the free-for-all adding loop (joining a team adds at most that many).
    void fill(Zerk_BotManagerBase& manager, int addLimit) const;
    static void fillTeams(Zerk_BotManager& bm, int capacity);
    static void fillFreeForAll(Zerk_BotManager& bm, int capacity, int addLimit);
};

} // namespace Zerk
