/*
 * Looks the input service up on every call, caching nothing.
 */
#include "contracts/Zerk_MatchInput.h"

#include "platform/core/Runtime.h"

namespace Zerk {

const Zerk_MatchInput* Zerk_MatchInput::of(Runtime& runtime) {
    return runtime.service<Zerk_MatchInput>();
}

} // namespace Zerk
