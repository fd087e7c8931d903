// Whole frames of the window on the game's greybox map with twelve combatants of both teams in
// view, each a player model from the game's content holding a third-person rifle: the runtime's
// frame with the renderer, the widget drawer and the buffer swap, at 1280 x 720 and 1920 x 1080.
// "fps" is frames per second of wall time.
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiDrawer.h"
#include "platform/render/Window.h"
#include "shell/GameContent.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

using namespace Zerk;

namespace {

constexpr int kCombatants = 12;

std::filesystem::path sourceDir() {
    const char* dir = std::getenv("ZERK_SOURCE_DIR");
    return dir ? dir : ZERK_SOURCE_DIR_FALLBACK;
}

// The map as a player sees it from one end, with two ranks of six facing the camera: the first
// team's in front, the second's behind and between them. No match runs: only what is drawn matters
// here.
std::string stage(Runtime& runtime, const Content& content) {
    runtime.scenes().loadScene("Greybox");
    if (SceneObject* match = runtime.activeScene().find("Match"))
        runtime.destroy(*match);
    const Template* teams[2] = {content.findTemplate("Soldier Red"),
                                content.findTemplate("Soldier Blue")};
    const Template* rifle = content.findTemplate("AssaultRifleTP");
    if (!teams[0] || !teams[1] || !rifle)
        return "the content lacks the soldier or rifle templates";
    for (int i = 0; i < kCombatants; ++i) {
        const bool back = i >= kCombatants / 2;
        const float x = -5.0f + 2.0f * static_cast<float>(i % 6) + (back ? 1.0f : 0.0f);
        const glm::vec3 at{x, 0, back ? -7.0f : -9.0f};
        SceneObject& model =
            runtime.instantiate(*teams[back ? 1 : 0], at, glm::quat(glm::vec3(0, 3.1416f, 0)));
        SceneObject* hands = &model;
        for (SceneObject* child : model.children())
            if (child->name() == "Weapons In Hands")
                hands = child;
        runtime.instantiate(*rifle, hands);
    }
    Camera* camera = mainCamera(runtime);
    if (!camera)
        return "the map has no main camera";
    camera->transform().setPosition({0, 3.2f, -18});
    camera->transform().setEulerAngles({12, 0, 0});
    return "";
}

void frames(benchmark::State& state) {
    Runtime runtime;
    runtime.log().setConsole(false);
    std::unique_ptr<GameContent> game;
    try {
        game = std::make_unique<GameContent>(sourceDir() / "content");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    game->content->installInto(runtime);

    Window window(runtime.log());
    WindowSettings settings;
    settings.size = {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    settings.vsync = false;
    settings.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    bool noDisplay = false;
    if (std::string error = window.open(settings, noDisplay); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (std::string error = stage(runtime, *game->content); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneRenderer renderer;
    UiDrawer ui(window.fonts());
    // ZERK_PICTURE_DIR keeps the last frame, to see what was measured.
    const char* keep = std::getenv("ZERK_PICTURE_DIR");
    bool capture = false;
    runtime.hooks(FramePhase::Render).subscribe([&] {
        const glm::ivec2 size = window.drawableSize();
        renderer.render(runtime, size);
        window.beginUi();
        ui.draw(runtime, glm::vec2(size), window.uiInput());
        window.endUi();
        if (capture)
            writePng(std::filesystem::path(keep) / ("render-bench-" + std::to_string(size.x) + "x" +
                                                    std::to_string(size.y) + ".png"),
                     readFramebuffer(size));
        window.present();
    });
    for (auto _ : state) {
        window.pollEvents({});
        runtime.step(1.0 / 60.0);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    if (keep) {
        capture = true;
        runtime.step(1.0 / 60.0);
    }
}

} // namespace

BENCHMARK(frames)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
