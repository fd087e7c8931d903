/*
 * Builds small content sets from JSON text and checks how their fields are read into C++ objects,
 * then how the type registry guards and describes registrations. The fixture's weapon() wraps a
 * snippet of fields in an otherwise valid asset, so whatever goes wrong comes from the snippet. A
 * build yields either content or a list of errors with file and JSON pointer. Mistakes in
 * registration are a matter for the program and not for content, so they throw std::logic_error
 * instead.
 */
#include "TestTypes.h"
#include "platform/core/Math.h"
#include "support/Must.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

class ContentFields : public ::testing::Test {
protected:
    // The registry is filled before each test, since GoogleTest makes a new fixture object for
    // every one.
    ContentFields() { registerTestTypes(registry); }

    // One weapon asset with its required field and `fields` besides.
    Built weapon(const std::string& fields) {
        // The object is left open so that further fields can follow; the closing brace is added
        // below.
        std::string text = R"({"type": "TestWeapon", "id": "ak", "weaponName": "AK")";
        // A comma with nothing after it would be a syntax error, so it is added only when there
        // are fields.
        if (!fields.empty())
            text += ", " + fields;
        text += "}";
        // The order of the names gives the layer numbers: Default 0, Player 1, Glass 2. The mask
        // expected for ["Player", "Glass"] relies on this.
        return build(registry, {{"project.json", R"({"layers": ["Default", "Player", "Glass"]})"},
                                {"weapons/ak.json", text}});
    }

    TypeRegistry registry;
};

TEST_F(ContentFields, AbsentFieldsKeepTheClassDefaults) {
    Built b = weapon("");
    // Content is empty after a failed build, so this must stop the test before the pointer is
    // used; the errors are printed with it.
    ASSERT_TRUE(b.content) << b.text();
    const TestWeapon* w = b.content->asset<TestWeapon>("ak");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->weaponName, "AK");
    EXPECT_EQ(w->fireRate, 10);
    EXPECT_EQ(w->magazine, 30);
    EXPECT_EQ(w->mode, FireMode::Auto);
    EXPECT_EQ(w->offset, glm::vec3(0, 1, 0));
    EXPECT_EQ(w->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(w->hitLayers, LayerMask::everything());
    EXPECT_FLOAT_EQ(w->dropOff.evaluate(100), 0.5f);
    EXPECT_TRUE(w->attachments.empty());
    // A template reference that is not given stays empty and is no error.
    EXPECT_FALSE(w->firstPerson);
}

TEST_F(ContentFields, ReadsEveryKindOfValue) {
    Built b = weapon(R"("fireRate": 12, "magazine": -3, "slots": 255, "automatic": true,
        "mode": "Burst", "offset": [1, 2.5, 3], "aim": [0, 90, 0], "tint": "#00FF0080",
        "dropOff": [[0, 1], [10, 0]], "hitLayers": ["Player", "Glass"],
        "attachments": [{"name": "Scope", "slot": 1}, {"name": "Grip"}],
        "burstPattern": [true, false], "damageByZone": {"head": 2.5, "legs": 0.5})");
    ASSERT_TRUE(b.content) << b.text();
    const TestWeapon& w = must(b.content->asset<TestWeapon>("ak"), "asset ak");
    EXPECT_EQ(w.fireRate, 12); // a whole number is a fine float
    EXPECT_EQ(w.magazine, -3);
    // 255 is the top of this field's range; the next value, 256, is refused in the test of wrong
    // values.
    EXPECT_EQ(w.slots, 255);
    EXPECT_TRUE(w.automatic);
    EXPECT_EQ(w.mode, FireMode::Burst);
    EXPECT_EQ(w.offset, glm::vec3(1, 2.5f, 3));
    glm::vec3 forward = w.aim * glm::vec3(0, 0, 1); // yaw 90 turns forward onto +X
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    EXPECT_EQ(w.tint.g, 1);
    EXPECT_EQ(w.tint.r, 0);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(w.tint.a, 128 / 255.0f, 1e-6);
    // Time 5 lies halfway between the keys (0, 1) and (10, 0), which gives 0.5.
    EXPECT_FLOAT_EQ(w.dropOff.evaluate(5), 0.5f);
    // Layer names become their positions in project.json, here 1 and 2.
    EXPECT_EQ(w.hitLayers, LayerMask::of({1, 2}));
    ASSERT_EQ(w.attachments.size(), 2u);
    EXPECT_EQ(w.attachments[0].name, "Scope");
    EXPECT_EQ(w.attachments[0].slot, 1);
    EXPECT_EQ(w.attachments[1].slot, 0); // records keep their defaults too
    EXPECT_EQ(w.burstPattern, (std::vector<bool>{true, false}));
    EXPECT_EQ(w.damageByZone, (std::map<std::string, float>{{"head", 2.5f}, {"legs", 0.5f}}));
}

TEST_F(ContentFields, WrongValuesNameThePointerAndWhatWasExpected) {
    struct Case {
        const char* fields;
        const char* error; // after "content/weapons/ak.json: "
    };
    // Each row breaks one rule, and the pointer leads to the innermost value at fault, such as
    // /attachments/0/name. The range rows go just outside or well past a limit: 256 and -1 for 0
    // to 255, 3000000000 for a 32-bit int, and 1e39, which a double can hold but a float cannot.
    // An unknown field gets a suggestion only when a known name is close: "slto" brings up "slot",
    // while "colour" brings up nothing.
    const Case cases[] = {
        {R"("fireRate": "fast")", "/fireRate: expected a number, found a string"},
        {R"("magazine": 2.5)", "/magazine: expected an integer, found a number"},
        {R"("magazine": 3000000000)",
         "/magazine: expected an integer from -2147483648 to 2147483647, found 3000000000"},
        {R"("slots": 256)", "/slots: expected an integer from 0 to 255, found 256"},
        {R"("slots": -1)", "/slots: expected an integer from 0 to 255, found -1"},
        {R"("fireRate": 1e39)", "/fireRate: expected a finite number, found 1e+39"},
        {R"("automatic": 1)", "/automatic: expected a boolean, found an integer"},
        {R"("attachments": [{"name": null}])",
         "/attachments/0/name: expected a string, found null"},
        {R"("mode": "Single")",
         R"(/mode: expected one of Semi, Auto, Burst (FireMode), found "Single")"},
        {R"("mode": 1)", "/mode: expected one of Semi, Auto, Burst (FireMode), found an integer"},
        {R"("offset": [1, 2])",
         "/offset: expected an array of 3 numbers, found an array of 2 values"},
        {R"("offset": [1, "2", 3])", "/offset/1: expected a number, found a string"},
        {R"("aim": [0, 0, 0, 0])", "/aim: a quaternion must not be zero"},
        {R"("tint": "#12345")",
         R"(/tint: expected a colour "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a], found "#12345")"},
        {R"("dropOff": [[0, 1], [0, 2]])", "/dropOff/1: key times must increase"},
        {R"("dropOff": [[0]])", "/dropOff/0: expected a key [time, value] or [time, value, "
                                "inTangent, outTangent], found an "
                                "array of 1 value"},
        {R"("hitLayers": ["Player", "Glas"])", R"(/hitLayers/1: no layer named "Glas")"},
        {R"("hitLayers": "Player")",
         R"(/hitLayers: expected an array of layer names, "Everything" or "Nothing", found a string)"},
        {R"("attachments": [{"slot": 1}])",
         R"(/attachments/0: missing required field "name" of Attachment)"},
        {R"("attachments": [{"name": "A", "slto": 1}])",
         R"(/attachments/0/slto: unknown field "slto" of Attachment (did you mean "slot"?))"},
        {R"("damageByZone": {"head": "2"})",
         "/damageByZone/head: expected a number, found a string"},
        {R"("damageByZone": [2])", "/damageByZone: expected an object, found an array of 1 value"},
        {R"("burstPattern": [true, 0])", "/burstPattern/1: expected a boolean, found an integer"},
        {R"("fireRat": 3)",
         R"(/fireRat: unknown field "fireRat" of TestWeapon (did you mean "fireRate"?))"},
        {R"("colour": 3)", R"(/colour: unknown field "colour" of TestWeapon)"},
        {R"("fireRate": 1, "fireRate": 2)", R"(/fireRate: key "fireRate" is given twice)"},
        {R"("firstPerson": "Rifle")", R"(/firstPerson: no template named "Rifle")"},
    };
    for (const Case& c : cases) {
        Built b = weapon(c.fields);
        EXPECT_FALSE(b.content) << c.fields;
        // One mistake must give exactly one error, with no others following from it. The assertion
        // also guards the errors[0] below.
        ASSERT_EQ(b.errors.size(), 1u) << c.fields << "\n" << b.text();
        // The text is compared whole, so a change of wording in the reader has to be made in the
        // table too.
        EXPECT_EQ(b.errors[0].text(), std::string("content/weapons/ak.json: ") + c.error);
    }
}

TEST_F(ContentFields, EveryFaultOfAFileIsReportedInOnePass) {
    // Two bad values and a missing "weaponName" in one object: the reader has to carry on after
    // the first error to find all three.
    Built b = build(registry, {{"weapons/ak.json", R"({"type": "TestWeapon", "id": "ak",
        "fireRate": "fast", "mode": "Single"})"}});
    EXPECT_FALSE(b.content);
    // Comparing the whole text fixes the order as well: the bad values first, then the missing
    // field, whose pointer "/" is the asset object itself.
    EXPECT_EQ(b.text(),
              "content/weapons/ak.json: /fireRate: expected a number, found a string\n"
              "content/weapons/ak.json: /mode: expected one of Semi, Auto, Burst (FireMode), "
              "found \"Single\"\n"
              "content/weapons/ak.json: /: missing required field \"weaponName\" of TestWeapon\n");
}

TEST_F(ContentFields, SyntaxErrorsNameTheLineAndColumn) {
    Built b = build(registry, {{"weapons/ak.json", "{\"type\": \"TestWeapon\",\n  \"id\": ak}"}});
    EXPECT_FALSE(b.content);
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_EQ(b.errors[0].file, "content/weapons/ak.json");
    // Only the position's beginning is checked, leaving the column and the rest of the message
    // free.
    EXPECT_NE(b.errors[0].message.find("line 2, column"), std::string::npos) << b.text();
}

TEST(ContentRegistry, RegistrationMistakesThrow) {
    TypeRegistry r;
    registerTestTypes(r);
    EXPECT_THROW(r.asset<TestMap>("TestMap"), std::logic_error);
    // The name is new here, so it is the class, already registered as "TestMap", that is refused.
    EXPECT_THROW(r.asset<TestMap>("OtherMap"), std::logic_error);
    EXPECT_THROW(r.asset<TestMap>("TestMap").field("sceneName", &TestMap::sceneName),
                 std::logic_error);
    // A field called "enabled" would never be read: content sets the component's flag with it.
    EXPECT_THROW(r.component<TestLight>("Light2"), std::logic_error);
    // TestLight is not registered in this one yet, so component() can succeed and the field name
    // is what gets refused.
    TypeRegistry fresh;
    EXPECT_THROW(fresh.component<TestLight>("TestLight").field("enabled", &TestLight::range),
                 std::logic_error);

    // Nothing is registered here, neither the record type of the attachments nor the base of the
    // game mode.
    TypeRegistry empty;
    // A field of a record type nobody registered has no reader.
    EXPECT_THROW(
        empty.asset<TestWeapon>("TestWeapon").field("attachments", &TestWeapon::attachments),
        std::logic_error);
    // A derived type before its base.
    EXPECT_THROW((empty.asset<TestDeathmatch, TestModeBase>("TestDeathmatch")), std::logic_error);
}

TEST(ContentRegistry, DescribesFieldsWithTheirKinds) {
    TypeRegistry r;
    registerTestTypes(r);
    const TypeInfo* dm = r.find("TestDeathmatch");
    ASSERT_NE(dm, nullptr);
    EXPECT_TRUE(dm->isA(*r.find("TestModeBase")));
    std::vector<std::string> fields;
    for (const FieldInfo* f : dm->fields())
        fields.push_back(f->name + ": " + f->kind);
    // The list is compared in order: the inherited `maps` comes before `fragLimit`. The kind of a
    // list is its element's kind followed by [].
    EXPECT_EQ(fields, (std::vector<std::string>{"modeName: string", "maps: asset TestMap[]",
                                                "fragLimit: int"}));
    EXPECT_TRUE(r.find("TestWeapon")->findField("weaponName")->required);
    // A reference to a component has the kind "ref", where one to an asset has "asset", as in
    // `maps` above.
    EXPECT_EQ(r.find("TestRenderer")->findField("light")->kind, "ref TestLight");
}

} // namespace
} // namespace Zerk::Testing
