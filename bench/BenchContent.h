#pragma once

#include "shell/GameContent.h"

#include <cstdlib>
#include <filesystem>

// What the benchmarks on the game's own content share. Each benchmark target defines
// ZERK_SOURCE_DIR_FALLBACK, the repository it was built from.
namespace Zerk::Bench {

// The repository: ZERK_SOURCE_DIR when set, else the one the benchmark was built from.
inline std::filesystem::path sourceDir() {
    const char* dir = std::getenv("ZERK_SOURCE_DIR");
    return dir ? dir : ZERK_SOURCE_DIR_FALLBACK;
}

// The game's content with every type registered, loaded once for the whole run.
inline const GameContent& gameContent() {
    static const GameContent content{sourceDir() / "content"};
    return content;
}

} // namespace Zerk::Bench
