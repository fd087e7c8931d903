#pragma once

#include "platform/core/Runtime.h"

#include <memory>

namespace Zerk {

// The runtime's record of type T, created with its initial values on first use: how the game
// keeps what would otherwise be process-wide (settings, events, the cursor lock) per client.
template <class T>
T& runtimeRecord(Runtime& runtime) {
    if (T* record = runtime.service<T>())
        return *record;
    return runtime.setService(std::make_unique<T>());
}

} // namespace Zerk
