/*
 * Checks resolvePrefsPath with environment values passed in as arguments, so the results do not
 * depend on the machine running the tests. A result holds either a path ending in the profile's
 * folder and prefs.db, or an empty path and an error text.
 */
#include "platform/prefs/PrefsPath.h"

#include <gtest/gtest.h>

using namespace Zerk;

TEST(PrefsPath, PicksTheDataFolderInOrderOfPrecedence) {
    const DataFolderEnvironment env{"/xdg", "/home/ann"};
    // An explicit data folder is used as given; the zerk subfolder is added only under the
    // fallback folders.
    EXPECT_EQ(resolvePrefsPath("default", "/data", env).file, "/data/default/prefs.db");
    EXPECT_EQ(resolvePrefsPath("p2", "", env).file, "/xdg/zerk/p2/prefs.db");
    EXPECT_EQ(resolvePrefsPath("p2", "", {"", "/home/ann"}).file,
              "/home/ann/.local/share/zerk/p2/prefs.db");
    // A relative XDG_DATA_HOME is not valid and is passed over.
    EXPECT_EQ(resolvePrefsPath("p2", "", {"rel/xdg", "/home/ann"}).file,
              "/home/ann/.local/share/zerk/p2/prefs.db");

    const PrefsPath none = resolvePrefsPath("p2", "", {"", ""});
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.file.empty());
    EXPECT_NE(none.error.find("--data-dir"), std::string::npos) << none.error;
}

TEST(PrefsPath, RefusesProfileNamesThatCouldLeaveTheDataFolder) {
    const DataFolderEnvironment env{"/xdg", "/home/ann"};
    // The NUL entry carries its length because a plain literal would end at the NUL. The last
    // entry is 65 characters long.
    const std::string_view refused[] = {
        "",
        ".",
        "..",
        "../other",
        "a/b",
        "/etc",
        "a\\b",
        ".hidden",
        "tab\there",
        "nl\n",
        {"nul\0x", 5},
        "0123456789012345678901234567890123456789012345678901234567890123x"};
    for (std::string_view bad : refused) {
        const PrefsPath path = resolvePrefsPath(bad, "/data", env);
        EXPECT_FALSE(path.ok()) << bad;
        EXPECT_TRUE(path.file.empty()) << bad;
        EXPECT_FALSE(path.error.empty());
    }
    for (std::string_view good : {"default", "player-2", "a..b", "Zo\xC3\xA9", "x."}) {
        const PrefsPath path = resolvePrefsPath(good, "/data", env);
        ASSERT_TRUE(path.ok()) << good << ": " << path.error;
        // Two levels above prefs.db must be /data, which proves the name became exactly one
        // folder.
        EXPECT_EQ(path.file.parent_path().parent_path(), "/data") << good;
    }
}
