// The picture the game writes with --screenshot in a match (MatchShot.cmake runs the game and then
// these, with ZERK_MATCH_SHOT naming the picture): the world drawn and the HUD's numbers where the
// HUD places them.
#include "PictureShot.h"
#include "platform/core/Runtime.h"
#include "platform/render/UiDrawer.h"
#include "platform/ui/UiReader.h"
#include "shell/GameContent.h"
#include "support/TempDir.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

TEST(MatchShot, ShowsTheWorldAndTheHudNumbers) {
    const char* file = std::getenv("ZERK_MATCH_SHOT");
    if (!file)
        GTEST_SKIP() << "MatchShot.cmake runs this on the picture the game wrote";
    const Shot shot = readPng(file);
    ASSERT_GT(shot.width, 0) << file << " is no picture";
    // Sky, lit faces of the map, models, the gun and the HUD make many colours.
    EXPECT_GT(shot.distinctColours(), 200u);

    // Where the HUD's health and ammunition numbers are in a window of the picture's size: the
    // match scene's own widgets, laid out for it.
    const GameContent game(sourceDir() / "content");
    Runtime runtime;
    runtime.log().setConsole(false);
    game.content->installInto(runtime);
    runtime.scenes().loadScene("Greybox");
    const glm::vec2 window(shot.width, shot.height);
    for (const char* number : {"hud_healthText", "hud_bulletsLeft", "hud_bulletsLeftToReload"}) {
        SceneObject& widget = UiReader(runtime).get(number);
        // Shown as the HUD shows it for a living player.
        for (SceneObject* o = &widget; o; o = o->parent())
            o->setActive(true);
        const ScreenBox box = screenBox(widget, window);
        const glm::ivec2 min(box.min), max(box.max);
        const int area = (max.x - min.x) * (max.y - min.y);
        ASSERT_GT(area, 0) << number;
        const int strokes = shot.strokePixels(min, max);
        EXPECT_GT(strokes, 30) << number << ": no text at " << min.x << "," << min.y << " .. "
                               << max.x << "," << max.y;
        EXPECT_LT(strokes, area / 2) << number << ": a block, not text";
        EXPECT_GE(shot.textRows(min, max), 4) << number << ": no glyphs, only edges";
    }
    runtime.shutdown();
}

} // namespace
} // namespace Zerk::Testing
