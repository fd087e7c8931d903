#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>

union SDL_Event;

namespace Zerk {

class Runtime;

struct WindowOptions {
    glm::ivec2 size{1280, 720};
    bool fullScreen = false;
    bool vsync = true;
    // With a file, the frame `screenshotAfter` (counted from 1) is written there and the loop
    // stops. Such a run steps a fixed 1/60 s clock, so frame N is N/60 s into the game.
    std::filesystem::path screenshot;
    uint64_t screenshotAfter = 1;
    // When set, the screenshot is the first frame from `screenshotAfter` on at which this holds;
    // when it has not held `screenshotWait` frames later, the run fails saying it waited for
    // `screenshotAwaits` (e.g. "the local player alive with the HUD up").
    std::function<bool()> screenshotReady;
    std::string screenshotAwaits;
    uint64_t screenshotWait = 1800;
    // Where F12 puts its pictures ("zerk-<frame>.png").
    std::filesystem::path screenshotFolder = ".";
    // Stop after this many frames; 0 runs until the game quits or the window closes.
    uint64_t maxFrames = 0;
    std::string fontFile;
    // Where images find their sprites ("<folder>/<sprite>.png"); content/sprites in the game.
    std::filesystem::path spriteFolder;
    // Every SDL event after the window has seen it: the input back end's feed.
    std::function<void(const SDL_Event&)> onEvent;
};

struct WindowRun {
    enum class Status { Done, NoDisplay, Failed };
    Status status = Status::Done;
    // Why the window could not run, or why the screenshot was not written.
    std::string error;
    uint64_t frames = 0;
};

// "1280x720" as a window size; empty for anything else (sizes from 1 to 16384).
std::optional<glm::ivec2> parseWindowSize(std::string_view text);

// Opens the window and runs the runtime's frame on the real clock until the game quits, the
// window closes or the screenshot is taken. The window draws in the frame's Render phase (after
// everything else of the frame): every camera, then the screen effects and the widget tree.
// NoDisplay means no window could be opened at all (the caller may run headless instead).
WindowRun runWindowed(Runtime& runtime, const WindowOptions& options);

} // namespace Zerk
