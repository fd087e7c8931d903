/*
 * Fetches the runtime's single event record, so subscribers and invokers meet.
 */
#include "contracts/Zerk_Events.h"

#include "contracts/RuntimeRecord.h"

namespace Zerk {

Zerk_Events& Zerk_Events::of(Runtime& runtime) {
    return runtimeRecord<Zerk_Events>(runtime);
}

} // namespace Zerk
