// The game. Loads content/, builds the first scene of the build and runs the frame loop. Headless
// runs step a fixed clock so that a seed and a frame count repeat a run exactly.
#include "platform/audio/Audio.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefsPath.h"
#include "platform/render/RunWindowed.h"
#include "shell/ContentTypes.h"
#include "ui/MatchInputFromDevices.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include <pthread.h>
#include <signal.h>

namespace {

using namespace Zerk;

constexpr double kHeadlessFrame = 1.0 / 60.0;
// Progress lines are for people watching: one every few seconds of wall time, however fast the
// fixed clock runs.
constexpr std::chrono::seconds kProgressEvery{5};

struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    uint64_t frames = 0;
    std::string content;
    std::string logLevel = "info";
    std::string profile{defaultProfile};
    std::string dataDir;
    std::string window;
    bool fullScreen = false;
    std::string screenshot;
    uint64_t screenshotAfter = 1;
};

std::filesystem::path defaultContentFolder() {
    if (std::filesystem::is_directory("content"))
        return "content";
    return ZERK_DEFAULT_CONTENT_DIR;
}

// CLI11's number checks print their whole double range; say plainly what is wanted instead.
std::string wholeFrameCount(std::string& text) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits && text.find_first_not_of('0') != std::string::npos && text.size() < 19)
        return {};
    return "expected a whole number of frames from 1 up, found '" + text + "'";
}

// Ctrl-C and SIGTERM are held and polled between frames, so a stopped run still sends the quit
// notice and tears its objects down; no handler, no global flag.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    bool pending() const {
        sigset_t now;
        sigpending(&now);
        return sigismember(&now, SIGINT) == 1 || sigismember(&now, SIGTERM) == 1;
    }

private:
    sigset_t set_;
};

uint64_t freshSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) | device();
}

// The fixed-clock loop: a seed and a frame count repeat a run exactly.
int runHeadless(Runtime& runtime, const Options& options) {
    Log& log = runtime.log();
    const StopSignals stop;
    auto nextProgress = std::chrono::steady_clock::now() + kProgressEvery;
    uint64_t frames = 0;
    while (!runtime.quitRequested() && (options.frames == 0 || frames < options.frames)) {
        if (stop.pending()) {
            log.info("[Zerk] Stop requested");
            runtime.quit();
            break;
        }
        runtime.step(kHeadlessFrame);
        ++frames;
        if (frames % 64 == 0 && std::chrono::steady_clock::now() >= nextProgress) {
            nextProgress += kProgressEvery;
            log.info("[Zerk] Frame {} (game time {:.1f} s)", frames, runtime.time().now());
        }
    }
    log.info("[Zerk] Stopped after {} frames ({:.1f} s of game time)", frames,
             runtime.time().now());
    return 0;
}

// The window on the real clock; without a display the game runs headless instead.
int runInWindow(Runtime& runtime, const Options& options, const std::filesystem::path& content,
                SdlInput& input) {
    WindowOptions window;
    window.onEvent = [&input](const SDL_Event& event) {
        input.handleEvent(event);
    };
    if (!options.window.empty())
        window.size = *parseWindowSize(options.window);
    window.fullScreen = options.fullScreen;
    window.screenshot = options.screenshot;
    window.screenshotAfter = options.screenshotAfter;
    window.maxFrames = options.frames;
    window.spriteFolder = content / "sprites";
    const WindowRun run = runWindowed(runtime, window);
    switch (run.status) {
    case WindowRun::Status::Done:
        runtime.log().info("[Zerk] Window closed after {} frames", run.frames);
        return 0;
    case WindowRun::Status::NoDisplay:
        runtime.log().info("[Zerk] No display ({}); running headless", run.error);
        return runHeadless(runtime, options);
    case WindowRun::Status::Failed:
        runtime.log().error("[Zerk] {}", run.error);
        return 1;
    }
    return 1;
}

int play(const Options& options) {
    const uint64_t seed = options.seed ? *options.seed : freshSeed();
    // The registry and the content outlive the runtime: components read assets (and assets their
    // type records) until their teardown.
    TypeRegistry registry;
    ContentLoad loaded;
    ClipLibrary clips;
    Runtime runtime(RuntimeOptions{"", seed, 1.0 / 50.0, 8});
    Log& log = runtime.log();
    LogLevel level = LogLevel::Info;
    parseLogLevel(options.logLevel, level);
    log.setLevel(level);

    const PrefsPath prefs =
        resolvePrefsPath(options.profile, options.dataDir, DataFolderEnvironment::fromProcess());
    if (!prefs.ok()) {
        log.error("[Zerk] {}", prefs.error);
        return 2;
    }
    runtime.setService(std::make_unique<PrefStore>(prefs.file, log));

    const std::filesystem::path folder =
        options.content.empty() ? defaultContentFolder() : std::filesystem::path(options.content);
    registerAllContentTypes(registry);
    loaded = loadContent(folder, registry, log);
    if (!loaded) {
        log.error("[Zerk] The content in {} has errors; not starting", folder.string());
        return 2;
    }
    loaded.content->installInto(runtime);
    Input& input = installInput(runtime, *loaded.content);
    installMatchInput(runtime);
    clips = ClipLibrary::load(folder / "sounds", log);
    // Headless runs take scripted input and record their sounds; the window reads SDL's events
    // and plays through the speakers (or records, when there are none).
    SdlInput* sdlInput = nullptr;
    if (options.headless) {
        input.setBackend(std::make_unique<ScriptedInput>());
        runtime.setService(
            std::make_unique<Audio>(runtime, &clips, std::make_unique<NullAudioDevice>()));
    } else {
        sdlInput = &useSdlInput(input, log);
        runtime.setService(std::make_unique<Audio>(runtime, &clips, openSpeakers(log)));
    }
    if (runtime.scenes().sceneCountInBuild() == 0) {
        log.error("[Zerk] {}: the build list has no scenes", folder.string());
        return 2;
    }

    log.info("[Zerk] Seed {}; {}", seed,
             options.frames ? fmt::format("running {} frames", options.frames)
                            : std::string("running until the game quits"));
    try {
        runtime.scenes().loadScene(0);
    } catch (const Error& e) {
        log.error("{}", e.what());
        return 2;
    }

    const int code = options.headless ? runHeadless(runtime, options)
                                      : runInWindow(runtime, options, folder, *sdlInput);
    runtime.shutdown();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Zerk: an online multiplayer first-person shooter"};
    app.set_version_flag("--version", "zerk 0.1.0");
    Options options;
    app.add_flag("--headless", options.headless, "Run without a window, on a fixed 1/60 s clock");
    app.add_option("--seed", options.seed, "Seed of the random generator (repeats a run)");
    app.add_option("--frames", options.frames,
                   "Stop after this many frames (default: run until quit)")
        ->check(CLI::Validator(wholeFrameCount, "N"));
    app.add_option("--content", options.content, "Folder of the game's content (default: content/)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--log-level", options.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
    app.add_option("--profile", options.profile,
                   "Profile whose preferences this client uses (default: default)")
        ->check(CLI::Validator([](std::string& name) { return checkProfileName(name); }, "NAME"));
    app.add_option("--data-dir", options.dataDir,
                   "Folder of the profiles (default: $XDG_DATA_HOME/zerk)");
    app.add_option("--window", options.window, "Window size, e.g. 1280x720")
        ->check(CLI::Validator(
            [](std::string& text) {
                return parseWindowSize(text)
                           ? std::string()
                           : "expected a size like 1280x720, found '" + text + "'";
            },
            "WxH"));
    app.add_flag("--fullscreen", options.fullScreen, "Start in full screen");
    app.add_option("--screenshot", options.screenshot,
                   "Write frame --screenshot-after to this PNG file and stop");
    app.add_option("--screenshot-after", options.screenshotAfter,
                   "Frame (from 1) that --screenshot writes")
        ->check(CLI::Validator(wholeFrameCount, "N"));
    CLI11_PARSE(app, argc, argv);
    if (!options.headless && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
        options.headless = true;
    return play(options);
}
