/*
 * Owns the SDL window, its OpenGL 3.3 core context and the Dear ImGui context the widgets are
 * drawn with. open() builds these in order and close() takes them down in reverse. In each frame
 * pollEvents() comes first and folds the SDL events into uiInput_, the widgets' view of pointer
 * and keys; drawing then goes between beginUi() and endUi(), and present() shows the result.
 * Pointer positions are kept in drawable pixels, which can outnumber window points on a dense
 * display.
 */
#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/InputField.h"

#include <algorithm>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace Zerk {

namespace {

// The size the built-in font is baked at, where the font file cannot be read.
constexpr float kFontPixels = 32;

// Desktop full screen keeps the display's current mode; 0 asks SDL for a plain window.
Uint32 fullScreenFlag(bool on) {
    return on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
}

} // namespace

// Shrinks a size to fit the screen in its own proportions and never enlarges it. A 1920x1200
// window on a 1600x900 screen gets the smaller of 0.83 and 0.75, so it becomes 1440x900.
glm::ivec2 fitWindowSize(glm::ivec2 size, glm::ivec2 screen) {
    if (size.x <= screen.x && size.y <= screen.y)
        return size;
    const double scale =
        std::min(static_cast<double>(screen.x) / size.x, static_cast<double>(screen.y) / size.y);
    // The casts round down, so a very thin window could reach 0 on one side; 1 is the least.
    return glm::max(glm::ivec2(static_cast<int>(size.x * scale), static_cast<int>(size.y * scale)),
                    glm::ivec2(1));
}

Window::Window(Log& log) : log_(log) {}

// Measures against the first display's usable area, which leaves out task bars and docks. When SDL
// cannot tell it, the size passes through unchanged.
glm::ivec2 Window::fitToScreen(glm::ivec2 size) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return size;
    const glm::ivec2 fitted = fitWindowSize(size, {usable.w, usable.h});
    if (fitted != size)
        log_.info("[Render] A window of {}x{} does not fit the screen's {}x{}: it opens at {}x{}",
                  size.x, size.y, usable.w, usable.h, fitted.x, fitted.y);
    return fitted;
}

Window::~Window() {
    close();
}

// Returns an empty string on success, otherwise the reason. noDisplay is set only when no screen
// could be reached, so a caller can tell that from a window or context failure. An early return
// leaves what was already made in the members, for close() to release.
std::string Window::open(const WindowSettings& settings, bool& noDisplay) {
    noDisplay = false;
    // Touches stay touches: the input layer reads them as such.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        noDisplay = true;
        return std::string("no display: ") + SDL_GetError();
    }
    // Set before any later return, so that close() shuts the video subsystem down even when the
    // rest fails.
    sdlStarted_ = true;
    // SDL falls back to drivers that show nothing (offscreen, dummy) when it cannot reach the
    // display, say an X server that is resetting after its last client left: a game there would
    // run unseen. Such a driver is taken only when asked for by name (SDL_VIDEODRIVER).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        noDisplay = true;
        return "no display: SDL could reach none and fell back to its " + driver + " driver";
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // At least one pixel a side, which also keeps fitWindowSize() from dividing by zero.
    const glm::ivec2 size = fitToScreen(glm::max(settings.size, glm::ivec2(1)));
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, size.x, size.y,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_)
        return std::string("cannot create the window: ") + SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        return std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    setVSync(settings.vsync);
    if (settings.fullScreen)
        switchFullScreen(true);

    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the widgets' layout is the scene's, nothing to remember
    fonts_ = addUiFonts(*io.Fonts, settings.fontFile);
    if (!fonts_.small) {
        log_.warning("[Render] Cannot read the font {}; using the built-in one", settings.fontFile);
        ImFontConfig config;
        config.SizePixels = kFontPixels;
        // No large font: the small one then serves every text size.
        fonts_ = {io.Fonts->AddFontDefault(&config), nullptr, 0};
    }
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    backendsStarted_ = true;

    const glm::ivec2 drawable = drawableSize();
    log_.info("[Render] Window {}x{}{} on {} ({})", drawable.x, drawable.y,
              settings.fullScreen ? ", full screen" : "",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return {};
}

// Each step checks and resets its own member, so this works after a partly failed open() and does
// nothing when called twice. The ImGui backends go first because they release OpenGL objects,
// which needs the context still alive.
void Window::close() {
    if (backendsStarted_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        backendsStarted_ = false;
    }
    if (imgui_) {
        ImGui::DestroyContext(imgui_);
        imgui_ = nullptr;
    }
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlStarted_ = false;
    }
}

// Returns false once the window is asked to close, but still drains the queue. Presses, wheel and
// typed text start afresh on each call, while the pointer and the held button carry over, since
// SDL reports only their changes.
bool Window::pollEvents(const std::function<void(const SDL_Event&)>& handler) {
    bool open = true;
    uiInput_.pressed = false;
    uiInput_.wheel = 0;
    uiInput_.typed.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        track(event);
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
             event.window.windowID == SDL_GetWindowID(window_)))
            open = false;
        if (handler)
            handler(event);
    }
    return open;
}

void Window::track(const SDL_Event& event) {
    // Events count in window points; the widgets are drawn in drawable pixels.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Pixels per point: an 800x600 window with a 1600x1200 drawable gives 2, so a motion to (100,
    // 50) lands at (200, 100). The lower bound of 1 avoids dividing by zero.
    const glm::vec2 pixels = glm::vec2(drawableSize()) / glm::max(glm::vec2(w, h), glm::vec2(1));
    UiFrameInput& in = uiInput_;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        in.pointer = glm::vec2(event.motion.x, event.motion.y) * pixels;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT)
            break;
        in.pointer = glm::vec2(event.button.x, event.button.y) * pixels;
        in.down = event.type == SDL_MOUSEBUTTONDOWN;
        if (in.down && !in.pressed)
            in.pressAt = in.pointer;
        // Stays true after a release, so a click that begins and ends within one frame still
        // counts: pressed is true and down is false.
        in.pressed = in.pressed || in.down;
        break;
    // SDL gives finger positions as fractions of the window, so they are scaled by the drawable
    // size itself: (0.5, 0.25) of 1600x1200 is (800, 300).
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
        // A touch operates the widgets as the pointer does.
        in.pointer = glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(drawableSize());
        in.down = event.type == SDL_FINGERDOWN;
        if (in.down && !in.pressed)
            in.pressAt = in.pointer;
        in.pressed = in.pressed || in.down;
        break;
    case SDL_MOUSEWHEEL:
        // Flipped ("natural") scrolling reports the opposite sign; negating it keeps positive
        // meaning away from the player. Several events in a frame add up.
        in.wheel += static_cast<float>(
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
    case SDL_TEXTINPUT:
        in.typed += event.text.text;
        break;
    // Key codes join the same string as the text, so the order of typing and erasing within a
    // frame is kept.
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE)
            in.typed += InputField::kBackspace;
        else if (event.key.keysym.sym == SDLK_a && (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)))
            in.typed += InputField::kSelectAll;
        break;
    case SDL_WINDOWEVENT:
        // Moves the pointer off the picture, so that no widget stays hovered at its last position.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            in.pointer = {-1, -1};
        break;
    default:
        break;
    }
}

// Never below 1 a side, so callers can divide by it.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

// The backends' new-frame calls supply the display size and input that ImGui::NewFrame works from,
// so they run before it.
void Window::beginUi() {
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Window::endUi() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

// Reports the drawable in pixels; the refresh rate is 0 when the display's mode cannot be read.
Resolution Window::currentResolution() const {
    const glm::ivec2 size = drawableSize();
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int refresh = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    return {size.x, size.y, refresh};
}

// SDL lists a mode once per pixel format, so the same size and rate can come up repeatedly; only
// the first is kept. A failed count is negative, which skips the loop and gives an empty list.
std::vector<Resolution> Window::resolutions() const {
    std::vector<Resolution> out;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0) {
            const Resolution r{mode.w, mode.h, mode.refresh_rate};
            if (std::find(out.begin(), out.end(), r) == out.end())
                out.push_back(r);
        }
    }
    return out;
}

bool Window::fullScreen() const {
    // The desktop full screen flag contains this bit, so the test covers both kinds.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::switchFullScreen(bool on) {
    // Desktop full screen is the window manager's to grant. Where there is none (a bare X
    // server), the window keeps its size while SDL reports the screen's, and only a corner of
    // the picture shows: the window is sized to the screen first.
    SDL_DisplayMode desktop;
    if (on &&
        SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(window_), 0), &desktop) == 0) {
        // The size and position below are meant for the windowed state, so full screen is left
        // first.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, desktop.w, desktop.h);
        SDL_SetWindowPosition(window_, 0, 0);
    }
    if (SDL_SetWindowFullscreen(window_, fullScreenFlag(on)) != 0)
        log_.warning("[Render] Cannot switch full screen {}: {}", on ? "on" : "off",
                     SDL_GetError());
}

void Window::setResolution(int width, int height, bool fullScreen, int refreshRate) {
    (void)refreshRate; // desktop full screen keeps the display's own mode
    switchFullScreen(fullScreen);
    // Comes after the switch, so the size goes to a window that is no longer full screen. In full
    // screen, width and height are only logged.
    if (!fullScreen)
        SDL_SetWindowSize(window_, width, height);
    log_.info("[Render] Screen {}x{}{}", width, height, fullScreen ? ", full screen" : "");
}

// Acts on the current OpenGL context. When turned on it tries -1 (adaptive), then 1; only a
// failure of both is logged.
void Window::setVSync(bool on) {
    // Adaptive sync first where the driver has it; some drivers have neither.
    if (on && SDL_GL_SetSwapInterval(-1) == 0)
        return;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        log_.info("[Render] Vertical sync is not available here: {}", SDL_GetError());
}

// Gives an empty reference while no renderer is set.
TextureRef Window::captureScreen() {
    return renderer_ ? renderer_->captureScreen(drawableSize()) : TextureRef{};
}

} // namespace Zerk
