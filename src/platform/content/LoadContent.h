#pragma once

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"

#include <filesystem>
#include <memory>

namespace Zerk {

class Log;
class TypeRegistry;

struct ContentLoad {
    // Null when anything was wrong: content is used whole or not at all.
    std::unique_ptr<Content> content;
    ContentErrors errors;

    explicit operator bool() const { return content != nullptr; }
};

// Reads every .json file below `folder` (the layout is in content/README.md) in path order, checks
// it all against `registry` and logs the outcome: "[Content] Loaded 42 assets, 7 templates,
// 2 scenes", or every error with its file, JSON pointer and what was wrong.
ContentLoad loadContent(const std::filesystem::path& folder, const TypeRegistry& registry,
                        Log& log);

} // namespace Zerk
