/*
 * Loads scenes from registered builder functions, at once and over several frames, and checks the
 * order of callbacks, which objects survive and how searches order their results. The fixture
 * registers two scenes and a handler for the active-scene notice. Probes and handler write to one
 * journal, so a single comparison shows their order relative to each other.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

// A marker for searches to find; its id tells which object was found, so the order of results can
// be compared.
struct Spawn : Cloneable<Spawn> {
    int id = 0;
};

// Records what the scene looked like when the active-scene notice arrived.
struct SceneBuildFixture : ::testing::Test {
    std::vector<std::string> journal; // outlives the runtime, whose teardown still writes to it
    QuietRuntime rt;

    void SetUp() override {
        // The order of registration gives the build index: MainMenu is 0 and Arena is 1.
        rt.scenes().addToBuild(
            "MainMenu", [this](Scene& s) { s.createObject("menu").addComponent<Probe>(&journal); });
        rt.scenes().addToBuild("Arena", [this](Scene& s) {
            auto& root = s.createObject("spawns");
            for (int i = 0; i < 3; ++i)
                s.createObject("spawn", &root).addComponent<Spawn>().id = i;
            // Creation of an early object sees the later ones (callbacks wait for the build).
            auto& probe = s.createObject("controller").addComponent<Probe>(&journal);
            // Setting the hook after addComponent is early enough only because onCreate is held
            // back until the builder has returned.
            probe.onCreateHook = [this](Probe& p) {
                journal.push_back("spawns seen: " +
                                  std::to_string(p.runtime().findObjectsOfType<Spawn>().size()));
            };
            // Created after the controller, so that a count of 4 instead of 3 proves the delay of
            // onCreate.
            s.createObject("late spawn").addComponent<Spawn>().id = 3;
        });
        rt.scenes().activeSceneChanged.subscribe([this](Scene*, Scene& now) {
            journal.push_back("active " + now.name() + " with " +
                              std::to_string(now.findObjectsOfType<Spawn>().size()) + " spawns");
        });
    }
};

TEST_F(SceneBuildFixture, SynchronousLoadReplacesTheSceneAndNotifiesAfterCreation) {
    EXPECT_EQ(rt.scenes().sceneNameAt(0), "MainMenu"); // the first scene of the build
    rt.scenes().loadScene(0);
    EXPECT_EQ(rt.activeScene().name(), "MainMenu");
    // Drops the menu's own entries, so the journal holds just the Arena load.
    journal.clear();

    Scene& arena = rt.scenes().loadScene("Arena");
    EXPECT_EQ(&arena, &rt.activeScene());
    EXPECT_EQ(arena.buildIndex(), 1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"controller.onCreate", "spawns seen: 4",
                                        "controller.onEnable", "active Arena with 4 spawns"}));
    EXPECT_EQ(rt.activeScene().find("menu"), nullptr);
    // The old object's teardown is deferred: find no longer sees it and the journal above lacks
    // its onDestroy, which arrives with this step.
    rt.step(kFrame);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "menu.onDestroy"), journal.end());
}

TEST_F(SceneBuildFixture, AsyncLoadReportsProgressAndKeepsMarkedObjects) {
    rt.scenes().loadScene("MainMenu");
    auto& loader = rt.createObject("scene loader");
    auto& loaderChild = rt.createObject("bar", &loader);
    rt.scenes().keepAcrossScenes(loaderChild); // keeps its root with it
    // Held as a Ref so that survival can be tested without touching an object that may be gone.
    Ref<SceneObject> kept = loader;

    auto op = rt.scenes().loadSceneAsync("Arena");
    // While activation is withheld, the operation waits at 0.9 and the old scene stays active,
    // however many frames pass.
    op->allowActivation = false;
    std::vector<float> progress{op->progress()};
    for (int i = 0; i < 3; ++i) {
        rt.step(kFrame);
        progress.push_back(op->progress());
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(rt.activeScene().name(), "MainMenu");
    op->allowActivation = true;
    rt.step(kFrame);
    progress.push_back(op->progress());
    EXPECT_TRUE(op->isDone());
    // 0 before any frame, 0.9 after each of the three held frames, and 1 one frame after
    // activation is allowed.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.9f, 0.9f, 0.9f, 1.0f}));
    EXPECT_EQ(rt.activeScene().name(), "Arena");
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept->childCount(), 1u);
    EXPECT_EQ(rt.activeScene().find("menu"), nullptr);
    EXPECT_EQ(rt.scenes().loadedScenes().size(), 2u);

    // The mark outlasts a single load: the kept root has to survive a second one without being
    // marked again.
    rt.scenes().loadScene("MainMenu");
    rt.step(kFrame);
    EXPECT_TRUE(kept);
}

TEST_F(SceneBuildFixture, UnknownScenesAreRefusedWithTheirName) {
    try {
        rt.scenes().loadScene("Nowhere");
        // Reached only if loadScene returned without throwing.
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("'Nowhere'"), std::string::npos);
    }
    // The build has indices 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(rt.scenes().loadScene(2), Error);
    EXPECT_THROW(rt.scenes().loadSceneAsync("Nowhere"), Error);
}

TEST(SceneQuery, FindsActiveObjectsInHierarchyOrderNotCreationOrder) {
    QuietRuntime rt;
    auto& b = rt.createObject("b");
    auto& a = rt.createObject("a");
    auto& hidden = rt.createObject("hidden");
    hidden.addComponent<Spawn>().id = 99;
    hidden.setActive(false);
    a.addComponent<Spawn>().id = 2;
    b.addComponent<Spawn>().id = 0;
    rt.createObject("b child", &b).addComponent<Spawn>().id = 1;
    // The roots are now ordered b, hidden, a. The walk gives b (0), its child (1) and a (2), and
    // skips the inactive 99. Order of object creation would give 0, 2, 1 instead.
    a.transform().setAsLastSibling();
    std::vector<int> ids;
    for (Spawn* s : rt.findObjectsOfType<Spawn>())
        ids.push_back(s->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    Spawn* first = rt.findObjectOfType<Spawn>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 0);
    // Searches in children include inactive objects.
    Spawn* inHidden = hidden.getComponentInChildren<Spawn>();
    ASSERT_NE(inHidden, nullptr);
    EXPECT_EQ(inHidden->id, 99);
}

} // namespace
