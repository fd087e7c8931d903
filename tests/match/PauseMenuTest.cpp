/*
 * Drives the pause menu of a single client through its methods, its buttons and simulated keys,
 * then checks the open flag, the active UI objects and the cursor lock. Each test starts in team
 * selection, where the menu cannot be toggled, so most of them join a team first. The open flag
 * and the lock switch are read from the client's runtime, while panels and texts are looked up by
 * name in its UI.
 */
#include "MatchFixture.h"
#include "match/ZerkScreen.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

namespace Zerk::Testing {
namespace {

class PauseMenuTest : public MatchFixture {
protected:
    // Waits for team selection because the start-up takes several frames; calls made earlier would
    // meet a half-started match.
    void SetUp() override {
        start(1);
        ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    }
    // Reads the state kept per runtime, not a member of the main object, so it shows what other
    // code asking about the menu would see.
    bool paused() { return Zerk_IngameMain::isPauseMenuOpen(room->runtime(0)); }
    bool cursorLocked() { return ZerkScreen::of(room->runtime(0)).lockCursor; }
};

TEST_F(PauseMenuTest, ThePauseKeyDoesNothingDuringTeamSelectionTheEndSequenceOrTheLoadoutMenu) {
    main(0).TogglePauseMenu();
    EXPECT_FALSE(paused());

    main(0).JoinTeam(0);
    // The open loadout menu blocks the toggle. It has to be force-closed before the same call can
    // open the pause menu.
    main(0).loadoutMenu->Open();
    main(0).TogglePauseMenu();
    EXPECT_FALSE(paused());
    main(0).loadoutMenu->ForceClose();

    main(0).TogglePauseMenu();
    EXPECT_TRUE(paused());
    EXPECT_TRUE(room->ui(0).isActive("pm_root"));
    main(0).TogglePauseMenu();
    EXPECT_FALSE(paused());
    EXPECT_FALSE(room->ui(0).isActive("pm_root"));
    EXPECT_TRUE(cursorLocked());

    main(0).EndGame(2);
    // The victory screen does not exist as soon as EndGame returns, so the test steps until it
    // does and then tries the toggle.
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(0).currentVictoryScreen); }));
    main(0).TogglePauseMenu();
    EXPECT_FALSE(paused());
}

TEST_F(PauseMenuTest, ThePauseKeyDependsOnThePlatform) {
    main(0).JoinTeam(0);
    Input& input = *room->runtime(0).service<Input>();
    PlatformInfo& platform = room->runtime(0).platform();
    struct Case {
        const char* what;
        bool web, editor;
        Key key;
        bool toggles;
    };
    // The menu state carries over from case to case, so each one compares before and after instead
    // of expecting a fixed state. Starting closed, Escape opens it, M on the web closes it and B
    // in the editor opens it again.
    for (const Case& c : {Case{"Escape", false, false, Key::Escape, true},
                          Case{"Escape on the web", true, false, Key::Escape, false},
                          Case{"M on the web", true, false, Key::M, true},
                          Case{"M elsewhere", false, false, Key::M, false},
                          Case{"B in the editor", false, true, Key::B, true},
                          Case{"B in a build", false, false, Key::B, false}}) {
        SCOPED_TRACE(c.what);
        platform.web = c.web;
        platform.editor = c.editor;
        const bool before = paused();
        input.pressKey(c.key);
        room->step();
        // Releasing the key and stepping once more gives the next case a fresh press, and the
        // comparison also covers the release.
        input.releaseKey(c.key);
        room->step();
        EXPECT_EQ(paused() != before, c.toggles);
    }
    // The pointer follows the pause menu.
    platform = {};
    // Three of the six cases toggle, so the menu is normally open at this point. Closing it gives
    // the pointer checks a known start.
    if (paused())
        main(0).TogglePauseMenu();
    EXPECT_TRUE(input.cursorLocked());
    main(0).TogglePauseMenu();
    EXPECT_FALSE(input.cursorLocked());
}

TEST_F(PauseMenuTest, OpeningTwiceChangesNothingAndClosingMayLeaveTheCursorFree) {
    main(0).JoinTeam(0);
    main(0).SetPauseMenuState(true, true);
    EXPECT_TRUE(room->ui(0).isActive("pm_main"));
    EXPECT_FALSE(room->ui(0).isActive("pm_options"));
    EXPECT_FALSE(cursorLocked());
    room->ui(0).get("pm_root").setActive(false); // a second open would show it again
    main(0).SetPauseMenuState(true, true);
    EXPECT_FALSE(room->ui(0).isActive("pm_root"));

    int closed = 0;
    main(0).pluginOnForceClose.subscribe([&] { ++closed; });
    // The second argument decides whether closing locks the cursor again; with false it stays
    // free. The subscription was made after both opens, so the count of 1 comes from this close
    // alone.
    main(0).SetPauseMenuState(false, false);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(cursorLocked());
    EXPECT_EQ(closed, 1);
}

TEST_F(PauseMenuTest, ChangeTeamKillsTheLivingPlayerOrReturnsToTeamSelection) {
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    ASSERT_TRUE(main(0).myPlayer);
    main(0).TogglePauseMenu();
    ASSERT_TRUE(room->press(0, "pm_changeTeam"));
    EXPECT_EQ(room->logs(0).count("[TestPlayer] Suicide"), 1u);

    // The test player merely logs the suicide and stays alive, so its object is destroyed by hand.
    // The same button then has no player to kill and leads back to team selection.
    room->runtime(0).destroy(main(0).myPlayer->object());
    room->step();
    ASSERT_TRUE(room->press(0, "pm_changeTeam"));
    EXPECT_TRUE(room->ui(0).isActive("ts_root"));
    EXPECT_EQ(main(0).pauseMenuState, Zerk_IngameMain::PauseMenuState::teamSelection);

    // Resume without a player spawns one.
    main(0).ResumeButton();
    EXPECT_TRUE(main(0).myPlayer);
}

TEST_F(PauseMenuTest, AnInjectedButtonGoesToTheFourthPlaceWithItsText) {
    Button* button = main(0).InjectButtonIntoPauseMenu("Shop");
    ASSERT_NE(button, nullptr);
    // Sibling indices start at 0, so index 3 is the fourth place.
    EXPECT_EQ(button->transform().siblingIndex(), 3u);
    EXPECT_EQ(button->transform().parent(), &room->ui(0).get("pm_main").transform());
    EXPECT_EQ(room->ui(0).text("pm_main/PauseMenuButton"), "Shop");
}

} // namespace
} // namespace Zerk::Testing
