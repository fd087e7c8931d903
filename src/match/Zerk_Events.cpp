#include "match/Zerk_Events.h"

#include "platform/core/Runtime.h"

namespace Zerk {

Zerk_Events& Zerk_Events::of(Runtime& runtime) {
    if (auto* events = runtime.service<Zerk_Events>())
        return *events;
    return runtime.setService(std::make_unique<Zerk_Events>());
}

} // namespace Zerk
