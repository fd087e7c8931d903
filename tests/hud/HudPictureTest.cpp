// The HUD in a real window: the game's HUD and minimap templates drawn by the widget drawer and
// read back from the screenshot. Without a display this skips; CTest runs it on a virtual display
// (tests/support/on-virtual-display.sh).
#include "HudFixture.h"
#include "platform/render/RunWindowed.h"

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace Zerk::Testing {
namespace {

constexpr glm::ivec2 kWindow{960, 540};
// Pixels per canvas unit: the 1920 x 1080 canvas fills the window.
constexpr float kScale = 0.5f;

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};

    glm::ivec3 at(int x, int y) const {
        const unsigned char* p = rgb.get() + (static_cast<size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Pixels of the box around the canvas point (units from the canvas centre, y up) that
    // `pick` accepts.
    template <class Pick>
    int count(glm::vec2 centre, glm::vec2 halfSize, Pick pick) const {
        const int x0 = static_cast<int>(width / 2 + (centre.x - halfSize.x) * kScale);
        const int x1 = static_cast<int>(width / 2 + (centre.x + halfSize.x) * kScale);
        const int y0 = static_cast<int>(height / 2 - (centre.y + halfSize.y) * kScale);
        const int y1 = static_cast<int>(height / 2 - (centre.y - halfSize.y) * kScale);
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                n += pick(at(x, y)) ? 1 : 0;
        return n;
    }
};

bool red(glm::ivec3 c) {
    return c.r > 150 && c.g < 90 && c.b < 90;
}
bool blue(glm::ivec3 c) {
    return c.b > 150 && c.r < 120;
}
bool light(glm::ivec3 c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

class HudPicture : public HudFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display here; the virtual-display entry runs the picture tests";
    }

    Picture shoot() {
        WindowOptions options;
        options.size = kWindow;
        options.vsync = false;
        const char* keep = std::getenv("ZERK_PICTURE_DIR");
        options.screenshot =
            keep ? std::filesystem::path(keep) / "HudPicture.png" : dir / "hud.png";
        options.screenshotAfter = 3;
        options.spriteFolder = sourceDir() / "content/sprites";
        const WindowRun run = runWindowed(rt, options);
        EXPECT_EQ(run.status, WindowRun::Status::Done) << run.error;
        Picture p;
        int channels = 0;
        p.rgb.reset(stbi_load(options.screenshot.c_str(), &p.width, &p.height, &channels, 3));
        return p;
    }
};

TEST_F(HudPicture, AmmunitionTheArrowTowardsAShooterAndTheMinimapBlipsShow) {
    spawnLocal();
    mode.enemies = {2};
    Combatant& enemy = addCombatant(2, {12, 0, 0});
    Combatant& friendly = addCombatant(4, {0, 0, 12});
    minimap->PlayerSpawned(enemy);
    minimap->PlayerSpawned(friendly);
    minimap->PlayerShoots(enemy, false);
    hud->DisplayAmmo(30, 90, true);
    hud->DisplayShot({-10, 0, 0});
    frame();

    const Picture shot = shoot();
    ASSERT_EQ(shot.width, kWindow.x);
    ASSERT_EQ(shot.height, kWindow.y);
    // The ammunition box sits 40 units in from the bottom-right corner: its digits are light.
    EXPECT_GT(shot.count({960 - 40 - 130, -540 + 36 + 35}, {130, 35}, light), 60);
    // The arrow towards a shooter on the left: red, 170 units left of the middle, none elsewhere.
    EXPECT_GT(shot.count({-170, 0}, {20, 20}, red), 20);
    EXPECT_EQ(shot.count({170, 0}, {20, 20}, red), 0);
    EXPECT_EQ(shot.count({0, 170}, {20, 20}, red), 0);
    // On the minimap (top left, 260 units square, its middle 154 units in) the enemy who fired
    // shows to the right of the middle and the friend above it.
    const glm::vec2 map{-960 + 24 + 130, 540 - 24 - 130};
    EXPECT_GT(shot.count(map + glm::vec2(40, 0), {40, 20}, red), 4);
    EXPECT_GT(shot.count(map + glm::vec2(0, 40), {20, 40}, blue), 4);
    EXPECT_EQ(shot.count(map - glm::vec2(40, 0), {40, 20}, red), 0);
}

TEST_F(HudPicture, AFlashFreezesTheWorldUnderAWhiteWash) {
    spawnLocal();
    const Picture before = shoot();
    ASSERT_EQ(before.width, kWindow.x);
    // The bang: the next main-camera picture is frozen and washed over.
    hud->DisplayBlind(3);
    const Picture blinded = shoot();
    ASSERT_EQ(blinded.width, kWindow.x);
    const glm::ivec3 sky = before.at(kWindow.x / 2, kWindow.y / 4);
    const glm::ivec3 washed = blinded.at(kWindow.x / 2, kWindow.y / 4);
    // Sixty per cent white over the frozen sky.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(washed[i], sky[i] + (255 - sky[i]) * 0.6, 12) << i;
}

} // namespace
} // namespace Zerk::Testing
