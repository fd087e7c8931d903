/*
 * Checks the minimap by sending it the game events for spawns, shots, deaths and team changes, and
 * then looking at its camera and its blips. Whether a combatant is an enemy comes from the ids
 * held by the test's game mode, which decides if a blip is permanent or appears only after a shot.
 * Blip positions are measured on the panel itself, where up is the local player's heading. Fades
 * run on stepped time, so the order of events and frames matters.
 */
#include "HudFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

namespace Zerk::Testing {
namespace {

class MinimapTest : public HudFixture {
protected:
    // Ids 2 and 3 are enemies, 4 a friend.
    MinimapTest() { mode.enemies = {2, 3}; }

    Zerk_MinimapMarker& marker(const Combatant& c) {
        Zerk_MinimapMarker* m = minimap->markerOf(c);
        // A missing blip fails the test with the combatant's id instead of a null access. A test
        // that expects no blip has to ask the minimap directly.
        if (!m)
            throw Error("no blip for combatant " + std::to_string(c.combatantId));
        return *m;
    }
    bool shown(const Combatant& c) { return marker(c).isShown(); }
    // Where a blip sits on the panel, from the panel's centre.
    glm::vec2 onPanel(const Combatant& c) {
        const Transform& panel = minimap->minimapImage->transform();
        const glm::vec3 p = panel.inverseTransformPoint(marker(c).sr->transform().position());
        // The rectangle's local origin need not be its middle, so the middle is subtracted. With a
        // minimum of (0, 0) and a size of 200 by 200, a blip at local (130, 100) is at (30, 0).
        const Rect area = minimap->minimapImage->getComponent<RectTransform>()->rect();
        return glm::vec2(p.x, p.y) - (area.min + area.size * 0.5f);
    }
    size_t blips() const {
        // Counts the marker components really present under the panel, so a blip left behind by a
        // rebuild is found even if the minimap no longer tracks it.
        return minimap->minimapImage->object().getComponentsInChildren<Zerk_MinimapMarker>().size();
    }
};

TEST_F(MinimapTest, CameraFollowsTheLocalPlayerFromAboveOnlyWhileItLives) {
    Camera& camera = *minimap->minimapCamera;
    EXPECT_FALSE(camera.enabled());
    EXPECT_FALSE(ui.isActive("minimap_panel"));
    Combatant& me = spawnLocal({5, 0, 5});
    EXPECT_TRUE(camera.enabled());
    EXPECT_TRUE(ui.isActive("minimap_panel"));
    // The camera hangs 50 above the player with the same x and z, and it is in place right after
    // the spawn, before any frame.
    EXPECT_EQ(camera.transform().position(), glm::vec3(5, 50, 5));
    const glm::vec3 looks = camera.transform().forward();
    EXPECT_NEAR(looks.y, -1, 1e-5);
    // It goes where the player goes, turned with the player's heading.
    me.transform().setPosition({9, 0, -3});
    me.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    frame();
    EXPECT_NEAR(glm::distance(camera.transform().position(), glm::vec3(9, 50, -3)), 0, 1e-4);
    // Turned by 90 degrees the player faces +X. The camera's up axis must point the same way,
    // which keeps the heading at the top of the map.
    EXPECT_NEAR(camera.transform().up().x, 1, 1e-4);

    minimap->LocalPlayerDied(me);
    EXPECT_FALSE(camera.enabled());
    EXPECT_FALSE(ui.isActive("minimap_panel"));
}

// The player's entity goes at death (with everything below it): the camera is not below it, so
// the next life has its minimap again.
TEST_F(MinimapTest, CameraOutlivesThePlayerEntityAndServesTheNextLife) {
    Combatant& first = spawnLocal({5, 0, 5});
    // The minimap is told of the death before the entity is destroyed, while the reference is
    // still valid.
    minimap->LocalPlayerDied(first);
    rt.destroy(first.object());
    frame();
    ASSERT_TRUE(minimap->minimapCamera) << "the camera went with the dead player";
    spawnLocal({-4, 0, 2});
    EXPECT_TRUE(minimap->minimapCamera->enabled());
    EXPECT_EQ(minimap->minimapCamera->transform().position(), glm::vec3(-4, 50, 2));
}

TEST_F(MinimapTest, EnemyShowsWhereItFiredForTwoSecondsAndFadesOverOneMore) {
    spawnLocal();
    Combatant& enemy = addCombatant(2, {10, 0, 0});
    minimap->PlayerSpawned(enemy);
    frame();
    EXPECT_FALSE(shown(enemy));

    // The blip appears within the call; the frame after it lets its position settle before it is
    // measured.
    minimap->PlayerShoots(enemy, false);
    EXPECT_TRUE(shown(enemy));
    frame();
    // The local player faces +Z, so an enemy at +X is to the right of the panel's middle.
    EXPECT_GT(onPanel(enemy).x, 10);
    EXPECT_NEAR(onPanel(enemy).y, 0, 1e-3);
    // The blip stays where the shot was fired, not where the enemy goes.
    const glm::vec2 firedFrom = onPanel(enemy);
    enemy.transform().setPosition({0, 0, 20});
    seconds(1.9);
    EXPECT_TRUE(shown(enemy));
    EXPECT_EQ(marker(enemy).sr->color.a, 1);
    EXPECT_EQ(onPanel(enemy), firedFrom);
    // About 2.4 s after the shot, the blip is in its last second: still shown, but no longer
    // opaque. The 0.7 s that follow pass the three-second end.
    seconds(0.5);
    EXPECT_TRUE(shown(enemy));
    EXPECT_LT(marker(enemy).sr->color.a, 1);
    seconds(0.7);
    EXPECT_FALSE(shown(enemy));
    EXPECT_FALSE(marker(enemy).isRoutineRunning);

    // Fired again during a fade: the full three seconds again, from where it stands now.
    minimap->PlayerShoots(enemy, false);
    seconds(2.5);
    // At 2.5 s the first fade has half a second left. The new shot has to restart the whole time,
    // so the blip is still there 2.8 s later and gone after 3.1 s.
    minimap->PlayerShoots(enemy, false);
    frame();
    EXPECT_GT(onPanel(enemy).y, 10);
    seconds(2.8);
    EXPECT_TRUE(shown(enemy));
    seconds(0.3);
    EXPECT_FALSE(shown(enemy));
}

TEST_F(MinimapTest, SilencedShotsRevealNobodyAndFriendsAlwaysShow) {
    spawnLocal();
    Combatant& enemy = addCombatant(2, {10, 0, 0});
    Combatant& friendly = addCombatant(4, {0, 0, 10});
    minimap->PlayerSpawned(enemy);
    minimap->PlayerSpawned(friendly);
    minimap->PlayerShoots(enemy, true);
    // A friend's shot must not start the enemy countdown, or the blip would be gone after the five
    // seconds below.
    minimap->PlayerShoots(friendly, false);
    frame(3);
    EXPECT_FALSE(shown(enemy));
    EXPECT_TRUE(shown(friendly));
    EXPECT_EQ(marker(friendly).sr->color.a, 1);
    EXPECT_GT(onPanel(friendly).y, 10);
    // A friend's blip goes with its player.
    friendly.transform().setPosition({-10, 0, 0});
    frame(2);
    EXPECT_LT(onPanel(friendly).x, -10);
    seconds(5);
    EXPECT_TRUE(shown(friendly));
}

TEST_F(MinimapTest, CompassStripSlidesWithTheHeading) {
    minimap->movePerDirection = 160;
    Combatant& me = spawnLocal();
    // The strip moves left by the set amount for each quarter turn: 90 degrees gives -160 and 180
    // degrees gives -320.
    for (auto [yaw, x] : {std::pair{0.0f, 0.0f}, {90.0f, -160.0f}, {180.0f, -320.0f}}) {
        me.transform().setEulerAngles({0, yaw, 0});
        frame();
        EXPECT_NEAR(minimap->minimapCompass->anchoredPosition().x, x, 1e-3) << yaw;
    }
}

TEST_F(MinimapTest, TeamChangeRebuildsEveryBlipAndASecondSpawnKeepsOne) {
    spawnLocal();
    Combatant& enemy = addCombatant(2, {10, 0, 0});
    Combatant& friendly = addCombatant(4, {0, 0, 10});
    minimap->PlayerSpawned(enemy);
    // The repeated spawn must not add a second blip. The count of two is this enemy and the
    // friend; the local player has none.
    minimap->PlayerSpawned(enemy);
    minimap->PlayerSpawned(friendly);
    frame();
    EXPECT_EQ(minimap->activePlayers.size(), 2u);
    EXPECT_EQ(blips(), 2u);

    // The sides are swapped while the variables keep their old names: combatant 2 is now a friend
    // and shows at once, and combatant 4 is hidden until it fires. The change takes effect through
    // the team event on the next line.
    mode.enemies = {4};
    minimap->LocalPlayerSwitchedTeams(*main);
    frame();
    EXPECT_EQ(blips(), 2u);
    EXPECT_TRUE(shown(enemy));
    EXPECT_FALSE(shown(friendly));
    minimap->PlayerShoots(friendly, false);
    frame();
    EXPECT_TRUE(shown(friendly));

    minimap->PlayerDied(enemy);
    frame();
    EXPECT_EQ(minimap->markerOf(enemy), nullptr);
    EXPECT_EQ(blips(), 1u);
}

TEST_F(MinimapTest, AFadeGoesOnWhileTheLocalPlayerIsDead) {
    Combatant& me = spawnLocal();
    Combatant& enemy = addCombatant(3, {10, 0, 0});
    minimap->PlayerSpawned(enemy);
    minimap->PlayerShoots(enemy, false);
    frame();
    minimap->LocalPlayerDied(me);
    // The local player stays dead for longer than the blip's three seconds. If the countdown
    // paused meanwhile, the blip would still show after the next spawn.
    seconds(3.2);
    spawnLocal();
    frame();
    EXPECT_FALSE(shown(enemy));
    EXPECT_FALSE(marker(enemy).isRoutineRunning);
}

} // namespace
} // namespace Zerk::Testing
