#pragma once

#include "ScoreTestTypes.h"
#include "match/MatchEvents.h"
#include "match/Zerk_IngameMain.h"
#include "support/RoomHarness.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk {
class Text;
}

namespace Zerk::Testing {

// A room on the arena of these tests, with the scoreboard, kill feed and points popup placed
// from their templates and two bots: client 0 creates it (master), the others join, every client
// loads the map and waits in team selection.
class ScoreRoom : public ::testing::Test {
protected:
    static constexpr int kFreeForAll = 0;
    static constexpr int kTeams = 1;

    // Nicknames given here replace "player<i>".
    void start(int clients, int gameMode, const std::vector<std::string>& nicknames = {});
    // Nothing in these matches is an error: a line at that level on any client fails the test.
    void TearDown() override;

    Zerk_IngameMain& main(int client) const;
    void joinTeam(int client, int team);
    // Raises the kill event from `raiser` (the victim's client, or the master for a bot victim)
    // and steps until it and the property changes it causes have reached everyone.
    void raiseKill(int raiser, const KillEvent& e);
    void holdTab(int client, bool held);
    void stepSeconds(double seconds);
    int actor(int client) const { return room->actor(client); }

    // The visible text of each kill-feed line, top to bottom.
    std::vector<std::string> feed(int client) const;
    const Text& feedLine(int client, size_t index) const;
    // The shown rows of a scoreboard list ("sb_entries", "sb_teamOne", "sb_teamTwo"), each as
    // "name kills score deaths ping".
    std::vector<std::string> rows(int client, const std::string& list) const;
    // The "ping" property of `actor` as `client` sees it, 0 when absent.
    int ping(int client, int actor) const;

    std::unique_ptr<RoomHarness> room;

private:
    // The arena's content beside the game's own scoreboard, kill-feed and popup templates.
    TempDir contentDir;
    SceneObject& feedParent(int client) const;
};

} // namespace Zerk::Testing
