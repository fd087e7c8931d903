// Whole frames of the window on the arena with twelve player models of both teams in view: the
// runtime's frame with the renderer, the widget drawer and the buffer swap, at 1280 x 720 and
// 1920 x 1080. "fps" is frames per second of wall time.
#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderers.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiDrawer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiTypes.h"

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

using namespace Zerk;

namespace {

constexpr int kPlayers = 12;

std::filesystem::path sourceDir() {
    const char* dir = std::getenv("ZERK_SOURCE_DIR");
    return dir ? dir : ZERK_SOURCE_DIR_FALLBACK;
}

void frames(benchmark::State& state) {
    Runtime runtime;
    runtime.log().setConsole(false);
    TypeRegistry registry;
    registerUiTypes(registry);
    registerRenderTypes(registry);
    ContentLoad loaded = loadContent(sourceDir() / "tests/render/arena", registry, runtime.log());
    if (!loaded) {
        state.SkipWithError("the arena content does not load");
        return;
    }
    loaded.content->installInto(runtime);
    runtime.scenes().loadScene("Arena");

    // Two rows of six, red in front and blue behind, all inside the view.
    SceneObject* model = runtime.activeScene().find("Red Player");
    for (int i = 1; i < kPlayers; ++i) {
        const glm::vec3 at{-3.75f + 1.5f * static_cast<float>(i % 6), 0, i < 6 ? 1.0f : 4.0f};
        SceneObject& copy = runtime.instantiate(*model, at, glm::quat(1, 0, 0, 0));
        if (i >= 6)
            copy.getComponent<ModelRenderer>()->tint = {0.15f, 0.35f, 0.85f, 1};
    }
    model->transform().setPosition({-3.75f, 0, 1});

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
    SceneRenderer renderer;
    UiDrawer ui(window.font());
    runtime.hooks(FramePhase::Render).subscribe([&] {
        const glm::ivec2 size = window.drawableSize();
        renderer.render(runtime, size);
        window.beginUi();
        ui.draw(runtime, glm::vec2(size), window.uiInput());
        window.endUi();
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
}

} // namespace

BENCHMARK(frames)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
