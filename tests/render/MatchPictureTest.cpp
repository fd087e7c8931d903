// The game's own match scene in the window: the screens a player meets first and most (choosing a
// team, the scoreboard) drawn from the repository's content and read back from the screenshot.
#include "MatchPictureFixture.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "gamemodes/Zerk_GameModeHUDs.h"
#include "match/Zerk_IngameMain.h"
#include "platform/input/Input.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/RunWindowed.h"
#include "platform/render/UiDrawer.h"
#include "platform/ui/Graphic.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

TEST_F(MatchPicture, TeamSelectionShowsItsTitleAndBothTeams) {
    start(1);
    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    EXPECT_GT(shot.distinctColours(), 50u);
    for (const char* widget : {"ts_root/Title", "ts_teamOne/Label", "ts_teamTwo/Label"})
        expectText(shot, 0, widget);
    // The three do not sit on top of each other.
    const auto one = box(0, "ts_teamOne"), two = box(0, "ts_teamTwo"), title = box(0, "Title");
    EXPECT_TRUE(one.second.x <= two.first.x || one.second.y <= two.first.y);
    EXPECT_LE(title.second.y, std::min(one.first.y, two.first.y));

    // A click on the first team's button in the window joins that team.
    click(0, {(one.first + one.second) / 2});
    EXPECT_FALSE(room->ui(0).isActive("ts_root"));
    EXPECT_EQ(room->runtime(0).findObjectOfType<Zerk_IngameMain>()->assignedTeamID, 0);
}

// The pause menu over the match: a column of labelled buttons, the loadout's among them.
TEST_F(MatchPicture, PauseMenuShowsItsButtons) {
    start(1);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    ASSERT_TRUE(room->stepUntil([&] { return main.myPlayer.get() != nullptr; }));
    room->step(10);
    room->runtime(0).service<Input>()->pressKey(Key::Escape);
    room->step(2);
    ASSERT_TRUE(room->ui(0).isActive("pm_main"));
    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    EXPECT_TRUE(room->ui(0).isActive("pm_loadout"));
    EXPECT_TRUE(room->ui(0).isActive("pm_optionsButton"));
    for (const SceneObject* button : room->ui(0).get("pm_main").children())
        if (button->activeSelf())
            expectText(shot, *button->children().front());
}

// The local player's gun drawn by the weapon camera over a wall that stands closer to the eye
// than the gun's muzzle: the wall hides nothing of it.
TEST_F(MatchPicture, ViewModelStaysInFrontOfAWallItReaches) {
    start(1);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Camera* eye = mainCamera(room->runtime(0));
    ASSERT_NE(eye, nullptr);
    // The gun in hand once it is drawn and raised into view: where its model sits for the camera
    // that draws it.
    const auto gunInView = [&]() -> std::optional<glm::vec3> {
        for (Zerk_WeaponRenderer* r : room->runtime(0).findObjectsOfType<Zerk_WeaponRenderer>()) {
            if (!r->visible())
                continue;
            for (Camera* c : room->runtime(0).findObjectsOfType<Camera>())
                for (ModelRenderer* m : r->object().getComponentsInChildren<ModelRenderer>())
                    if (c->enabled() && c->cullingMask.contains(m->object().layer())) {
                        const glm::vec3 v = c->worldToViewportPoint(m->transform().position());
                        if (v.z > 0 && v.x > 0.5f && v.x < 1 && v.y > 0 && v.y < 0.5f)
                            return v;
                    }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(room->stepUntil([&] { return gunInView().has_value(); }, 500))
        << "no gun raised into the lower right of the view";
    room->step(25); // the raise ends
    // A glowing magenta wall 15 cm in front of the eye, across the whole view.
    SceneObject& wall = room->runtime(0).createObject("Wall");
    wall.transform().setPosition(eye->transform().position() + eye->transform().forward() * 0.15f);
    wall.transform().setRotation(eye->transform().rotation());
    wall.transform().setLocalScale({3, 3, 0.01f});
    wall.addComponent<MeshRenderer>().material = {{0, 0, 0, 1}, {1, 0, 1, 1}};

    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    const std::optional<glm::vec3> v = gunInView();
    ASSERT_TRUE(v.has_value());
    const glm::ivec2 at{static_cast<int>(v->x * kWindow.x),
                        static_cast<int>((1 - v->y) * kWindow.y)};
    const auto wallColour = [](glm::ivec3 c) {
        return near(c, {255, 0, 255}, 8);
    };
    EXPECT_GT(shot.count(0, 0, kWindow.x, kWindow.y, wallColour), kWindow.x * kWindow.y / 2)
        << "the wall fills the view";
    EXPECT_GT(shot.count(at.x - 30, at.y - 30, at.x + 30, at.y + 30,
                         [&](glm::ivec3 c) { return !wallColour(c); }),
              600)
        << "the gun at " << at.x << "," << at.y;
}

// A shot from the rifle at a wall 4 m ahead: the bullet's mark shows on the wall where it hit.
TEST_F(MatchPicture, AShotLeavesItsMarkOnTheWall) {
    start(1);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    ASSERT_TRUE(room->stepUntil([&] { return main.gameModeStage() == MatchStage::Playing; }, 3000));
    room->step(100); // the rifle is drawn and raised
    Camera* eye = mainCamera(room->runtime(0));
    ASSERT_NE(eye, nullptr);
    SceneObject& wall = room->runtime(0).createObject("Wall");
    wall.transform().setPosition(eye->transform().position() + eye->transform().forward() * 4.0f);
    wall.transform().setRotation(eye->transform().rotation());
    wall.transform().setLocalScale({6, 6, 0.2f});
    wall.addComponent<MeshRenderer>().material.color = {0.8f, 0.8f, 0.8f, 1};
    wall.addComponent<Physics::BoxCollider>();
    room->step(2);
    Input& keys = *room->runtime(0).service<Input>();
    keys.pressKey(Key::Mouse0);
    room->step(1);
    keys.releaseKey(Key::Mouse0);
    ASSERT_TRUE(
        room->stepUntil([&] { return !room->runtime(0).findObjectsOfType<Decal>().empty(); }, 100))
        << "no mark";
    // The impact's smoke clears; the crosshair would cover the mark.
    room->step(150);
    main.hud->SetVisibility(false);

    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    const Decal& mark = *room->runtime(0).findObjectsOfType<Decal>().front();
    const glm::vec3 v = eye->worldToViewportPoint(mark.transform().position());
    const glm::ivec2 at{static_cast<int>(v.x * kWindow.x), static_cast<int>((1 - v.y) * kWindow.y)};
    const auto dark = [](glm::ivec3 c) {
        return c.r < 80 && c.g < 80 && c.b < 80;
    };
    EXPECT_GT(shot.count(at.x - 3, at.y - 3, at.x + 4, at.y + 4, dark), 20) << "the mark";
    EXPECT_EQ(shot.count(at.x - 30, at.y - 40, at.x + 30, at.y - 15, dark), 0)
        << "the wall above it";
}

// The end of a match: the winning team with the score, then the vote on the next map.
TEST_F(MatchPicture, EndOfMatchShowsTheWinnerThenTheVote) {
    start(1);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    ASSERT_TRUE(room->stepUntil([&] { return main.gameModeStage() == MatchStage::Playing; }, 3000));
    auto* points = runtimeDataAs<TeamDeathmatchRuntimeData>(main.currentGameModeRuntimeData.get());
    ASSERT_NE(points, nullptr);
    points->teamOnePoints = 3;
    points->teamTwoPoints = 1;
    main.setTimer(0.01f);
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(0).isActive("vs_team"); }));
    Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    for (const char* widget : {"vs_teamResult", "vs_teamScoreOne", "vs_teamScoreTwo"})
        expectText(shot, 0, widget);
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(0).isActive("mv_root"); }, 3000));
    shot = shoot(0, "Vote");
    ASSERT_EQ(shot.width, kWindow.x);
    expectText(shot, 0, "mv_title");
    const auto& entries = room->ui(0).get("mv_list").children();
    ASSERT_FALSE(entries.empty());
    for (const SceneObject* entry : entries)
        for (const char* part : {"mapName", "modeName"})
            for (const SceneObject* child : entry->children())
                if (child->name() == part)
                    expectText(shot, *child);
}

// Two players on the first team and one on the second: the held Tab shows both columns, each
// with its header and a row per player, inside the board's panel.
TEST_F(MatchPicture, ScoreboardShowsBothTeamsWithTheirPlayers) {
    start(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(room->press(i, i == 2 ? "ts_teamTwo" : "ts_teamOne"));
    room->runtime(0).service<Input>()->pressKey(Key::Tab);
    const auto rows = [&](const std::string& team) {
        int shown = 0;
        for (const SceneObject* row : room->ui(0).get(team).children())
            shown += row->activeSelf() ? 1 : 0;
        return shown;
    };
    ASSERT_TRUE(
        room->stepUntil([&] { return rows("sb_teamOne") == 2 && rows("sb_teamTwo") == 1; }));
    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    const auto [panelMin, panelMax] = box(0, "sb_root");
    for (const char* team : {"sb_teamOneColumn", "sb_teamTwoColumn"}) {
        const auto [min, max] = box(0, team);
        EXPECT_TRUE(min.x >= panelMin.x && min.y >= panelMin.y && max.x <= panelMax.x &&
                    max.y <= panelMax.y)
            << team << " lies outside the board";
        expectText(shot, 0, std::string(team) + "/ScoreboardHeader/Name");
    }
    // Every cell of every row: the name, kills, score, deaths and ping (the voice cell stays
    // empty while nobody talks).
    for (const char* team : {"sb_teamOne", "sb_teamTwo"})
        for (const SceneObject* row : room->ui(0).get(team).children())
            for (const SceneObject* cell : row->children())
                if (cell->name() != "Voice")
                    expectText(shot, *cell);
}

// Domination's HUD over the match: the time between the two teams' points, a lettered icon per
// flag in the colour of its owner, and the same colour on the flag's minimap icon.
TEST_F(MatchPicture, DominationHudShowsTheTimeThePointsAndEachFlagInItsOwnersColour) {
    start(1, kDomination);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    ASSERT_TRUE(room->stepUntil([&] { return main.myPlayer.get() != nullptr; }));
    room->step(10);
    auto& hud = dynamic_cast<Zerk_DominationHUD&>(*main.currentGameModeHUD);
    ASSERT_EQ(hud.flagUiInstantiated.size(), 3u);
    const auto iconBox = [&](size_t i) {
        return box(hud.flagUiInstantiated[i]->object());
    };
    const auto blue = [](glm::ivec3 c) {
        return c.b > 180 && c.r < 60 && c.g < 60;
    };
    const auto white = [](glm::ivec3 c) {
        return c.r > 220 && c.g > 220 && c.b > 220;
    };
    const auto [mapMin, mapMax] = box(0, "minimap_panel");
    const auto mapBlue = [&](const Shot& s) {
        return s.count(mapMin.x, mapMin.y, mapMax.x, mapMax.y, blue);
    };
    const Shot neutral = shoot(0, "Neutral");
    ASSERT_EQ(neutral.width, kWindow.x);

    auto& data = *runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get());
    data.flags[0].currentOwner = 1;
    data.teamOnePoints = 12;
    room->step(2);
    const Shot shot = shoot(0);
    for (const char* widget : {"mode_timer", "mode_teamOnePoints", "mode_teamTwoPoints"})
        expectText(shot, 0, widget);
    EXPECT_EQ(room->ui(0).text("mode_teamOnePoints"), "12");
    // Team one's flag is blue with its letter, the others white; none overlaps the timer.
    const auto [timerMin, timerMax] = box(0, "mode_timer");
    for (size_t i = 0; i < 3; ++i) {
        const auto [min, max] = iconBox(i);
        const int area = (max.x - min.x) * (max.y - min.y);
        ASSERT_GT(area, 0);
        EXPECT_GT(shot.count(min.x, min.y, max.x, max.y, i == 0 ? blue : white), area / 2) << i;
        EXPECT_GE(min.y, timerMax.y) << i;
        expectText(shot, hud.flagUiInstantiated[i]->flagName->object());
    }
    // The flag's icon on the minimap turned blue with it.
    EXPECT_GT(mapBlue(shot), mapBlue(neutral) + 20);
    const auto& mode = dynamic_cast<const Zerk_GMB_Domination&>(*main.currentGameModeBehaviour);
    EXPECT_EQ(data.flags[0].flagObject->minimapIcon->color, mode.hudColorTeamOneOwned);

    // Standing in flag B: its icon turns team one's capturing colour and the bar fills.
    data.flags[1].flagObject->PlayerEntered(*main.myPlayer);
    room->step(4 * 50);
    const Shot capture = shoot(0, "Capture");
    ASSERT_TRUE(room->ui(0).isActive("mode_capture"));
    expectText(capture, 0, "mode_captureLabel");
    const auto [barMin, barMax] = box(0, "mode_capture");
    const int filled = capture.count(barMin.x, barMin.y, barMax.x, barMax.y, white);
    const int bar = (barMax.x - barMin.x) * (barMax.y - barMin.y);
    EXPECT_GT(filled, bar / 10);
    EXPECT_LT(filled, bar / 2);
    const auto cyan = [](glm::ivec3 c) {
        return c.r < 60 && c.g > 200 && c.b > 200;
    };
    const auto [bMin, bMax] = iconBox(1);
    EXPECT_GT(capture.count(bMin.x, bMin.y, bMax.x, bMax.y, cyan), (bMax.x - bMin.x) * 10);
}

// Team Deathmatch's HUD: the time between the two teams' points; Deathmatch's the time alone.
TEST_F(MatchPicture, TeamDeathmatchHudShowsTheTimeBetweenBothTeamsPoints) {
    start(1);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    ASSERT_TRUE(room->stepUntil([&] { return main.myPlayer.get() != nullptr; }));
    auto* points = runtimeDataAs<TeamDeathmatchRuntimeData>(main.currentGameModeRuntimeData.get());
    ASSERT_NE(points, nullptr);
    points->teamOnePoints = 7;
    points->teamTwoPoints = 3;
    room->step(2);
    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    for (const char* widget : {"mode_timer", "mode_teamOnePoints", "mode_teamTwoPoints"})
        expectText(shot, 0, widget);
    EXPECT_EQ(room->ui(0).text("mode_teamOnePoints"), "7");
    const auto [oneMin, oneMax] = box(0, "mode_teamOnePoints");
    const auto [timerMin, timerMax] = box(0, "mode_timer");
    const auto [twoMin, twoMax] = box(0, "mode_teamTwoPoints");
    EXPECT_LE(oneMax.x, timerMin.x);
    EXPECT_LE(timerMax.x, twoMin.x);
}

TEST_F(MatchPicture, DeathmatchHudShowsTheTime) {
    start(1, kDeathmatch);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    ASSERT_TRUE(room->stepUntil([&] { return main.myPlayer.get() != nullptr; }));
    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    expectText(shot, 0, "mode_timer");
    EXPECT_NE(room->ui(0).text("mode_timer").find(" : "), std::string::npos);
}

// Gun Game's HUD: the time, the next weapon of the ladder and the place on it.
TEST_F(MatchPicture, GunGameHudShowsTheTimeAndTheNextWeapon) {
    start(1, kGunGame);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    ASSERT_TRUE(room->stepUntil([&] { return main.myPlayer.get() != nullptr; }));
    room->step(10);
    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    for (const char* widget : {"mode_timer", "mode_nextWeapon", "mode_ladder"})
        expectText(shot, 0, widget);
    EXPECT_EQ(room->ui(0).text("mode_nextWeapon").rfind("Next Weapon: ", 0), 0u);
}

} // namespace
} // namespace Zerk::Testing
