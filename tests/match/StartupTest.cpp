#include "MatchFixture.h"
#include "match/NetworkKeys.h"
#include "match/Zerk_GameSettings.h"
#include "platform/ui/Graphic.h"

namespace Zerk::Testing {
namespace {

using StartupTest = MatchFixture;

TEST_F(StartupTest, EveryClientStartsFromTheRoomPropertiesAndShowsTeamSelection) {
    start(3, {.gameMode = 1, .duration = 2});
    ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(main(i).currentGameMode, 1);
        EXPECT_EQ(main(i).currentGameModeBehaviour->gameModeName, "Team Deathmatch");
        EXPECT_EQ(Zerk_GameSettings::of(room->runtime(i)).gameLength, 2);
        EXPECT_EQ(main(i).pauseMenuState, Zerk_IngameMain::PauseMenuState::teamSelection);
        EXPECT_FALSE(room->ui(i).isActive("pm_root"));
        EXPECT_EQ(room->logs(i).count("[TestMode] GamemodeSetup"), 1u);
    }
    // Each client reset its own properties, and every other client sees them.
    room->step(5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(property(i, room->actor(j), PlayerKeys::team), 2);
            EXPECT_EQ(property(i, room->actor(j), PlayerKeys::vote), -1);
            EXPECT_EQ(property(i, room->actor(j), PlayerKeys::kills), 0);
        }
}

} // namespace
} // namespace Zerk::Testing
