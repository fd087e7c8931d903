#include "ModeRoom.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "match/Zerk_MapVoting.h"
#include "shell/ContentTypes.h"

namespace Zerk::Testing {
namespace {

// The game's own content: the greybox match scene runs a Deathmatch to its kill limit, shows
// the winner, votes, and the room moves on to a map of the voted mode.
TEST_F(ModeRoom, TheRepositoryMatchScenePlaysADeathmatchThroughToTheNextMap) {
    content = RoomHarness::Options::sourceDir() / "content";
    registerAllTypes = registerAllContentTypes;
    start(2, {.gameMode = 0}, "Greybox");
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                25 * kFramesPerSecond));
    const int killLimit = 30;
    for (int k = 0; k < killLimit; ++k)
        kill(1, 0);
    ASSERT_TRUE(room->stepUntil(
        [&] { return room->ui(0).isActive("vs_player") && room->ui(1).isActive("vs_player"); }));
    EXPECT_EQ(room->ui(0).text("vs_playerResult"), "Defeat!");
    EXPECT_EQ(room->ui(1).text("vs_playerResult"), "Victory!");
    ASSERT_TRUE(
        room->stepUntil([&] { return room->ui(1).isActive("mv_root"); }, 15 * kFramesPerSecond));
    const auto combos = main(1).currentMapVoting->combos;
    ASSERT_FALSE(combos.empty());
    const MapGameModeCombo won = *main(0).currentMapVoting->GetComboWithMostVotes();
    ASSERT_TRUE(
        room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::LoadingNextMap; },
                        25 * kFramesPerSecond));
    const std::string next = gameModeAt(*main(0).gameInformation, won.gameMode)
                                 ->mapAt(won.map, ZerkNetworkingMode::Traditional)
                                 ->sceneName;
    ASSERT_TRUE(everyClientIn(next));
    EXPECT_EQ(main(1).currentGameMode, won.gameMode);
}

} // namespace
} // namespace Zerk::Testing
