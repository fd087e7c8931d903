#pragma once

namespace Zerk {

class TypeRegistry;

// The voice chat's components and the voice-line manager, as content names them.
void registerVoiceGameTypes(TypeRegistry& registry);

} // namespace Zerk
