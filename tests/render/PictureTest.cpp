// The window for real: the arena scene drawn by the renderer and the widget drawer, read back from
// the screenshot it writes. Without a display these skip; CTest runs them on a virtual display
// (tests/support/on-virtual-display.sh).
#include "PictureShot.h"
#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Lighting.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderers.h"
#include "platform/render/RunWindowed.h"
#include "platform/render/ScreenEffects.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiReader.h"
#include "platform/ui/UiTypes.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include <SDL.h>
#include <gtest/gtest.h>

namespace Zerk {
namespace {

constexpr glm::ivec2 kWindow{640, 360};

using Testing::near;
using Testing::readPng;
using Testing::Shot;

class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display here; the virtual-display entry runs the picture tests";
        runtime.log().setConsole(false);
        registerUiTypes(registry);
        registerRenderTypes(registry);
        loaded = loadContent(Testing::sourceDir() / "tests/render/arena", registry, runtime.log());
        ASSERT_TRUE(loaded) << loaded.errors.front().text();
        loaded.content->installInto(runtime);
        runtime.scenes().loadScene("Arena");
    }

    // Runs the window until the screenshot of `frame` is written and reads it back.
    // With `ready`, the picture is the first frame from `frame` on at which it holds (a size the
    // X server applies when it gets to it, say); the run fails, saying so, when it never does.
    Shot shoot(uint64_t frame = 4, glm::ivec2 window = kWindow, bool fullScreen = false,
               std::function<bool()> ready = {}) {
        WindowOptions options;
        options.size = window;
        options.fullScreen = fullScreen;
        options.vsync = false;
        // ZERK_PICTURE_DIR keeps the pictures for a person to look at.
        const char* keep = std::getenv("ZERK_PICTURE_DIR");
        const std::string name =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png";
        options.screenshot = keep ? std::filesystem::path(keep) / name : dir / name;
        options.screenshotAfter = frame;
        options.spriteFolder = dir / "sprites";
        options.screenshotReady = ready;
        options.screenshotAwaits = "the state the test photographs";
        // A new size reaches the drawable some frames later; the window draws unpaced, so the
        // bound is generous for a loaded machine and matters only when the size never comes.
        options.screenshotWait = 3000;
        const WindowRun run = runWindowed(runtime, options);
        if (run.status == WindowRun::Status::NoDisplay)
            ADD_FAILURE() << "DISPLAY is set but no window opens: " << run.error;
        EXPECT_EQ(run.status, WindowRun::Status::Done) << run.error;
        if (ready)
            EXPECT_GE(run.frames, frame);
        else
            EXPECT_EQ(run.frames, frame);
        return readPng(options.screenshot);
    }

    // Whether the window draws at that size: the X server applies a new size when it gets to it,
    // a few frames later on a loaded machine.
    std::function<bool()> drawnAt(int width, int height) {
        return [this, width, height] {
            drawnSize = {graphics(runtime).width(), graphics(runtime).height()};
            return drawnSize == glm::ivec2(width, height);
        };
    }

    // The size drawnAt saw last.
    glm::ivec2 drawnSize{0};

    // A cloud of still particles that lives through the picture.
    void puff(glm::vec3 at, Color colour, ParticleBlend blend, float size = 0.6f) {
        SceneObject& o = runtime.createObject("Puff");
        o.transform().setPosition(at);
        auto& p = o.addComponent<ParticleSystem>();
        p.startSpeed = 0;
        p.startLifetime = p.duration = 10;
        p.startSize = p.endSize = size;
        p.startColor = p.endColor = colour;
        p.burstCount = 3;
        p.blend = blend;
    }

    // The pixel a world point of the main camera's view fell on.
    glm::ivec3 pixelAt(const Shot& shot, glm::vec3 world) const {
        const glm::vec3 v = mainCamera(runtime)->worldToViewportPoint(world);
        return shot.at(static_cast<int>(v.x * static_cast<float>(shot.width)),
                       static_cast<int>((1 - v.y) * static_cast<float>(shot.height)));
    }

    Runtime runtime;
    TypeRegistry registry;
    ContentLoad loaded;
    Testing::TempDir dir;
};

TEST_F(Picture, ArenaShowsTheWorldAModelAndTheHudText) {
    const Shot shot = shoot();
    ASSERT_EQ(shot.width, kWindow.x);
    ASSERT_EQ(shot.height, kWindow.y);

    // Not blank: sky, fogged floor, lit faces and text make many distinct colours.
    EXPECT_GT(shot.distinctColours(), 100u);
    EXPECT_TRUE(near(shot.at(kWindow.x / 2, 2), {0x7f, 0xa6, 0xd6}, 3)) << "the sky at the top";
    EXPECT_EQ(shot.count(0, kWindow.y - 40, kWindow.x, kWindow.y,
                         [](glm::ivec3 c) {
                             return near(c, {0x7f, 0xa6, 0xd6}, 12);
                         }),
              0)
        << "the floor, not the sky, at the bottom";

    // The red team's model stands in the middle, lit in its tint.
    const int red = shot.count(200, 80, 440, 300, [](glm::ivec3 c) {
        return c.r > 120 && c.r > c.g * 2 && c.r > c.b * 2;
    });
    EXPECT_GT(red, 200);

    // "Health 100" sits 40 canvas units from the bottom-left corner: at a third of the 1920 x 1080
    // reference that is 13 pixels in, in a band 30 pixels high.
    const auto yellow = [](glm::ivec3 c) {
        return c.r > 200 && c.g > 170 && c.b < 120;
    };
    const int text = shot.count(10, kWindow.y - 46, 200, kWindow.y - 10, yellow);
    EXPECT_GT(text, 80) << "text pixels in the HUD band";
    EXPECT_LT(text, 190 * 36 / 2) << "glyphs, not a filled box";
    EXPECT_EQ(shot.count(0, 0, kWindow.x, kWindow.y / 2, yellow), 0) << "and nowhere else";
}

TEST_F(Picture, ScopeCoversAllButItsCircleAndFlashWashesTheWorld) {
    SceneObject& effects = runtime.createObject("Effects");
    effects.addComponent<ScopeOverlay>();
    effects.addComponent<BlindFlash>().setAmount(0.5f);
    const Shot shot = shoot();
    ASSERT_EQ(shot.width, kWindow.x);
    // The corner is the scope's black under half a white flash; the centre sees the world.
    EXPECT_TRUE(near(shot.at(3, 3), {128, 128, 128}, 4));
    EXPECT_FALSE(near(shot.at(kWindow.x / 2 + 20, kWindow.y / 2 + 20), {128, 128, 128}, 4));
    EXPECT_GT(shot.at(kWindow.x / 2 + 20, kWindow.y / 2 - 40).b, 150) << "washed sky";
}

TEST_F(Picture, ClickOnAButtonRunsItsHandlersThroughTheDispatcher) {
    int clicks = 0;
    UiReader(runtime).widget<Button>("Hud/Ready").onClick.subscribe([&] { ++clicks; });
    // The button sits 40 canvas units in from the bottom-right corner, 360 x 120 at a third of
    // the reference size; press and release on its middle on the second frame.
    runtime.hooks(FramePhase::Input).subscribe([&] {
        if (runtime.time().frameCount() != 2)
            return;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = kWindow.x - (40 + 180) / 3;
            e.button.y = kWindow.y - (40 + 60) / 3;
            SDL_PushEvent(&e);
        }
    });
    shoot(5);
    EXPECT_EQ(clicks, 1);
}

// The weapon camera draws its layer over a wall that hides it from the main camera; a minimap
// camera alone sees its marker, draws into a texture, and the HUD shows that texture.
TEST_F(Picture, CamerasKeepToTheirLayersOverlaysAndTargets) {
    const int weapon = runtime.layers().layer("Weapon");
    const int minimapLayer = runtime.layers().layer("Minimap");
    Camera* main = mainCamera(runtime);
    ASSERT_NE(main, nullptr);
    main->cullingMask = ~LayerMask::of({weapon, minimapLayer});
    const Transform& eye = main->transform();

    SceneObject& wall = runtime.createObject("Wall");
    wall.transform().setPosition(eye.position() + eye.forward() * 0.5f);
    wall.transform().setRotation(eye.rotation());
    wall.transform().setLocalScale(glm::vec3(0.2f));
    wall.addComponent<MeshRenderer>().material.color = {0.3f, 0.3f, 0.3f, 1};

    SceneObject& overlay = runtime.createObject("Weapon Camera", &main->object());
    Camera& weaponCamera = overlay.addComponent<Camera>();
    weaponCamera.depth = 1;
    weaponCamera.clearFlags = CameraClear::DepthOnly;
    weaponCamera.cullingMask = LayerMask::of({weapon});
    SceneObject& gun = runtime.createObject("Gun");
    gun.setLayer(weapon);
    gun.transform().setPosition(eye.position() + eye.forward() * 1.0f);
    gun.transform().setLocalScale(glm::vec3(0.1f));
    gun.addComponent<MeshRenderer>().material = {{0, 0, 0, 1}, {0, 1, 0, 1}};

    SceneObject& marker = runtime.createObject("Marker");
    marker.setLayer(minimapLayer);
    marker.transform().setPosition({-4, 0.05f, -4});
    marker.transform().setEulerAngles({90, 0, 0});
    auto& icon = marker.addComponent<SpriteRenderer>();
    icon.size = {3, 3};
    icon.color = {0, 1, 1, 1};
    SceneObject& above = runtime.createObject("Minimap Camera");
    above.transform().setPosition({-4, 20, -4});
    above.transform().setEulerAngles({90, 0, 0});
    Camera& minimap = above.addComponent<Camera>();
    minimap.fieldOfView = 30;
    minimap.cullingMask = LayerMask::of({minimapLayer});
    minimap.clearFlags = CameraClear::SolidColor;
    minimap.backgroundColor = {1, 0, 1, 1};
    minimap.targetSize = {64, 64};

    SceneObject& map = runtime.createObject("Map", UiReader(runtime).find("Hud"));
    auto& rect = map.addComponent<RectTransform>();
    rect.setAnchors({1, 1}, {1, 1});
    rect.setPivot({1, 1});
    rect.setSizeDelta({300, 300});
    rect.setAnchoredPosition({-30, -30});
    auto& picture = map.addComponent<RawImage>();
    graphics(runtime).cameraRendered.subscribe([&](Camera& c) {
        if (&c == &minimap)
            picture.texture = c.targetTexture();
    });

    const Shot shot = shoot();
    ASSERT_EQ(shot.width, kWindow.x);
    EXPECT_EQ(shot.at(kWindow.x / 2, kWindow.y / 2), glm::ivec3(0, 255, 0)) << "gun over the wall";
    const auto cyan = [](glm::ivec3 c) {
        return c.r < 60 && c.g > 200 && c.b > 200;
    };
    const auto magenta = [](glm::ivec3 c) {
        return c.r > 200 && c.g < 60 && c.b > 200;
    };
    // The map covers x 530..630, y 10..110 of the window.
    EXPECT_EQ(shot.count(0, 0, 520, kWindow.y, cyan), 0) << "the main camera skips the marker";
    EXPECT_GT(shot.count(535, 15, 625, 105, cyan), 200) << "the map shows it";
    EXPECT_GT(shot.count(535, 15, 625, 105, magenta), 200) << "on the map camera's background";
}

// With the sun out and no ambient light, a flashlight pointing down lights a round patch of the
// floor and nothing beside it.
TEST_F(Picture, SpotLightLightsOnlyItsCone) {
    for (SceneObject* root : runtime.activeScene().rootObjects())
        if (root->name() != "Main Camera" && root->name() != "Floor" && root->name() != "Lighting")
            root->setActive(false);
    runtime.findObjectOfType<RenderSettings>()->ambientLight = {0, 0, 0, 1};
    SceneObject& torch = runtime.createObject("Flashlight");
    torch.transform().setPosition({0, 5, 6});
    torch.transform().setEulerAngles({90, 0, 0});
    auto& light = torch.addComponent<Light>();
    light.type = LightType::Spot;
    light.spotAngle = 30;
    light.range = 12;
    light.intensity = 3;

    const Shot shot = shoot(3);
    ASSERT_EQ(shot.width, kWindow.x);
    const auto lit = [](glm::ivec3 c) {
        return c.r > 60;
    };
    // The floor under the light at (0, 0, 6) shows near (320, 176), (-3, 0, 6) near (259, 176).
    EXPECT_EQ(shot.count(316, 172, 324, 180, lit), 64) << "inside the cone";
    EXPECT_EQ(shot.count(252, 172, 262, 180, lit), 0) << "outside it";
    EXPECT_EQ(shot.count(0, 300, kWindow.x, kWindow.y, lit), 0) << "near floor unlit";
}

// A picture left red, right blue: filled halfway from the left, an image shows only red; filled
// a quarter from the bottom, its lower quarter in both colours; a name that climbs out of the
// sprite folder shows the image's plain colour.
TEST_F(Picture, ImagesShowTheirSpritesFilledFromTheirStart) {
    Pixels flag;
    flag.width = 8;
    flag.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            flag.rgb.insert(flag.rgb.end(), {static_cast<uint8_t>(x < 4 ? 255 : 0), 0,
                                             static_cast<uint8_t>(x < 4 ? 0 : 255)});
    ASSERT_EQ(writePng(dir / "sprites/icons/flag.png", flag), "");
    SceneObject* hud = UiReader(runtime).find("Hud");
    const auto image = [&](glm::vec2 at, ImageType type, float fill, const char* sprite) {
        SceneObject& o = runtime.createObject("Icon", hud);
        auto& rect = o.addComponent<RectTransform>();
        rect.setSizeDelta({300, 300});
        rect.setAnchoredPosition(at);
        auto& picture = o.addComponent<Image>();
        picture.sprite = sprite;
        picture.type = type;
        picture.setFillAmount(fill);
    };
    image({-400, 200}, ImageType::FilledHorizontal, 0.5f, "icons/flag"); // x 137..237, y 63..163
    image({0, 200}, ImageType::FilledVertical, 0.25f, "icons/flag");     // x 270..370
    image({400, 200}, ImageType::Simple, 1, "../sprites/icons/flag");    // x 403..503

    const Shot shot = shoot(3);
    ASSERT_EQ(shot.width, kWindow.x);
    const auto red = [](glm::ivec3 c) {
        return c.r > 240 && c.g < 20 && c.b < 20;
    };
    const auto blue = [](glm::ivec3 c) {
        return c.b > 240 && c.g < 20 && c.r < 20;
    };
    const auto white = [](glm::ivec3 c) {
        return c.r > 240 && c.g > 240 && c.b > 240;
    };
    EXPECT_GT(shot.count(140, 66, 185, 160, red), 40 * 90);
    EXPECT_EQ(shot.count(137, 60, 240, 166, blue), 0) << "the right half is not filled";
    EXPECT_GT(shot.count(273, 140, 318, 160, red), 40 * 18);
    EXPECT_GT(shot.count(322, 140, 367, 160, blue), 40 * 18);
    EXPECT_EQ(shot.count(270, 60, 370, 135, [&](glm::ivec3 c) { return red(c) || blue(c); }), 0)
        << "above the filled quarter";
    EXPECT_GT(shot.count(406, 66, 500, 160, white), 90 * 90) << "no way out of the folder";
}

// In a square window the reference 1920 x 1080 fits at 400 / 1920 of its size and the canvas
// grows to 1920 x 1920: the HUD keeps to its corners instead of stretching.
TEST_F(Picture, HudKeepsToItsCornersInASquareWindow) {
    const glm::ivec2 window{400, 400};
    const Shot shot = shoot(3, window);
    ASSERT_EQ(shot.width, window.x);
    const float s = 400.0f / 1920.0f;
    const auto px = [&](float units) {
        return static_cast<int>(units * s);
    };
    const auto yellow = [](glm::ivec3 c) {
        return c.r > 200 && c.g > 170 && c.b < 120;
    };
    const auto panel = [](glm::ivec3 c) {
        return near(c, {0x2e, 0x3d, 0x5b}, 12);
    };
    // "Health 100": 40 units in from the left and bottom edges, 90 high.
    EXPECT_GT(shot.count(px(40), 400 - px(130), px(600), 400 - px(40), yellow), 40);
    EXPECT_EQ(shot.count(0, 0, 400, 400 - px(140), yellow), 0);
    // "Ready": 360 x 120, 40 units in from the right and bottom edges.
    EXPECT_GT(shot.count(400 - px(400), 400 - px(160), 400 - px(40), 400 - px(40), panel), 500);
}

// What the player does in one frame: SDL events pushed before the frame's events are read.
using Script = std::map<uint64_t, std::vector<SDL_Event>>;

SDL_Event click(glm::ivec2 at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = at.x;
    e.button.y = at.y;
    return e;
}

SDL_Event motion(glm::ivec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = at.x;
    e.motion.y = at.y;
    return e;
}

SDL_Event typing(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

SDL_Event key(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

void play(Runtime& runtime, Script script) {
    runtime.hooks(FramePhase::Input).subscribe([&runtime, script] {
        auto it = script.find(runtime.time().frameCount());
        if (it == script.end())
            return;
        for (SDL_Event e : it->second)
            SDL_PushEvent(&e);
    });
}

RectTransform& place(SceneObject& o, glm::vec2 size, glm::vec2 at) {
    auto& rect = o.addComponent<RectTransform>();
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(at);
    return rect;
}

// The "Ready" button (x 507..627, y 307..347 of the window) under the pointer is lighter than it
// stands alone, and fainter than that when it cannot be pressed.
TEST_F(Picture, ButtonsLightUpUnderThePointerAndFadeWhenLocked) {
    const glm::ivec2 panel{515, 340}; // beside the label
    const Shot alone = shoot(3);
    ASSERT_EQ(alone.width, kWindow.x);
    play(runtime, {{6, {motion({560, 320})}}});
    const Shot hovered = shoot(5);
    UiReader(runtime).widget<Button>("Hud/Ready").interactable = false;
    const Shot locked = shoot(3);
    const glm::ivec3 a = alone.at(panel.x, panel.y), h = hovered.at(panel.x, panel.y),
                     l = locked.at(panel.x, panel.y);
    EXPECT_GT(h.b, a.b + 20) << "lighter under the pointer";
    EXPECT_GT(h.r, a.r + 20);
    const glm::ivec3 floor = locked.at(panel.x, panel.y - 60);
    EXPECT_LT(glm::abs(l.b - floor.b), glm::abs(a.b - floor.b)) << "fainter when locked";
}

// Ten lines of 100 units in a 300-unit window: the view shows only what lies inside it, and two
// notches of the wheel towards the player scroll it down a fifth.
TEST_F(Picture, ScrollViewClipsItsContentAndFollowsTheWheel) {
    SceneObject* hud = UiReader(runtime).find("Hud");
    SceneObject& view = runtime.createObject("Chat", hud);
    place(view, {600, 300}, {0, 0}); // x 220..420, y 130..230
    auto& scroll = view.addComponent<ScrollRect>();
    SceneObject& lines = runtime.createObject("Lines", &view);
    auto& content = lines.addComponent<RectTransform>();
    content.setAnchors({0, 1}, {1, 1});
    content.setPivot({0.5f, 1});
    content.setSizeDelta({0, 1000});
    content.setAnchoredPosition({0, 0});
    auto& list = lines.addComponent<LayoutGroup>();
    list.stretchChildren = true;
    for (int i = 0; i < 10; ++i) {
        SceneObject& line = runtime.createObject("Line", &lines);
        line.addComponent<RectTransform>().setSizeDelta({600, 100});
        line.addComponent<Image>().color = i % 2 ? Color{0, 0, 1, 1} : Color{0, 1, 0, 1};
    }
    forceRebuildLayout(content);
    scroll.content = content;
    scroll.setVerticalScrollbarValue(1);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    play(runtime, {{2, {click({320, 180}, false)}}, {3, {wheel}}});
    const Shot shot = shoot(5);
    ASSERT_EQ(shot.width, kWindow.x);
    EXPECT_NEAR(scroll.verticalScrollbarValue(), 0.8f, 1e-4);
    const auto line = [](glm::ivec3 c) {
        return (c.g > 240 || c.b > 240) && c.r < 20;
    };
    EXPECT_GT(shot.count(222, 132, 418, 228, line), 190 * 90) << "the window is full of lines";
    EXPECT_EQ(shot.count(0, 0, kWindow.x, 128, line), 0) << "nothing above it";
    EXPECT_EQ(shot.count(0, 232, kWindow.x, kWindow.y, line), 0) << "nothing below it";
    // A fifth of the 700 hidden units is 140: the window starts 40 units into the second line.
    EXPECT_EQ(shot.at(320, 140), glm::ivec3(0, 0, 255));
}

// Asked from game code (the options page), the window takes its new size at once.
TEST_F(Picture, ResolutionAskedByTheGameResizesTheWindow) {
    runtime.hooks(FramePhase::Input).subscribe([&] {
        if (runtime.time().frameCount() == 2)
            graphics(runtime).setResolution(480, 270, false);
    });
    const Shot shot = shoot(6, kWindow, false, drawnAt(480, 270));
    EXPECT_EQ(shot.width, 480);
    EXPECT_EQ(shot.height, 270);
}

// Switched to full screen the window fills the virtual screen and the HUD keeps to its corner;
// switched back it takes the size asked for.
TEST_F(Picture, FullScreenFillsTheScreenAndSwitchesBack) {
    SDL_DisplayMode screen;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int found = SDL_GetDesktopDisplayMode(0, &screen);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(found, 0) << SDL_GetError();
    // The first run stays in full screen; the second leaves it three frames later.
    uint64_t leaveAt = UINT64_MAX;
    runtime.hooks(FramePhase::Input).subscribe([&] {
        const uint64_t frame = runtime.time().frameCount();
        if (frame == 2 || frame == leaveAt - 3)
            graphics(runtime).setFullScreen(true);
        if (frame == leaveAt)
            graphics(runtime).setResolution(480, 270, false);
    });
    const Shot full = shoot(6, kWindow, false, drawnAt(screen.w, screen.h));
    ASSERT_EQ(full.width, screen.w) << "the window stayed at " << drawnSize.x << "x" << drawnSize.y;
    ASSERT_EQ(full.height, screen.h);
    EXPECT_TRUE(near(full.at(full.width - 2, 2), {0x7f, 0xa6, 0xd6}, 3)) << "sky to the far corner";
    const auto yellow = [](glm::ivec3 c) {
        return c.r > 200 && c.g > 170 && c.b < 120;
    };
    // "Health 100" 40 reference units from the bottom-left corner, 90 high.
    const float s = std::min(screen.w / 1920.0f, screen.h / 1080.0f);
    const int bottom = screen.h - static_cast<int>(40 * s), top = bottom - static_cast<int>(90 * s);
    EXPECT_GT(full.count(0, top, screen.w / 2, bottom, yellow), 100);
    EXPECT_EQ(full.count(0, 0, screen.w, top - 2, yellow), 0);

    leaveAt = runtime.time().frameCount() + 6;
    const Shot windowed = shoot(10, kWindow, false, drawnAt(480, 270));
    EXPECT_EQ(windowed.width, 480);
    EXPECT_EQ(windowed.height, 270);
}

// A window opened in full screen draws the world over all of it, not only over the size it was
// asked for before it filled the screen.
TEST_F(Picture, AWindowOpenedInFullScreenDrawsTheWorldOverAllOfIt) {
    const Shot shot =
        shoot(3, kWindow, true, [this] { return graphics(runtime).width() > kWindow.x; });
    ASSERT_GT(shot.width, kWindow.x);
    const auto black = [](glm::ivec3 c) {
        return c == glm::ivec3(0);
    };
    EXPECT_EQ(shot.count(0, 0, shot.width, shot.height, black), 0);
    EXPECT_TRUE(near(shot.at(shot.width / 2, 2), {0x7f, 0xa6, 0xd6}, 3)) << "sky along the top";
}

// What weapons leave in the world, each over a known background: a muzzle flash adds its light
// to the floor, smoke darkens the sky, a bullet mark darkens the crate it sits on, and a tracer
// draws its own colour.
TEST_F(Picture, EffectsDrawOverWhatIsBehindThem) {
    puff({1.5f, 1.2f, -5}, {1, 0.75f, 0.2f, 1}, ParticleBlend::Additive); // a muzzle flash
    puff({-1.5f, 4, -4}, {0.2f, 0.2f, 0.2f, 0.8f}, ParticleBlend::Alpha); // smoke
    SceneObject& tracer = runtime.createObject("Tracer");
    auto& line = tracer.addComponent<LineRenderer>();
    line.positions = {{-4, 2, 0}, {4, 2, 0}};
    line.startWidth = line.endWidth = 0.1f;
    line.startColor = line.endColor = {0, 1, 0, 1};

    const Shot shot = shoot();
    ASSERT_EQ(shot.width, kWindow.x);
    const auto at = [&](glm::vec3 world) {
        return pixelAt(shot, world);
    };
    const glm::ivec3 flash = at({1.5f, 1.2f, -5}), floor = at({1.5f, 0, -2});
    EXPECT_GT(flash.r, floor.r + 60) << "the flash adds to the floor behind it";
    EXPECT_GT(flash.g, floor.g + 40);
    const glm::ivec3 smoke = at({-1.5f, 4, -4});
    EXPECT_LT(smoke.b, 110) << "the sky is hidden behind the smoke";
    EXPECT_LT(smoke.b - smoke.r, 30) << "grey, not blue";
    const glm::ivec3 mark = at({-3, 0.5f, 1.49f}), crate = at({-2.7f, 0.5f, 1.49f});
    EXPECT_LT(mark.r, 60) << "the mark on the crate's face";
    EXPECT_GT(crate.r, mark.r + 40) << "and the crate beside it";
    EXPECT_EQ(at({0, 2, 0}), glm::ivec3(0, 255, 0)) << "the tracer, unlit";
}

// Linear fog from 20 to 80 m: a glowing red box 10 m away keeps its colour, the same box 70 m
// away is five sixths fog; so is black smoke there, and a flash there adds only a sixth of its
// light to the sky.
TEST_F(Picture, FogHidesWhatIsFarAway) {
    const auto glowing = [&](glm::vec3 at) {
        SceneObject& o = runtime.createObject("Glow");
        o.transform().setPosition(at);
        o.transform().setLocalScale(glm::vec3(4));
        o.addComponent<MeshRenderer>().material = {{0, 0, 0, 1}, {1, 0, 0, 1}};
    };
    glowing({-5, 3, 1});
    glowing({0, 3, 61});
    puff({-12, 8, 61}, {0, 0, 0, 1}, ParticleBlend::Alpha, 5);
    puff({12, 8, 61}, {0.2f, 0.2f, 0.2f, 1}, ParticleBlend::Additive, 5); // three of them
    const Shot shot = shoot(3);
    ASSERT_EQ(shot.width, kWindow.x);
    const auto at = [&](glm::vec3 world) {
        return pixelAt(shot, world);
    };
    EXPECT_TRUE(near(at({-5, 3, -1}), {255, 0, 0}, 2)) << "near: its own colour";
    // mix(fog #7FA6D6, red, 1/6) at about 70 m (the face is 2 m nearer).
    EXPECT_TRUE(near(at({0, 3, 59}), {150, 142, 183}, 12)) << "far: mostly fog";
    EXPECT_TRUE(near(at({-12, 8, 61}), {106, 138, 178}, 12)) << "far smoke: mostly fog";
    // The sky plus a sixth of 3 x 0.2 of full light (153 of it near by).
    EXPECT_TRUE(near(at({12, 8, 61}), {153, 192, 240}, 10)) << "a far flash: a sixth of its light";
}

// A slider, a choice list and an input field, each 600 x 60 canvas units centred across the
// canvas: at a third of the reference size they span x 220..420 of the window.
TEST_F(Picture, ControlsFollowThePointerAndTheKeys) {
    SceneObject* hud = UiReader(runtime).find("Hud");
    SceneObject& volume = runtime.createObject("Volume", hud);
    place(volume, {600, 60}, {0, 300}); // y 70..90
    auto& slider = volume.addComponent<Slider>();

    SceneObject& shadows = runtime.createObject("Shadows", hud);
    place(shadows, {600, 60}, {0, 100}); // y 136.7..156.7, its list's rows 20 high below
    shadows.addComponent<Image>().color = {0.2f, 0.2f, 0.25f, 1};
    auto& choice = shadows.addComponent<Dropdown>();
    SceneObject& caption = runtime.createObject("Caption", &shadows);
    place(caption, {560, 50}, {0, 0});
    choice.captionText = caption.addComponent<Text>();
    choice.captionText->fontSize = 40;
    choice.addOptions({"Off", "Hard", "<color=#ff8080ff>Soft</color>"});
    choice.refreshShownValue();

    SceneObject& chat = runtime.createObject("Chat", hud);
    place(chat, {600, 60}, {0, -200}); // y 236.7..256.7
    chat.addComponent<Image>().color = {0.1f, 0.1f, 0.1f, 0.8f};
    auto& field = chat.addComponent<InputField>();
    SceneObject& typed = runtime.createObject("Text", &chat);
    place(typed, {560, 50}, {0, 0});
    field.textComponent = typed.addComponent<Text>();
    field.textComponent->fontSize = 40;

    // The pointer moves off after the dropdown's clicks within their frames: a press is judged
    // where it went down.
    play(runtime, {{2, {click({370, 80}, true), click({370, 80}, false)}},
                   {3, {click({320, 146}, true), click({320, 146}, false), motion({5, 350})}},
                   {4, {click({320, 206}, true), click({320, 206}, false), motion({5, 350})}},
                   {5, {click({320, 246}, true), click({320, 246}, false)}},
                   {6, {typing("gg"), key(SDLK_BACKSPACE), typing("o")}},
                   {7, {key(SDLK_BACKSPACE), typing("!")}}});
    shoot(9);
    EXPECT_NEAR(slider.value(), 0.75f, 0.01f) << "three quarters along the track";
    EXPECT_EQ(choice.value(), 2) << "the third row of the open list";
    EXPECT_EQ(choice.captionText->visible(), "Soft");
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(field.text(), "g!") << "typing and backspaces in the order they came";
}

} // namespace
} // namespace Zerk
