/*
 * Hands out the runtime's own record, so writes through the reference persist.
 */
#include "contracts/Zerk_GameSettings.h"

#include "contracts/RuntimeRecord.h"

namespace Zerk {

Zerk_GameSettings& Zerk_GameSettings::of(Runtime& runtime) {
    return runtimeRecord<Zerk_GameSettings>(runtime);
}

} // namespace Zerk
