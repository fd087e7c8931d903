/*
 * Checks how ids written in content files become pointers between assets. withDatabase() builds
 * the given database beside a fixed set of assets with the ids dm, tdm, dust and ak, which the
 * tests then refer to. Good ids must lead to the very instances the content holds, across files. A
 * bad reference, type or id must fail the whole build with a single error that names the file and
 * the place in it.
 */
#include "TestTypes.h"
#include "support/Must.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// One file may hold several assets in an array. The second mode leaves out "modeName", which is
// allowed.
const char* kModes = R"([
    {"type": "TestDeathmatch", "id": "dm", "modeName": "Deathmatch", "maps": ["dust"], "fragLimit": 30},
    {"type": "TestTeamMode", "id": "tdm", "maps": ["dust"]}
])";
const char* kMap = R"({"type": "TestMap", "id": "dust", "sceneName": "Dust"})";
const char* kWeapon = R"({"type": "TestWeapon", "id": "ak", "weaponName": "AK"})";

class ContentReferences : public ::testing::Test {
protected:
    ContentReferences() { registerTestTypes(registry); }

    // The database file given, beside the modes, the map and the weapon it may refer to.
    Built withDatabase(const std::string& database) {
        // "database/" sorts before the other folders, so the database refers to assets in files
        // that come after its own.
        return build(registry, {{"database/db.json", database},
                                {"gamemodes/modes.json", kModes},
                                {"maps/dust.json", kMap},
                                {"weapons/ak.json", kWeapon}});
    }

    TypeRegistry registry;
};

TEST_F(ContentReferences, ResolveAcrossFilesToTheSharedInstances) {
    Built b = withDatabase(
        R"({"type": "TestDatabase", "id": "db", "modes": ["dm", "tdm"], "weapons": ["ak"]})");
    ASSERT_TRUE(b.content) << b.text();
    const Content& c = *b.content;
    const TestDatabase& db = must(c.asset<TestDatabase>("db"), "asset db");
    ASSERT_EQ(db.modes.size(), 2u);
    // A field of the base type holds whichever derived type the asset names.
    const auto* dm = dynamic_cast<const TestDeathmatch*>(db.modes[0].get());
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->fragLimit, 30);
    // The call goes through the base type and reaches the team mode's own answer.
    EXPECT_EQ(db.modes[1]->teams(), 2);
    EXPECT_EQ(db.modes[0]->id(), "dm");
    EXPECT_EQ(db.modes[0]->type()->name(), "TestDeathmatch");
    // Every reference reaches the one asset the content holds.
    EXPECT_EQ(db.modes[0]->maps[0].get(), c.asset<TestMap>("dust"));
    // Both modes name "dust" and must share one map, so addresses are compared and not contents.
    EXPECT_EQ(db.modes[1]->maps[0].get(), c.asset<TestMap>("dust"));
    EXPECT_EQ(db.weapons[0].get(), c.asset<TestWeapon>("ak"));
    EXPECT_FALSE(db.defaultWeapon);
    // Asking for the base type finds the assets of both derived types.
    EXPECT_EQ(c.assetsOf<TestModeBase>().size(), 2u);
    // An id that exists under another type gives null, the same as an unknown id.
    EXPECT_EQ(c.asset<TestWeapon>("dm"), nullptr);
}

TEST_F(ContentReferences, BadReferencesAreRefused) {
    struct Case {
        const char* fields;
        const char* error;
    };
    // An id can fail in two ways: nothing has it ("ctf"), or its asset is of the wrong type
    // ("dust" is a map, not a weapon). The last two rows have the wrong JSON shape, so no id is
    // looked up.
    const Case cases[] = {
        {R"("modes": ["dm", "ctf"])", R"(/modes/1: no asset with id "ctf")"},
        {R"("weapons": ["dust"])",
         R"(/weapons/0: asset "dust" is a TestMap, expected a TestWeapon)"},
        {R"("defaultWeapon": "dm")",
         R"(/defaultWeapon: asset "dm" is a TestDeathmatch, expected a TestWeapon)"},
        {R"("weapons": [3])", "/weapons/0: expected an asset id (TestWeapon), found an integer"},
        {R"("weapons": "ak")", "/weapons: expected an array, found a string"},
    };
    for (const Case& c : cases) {
        Built b =
            withDatabase(std::string(R"({"type": "TestDatabase", "id": "db", )") + c.fields + "}");
        EXPECT_FALSE(b.content);
        ASSERT_EQ(b.errors.size(), 1u) << c.fields << "\n" << b.text();
        // Files are passed to build() without "content/", but errors show them with it.
        EXPECT_EQ(b.errors[0].text(), std::string("content/database/db.json: ") + c.error);
    }
}

TEST_F(ContentReferences, TypesAndIdsAreChecked) {
    struct Case {
        const char* asset;
        const char* error;
    };
    // The pointer tells a bad value from a missing one: /type or /id when the key is there, / when
    // it is not. In the array row the first asset is fine, so only element 1 is reported.
    const Case cases[] = {
        {R"({"type": "TestDeathmatc", "id": "x"})",
         R"(/type: unknown type "TestDeathmatc" (did you mean "TestDeathmatch"?))"},
        {R"({"type": "TestModeBase", "id": "x"})",
         R"(/type: "TestModeBase" is abstract: use one of the types derived from it)"},
        {R"({"type": "TestLight", "id": "x"})",
         R"(/type: "TestLight" is a component, expected a module asset)"},
        {R"({"id": "x"})", R"(/: missing required field "type")"},
        {R"({"type": "TestMap"})", R"(/: missing required field "id")"},
        {R"({"type": "TestMap", "id": ""})", "/id: expected a non-empty string, found a string"},
        {R"({"type": "TestMap", "id": "ak"})", R"(/id: another asset already has the id "ak")"},
        {R"([{"type": "TestMap", "id": "a"}, 7])",
         R"(/1: expected an asset object {"type": ..., "id": ...}, found an integer)"},
    };
    for (const Case& c : cases) {
        // "other.json" sorts after "ak.json", so the weapon holds its id first.
        Built b = build(registry, {{"weapons/ak.json", kWeapon}, {"weapons/other.json", c.asset}});
        EXPECT_FALSE(b.content);
        ASSERT_EQ(b.errors.size(), 1u) << c.asset << "\n" << b.text();
        // For the repeated id "ak", this expects the blame on the later file, not on the weapon.
        EXPECT_EQ(b.errors[0].text(), std::string("content/weapons/other.json: ") + c.error);
    }
}

} // namespace
} // namespace Zerk::Testing
