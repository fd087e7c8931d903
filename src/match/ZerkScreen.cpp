#include "match/ZerkScreen.h"

#include "platform/core/Runtime.h"

namespace Zerk {

ZerkScreen& ZerkScreen::of(Runtime& runtime) {
    if (auto* screen = runtime.service<ZerkScreen>())
        return *screen;
    return runtime.setService(std::make_unique<ZerkScreen>());
}

} // namespace Zerk
