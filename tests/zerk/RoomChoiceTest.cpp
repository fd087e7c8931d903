/*
 * Checks how a room is chosen from a game's modes and their map lists, both for quick play and for
 * an explicit create request. A fixture builds one small game, and the tests pass it to
 * quickPlayRoom, quickPlayPick and resolveRoom. Modes and maps travel as list indices, and a map
 * index has meaning only within its mode's own list, so the two lists differ in length to expose a
 * mismatched pair.
 */
#include "RoomSettings.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_MapInformation.h"
#include "gamemodes/Zerk_GMB_Deathmatch.h"

#include <set>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// Two modes with map lists of different lengths: three maps, and one.
class RoomChoice : public ::testing::Test {
protected:
    RoomChoice() {
        for (auto* m : {&mapA, &mapB, &mapC})
            m->mapName = m == &mapA ? "Alpha" : m == &mapB ? "Bravo" : "Charlie";
        wide.gameModeName = "Wide";
        wide.traditionalMaps = {AssetRef(&mapA), AssetRef(&mapB), AssetRef(&mapC)};
        wide.traditionalPlayerLimits = {2, 5, 10};
        wide.traditionalPlayerNeeded = {0, 5, 10};
        narrow.gameModeName = "Narrow";
        narrow.traditionalMaps = {AssetRef(&mapA)};
        // List order sets the mode numbers used below: 0 is Wide, 1 is Narrow.
        game.allGameModes = {AssetRef<Zerk_GameModeBase>(&wide),
                             AssetRef<Zerk_GameModeBase>(&narrow)};
    }
    // The references are built from the addresses of these members, so game stays last: it is then
    // destroyed before the maps and modes.
    Zerk_MapInformation mapA, mapB, mapC;
    Zerk_GMB_Deathmatch wide, narrow;
    Zerk_GameInformation game;
};

// A random mode gets a map of its own list, and a wanted map only a mode that has it.
TEST_F(RoomChoice, QuickPlayCreatesARoomWhoseMapItsModeHas) {
    Random random(5);
    std::set<int> modes;
    for (int i = 0; i < 200; ++i) {
        const auto room = quickPlayRoom(game, {}, random);
        modes.insert(room.gameMode);
        const auto& maps = room.gameMode == 0 ? wide.traditionalMaps : narrow.traditionalMaps;
        ASSERT_LT(room.map, static_cast<int>(maps.size())) << "mode " << room.gameMode;
        EXPECT_TRUE(room.bots);
        EXPECT_EQ(room.playersNeeded, 0);
        // Index 2 exists only in Wide's three-map list, so leaving the mode open must still give
        // mode 0.
        ASSERT_EQ(quickPlayRoom(game, {.gameMode = -1, .map = 2}, random).gameMode, 0);
    }
    EXPECT_EQ(modes.size(), 2u);
}

// A listed map its mode does not have (another client wrote it) is no room to join either.
TEST_F(RoomChoice, QuickPlayJoinsOnlyAnOpenUnlockedRoomWithSpaceOfItsModeAndMap) {
    // A joinable baseline with 1 of 4 places taken; the entries below spoil it one way at a time.
    auto room = [](int mode, int map) {
        Net::RoomInfo r;
        r.playerCount = 1;
        r.maxPlayers = 4;
        r.customProperties = {{RoomKeys::lobby, false},
                              {RoomKeys::gameMode, int32_t{mode}},
                              {RoomKeys::map, int32_t{map}}};
        return r;
    };
    std::map<std::string, Net::RoomInfo> rooms;
    rooms["a full"] = room(0, 1);
    rooms["a full"].playerCount = 4;
    rooms["b lobby"] = room(0, 1);
    rooms["b lobby"].customProperties = {
        {RoomKeys::lobby, true}, {RoomKeys::gameMode, int32_t{0}}, {RoomKeys::map, int32_t{1}}};
    // Narrow has only map 0. The name sorts before the joinable rooms, so the open search below
    // meets this entry first and must pass over it.
    rooms["ba no such map"] = room(1, 5);
    rooms["c locked"] = room(0, 1);
    rooms["c locked"].hasPassword = true;
    rooms["d closed"] = room(0, 1);
    rooms["d closed"].isOpen = false;
    rooms["e gone"] = room(0, 1);
    rooms["e gone"].removedFromList = true;
    rooms["f other mode"] = room(1, 0);
    rooms["g other map"] = room(0, 2);
    rooms["h fits"] = room(0, 1);
    EXPECT_EQ(quickPlayPick(game, rooms, {.gameMode = 0, .map = 1}), "h fits");
    // With -1 for both, mode and map are left open, and the first joinable room in key order wins.
    EXPECT_EQ(quickPlayPick(game, rooms, {.gameMode = -1, .map = -1}), "f other mode");
    rooms.erase("h fits");
    // The rooms at f and g are still joinable but differ in mode or map, so the result is empty.
    EXPECT_EQ(quickPlayPick(game, rooms, {.gameMode = 0, .map = 1}), "");
}

RoomRequest request(std::string mode, std::string map, std::optional<int> maxPlayers = {},
                    std::optional<int> playersNeeded = {}) {
    RoomRequest r;
    r.mode = std::move(mode);
    r.map = std::move(map);
    r.maxPlayers = maxPlayers;
    r.playersNeeded = playersNeeded;
    return r;
}

TEST_F(RoomChoice, CreateTakesNamesOrIndicesAndKeepsPlayersNeededWithinTheRoom) {
    std::string error;
    auto choice = resolveRoom(game, request("wide", "charlie"), error);
    ASSERT_TRUE(choice) << error;
    EXPECT_EQ(choice->gameMode, 0);
    EXPECT_EQ(choice->map, 2);
    // The panel's default of the second choice (5) does not fit a room of 2: it steps down.
    EXPECT_EQ(choice->maxPlayers, 2);
    EXPECT_EQ(choice->playersNeeded, 0);
    choice = resolveRoom(game, request("0", "", 10), error);
    ASSERT_TRUE(choice) << error;
    // maxPlayers is a head count, but playersNeeded is an index into traditionalPlayerNeeded: 1
    // means 5 players, which fits a room of 10.
    EXPECT_EQ(choice->playersNeeded, 1);

    // Index 2 stands for 10 players. An explicit choice that exceeds the room is refused, not
    // stepped down like the default.
    EXPECT_FALSE(resolveRoom(game, request("", "", 5, 2), error));
    EXPECT_EQ(error, "--players-needed: 10 players are needed, but the room holds 5");
    // Bravo exists in Wide, but names are looked up only in the chosen mode's list.
    EXPECT_FALSE(resolveRoom(game, request("Narrow", "Bravo"), error));
    EXPECT_EQ(error, "--map: no map of Narrow 'Bravo' (choose one of: 0 Alpha)");
}

} // namespace
} // namespace Zerk::Testing
