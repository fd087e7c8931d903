/*
 * Runs a match for several clients, draws one client in a real window and reads the picture back
 * for checks. start() comes first, as it creates the room the other methods use. shoot() runs the
 * window for a number of frames and loads the PNG it wrote; click() builds on it and feeds mouse
 * events from an input hook meanwhile. box() measures widgets against kWindow, the size shoot()
 * gives the window, so its corners fit the picture's pixels.
 */
#include "MatchPictureFixture.h"

#include "platform/core/Runtime.h"
#include "platform/render/RunWindowed.h"
#include "platform/render/UiDrawer.h"
#include "shell/ContentTypes.h"

#include <cstdlib>

#include <SDL.h>

namespace Zerk::Testing {

namespace {

// Frames between two clicks: the press is read, the drawn widgets take it, its effect shows.
constexpr uint64_t kFramesPerClick = 3;

// Queues press and release together; SDL copies each event, so the local may go.
void pushClick(glm::ivec2 at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
        SDL_PushEvent(&e);
    }
}

} // namespace

// A skip in SetUp keeps the test's body from running.
void MatchPicture::SetUp() {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display here; the Xvfb entry runs the picture tests";
}

void MatchPicture::start(int clients, int gameMode) {
    RoomHarness::Options o;
    o.clients = clients;
    o.registerAllTypes = registerAllContentTypes;
    room = std::make_unique<RoomHarness>(o);
    ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties({.gameMode = gameMode})));
    for (int i = 1; i < clients; ++i)
        ASSERT_TRUE(room->join(i));
    room->loadScene("Greybox");
    // Clients reach the scene at different steps, so this waits until ts_root is active on all of
    // them.
    ASSERT_TRUE(room->stepUntil([&] {
        for (int i = 0; i < clients; ++i)
            if (!room->ui(i).isActive("ts_root"))
                return false;
        return true;
    }));
}

Shot MatchPicture::shoot(int client, const std::string& suffix, int frames) {
    WindowOptions options;
    options.size = kWindow;
    options.vsync = false;
    const char* keep = std::getenv("ZERK_PICTURE_DIR");
    const std::string name =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix +
        ".png";
    // The test's name plus `suffix` names the file, so shots of one test need different suffixes
    // to be kept side by side.
    options.screenshot = keep ? std::filesystem::path(keep) / name : dir / name;
    options.screenshotAfter = static_cast<uint64_t>(frames);
    // The game's pictures, as the game's own window finds them.
    options.spriteFolder = RoomHarness::Options::sourceDir() / "content" / "sprites";
    const WindowRun run = runWindowed(room->runtime(client), options);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(run.status, WindowRun::Status::Done) << run.error;
    return readPng(options.screenshot);
}

// Two points take 2 * 3 + 1 = 7 frames: clicks go out in frames 0 and 3, after(0) and after(1) run
// in frames 2 and 5, and frame 6 does neither.
void MatchPicture::click(int client, const std::vector<glm::ivec2>& points,
                         const std::function<void(size_t)>& after) {
    uint64_t frame = 0;
    const SubscriptionId hook = room->runtime(client).hooks(FramePhase::Input).subscribe([&] {
        const uint64_t k = frame++;
        const size_t i = static_cast<size_t>(k / kFramesPerClick);
        if (k % kFramesPerClick == 0 && i < points.size())
            pushClick(points[i]);
        if (k % kFramesPerClick == kFramesPerClick - 1 && i < points.size() && after)
            after(i);
    });
    shoot(client, "", static_cast<int>(points.size() * kFramesPerClick + 1));
    // The hook refers to this call's locals, so it must be gone before they are.
    room->runtime(client).hooks(FramePhase::Input).unsubscribe(hook);
}

std::pair<glm::ivec2, glm::ivec2> MatchPicture::box(const SceneObject& widget) {
    const ScreenBox b = screenBox(widget, glm::vec2(kWindow));
    return {glm::ivec2(b.min), glm::ivec2(b.max)};
}

std::pair<glm::ivec2, glm::ivec2> MatchPicture::box(int client, const std::string& path) const {
    return box(room->ui(client).get(path));
}

void MatchPicture::expectText(const Shot& shot, const SceneObject& widget) {
    const auto [min, max] = box(widget);
    const int area = (max.x - min.x) * (max.y - min.y);
    ASSERT_GT(area, 0) << widget.name() << " has no size on the screen";
    // A box of 100 by 20 has an area of 2000 and passes with 21 to 999 stroke pixels in at least 4
    // text rows.
    const int strokes = shot.strokePixels(min, max);
    EXPECT_GT(strokes, 20) << widget.name() << ": no text at " << min.x << "," << min.y << " .. "
                           << max.x << "," << max.y;
    EXPECT_LT(strokes, area / 2) << widget.name() << ": a block, not text";
    EXPECT_GE(shot.textRows(min, max), 4) << widget.name() << ": no glyphs, only edges";
}

void MatchPicture::expectText(const Shot& shot, int client, const std::string& path) const {
    expectText(shot, room->ui(client).get(path));
}

} // namespace Zerk::Testing
