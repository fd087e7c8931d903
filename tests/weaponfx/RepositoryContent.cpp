#include "RepositoryContent.h"

#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "shell/ContentTypes.h"
#include "support/TempDir.h"

#include <memory>
#include <stdexcept>

namespace Zerk::Testing {

namespace {

// The registry stays with the content: assets keep their registered types.
struct Loaded {
    TypeRegistry registry;
    std::unique_ptr<Content> content;

    Loaded() {
        registerAllContentTypes(registry);
        Log log;
        log.setConsole(false);
        ContentLoad load = loadContent(sourceDir() / "content", registry, log);
        if (!load)
            throw std::runtime_error(load.errors.empty() ? "content did not load"
                                                         : load.errors[0].text());
        content = std::move(load.content);
    }
};

} // namespace

const Content& repositoryContent() {
    static const Loaded loaded;
    return *loaded.content;
}

} // namespace Zerk::Testing
