#pragma once

#include "platform/core/Runtime.h"

namespace Zerk {

// What a shared module asset keeps for one client (the limiters' counts and times): assets serve
// every client of a process, so the state lives in the client's runtime, one object of each
// type, made on first use.
template <class T>
T& clientState(Runtime& runtime) {
    if (T* state = runtime.service<T>())
        return *state;
    return runtime.services().emplace<T>();
}

} // namespace Zerk
