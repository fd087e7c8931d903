/*
 * Hands out the settings record that belongs to a runtime.
 */
#include "match/Zerk_GameSettings.h"

#include "match/RuntimeRecord.h"

namespace Zerk {

Zerk_GameSettings& Zerk_GameSettings::of(Runtime& runtime) {
    return runtimeRecord<Zerk_GameSettings>(runtime);
}

} // namespace Zerk
