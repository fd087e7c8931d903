#pragma once

#include "contracts/Zerk_GameModeBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/input/Input.h"
#include "support/RoomHarness.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// The harness's frames per second (its default frame of 1/50 s).
inline constexpr int kFramesPerSecond = 50;

// A room of `clients` players in the arena of tests/services/content, which places the game's vote,
// chat and warning templates, each client with its input installed:
// client 0 creates the room (and is master), the others join, every client loads the arena.
class ArenaFixture : public ::testing::Test {
protected:
    // No client logged an error (a refused step the test did not mean).
    void TearDown() override;

    void start(int clients, RoomHarness::RoomValues values = {}, RoomHarness::Options o = {});

    Zerk_IngameMain& main(int client) const;
    Input& input(int client) const;
    int actor(int client) const { return room->actor(client); }
    // Presses a key for one frame on that client.
    void tap(int client, Key key);
    // The visible texts of the chat lines on that client, oldest first.
    std::vector<std::string> chatLines(int client) const;
    void raiseEvent(int client, uint8_t code, const Net::Table& content, Net::Receivers to);

    // Nicknames to use instead of the harness's "player0", "player1", ...; set before start().
    std::vector<std::string> nicknames;
    // The arena content with the game's own match templates (content/templates/match) beside it.
    TempDir contentDir;
    std::unique_ptr<RoomHarness> room;
};

} // namespace Zerk::Testing
