#pragma once

#include "platform/content/Content.h"
#include "platform/content/TypeRegistry.h"

#include <filesystem>
#include <memory>

namespace Zerk {

// A content folder of the game read with every registered type, for tests and benchmarks that
// run on the game's own content. The registry stays with the content: assets keep their types.
struct GameContent {
    TypeRegistry registry;
    std::unique_ptr<Content> content;

    // Throws std::runtime_error with the first error when the folder does not load whole.
    explicit GameContent(const std::filesystem::path& folder);
};

} // namespace Zerk
