#pragma once

#include "platform/render/Graphics.h"
#include "platform/render/UiDrawer.h"

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace Zerk {

class Log;
class SceneRenderer;

struct WindowSettings {
    std::string title = "Zerk";
    glm::ivec2 size{1280, 720};
    bool fullScreen = false;
    bool vsync = true;
    // A TrueType font for the widgets; the built-in bitmap font when it cannot be read.
    std::string fontFile;
};

// `size` made small enough to fit on `screen`, keeping its shape; unchanged when it fits.
glm::ivec2 fitWindowSize(glm::ivec2 size, glm::ivec2 screen);

// An SDL2 window with an OpenGL 3.3 core context and Dear ImGui on it. open() reports why a
// window could not be had ("no display", a driver without OpenGL 3.3); everything else needs an
// open window. It is the screen back end of Graphics while it lives.
class Window : public ScreenBackend {
public:
    explicit Window(Log& log);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Empty on success, else the reason. `noDisplay` tells a missing display from other failures.
    std::string open(const WindowSettings& settings, bool& noDisplay);

    // Hands every pending event to ImGui, to the widgets' input and then to `handler`. Returns
    // false once the window is asked to close.
    bool pollEvents(const std::function<void(const SDL_Event&)>& handler);
    // The pointer and keys of the events of the last pollEvents.
    const UiFrameInput& uiInput() const { return uiInput_; }

    // Pixels of the drawable area.
    glm::ivec2 drawableSize() const;
    UiFonts fonts() const { return fonts_; }

    void beginUi();
    void endUi();
    void present();

    // The renderer whose capture captureScreen() returns.
    void setRenderer(SceneRenderer* renderer) { renderer_ = renderer; }

    // ScreenBackend
    Resolution currentResolution() const override;
    std::vector<Resolution> resolutions() const override;
    bool fullScreen() const override;
    void setResolution(int width, int height, bool fullScreen, int refreshRate) override;
    void setVSync(bool on) override;
    TextureRef captureScreen() override;

private:
    void switchFullScreen(bool on);
    // A window size that fits the screen's usable area (one log line when it had to shrink).
    glm::ivec2 fitToScreen(glm::ivec2 size);

    void close();
    void track(const SDL_Event& event);

    Log& log_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    UiFonts fonts_;
    SceneRenderer* renderer_ = nullptr;
    UiFrameInput uiInput_;
    bool sdlStarted_ = false;
    bool backendsStarted_ = false;
};

} // namespace Zerk
