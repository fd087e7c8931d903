#pragma once

#include "player/Zerk_PlayerModules.h"

#include <memory>

namespace Zerk {

// A runtime service that stands in for the template's input module of every local player this
// runtime takes control of from then on (the autopilot drives the player through it). The
// module lives as long as the service.
struct LocalInputOverride {
    std::unique_ptr<Zerk_InputManagerBase> inputManager;
};

} // namespace Zerk
