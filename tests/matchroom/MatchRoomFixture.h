#pragma once

#include "MatchRoomTypes.h"
#include "match/Zerk_IngameMain.h"
#include "support/RoomHarness.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace Zerk {
class Zerk_PlayerBehaviour;
}

namespace Zerk::Testing {

// A room on this folder's test content: client 0 creates it (and is master), `joined` clients (all
// by default) are in it and have loaded `scene`. Game modes: 0 free-for-all and 1 teams with the
// distance check, 2 with no check, 3 rejecting every point.
class MatchRoomFixture : public ::testing::Test {
protected:
    static constexpr int kPlayerLayer = 1;

    void start(int clients, RoomHarness::RoomValues values = {}, const std::string& scene = "Arena",
               int joined = 0);

    Zerk_IngameMain& main(int client) const;
    // The entity of player `actor` (a human) or of bot `botId` as client `client` has it.
    Zerk_PlayerBehaviour* human(int client, int actor) const;
    Zerk_PlayerBehaviour* bot(int client, int botId) const;
    // The master instantiates a bot of `team` as a room object.
    void spawnBot(int botId, int team, glm::vec3 at = glm::vec3(30, 0, 0));
    // Joins `team` through team selection; the player spawns.
    void joinTeam(int client, int team);
    // `clients` clients on the arena in the mode without spawn checks: clients 1 and 2 play (teams
    // 0 and 1), the master (client 0) runs bot `botId`; returns when every client has all three.
    void startPlayersAndBot(int clients, int botId);
    // Fails the test if any client logged an error.
    void expectNoErrors() const;

    std::unique_ptr<RoomHarness> room;
    // The wire each way for the next start().
    Net::LinkConditions link;
};

} // namespace Zerk::Testing
