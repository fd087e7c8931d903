// The game. Loads content/, builds the first scene of the build (the start screen) and runs the
// frame loop; with --create, --join or --quick-play the session presses the menu's buttons to
// enter a room, and with none of them the window leaves the menu to the player while a headless
// run plays offline against bots (or quick play over --server). Headless runs step a fixed clock
// so that a seed and a frame count repeat a run exactly.
#include "CommandLine.h"
#include "FramePacer.h"
#include "FrameStats.h"
#include "LinkCounter.h"
#include "Session.h"
#include "SessionPlan.h"
#include "hud/MatchInputFromDevices.h"
#include "match/NetworkObjects.h"
#include "menu/Zerk_MainMenu.h"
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
#include "platform/net/LocalService.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefsPath.h"
#include "platform/render/RunWindowed.h"
#include "platform/voice/VoiceInput.h"
#include "platform/voice/VoiceService.h"
#include "shell/ContentTypes.h"

// GCC 12 at -O2 sees a null string inside CLI11's split() (CLI/StringTools.hpp, emplace_back of
// an empty string) where there is none: that one diagnostic is off for CLI11's code alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <pthread.h>
#include <signal.h>

namespace {

using namespace Zerk;

constexpr double kHeadlessFrame = 1.0 / 60.0;
// --screenshot-when playing gives up 30 s of game time after --screenshot-after.
constexpr uint64_t kScreenshotWait = 30 * 60;
// Without a session, progress lines are for people watching an idle loop: one every few seconds
// of wall time, however fast the fixed clock runs. A session logs its events instead.
constexpr std::chrono::seconds kProgressEvery{5};

std::filesystem::path defaultContentFolder() {
    if (std::filesystem::is_directory("content"))
        return "content";
    return ZERK_DEFAULT_CONTENT_DIR;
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
int runHeadless(Runtime& runtime, const Options& options, const Session* session,
                bool remoteService) {
    Log& log = runtime.log();
    const StopSignals stop;
    FramePacer pacer;
    FrameStats stats;
    auto nextProgress = std::chrono::steady_clock::now() + kProgressEvery;
    uint64_t frames = 0;
    while (!runtime.quitRequested() && (options.frames == 0 || frames < options.frames)) {
        if (stop.pending()) {
            log.info("[Zerk] Stop requested");
            runtime.quit();
            break;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        runtime.step(kHeadlessFrame);
        stats.add(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
        ++frames;
        // "max" runs ahead only on the room service of this process: a remote one keeps real
        // time (its flood limits and time-outs count real seconds).
        pacer.frameDone(kHeadlessFrame, options.timeScale > 0 ? options.timeScale
                                        : remoteService       ? 1.0
                                                              : 0.0);
        if (!session && frames % 64 == 0 && std::chrono::steady_clock::now() >= nextProgress) {
            nextProgress += kProgressEvery;
            log.info("[Zerk] Frame {} (game time {:.1f} s)", frames, runtime.time().now());
        }
    }
    log.info("[Zerk] Stopped after {} frames ({:.1f} s of game time)", frames,
             runtime.time().now());
    log.info("[Zerk] Run cost: {}", stats.summary(runtime.time().now()));
    return 0;
}

// The window on the real clock; without a display the game runs headless instead.
int runInWindow(Runtime& runtime, const Options& options, const std::filesystem::path& content,
                SdlInput& input, Session* session, bool remoteService) {
    WindowOptions window;
    window.onEvent = [&input](const SDL_Event& event) {
        input.handleEvent(event);
    };
    if (!options.window.empty())
        window.size = *parseWindowSize(options.window);
    window.fullScreen = options.fullScreen;
    window.screenshot = options.screenshot;
    window.screenshotAfter = options.screenshotAfter;
    if (options.screenshotWhen == "playing") {
        window.screenshotReady = [session] {
            return session && session->localPlayerInPlay();
        };
        window.screenshotAwaits = "the local player alive with the HUD up";
        window.screenshotWait = kScreenshotWait;
    }
    window.maxFrames = options.frames;
    window.spriteFolder = content / "sprites";
    const WindowRun run = runWindowed(runtime, window);
    switch (run.status) {
    case WindowRun::Status::Done:
        runtime.log().info("[Zerk] Window closed after {} frames", run.frames);
        return 0;
    case WindowRun::Status::NoDisplay:
        if (!options.screenshot.empty()) {
            runtime.log().error("[Zerk] --screenshot: no window could be opened ({})", run.error);
            return 2;
        }
        runtime.log().info("[Zerk] No display ({}); running headless", run.error);
        return runHeadless(runtime, options, session, remoteService);
    case WindowRun::Status::Failed:
        runtime.log().error("[Zerk] {}", run.error);
        return 1;
    }
    return 1;
}

int play(const Options& options) {
    const uint64_t seed = options.seed ? *options.seed : freshSeed();
    // The registry and the content outlive the runtime: components read assets (and assets their
    // type records) until their teardown. The embedded room service outlives its client.
    TypeRegistry registry;
    ContentLoad loaded;
    ClipLibrary clips;
    std::unique_ptr<Net::LocalService> localService;
    Runtime runtime(RuntimeOptions{"", seed, 1.0 / 50.0, 8});
    Log& log = runtime.log();
    LogLevel level = LogLevel::Info;
    parseLogLevel(options.logLevel, level);
    log.setLevel(level);

    const PrefsPath prefsPath =
        resolvePrefsPath(options.profile, options.dataDir, DataFolderEnvironment::fromProcess());
    if (!prefsPath.ok()) {
        log.error("[Zerk] {}", prefsPath.error);
        return 2;
    }
    PrefStore& prefs = runtime.setService(std::make_unique<PrefStore>(prefsPath.file, log));

    const std::filesystem::path folder =
        options.content.empty() ? defaultContentFolder() : std::filesystem::path(options.content);
    registerAllContentTypes(registry);
    loaded = loadContent(folder, registry, log);
    if (!loaded) {
        log.error("[Zerk] The content in {} has errors; not starting", folder.string());
        return 2;
    }
    loaded.content->installInto(runtime);
    if (runtime.scenes().sceneCountInBuild() == 0) {
        log.error("[Zerk] {}: the build list has no scenes", folder.string());
        return 2;
    }

    std::string error;
    const std::optional<SessionPlan> plan = makeSessionPlan(options, *loaded.content, prefs, error);
    if (!plan) {
        log.error("{}", error);
        return 2;
    }
    if (!plan->defaultNote.empty())
        log.info("{}", plan->defaultNote);
    // The room service in this process serves offline play; --server adds the remote one, and
    // the menu's online option plays there.
    localService = std::make_unique<Net::LocalService>(log);
    runtime.hooks(FramePhase::Input).subscribe([&runtime, &localService] {
        localService->update(static_cast<uint64_t>(runtime.time().realTime() * 1000.0));
    });
    LinkTotals traffic;
    auto counted = [&traffic](Net::Connector connector) -> Net::Connector {
        return
            [&traffic, connector](const std::string& region) -> std::unique_ptr<Net::ClientLink> {
                auto link = connector(region);
                return link ? std::make_unique<CountingLink>(std::move(link), traffic) : nullptr;
            };
    };
    MenuServices services;
    services.offline = counted(localService->connector());
    if (!options.server.empty()) {
        services.online = counted(remoteConnector(options.server, log));
        services.onlineName = options.server;
        services.probe = openProbe;
    }
    auto client =
        std::make_unique<Net::Client>(log, services.online ? services.online : services.offline);
    // Servers that share a directory send the client on to the one holding its room.
    client->setRedirector(
        [&traffic, &log](const std::string& address) -> std::unique_ptr<Net::ClientLink> {
            auto link = openRemoteLink(address, log);
            return link ? std::make_unique<CountingLink>(std::move(link), traffic) : nullptr;
        });
    Net::Client& net = *client;
    NetworkObjects::install(runtime, std::move(client), *loaded.content);
    setMenuServices(runtime, std::move(services));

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

    // Voice chat: the microphone in the window, a WAV file when one is named (headless runs
    // record nothing otherwise).
    std::filesystem::path voiceInput = options.voiceInput;
    if (const char* fromEnvironment = std::getenv(kVoiceInputEnvironment);
        voiceInput.empty() && fromEnvironment)
        voiceInput = fromEnvironment;
    runtime.setService(std::make_unique<VoiceService>(runtime, net, voiceInput,
                                                      !options.headless || !voiceInput.empty()));

    log.info("[Zerk] Seed {}; {}", seed,
             options.frames ? fmt::format("running {} frames", options.frames)
                            : std::string("running until the game quits"));
    try {
        runtime.scenes().loadScene(0);
    } catch (const Error& e) {
        log.error("{}", e.what());
        return 2;
    }

    if (options.quitAfter > 0)
        runtime.hooks(FramePhase::Input).subscribe([&runtime, &options] {
            if (runtime.time().now() < options.quitAfter || runtime.quitRequested())
                return;
            runtime.log().info("[Zerk] Quitting after {:.0f} s of game time", options.quitAfter);
            runtime.quit();
        });
    std::optional<Session> session;
    if (plan->game) {
        session.emplace(runtime, net, *plan);
        session->begin();
    }
    Session* watched = session ? &*session : nullptr;
    const bool remote = !options.server.empty();
    int code = options.headless ? runHeadless(runtime, options, watched, remote)
                                : runInWindow(runtime, options, folder, *sdlInput, watched, remote);
    if (session) {
        session->end();
        const double seconds = runtime.time().realTime();
        if (seconds > 0)
            log.info("[Zerk] Network: {:.0f} bytes/s sent, {:.0f} bytes/s received over {:.1f} s "
                     "of game time{}",
                     static_cast<double>(traffic.up) / seconds,
                     static_cast<double>(traffic.down) / seconds, seconds,
                     traffic.wireUp + traffic.wireDown == 0
                         ? std::string()
                         : fmt::format("; with ENet, UDP and IP headers {:.0f} sent, {:.0f} "
                                       "received",
                                       static_cast<double>(traffic.wireUp) / seconds,
                                       static_cast<double>(traffic.wireDown) / seconds));
        if (!session->failure().empty())
            code = 1;
        if (!options.summary.empty() && !writeSummary(options.summary, session->matches(), error)) {
            log.error("[Zerk] --summary: {}", error);
            code = code == 0 ? 1 : code;
        }
    }
    session.reset();
    runtime.shutdown();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Zerk: an online multiplayer first-person shooter"};
    app.set_version_flag("--version", "zerk 0.1.0");
    Options options;
    addOptions(app, options);
    CLI11_PARSE(app, argc, argv);
    const bool display =
        std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!options.screenshot.empty() && (options.headless || !display)) {
        std::fprintf(stderr, "--screenshot: needs a window, and %s\n",
                     options.headless ? "--headless runs without one" : "there is no display");
        return 2;
    }
    if (!display)
        options.headless = true;
    return play(options);
}
