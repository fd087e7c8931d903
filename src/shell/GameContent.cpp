/*
 * Registers the types, loads the folder with them and keeps the result, or throws.
 */
#include "shell/GameContent.h"

#include "platform/content/LoadContent.h"
#include "platform/core/Log.h"
#include "shell/ContentTypes.h"

#include <stdexcept>

namespace Zerk {

GameContent::GameContent(const std::filesystem::path& folder) {
    // Must come first: loadContent reads the folder through this registry.
    registerAllContentTypes(registry);
    Log log;
    log.setConsole(false);
    ContentLoad load = loadContent(folder, registry, log);
    // A failure without a recorded error still gets a message, made from the folder's path.
    if (!load)
        throw std::runtime_error(load.errors.empty() ? folder.string() + " did not load"
                                                     : load.errors[0].text());
    content = std::move(load.content);
}

} // namespace Zerk
