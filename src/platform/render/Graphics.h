#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace Zerk {

class Camera;
class Runtime;

// Quality options as the options menu stores them. A forward renderer without shadows has no use
// for most of them, but every value is kept as set and read back unchanged.
struct QualitySettings {
    int anisotropicFiltering = 1; // 0 off, 1 on, 2 forced on
    int mipmapLimit = 0;          // 0..3
    int vSyncCount = 1;           // 0 or 1; the window applies it at once
    int shadows = 2;              // 0 none, 1 hard only, 2 hard and soft
    int shadowResolution = 2;     // 0..3
    float shadowDistance = 150;
    int shadowProjection = 1; // 0 close fit, 1 stable fit
    int shadowmaskMode = 1;   // 0 shadow mask, 1 distance shadow mask
    int shadowCascades = 4;   // 0, 2 or 4
    bool softParticles = false;
    bool realtimeReflectionProbes = false;
    float lodBias = 1;
};

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;

    bool operator==(const Resolution&) const = default;
};

// The window side of Graphics; the window implements it. Without one (headless) the screen is a
// fixed 1920 x 1080 that takes whatever is asked of it.
class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    virtual Resolution currentResolution() const = 0;
    virtual std::vector<Resolution> resolutions() const = 0;
    virtual bool fullScreen() const = 0;
    virtual void setResolution(int width, int height, bool fullScreen, int refreshRate) = 0;
    virtual void setVSync(bool on) = 0;
    virtual TextureRef captureScreen() = 0;
};

// What the game reaches of the renderer and the screen, one per runtime (a runtime service; see
// graphics()).
class Graphics {
public:
    // After every camera has drawn, in drawing order.
    Event<Camera&> cameraRendered;

    const QualitySettings& quality() const { return quality_; }
    // Applies what the window can apply (vertical sync) at once.
    void setQuality(const QualitySettings& quality);

    int width() const;
    int height() const;
    bool fullScreen() const;
    void setFullScreen(bool fullScreen);
    // The display's modes in the platform's order ("width x height @ refresh Hz").
    std::vector<Resolution> resolutions() const;
    void setResolution(int width, int height, bool fullScreen, int refreshRate = 0);

    // A copy of what the window shows now (called right after the main camera has drawn, it holds
    // the world without the HUD). Empty without a window.
    TextureRef captureScreen();

    // The window while it is open; null again when it closes.
    void attach(ScreenBackend* backend);

private:
    QualitySettings quality_;
    ScreenBackend* backend_ = nullptr;
    Resolution headless_{1920, 1080, 60};
    bool headlessFullScreen_ = false;
};

// The runtime's Graphics, made on first use.
Graphics& graphics(Runtime& runtime);

} // namespace Zerk
