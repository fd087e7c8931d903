#include "match/Zerk_GameSettings.h"

#include "platform/core/Runtime.h"

namespace Zerk {

Zerk_GameSettings& Zerk_GameSettings::of(Runtime& runtime) {
    if (auto* settings = runtime.service<Zerk_GameSettings>())
        return *settings;
    return runtime.setService(std::make_unique<Zerk_GameSettings>());
}

} // namespace Zerk
