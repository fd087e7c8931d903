/*
 * Answers for the screen from the attached window, or from stored headless values when there is
 * none. Quality settings are held here either way, so attach() can hand vertical sync to a window
 * that arrives after they were set.
 */
#include "platform/render/Graphics.h"

#include "platform/core/Runtime.h"

namespace Zerk {

void Graphics::setQuality(const QualitySettings& quality) {
    quality_ = quality;
    if (backend_)
        backend_->setVSync(quality.vSyncCount > 0);
}

int Graphics::width() const {
    return backend_ ? backend_->currentResolution().width : headless_.width;
}

int Graphics::height() const {
    return backend_ ? backend_->currentResolution().height : headless_.height;
}

bool Graphics::fullScreen() const {
    return backend_ ? backend_->fullScreen() : headlessFullScreen_;
}

void Graphics::setFullScreen(bool fullScreen) {
    setResolution(width(), height(), fullScreen);
}

std::vector<Resolution> Graphics::resolutions() const {
    return backend_ ? backend_->resolutions() : std::vector<Resolution>{headless_};
}

void Graphics::setResolution(int width, int height, bool fullScreen, int refreshRate) {
    if (width <= 0 || height <= 0)
        return;
    if (backend_) {
        backend_->setResolution(width, height, fullScreen, refreshRate);
        return;
    }
    // A rate of 0, which setFullScreen() passes, keeps the old one: from 1920 x 1080 at 60, asking
    // for 1280 x 720 gives 1280 x 720 at 60.
    headless_ = {width, height, refreshRate > 0 ? refreshRate : headless_.refreshRate};
    headlessFullScreen_ = fullScreen;
}

TextureRef Graphics::captureScreen() {
    return backend_ ? backend_->captureScreen() : TextureRef{};
}

// The window is not owned; null has to be attached before it is destroyed, since later calls go
// through this pointer.
void Graphics::attach(ScreenBackend* backend) {
    backend_ = backend;
    if (backend_)
        backend_->setVSync(quality_.vSyncCount > 0);
}

Graphics& graphics(Runtime& runtime) {
    if (Graphics* g = runtime.service<Graphics>())
        return *g;
    return runtime.setService(std::make_unique<Graphics>());
}

} // namespace Zerk
