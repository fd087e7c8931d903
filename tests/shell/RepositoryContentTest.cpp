#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "shell/ContentTypes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// The game's own content/ folder, read with every type the game registers, must load whole and
// build its first scene: a type added to content without its registration fails here first.
TEST(RepositoryContent, LoadsWholeAndBuildsTheFirstScene) {
    TypeRegistry registry;
    registerAllContentTypes(registry);
    Log log;
    log.setConsole(false);
    ContentLoad load = loadContent(sourceDir() / "content", registry, log);
    ASSERT_TRUE(load) << (load.errors.empty() ? "" : load.errors[0].text());
    ASSERT_FALSE(load.content->buildList().empty());
    EXPECT_EQ(load.content->buildList()[0], "StartScreen");

    Runtime runtime;
    runtime.log().setConsole(false);
    load.content->installInto(runtime);
    Scene& start = runtime.scenes().loadScene(0);
    EXPECT_EQ(start.name(), "StartScreen");
    runtime.step(1.0 / 60.0);
    runtime.scenes().loadScene("MainMenu");
    runtime.step(1.0 / 60.0);
    runtime.shutdown();
}

} // namespace
} // namespace Zerk::Testing
