/*
 * Feeds small in-memory sets of JSON files to the content build and checks the resulting templates
 * and scenes, or the exact error text when a set is refused. The fixture registers the test
 * component and asset types, and build turns path and text pairs into a Built that holds either
 * the content or its errors. Successful content is then read in place, instantiated straight into
 * a Runtime, or installed into one whose scene is loaded afterwards. Checks on references compare
 * addresses, because a copy that still pointed at the authored tree would hold equal values.
 */
#include "TestTypes.h"
#include "platform/core/Runtime.h"
#include "support/Must.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// A gun view model: the renderer on the root refers to a child object and to a component further
// down, and the flash starts inactive.
const char* kGun = R"({"name": "Gun", "layer": "ViewModel",
    "components": [{"type": "TestRenderer", "muzzle": "muzzle", "light": "flash", "weapon": "ak",
                    "attachmentSlots": [{"name": "Sight"}, {"name": "Barrel", "slot": 1}]}],
    "children": [{"name": "Muzzle", "id": "muzzle", "position": [0, 0, 1],
                  "children": [{"name": "Flash", "id": "flash", "active": false,
                                "components": [{"type": "TestLight", "range": 8}]}]}]})";
// firstPerson finds the template by its name, "Gun", while the gun's renderer finds this weapon by
// its id, "ak", so the two files refer to each other. A gun file whose root has another name
// leaves this reference unresolved and adds an error of its own.
const char* kWeapon =
    R"({"type": "TestWeapon", "id": "ak", "weaponName": "AK", "firstPerson": "Gun"})";
// Order matters in both lists: "ViewModel" is the second layer, so its index is 1, and "Arena" is
// the first scene, so its build index is 0. The tests below rely on both numbers.
const char* kProject = R"({"layers": ["Default", "ViewModel"], "scenes": ["Arena"]})";

class ContentTemplates : public ::testing::Test {
protected:
    // Registration comes before any build, since the "type" strings in the JSON are looked up in
    // this registry. GoogleTest makes a new fixture for each test, so no test sees another's
    // registry.
    ContentTemplates() { registerTestTypes(registry); }

    // The default scene is an empty "Arena", which is enough to satisfy the scene list of the
    // project file; tests about scene objects pass their own.
    Built withGun(const std::string& gun, const std::string& scene = R"({"name": "Arena"})") {
        return build(registry, {{"project.json", kProject},
                                {"templates/gun.json", gun},
                                {"scenes/arena.json", scene},
                                {"weapons/ak.json", kWeapon}});
    }

    // As a fixture member it outlives every Built, which the tests hold as locals of their bodies.
    TypeRegistry registry;
};

TEST_F(ContentTemplates, CanBeReadWithoutInstantiating) {
    Built b = withGun(kGun);
    ASSERT_TRUE(b.content) << b.text();
    const TestWeapon& ak = must(b.content->asset<TestWeapon>("ak"), "asset ak");
    ASSERT_TRUE(ak.firstPerson);
    // Compares addresses: the weapon must point at the very template the content holds, not at an
    // equal one.
    EXPECT_EQ(ak.firstPerson.get(), b.content->findTemplate("Gun"));
    const SceneObject& root = ak.firstPerson->root();
    EXPECT_EQ(root.layer(), 1);
    // The renderer sits on the root itself, so this also shows that the search starts with the
    // object it is called on and not with its children.
    const TestRenderer* renderer = root.getComponentInChildren<TestRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->attachmentSlots.size(), 2u);
    EXPECT_EQ(renderer->attachmentSlots[1].name, "Barrel");
    // Closes the circle between the two files: weapon to template, and from the template's
    // renderer back to the same weapon.
    EXPECT_EQ(renderer->weapon.get(), &ak);
    ASSERT_TRUE(renderer->muzzle);
    EXPECT_EQ(renderer->muzzle->name(), "Muzzle");
    EXPECT_EQ(renderer->muzzle->transform().localPosition(), glm::vec3(0, 0, 1));
    // The JSON gives the id of an object, "flash", but the field holds a component, so the build
    // has picked the TestLight on that object, two levels below the root.
    ASSERT_TRUE(renderer->light);
    EXPECT_EQ(renderer->light->range, 8);
    EXPECT_FALSE(renderer->light->object().activeSelf());
    EXPECT_EQ(renderer->created, 0); // a template's components never run
}

TEST_F(ContentTemplates, InstantiatedTwiceGivesIndependentCopies) {
    Built b = withGun(kGun);
    ASSERT_TRUE(b.content) << b.text();
    const Template& gun = *b.content->findTemplate("Gun");
    Runtime runtime;
    runtime.log().setConsole(false);
    // Both copies are made before either is changed, so the writes further down would show up in
    // the second one if anything were shared.
    SceneObject& first = runtime.instantiate(gun);
    SceneObject& second = runtime.instantiate(gun);

    auto* a = first.getComponent<TestRenderer>();
    auto* c = second.getComponent<TestRenderer>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a, c);
    // Creation callbacks ran inside instantiate, once per copy.
    EXPECT_EQ(a->created, 1);
    EXPECT_EQ(c->created, 1);
    // Each copy's references point into that copy.
    EXPECT_EQ(a->muzzle.get(), &first.transform().find("Muzzle")->object());
    EXPECT_EQ(c->muzzle.get(), &second.transform().find("Muzzle")->object());
    EXPECT_EQ(a->light->range, 8);
    // Changes the first copy in two places: the light on a nested object goes from 8 to 2, and the
    // renderer's own list from two slots to none. The second copy must still show 8 and 2.
    a->light->range = 2;
    a->attachmentSlots.clear();
    EXPECT_EQ(c->light->range, 8);
    EXPECT_EQ(c->attachmentSlots.size(), 2u);
    // The template must keep its two slots as well, or later instances would start from what one
    // copy did to itself.
    EXPECT_EQ(gun.root().getComponent<TestRenderer>()->attachmentSlots.size(), 2u);
}

TEST_F(ContentTemplates, ScenesBuildWithReferencesToTheirOwnObjects) {
    // The rack names "lamp" before the lamp appears in the file, so references can't depend on the
    // order of objects. One id serves three kinds of field here: an object, a component and an
    // interface.
    Built b = withGun(kGun, R"({"name": "Arena", "objects": [
        {"name": "Gun rack", "components": [{"type": "TestRenderer", "muzzle": "lamp", "light": "lamp",
                                             "switches": "lamp"}]},
        {"name": "Lamp", "id": "lamp", "position": [1, 2, 3], "components": [{"type": "TestLight"}]}]})");
    ASSERT_TRUE(b.content) << b.text();
    Runtime runtime;
    runtime.log().setConsole(false);
    // Has to come before the scene is loaded: it gives the runtime the layer names and the build
    // list that the next lines query.
    b.content->installInto(runtime);
    EXPECT_EQ(runtime.layers().layer("ViewModel"), 1);
    // An ASSERT, because the load below uses index 0 directly.
    ASSERT_EQ(runtime.scenes().buildIndexOf("Arena"), 0);

    Scene& arena = runtime.scenes().loadScene(0);
    ASSERT_EQ(arena.rootCount(), 2u);
    auto* rack = arena.findObjectOfType<TestRenderer>();
    auto* lamp = arena.findObjectOfType<TestLight>();
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(rack->created, 1);
    EXPECT_EQ(lamp->created, 1);
    // A reference to another root of the scene reaches the loaded copy, not the authored one.
    EXPECT_EQ(rack->light.get(), lamp);
    EXPECT_EQ(rack->muzzle.get(), &lamp->object());
    // The cast gives the address of the TestSwitchable part of the light, which may differ from
    // the address of the light itself.
    EXPECT_EQ(rack->switches.get(), static_cast<TestSwitchable*>(lamp)); // an interface works too
    EXPECT_EQ(lamp->transform().position(), glm::vec3(1, 2, 3));
}

// Fields written beside "template" replace those of the template, and fields left out come through
// from it. The far lamp, for example, has its own name and position but keeps range 12 and the
// child "Bulb".
TEST_F(ContentTemplates, ObjectsMayBeCopiesOfTemplates) {
    // The lamp template is placed twice in the scene, once under another name and place; the gun
    // template holds a lamp of its own. References reach the copies' components.
    Built b =
        build(registry,
              {{"project.json", kProject},
               {"templates/lamp.json", R"({"name": "Lamp", "tag": "Light", "position": [0, 3, 0],
                         "components": [{"type": "TestLight", "range": 12}],
                         "children": [{"name": "Bulb"}]})"},
               {"templates/gun.json", R"({"name": "Gun", "id": "g",
                         "components": [{"type": "TestRenderer", "light": "torch"}],
                         "children": [{"template": "Lamp", "id": "torch", "name": "Torch"}]})"},
               {"scenes/arena.json", R"({"name": "Arena", "objects": [
                         {"template": "Lamp"},
                         {"template": "Lamp", "id": "far", "name": "Far lamp", "position": [9, 0, 0]},
                         {"components": [{"type": "TestRenderer", "light": "far"}]}]})"},
               {"weapons/ak.json", kWeapon}});
    ASSERT_TRUE(b.content) << b.text();
    const SceneObject& gun = b.content->findTemplate("Gun")->root();
    ASSERT_EQ(gun.childCount(), 1u);
    EXPECT_EQ(gun.child(0).name(), "Torch");
    // The entry for the torch gives no position, so the lamp's own (0, 3, 0) is kept, now relative
    // to the gun.
    EXPECT_EQ(gun.child(0).transform().localPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(gun.getComponent<TestRenderer>()->light.get(),
              gun.child(0).getComponent<TestLight>());

    Runtime runtime;
    runtime.log().setConsole(false);
    b.content->installInto(runtime);
    Scene& arena = runtime.scenes().loadScene("Arena");
    std::vector<SceneObject*> roots = arena.rootObjects();
    // Guards the indexing below, which relies on the roots coming in the order of the file.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name(), "Lamp");
    EXPECT_EQ(roots[0]->tag(), "Light");
    EXPECT_EQ(roots[0]->transform().position(), glm::vec3(0, 3, 0));
    EXPECT_EQ(roots[1]->name(), "Far lamp");
    // The position is replaced as a whole, not added to the template's: (9, 0, 0) and not (9, 3,
    // 0).
    EXPECT_EQ(roots[1]->transform().position(), glm::vec3(9, 0, 0));
    ASSERT_EQ(roots[1]->childCount(), 1u);
    EXPECT_EQ(roots[1]->child(0).name(), "Bulb");
    TestLight* far = roots[1]->getComponent<TestLight>();
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->range, 12);
    EXPECT_EQ(far->created, 1);
    // Both lamps carry a TestLight with range 12, so only the address tells that the id "far" led
    // to the second copy.
    EXPECT_EQ(roots[2]->getComponent<TestRenderer>()->light.get(), far);
}

TEST_F(ContentTemplates, BadTreesAreRefused) {
    struct Case {
        const char* gun;
        const char* error; // after "content/templates/gun.json: "
    };
    // Each message starts with the path of the faulty value inside the file, with indexes counted
    // from zero: /children/0/id is the id of the first child. A fault in the document as a whole,
    // such as a missing name, is reported at "/".
    const Case cases[] = {
        {R"({"name": "Gun", "components": [{"type": "TestRenderer", "muzzle": "barrel"}]})",
         R"(/components/0/muzzle: no object with id "barrel" here)"},
        {R"({"name": "Gun", "id": "root", "components": [{"type": "TestRenderer", "light": "root"}]})",
         R"(/components/0/light: object "root" has no TestLight)"},
        {R"({"name": "Gun", "id": "r", "components": [{"type": "TestRenderer", "switches": "r"}]})",
         R"(/components/0/switches: object "r" has no Testing::TestSwitchable)"},
        {R"({"name": "Gun", "id": "a", "children": [{"id": "a"}]})",
         R"(/children/0/id: another object here already has the id "a")"},
        {R"({"name": "Gun", "children": [{"postion": [0, 0, 0]}]})",
         R"(/children/0/postion: unknown field "postion" of an object (did you mean "position"?))"},
        {R"({"name": "Gun", "layer": "Water"})", R"(/layer: no layer named "Water")"},
        {R"({"name": "Gun", "components": [{"type": "TestMap"}]})",
         R"(/components/0/type: "TestMap" is a module asset, expected a component)"},
        {R"({"name": "Gun", "components": [{"type": "TestLight", "enabled": "no"}]})",
         "/components/0/enabled: expected a boolean, found a string"},
        {R"({"components": []})", R"(/: missing required field "name")"},
        {R"({"name": "Gun", "children": [{"template": "Rifle"}]})",
         R"(/children/0/template: no template named "Rifle")"},
        {R"({"name": "Gun", "children": [{"children": [{"template": "Gun"}]}]})",
         R"(/children/0/children/0/template: template "Gun" would contain itself)"},
        {R"({"name": "Gun", "id": "g", "components": [
             {"type": "TestForgetfulRenderer", "kept": "g", "forgotten": [null, "g"]}]})",
         "/components/0/forgotten: TestForgetfulRenderer::remapRefs leaves this reference on the "
         "original, so every copy would share it"},
    };
    for (const Case& c : cases) {
        // The weapon refers to "Gun": a template of another name also reports that.
        Built b = withGun(c.gun);
        EXPECT_FALSE(b.content);
        // Keeps errors[0] below from reading an empty list. A failure here ends the whole test, so
        // it prints the JSON of the case that caused it.
        ASSERT_FALSE(b.errors.empty()) << c.gun;
        // Only the first error is compared, so the one from the gun file has to come ahead of any
        // that follow from it in other files.
        EXPECT_EQ(b.errors[0].text(), std::string("content/templates/gun.json: ") + c.error)
            << b.text();
    }
}

TEST_F(ContentTemplates, ObjectReferencesReachNoFurtherThanTheirFile) {
    // The scene has an object "muzzle" of its own; the template's reference must not see it, nor
    // may a scene refer to an object of a template.
    Built b =
        withGun(R"({"name": "Gun", "components": [{"type": "TestRenderer", "muzzle": "lamp"}]})",
                R"({"name": "Arena", "objects": [{"id": "lamp"},
                          {"components": [{"type": "TestRenderer", "muzzle": "flash"}]}]})");
    EXPECT_FALSE(b.content);
    // The whole text is compared, so these two errors must be the only ones, with the scene's
    // ahead of the template's.
    EXPECT_EQ(
        b.text(),
        "content/scenes/arena.json: /objects/1/components/0/muzzle: no object with id "
        "\"flash\" here\n"
        "content/templates/gun.json: /components/0/muzzle: no object with id \"lamp\" here\n");
}

TEST_F(ContentTemplates, TheBuildListNamesExistingScenes) {
    // Calls build directly because withGun always uses the fixed project file, and the scene list
    // is what varies here.
    Built b = build(registry, {{"project.json", R"({"scenes": ["Arena", "Menu", "Arena"]})"},
                               {"scenes/arena.json", R"({"name": "Arena"})"},
                               {"scenes/other.json", R"({"name": "Arena"})"}});
    EXPECT_FALSE(b.content);
    // The first "Arena" in the list, index 0, draws no error even though two files claim the name;
    // only its repeat at index 2 does. The clash itself is reported once, on other.json.
    EXPECT_EQ(b.text(),
              "content/scenes/other.json: /name: another scene already has the name \"Arena\"\n"
              "content/project.json: /scenes/1: no scene named \"Menu\"\n"
              "content/project.json: /scenes/2: scene \"Arena\" is listed twice\n");
}

} // namespace
} // namespace Zerk::Testing
