/*
 * Opens a window, builds the scene renderer and the interface drawer on top of it, and steps the
 * runtime until the game quits, the window closes, a frame limit is reached or a requested
 * screenshot ends the run. All drawing happens in a subscriber to the runtime's Render phase,
 * which shares the frame count, the stop flag and the result with the loop through captured
 * references. The order of setup matters, because the renderer and the textures need the window's
 * OpenGL context, and the subscription has to go before the locals it refers to.
 */
#include "platform/render/RunWindowed.h"

#include "platform/core/Runtime.h"
#include "platform/render/Graphics.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteTextures.h"
#include "platform/render/UiDrawer.h"
#include "platform/render/Window.h"

#include <charconv>

#include <SDL.h>
#include <fmt/format.h>

namespace Zerk {

namespace {

constexpr double kScreenshotFrame = 1.0 / 60.0;

constexpr int kLargestSide = 16384;

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12a" leaves ptr short of the end and is refused, and an empty text gives an error code.
bool parseSide(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 1 && out <= kLargestSide;
}

// Takes the screenshots of one run: the one asked for on the command line and F12's.
class Screenshots {
public:
    Screenshots(const WindowOptions& options, Log& log) : options_(options), log_(log) {}

    void keyPressed(const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && !event.key.repeat)
            f12_ = true;
    }

    // After the frame is drawn and before it is shown. Returns false when the run should stop.
    bool frameDrawn(uint64_t frame, glm::ivec2 size, WindowRun& run) {
        // The key arrives while events are polled, before the frame is drawn, so the request waits
        // in a flag until there is a picture to read. A failure here is only logged and the run
        // goes on.
        if (f12_) {
            f12_ = false;
            save(options_.screenshotFolder / ("zerk-" + std::to_string(frame) + ".png"), size);
        }
        if (options_.screenshot.empty() || frame < options_.screenshotAfter)
            return true;
        if (options_.screenshotReady && !options_.screenshotReady()) {
            // With the defaults of 1 and 1800, frames 1 to 1800 keep waiting and frame 1801 fails
            // the run. The subtraction cannot wrap, since earlier frames have already returned.
            if (frame - options_.screenshotAfter < options_.screenshotWait)
                return true;
            run.status = WindowRun::Status::Failed;
            run.error = fmt::format("Screenshot not taken: waited from frame {} to frame {} for {}",
                                    options_.screenshotAfter, frame, options_.screenshotAwaits);
            return false;
        }
        const std::string error = save(options_.screenshot, size);
        if (!error.empty()) {
            run.status = WindowRun::Status::Failed;
            run.error = error;
        }
        // The run ends whether or not the file was written; the status tells the two apart.
        return false;
    }

private:
    std::string save(const std::filesystem::path& file, glm::ivec2 size) {
        const std::string error = writePng(file, readFramebuffer(size));
        if (error.empty())
            log_.info("[Render] Screenshot {} ({}x{})", file.string(), size.x, size.y);
        else
            log_.error("[Render] Screenshot failed: {}", error);
        return error;
    }

    const WindowOptions& options_;
    Log& log_;
    bool f12_ = false;
};

} // namespace

std::optional<glm::ivec2> parseWindowSize(std::string_view text) {
    const size_t x = text.find('x');
    glm::ivec2 size;
    // The test for a missing 'x' comes first, so neither substr runs without a real position.
    // "1280x720x2" is refused because its second part is not a plain number.
    if (x == std::string_view::npos || !parseSide(text.substr(0, x), size.x) ||
        !parseSide(text.substr(x + 1), size.y))
        return std::nullopt;
    return size;
}

WindowRun runWindowed(Runtime& runtime, const WindowOptions& options) {
    WindowRun run;
    Log& log = runtime.log();
    Window window(log);
    WindowSettings settings;
    settings.size = options.size;
    settings.fullScreen = options.fullScreen;
    // A screenshot run does not wait for the display between frames.
    settings.vsync = options.vsync && options.screenshot.empty();
    settings.fontFile = options.fontFile.empty() ? defaultUiFontFile() : options.fontFile;
    bool noDisplay = false;
    if (std::string error = window.open(settings, noDisplay); !error.empty()) {
        run.status = noDisplay ? WindowRun::Status::NoDisplay : WindowRun::Status::Failed;
        run.error = error;
        log.warning("[Render] No window: {}", error);
        return run;
    }

    std::unique_ptr<SceneRenderer> renderer;
    try {
        renderer = std::make_unique<SceneRenderer>();
    } catch (const Error& e) {
        run.status = WindowRun::Status::Failed;
        run.error = e.what();
        log.error("{}", e.what());
        return run;
    }
    window.setRenderer(renderer.get());
    Graphics& g = graphics(runtime);
    g.attach(&window);
    if (!options.vsync)
        window.setVSync(false);

    SpriteTextures sprites(options.spriteFolder, log);
    UiDrawer ui(window.fonts(), &sprites);
    Screenshots screenshots(options, log);
    bool stop = false;
    // The order inside the frame counts: the world, the interface over it, the screenshot, then
    // present, because the back buffer's contents cannot be relied on after a swap.
    const SubscriptionId drawing = runtime.hooks(FramePhase::Render).subscribe([&] {
        const glm::ivec2 size = window.drawableSize();
        renderer->render(runtime, size);
        window.beginUi();
        ui.draw(runtime, glm::vec2(size), window.uiInput());
        window.endUi();
        ++run.frames;
        if (!screenshots.frameDrawn(run.frames, size, run))
            stop = true;
        window.present();
    });

    // A screenshot run draws as fast as it can and steps a fixed 1/60 s clock, so frame N shows
    // the same moment of the game however fast the machine draws.
    const bool fixedClock = !options.screenshot.empty();
    RealClock clock;
    while (!stop && !runtime.quitRequested()) {
        const bool open = window.pollEvents([&](const SDL_Event& event) {
            screenshots.keyPressed(event);
            if (options.onEvent)
                options.onEvent(event);
        });
        if (!open) {
            log.info("[Render] Window closed");
            break;
        }
        runtime.step(fixedClock ? kScreenshotFrame : clock.tick());
        // The count rises in the Render subscriber during step, so the limit is tested after it.
        if (options.maxFrames && run.frames >= options.maxFrames)
            break;
    }
    // The runtime outlives this function, and the subscriber refers to its locals, so it must not
    // stay subscribed.
    runtime.hooks(FramePhase::Render).unsubscribe(drawing);
    g.attach(nullptr);
    return run;
}

} // namespace Zerk
