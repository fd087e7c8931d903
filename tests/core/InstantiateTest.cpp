/*
 * Instantiating copies a tree of objects, from a template or a live object, into a runtime's
 * scene. The whole copy is built first, references into the copied trees are redirected to the
 * copies, and then creation callbacks run before the call returns. Pickup supplies references to
 * follow, and Registry or a Probe hook looks at them from inside onCreate. Other tests cover
 * parents, inactive roots, failed copies and templates shared between runtimes.
 */
#include "Probe.h"
#include "platform/core/Math.h"

#include <glm/gtc/epsilon.hpp>

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

// Holds references into its own tree and out of it, like a pickup's render root and its manager.
struct Pickup : Cloneable<Pickup> {
    int ammo = 30;
    Ref<SceneObject> renderRoot;
    Ref<SceneObject> manager;
    // Every reference that may point into the copied tree has to be passed here, or the copy would
    // keep pointing at the source. Passing an outside one does no harm: remap leaves manager as it
    // is.
    void remapRefs(const RefRemap& remap) override {
        remap(renderRoot);
        remap(manager);
    }
};

struct Registry : Cloneable<Registry> {
    // Points at an int owned by the test, and the copy inherits the same address. It must be set
    // before onCreate runs, which writes through it without a null check.
    int* registeredAmmo = nullptr;
    // Reports the ammo, 30 by default, only if the sibling Pickup exists and its renderRoot is
    // set. Otherwise it reports -1.
    void onCreate() override {
        // Creation sees the whole copy: siblings and children already exist.
        auto* pickup = getComponent<Pickup>();
        *registeredAmmo = pickup && pickup->renderRoot ? pickup->ammo : -1;
    }
};

TEST(Instantiate, CopiesTheTreeAndRunsCreationBeforeReturning) {
    QuietRuntime rt;
    auto& manager = rt.createObject("manager");
    Template tpl("pickup");
    auto& render = tpl.root().createChild("render");
    // Inactive state, layer and tag are set to telling values on the child, so the checks below
    // prove they were copied and not left at defaults.
    render.setActive(false);
    render.setLayer(11);
    render.setTag("Metal");
    auto& pickup = tpl.root().addComponent<Pickup>();
    pickup.renderRoot = render;
    pickup.manager = manager;
    int registered = 0;
    // The template's own Registry does not run, so registered stays 0 until the copy is created.
    tpl.root().addComponent<Registry>().registeredAmmo = &registered;
    EXPECT_FALSE(pickup.created()); // template objects never run

    SceneObject& copy = rt.instantiate(tpl, {1, 2, 3}, euler(0, 90, 0));
    EXPECT_EQ(registered, 30);
    EXPECT_EQ(copy.name(), "pickup");
    EXPECT_NE(copy.instanceId(), 0);
    EXPECT_EQ(copy.scene(), &rt.activeScene());
    auto* copied = copy.getComponent<Pickup>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copy.childCount(), 1u);
    EXPECT_EQ(copied->renderRoot.get(), &copy.child(0)); // remapped into the copy
    EXPECT_EQ(copied->manager.get(), &manager);          // outside the tree: unchanged
    EXPECT_FALSE(copy.child(0).activeSelf());
    EXPECT_EQ(copy.child(0).layer(), 11);
    EXPECT_TRUE(copy.child(0).compareTag("Metal"));
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(copy.transform().position(), glm::vec3(1, 2, 3), 1e-5f)));
    // A turn of 90 degrees about Y points forward along +X. The tolerance absorbs rounding in the
    // rotation.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(copy.transform().forward(), glm::vec3(1, 0, 0), 1e-5f)));
    EXPECT_EQ(tpl.root().childCount(), 1u); // the template is untouched
}

TEST(Instantiate, LiveObjectIsCopiedWithItsCurrentState) {
    QuietRuntime rt;
    auto& voice = rt.createObject("voice");
    auto& pickup = voice.addComponent<Pickup>();
    // Lets the source start, so that the last check can show that the copy does not take over the
    // started state.
    rt.step(kFrame);
    // Differs from the default 30, so a copy made from default values would be noticed.
    pickup.ammo = 7;
    voice.transform().setPosition({5, 0, 0});
    auto& holder = rt.createObject("holder");
    holder.transform().setPosition({0, 10, 0});

    // The local position (5, 0, 0) under a parent at (0, 10, 0) gives the world position (5, 10,
    // 0).
    SceneObject& copy = rt.instantiate(voice, &holder);
    auto* copied = copy.getComponent<Pickup>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ammo, 7);
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    // With a parent and no pose the local pose is kept.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(copy.transform().position(), glm::vec3(5, 10, 0), 1e-5f)));
    EXPECT_FALSE(copied->started());
}

TEST(Instantiate, InactiveTemplateRootDefersCreation) {
    std::vector<std::string> j;
    QuietRuntime rt;
    Template tpl("menu");
    tpl.root().setActive(false);
    tpl.root().addComponent<Probe>(&j);
    // The Probe copy keeps the journal pointer, so its callbacks land in j. An inactive root gets
    // none until setActive(true), which runs both within the call, without a step.
    SceneObject& copy = rt.instantiate(tpl);
    EXPECT_TRUE(j.empty());
    copy.setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"menu.onCreate", "menu.onEnable"}));
}

TEST(Instantiate, AFailedCopyLeavesNothingBehind) {
    QuietRuntime rt;
    // Derives from Component directly and supplies its own clone. A null result means that it
    // cannot be copied, which instantiate turns into an Error.
    struct Uncopyable : Component {
        std::unique_ptr<Component> clone() const override { return nullptr; }
    };
    Template tpl("broken");
    // Placed on a child, so the message has to name 'part' and not the root.
    tpl.root().createChild("part").addComponent<Uncopyable>();
    try {
        rt.instantiate(tpl);
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Uncopyable on 'part' cannot be copied"),
                  std::string::npos);
    }
    EXPECT_EQ(rt.activeScene().find("broken"), nullptr);
    // Lets any pending teardown finish before checking that no root of any name is left.
    rt.step(kFrame);
    EXPECT_TRUE(rt.activeScene().rootObjects().empty());
}

TEST(Instantiate, SeveralRootsShareOneRemapSoReferencesBetweenThemReachTheCopies) {
    QuietRuntime rt;
    Template door("door");
    auto& hinge = door.root().createChild("hinge");
    // The lever is passed first below although it refers to the door, so its references can only
    // be resolved once the later root has been copied.
    Template lever("lever");
    auto& pull = lever.root().addComponent<Pickup>();
    pull.renderRoot = hinge;    // into the other root's tree
    pull.manager = door.root(); // the other root itself
    bool sawCopies = false;
    auto& check = lever.root().addComponent<Probe>();
    // The hook travels with the Probe into the copy. It captures by reference, so the copy's
    // onCreate sets this test's local flag.
    check.onCreateHook = [&](Probe& p) {
        const Pickup* own = p.getComponent<Pickup>();
        sawCopies = own && own->manager && !own->manager->isTemplateObject();
    };

    // Results come back in the order of the roots given: the lever at 0, the door at 1.
    std::vector<SceneObject*> copies =
        rt.instantiateInto(rt.activeScene(), {&lever.root(), &door.root()});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->name(), "lever");
    const Pickup* copied = copies[0]->getComponent<Pickup>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->manager.get(), copies[1]);
    EXPECT_EQ(copied->renderRoot.get(), &copies[1]->child(0));
    EXPECT_TRUE(sawCopies); // creation ran once the later root was copied too

    // A root that cannot be copied takes the roots copied before it away with it.
    struct Uncopyable : Component {
        std::unique_ptr<Component> clone() const override { return nullptr; }
    };
    Template broken("broken");
    broken.root().addComponent<Uncopyable>();
    // The door comes first and can be copied, so this checks that an already finished root is
    // removed when a later one fails.
    EXPECT_THROW(rt.instantiateInto(rt.activeScene(), {&door.root(), &broken.root()}), Error);
    rt.step(kFrame);
    // The two roots are the lever and door of the first, successful call.
    EXPECT_EQ(rt.activeScene().rootObjects().size(), 2u);
}

// Instantiating does not use up the template or tie it to one runtime. Destroying the copy in a
// must leave the one in b alone.
TEST(Instantiate, SeveralRuntimesShareOneTemplate) {
    QuietRuntime a, b;
    Template tpl("flag");
    tpl.root().addComponent<Pickup>();
    SceneObject& inA = a.instantiate(tpl);
    SceneObject& inB = b.instantiate(tpl);
    EXPECT_EQ(inA.runtime(), &a);
    EXPECT_EQ(inB.runtime(), &b);
    a.destroy(inA);
    a.step(kFrame);
    EXPECT_NE(b.findObjectOfType<Pickup>(), nullptr);
}

} // namespace
