/*
 * Writes real content folders into a temporary directory, runs loadContent on them and checks the
 * returned errors, in two tests together with the log. A load gives either the whole content or
 * none of it. The LogCapture has to exist before the load whose messages it is asked about.
 */
#include "platform/content/LoadContent.h"

#include "TestTypes.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of the statement, so the text is in the file before
    // loadContent reads it.
    std::ofstream(path) << text;
}

TEST(LoadContent, OneBadFileRefusesAllOfIt) {
    TypeRegistry registry;
    registerTestTypes(registry);
    TempDir dir;
    std::filesystem::path content = dir / "content";
    write(content / "project.json", R"({"scenes": ["Arena"]})");
    write(content / "scenes/arena.json", R"({"name": "Arena"})");
    write(content / "weapons/ak.json", R"({"type": "TestWeapon", "id": "ak", "weaponName": "AK"})");
    write(content / "weapons/bad.json",
          R"({"type": "TestWeapon", "id": "bad", "weaponName": "B", "fireRate": "fast"})");
    write(content / "weapons/notes.txt", "not content");
    // Half-written JSON would be an error of its own, so the single error expected below shows
    // that the dot file was skipped.
    write(content / "weapons/.draft.json", "{ half written");

    Log log;
    log.setConsole(false);
    LogCapture capture(log);
    ContentLoad load = loadContent(content, registry, log);
    EXPECT_FALSE(load);
    ASSERT_EQ(load.errors.size(), 1u);
    const char* expected = "content/weapons/bad.json: /fireRate: expected a number, found a string";
    EXPECT_EQ(load.errors[0].text(), expected);
    EXPECT_TRUE(capture.contains(std::string("[Content] ") + expected));
    EXPECT_TRUE(capture.contains("[Content] Refused the content of"));
    // This has to be checked before the second load, because the same capture goes on collecting
    // and the later success message would match.
    EXPECT_FALSE(capture.contains("[Content] Loaded"));

    // Mended, the same folder loads whole.
    write(content / "weapons/bad.json",
          R"({"type": "TestWeapon", "id": "bad", "weaponName": "B", "fireRate": 4})");
    load = loadContent(content, registry, log);
    ASSERT_TRUE(load);
    // The two assets are ak and bad; project.json and the scene do not count among them.
    EXPECT_TRUE(capture.contains("[Content] Loaded 2 assets, 0 templates, 1 scenes"));
}

TEST(LoadContent, AMissingFolderIsAnError) {
    TypeRegistry registry;
    Log log;
    log.setConsole(false);
    TempDir dir;
    ContentLoad load = loadContent(dir / "nothing", registry, log);
    EXPECT_FALSE(load);
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_EQ(load.errors[0].message, "no such content folder");
}

TEST(LoadContent, ASceneOutsideTheBuildListIsWarnedAbout) {
    TypeRegistry registry;
    TempDir dir;
    write(dir / "content/scenes/test.json", R"({"name": "Test"})");
    Log log;
    log.setConsole(false);
    LogCapture capture(log);
    ContentLoad load = loadContent(dir / "content", registry, log);
    ASSERT_TRUE(load);
    EXPECT_TRUE(capture.contains("[Content] scene \"Test\" is not in the build list"));
}

} // namespace
} // namespace Zerk::Testing
