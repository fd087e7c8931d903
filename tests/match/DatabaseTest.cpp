/*
 * Tests the game database in two ways: loaded from authored content, and built in memory to check
 * the lookups over it. The in-memory one holds modes that list the same scenes at different
 * positions, so a map index has meaning only together with a mode and a networking mode. Level
 * lookup, unlock lists and the choice of voting candidates all run on that data.
 */
#include "MatchTestTypes.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_MapInformation.h"
#include "match/MatchTypes.h"
#include "match/Zerk_MapVoting.h"
#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Random.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "support/TempDir.h"

#include <memory>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

TEST(DatabaseTest, TheAuthoredDatabaseLoadsWithTheDefaultsForWhatItLeavesOut) {
    // The types have to be registered before loading, because the loader creates the authored
    // objects through this registry.
    TypeRegistry registry;
    registerUiTypes(registry);
    registerRenderTypes(registry);
    registerMatchTypes(registry);
    registerMatchTestTypes(registry);
    Log log;
    log.setConsole(false);
    ContentLoad loaded = loadContent(sourceDir() / "tests/match/content", registry, log);
    // The load result is tested first, since the content behind it is used next. The message takes
    // the first error only if there is one.
    ASSERT_TRUE(loaded) << (loaded.errors.empty() ? "" : loaded.errors[0].text());
    const auto* game = loaded.content->asset<Zerk_GameInformation>("game");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->allWeaponCategories.size(), 5u);
    EXPECT_EQ(game->allRegions.size(), 2u);
    EXPECT_EQ(game->allRegions[1]->token, "us");
    // An assertion, because the next lines index into the modes.
    ASSERT_EQ(game->allGameModes.size(), 4u);
    EXPECT_EQ(game->perspectiveMode, Zerk_GameInformation::PerspectiveMode::FirstPersonOnly);
    EXPECT_EQ(game->pointsPerKill, 100);
    const Zerk_GameModeBase& tdm = *game->allGameModes[1];
    EXPECT_TRUE(tdm.isTeamGameMode);
    EXPECT_EQ(tdm.traditionalPingLimits, (std::vector<int>{0, 50, 100, 200, 300}));
    EXPECT_EQ(tdm.lobbyGameDuration, 600);
    EXPECT_EQ(tdm.traditionalMaps[0]->sceneName, "Greybox");
}

// A database built in code: two modes that share scenes at different positions.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Positions in the map list are A 0, B 1, C 2 and L 3, and the mode lists below refer to
        // them by these numbers.
        for (const char* scene : {"A", "B", "C", "L"}) {
            auto m = std::make_unique<Zerk_MapInformation>();
            m->sceneName = scene;
            maps.push_back(std::move(m));
        }
        for (int i = 0; i < 2; ++i)
            modes.push_back(std::make_unique<TestGameModeAs<0>>());
        modes[0]->traditionalMaps = {map(0), map(1)};
        modes[1]->traditionalMaps = {map(2), map(1), map(0)};
        modes[1]->lobbyMaps = {map(3), map(2)};
        for (auto& m : modes)
            game.allGameModes.emplace_back(m.get());
    }
    // The reference only points at the map; the list of maps remains its owner.
    AssetRef<Zerk_MapInformation> map(int i) {
        return AssetRef<Zerk_MapInformation>(maps[i].get());
    }

    std::vector<std::unique_ptr<Zerk_MapInformation>> maps;
    std::vector<std::unique_ptr<TestGameMode>> modes;
    // Declared last and so destroyed first, before the maps and modes it points to.
    Zerk_GameInformation game;
};

TEST_F(LookupTest, TheCurrentLevelIsThePositionInTheFirstModeThatListsTheScene) {
    constexpr auto T = ZerkNetworkingMode::Traditional;
    constexpr auto L = ZerkNetworkingMode::Lobby;
    // The result is a position in one mode's list, or -1 when no mode lists the scene for that
    // networking mode. Callers have to check for -1 before using it as an index.
    EXPECT_EQ(game.GetCurrentLevel("B", T), 1);
    EXPECT_EQ(game.GetCurrentLevel("C", T), 0); // only the second mode lists it
    EXPECT_EQ(game.GetCurrentLevel("L", T), -1);
    // Scene C is at 0 in the second mode's traditional list but at 1 in its lobby list, so the
    // networking mode alone changes the answer.
    EXPECT_EQ(game.GetCurrentLevel("C", L), 1);
    EXPECT_EQ(game.GetCurrentLevel("A", L), -1); // lobby lists only
    EXPECT_EQ(game.GetCurrentLevel("Z", T), -1);
    EXPECT_EQ(game.GetMapInformationFromSceneName("L", L), maps[3].get());
    EXPECT_EQ(game.GetMapInformationFromSceneName("L", T), nullptr);
}

TEST_F(LookupTest, UnlocksAtALevelComeInWeaponOrder) {
    std::vector<std::unique_ptr<TestWeapon>> weapons;
    for (auto [name, level] : {std::pair{"Pistol", 0}, {"Rifle", 3}, {"Knife", 1}, {"Sniper", 3}}) {
        // Each weapon is allocated separately, so its address stays the same when the vector
        // grows. The database stores that address.
        weapons.push_back(std::make_unique<TestWeapon>());
        weapons.back()->weaponName = name;
        weapons.back()->levelToUnlockAt = level;
        weapons.back()->unlockImage = std::string(name) + ".png";
        game.allWeapons.emplace_back(weapons.back().get());
    }
    // The level has to match exactly: the pistol at 0 and the knife at 1 are not repeated at level
    // 3, and level 2 unlocks nothing.
    auto unlocked = game.GetUnlockedItemsAtLevel(3);
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(unlocked[0].name, "Rifle");
    EXPECT_EQ(unlocked[1].name, "Sniper");
    EXPECT_EQ(unlocked[1].img, "Sniper.png");
    EXPECT_TRUE(game.GetUnlockedItemsAtLevel(2).empty());
}

TEST_F(LookupTest, MapVotingCandidatesDifferWhereTheDataAllowsAndRepeatOtherwise) {
    // A fixed seed makes the random choices the same on every run.
    Random random(3);
    // Two modes: two candidates take both modes.
    std::vector<MapGameModeCombo> used;
    // Each call receives the candidates chosen so far, which is how the next one can avoid them.
    for (int i = 0; i < 2; ++i)
        used.push_back(*GetMapGameModeCombo(game, used, ZerkNetworkingMode::Traditional, random));
    EXPECT_NE(used[0].gameMode, used[1].gameMode);

    // One mode with three maps and four slots: the fourth candidate repeats a map.
    game.allGameModes = {AssetRef<Zerk_GameModeBase>(modes[1].get())};
    // Without this, the two earlier candidates would count as used and would also be included in
    // the tally of maps.
    used.clear();
    for (int i = 0; i < 4; ++i)
        used.push_back(*GetMapGameModeCombo(game, used, ZerkNetworkingMode::Traditional, random));
    std::vector<int> seen;
    for (auto& c : used)
        seen.push_back(c.map);
    // Sorting is needed because unique only joins equal neighbours. Four picks such as 0, 2, 1, 2
    // become 0, 1, 2, 2 and leave three distinct maps.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 3);

    // A mode with no maps is a content error, not a division by zero.
    modes[1]->traditionalMaps.clear();
    // The result is empty when no map can be chosen, so callers have to test it before reading a
    // combination from it.
    EXPECT_FALSE(GetMapGameModeCombo(game, {}, ZerkNetworkingMode::Traditional, random));
}

} // namespace
} // namespace Zerk::Testing
