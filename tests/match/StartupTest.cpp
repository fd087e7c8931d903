/*
 * Follows a normal start-up to the team selection screen and checks the state it leaves behind.
 * Room properties must reach every client's settings, player properties must be reset and seen by
 * the others, and the camera must rest on the spawn camera while there is no local player.
 */
#include "MatchFixture.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameSettings.h"
#include "platform/render/Camera.h"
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
            // 2 stands for no team, since 0 and 1 are the two teams, and -1 for no vote.
            EXPECT_EQ(property(i, room->actor(j), PlayerKeys::team), 2);
            EXPECT_EQ(property(i, room->actor(j), PlayerKeys::vote), -1);
            EXPECT_EQ(property(i, room->actor(j), PlayerKeys::kills), 0);
        }
}

TEST_F(StartupTest, WithoutALocalPlayerTheCameraRestsOnTheSpawnCameraWithTheBaseFieldOfView) {
    start(1);
    Zerk_GameSettings::of(room->runtime(0)).baseFov = 75;
    ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    room->step();
    EXPECT_EQ(main(0).activeCameraTransform(), &room->ui(0).get("Spawn Camera"));
    EXPECT_EQ(main(0).mainCamera->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(main(0).mainCamera->fieldOfView, 75);
    main(0).isCameraFovOverridden = true; // a death camera takes over
    // Changed while the override is on: the camera must keep 75, and a 60 would show that the
    // override was ignored.
    Zerk_GameSettings::of(room->runtime(0)).baseFov = 60;
    room->step();
    EXPECT_EQ(main(0).mainCamera->fieldOfView, 75);
}

} // namespace
} // namespace Zerk::Testing
