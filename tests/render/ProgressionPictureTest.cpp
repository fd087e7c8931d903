// The loadout menu, the options page and the level-up message over the game's match scene,
// drawn in the window and clicked there.
#include "MatchPictureFixture.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

class ProgressionPicture : public MatchPicture {
protected:
    Zerk_IngameMain& main() { return *room->runtime(0).findObjectOfType<Zerk_IngameMain>(); }
    void joinAndPause() {
        start(1);
        ASSERT_TRUE(room->press(0, "ts_teamOne"));
        ASSERT_TRUE(room->stepUntil([&] { return main().myPlayer.get() != nullptr; }));
        room->step(10);
        main().SetPauseMenuState(true, false);
        room->step(2);
        ASSERT_TRUE(room->ui(0).isActive("pm_main"));
    }
    static glm::ivec2 centre(const std::pair<glm::ivec2, glm::ivec2>& b) {
        return (b.first + b.second) / 2;
    }
};

// Every weapon category with its choice and stat bars, the teams' models and the classes; a
// click on "Class 2" in the window shows that class.
TEST_F(ProgressionPicture, TheLoadoutMenuShowsEveryCategoryAndAClassClickedInTheWindow) {
    joinAndPause();
    ASSERT_TRUE(room->press(0, "pm_loadout"));
    ASSERT_TRUE(room->ui(0).isActive("loadoutRoot"));
    const Shot shot = shoot(0);
    ASSERT_EQ(shot.width, kWindow.x);
    for (const char* widget :
         {"loadoutRoot/Title", "loadoutRoot/Class1/Label", "loadoutRoot/Close/Label"})
        expectText(shot, 0, widget);
    const SceneObject& rows = room->ui(0).get("loadoutRoot/Weapons");
    ASSERT_EQ(rows.children().size(), 5u);
    for (const SceneObject* row : rows.children()) {
        expectText(shot, *row->children()[0]);                // the category
        expectText(shot, *row->children()[1]->children()[0]); // the weapon's caption
    }
    click(0, {centre(box(0, "loadoutRoot/Class2"))});
    EXPECT_EQ(room->ui(0).text("loadoutRoot/Class"), "Class 2");
}

// The settings page over the match; the field-of-view slider moved by a click in the window
// changes the player's field of view and its label.
TEST_F(ProgressionPicture, TheOptionsPageShowsItsControlsAndASliderFollowsAClick) {
    joinAndPause();
    ASSERT_TRUE(room->press(0, "pm_optionsButton"));
    const Shot shot = shoot(0);
    for (const char* widget : {"optionsRoot/Title", "optionsRoot/Graphics/Resolution/Name",
                               "optionsRoot/Play/Volume/Name", "optionsRoot/Back/Label"})
        expectText(shot, 0, widget);
    const auto track = box(0, "optionsRoot/Play/Field of View/Slider");
    click(0, {{track.first.x + (track.second.x - track.first.x) * 3 / 4,
               (track.first.y + track.second.y) / 2}});
    const float fov = Zerk_GameSettings::of(room->runtime(0)).baseFov;
    EXPECT_NEAR(fov, 87.5f, 1.5f) << "three quarters of 50..100";
    EXPECT_EQ(room->ui(0).text("optionsRoot/Play/Field of View/Name"),
              fmt::format("Field of View: {}\u00b0 ", static_cast<int>(std::lround(fov))));
}

// "Level up!" with the level's badge near the top of the match's screen.
TEST_F(ProgressionPicture, TheLevelUpMessageShowsWithTheLevelsBadge) {
    start(1);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    ASSERT_TRUE(room->stepUntil([&] { return main().myPlayer.get() != nullptr; }));
    main().game()->leveling->AddXp(main(), 500);
    room->step(25);
    const Shot shot = shoot(0);
    expectText(shot, 0, "LevelUpMessage/Message/Text");
    EXPECT_EQ(room->ui(0).text("LevelUpMessage/Message/Text"), "Level up!");
    EXPECT_EQ(room->ui(0).widget<Image>("LevelUpMessage/Message/Icon").sprite, "rank_2");
    const auto [min, max] = box(0, "LevelUpMessage/Message");
    EXPECT_LT(max.y, kWindow.y / 3) << "in the upper third";
}

} // namespace
} // namespace Zerk::Testing
