/*
 * Hands out the event record that belongs to a runtime.
 */
#include "match/Zerk_Events.h"

#include "match/RuntimeRecord.h"

namespace Zerk {

Zerk_Events& Zerk_Events::of(Runtime& runtime) {
    return runtimeRecord<Zerk_Events>(runtime);
}

} // namespace Zerk
