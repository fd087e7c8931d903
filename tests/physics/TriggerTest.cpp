/*
 * Walks or places a player in a water volume and checks which trigger messages listeners hear as
 * contacts begin, last and end. The tests call record on the objects they want to hear from, move
 * things, run steps and then read the shared journal, whose lines have the form "receiver event
 * other". An unrecorded object leaves no lines, so recording comes before the steps under test.
 * The journal keeps growing unless a test clears it.
 */
#include "PhysicsFixture.h"

#include <algorithm>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

// Flat ground, a water volume sunk into it (z 4..6), and a player with a controller standing at
// the origin.
class Triggers : public PhysicsTest {
protected:
    Triggers() {
        // The ground's top lies at y = 0: centre -0.5 plus half its height of 1. The water reaches
        // from y = -0.1 to 1.9, so a player on the ground walks into it.
        box("ground", {0, -0.5f, 0}, {40, 1, 40});
        water = &box("water", {0, 0.9f, 5}, {4, 2, 2}, true);
        player = &object("player", {0, 0.05f, 0});
        controller = &player->addComponent<CharacterController>();
        controller->setCenter({0, 1, 0});
    }

    // Walks the player along +Z, one move per frame.
    void walk(int frames, float stepLength = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            // The small downward part presses the controller to the ground while it advances.
            controller->move({0, -0.05f, stepLength});
            steps(1);
        }
    }
    // The journal's enters and exits.
    std::vector<std::string> passages() const {
        // Drops the stay lines, which vary in number with the steps run, and keeps the rest in the
        // order heard.
        std::vector<std::string> out;
        for (const std::string& line : journal)
            if (line.find(" enter ") != std::string::npos ||
                line.find(" exit ") != std::string::npos)
                out.push_back(line);
        return out;
    }
    size_t count(const std::string& line) const {
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), line));
    }

    // Set by the constructor and used by the tests without a null check.
    SceneObject* water = nullptr;
    SceneObject* player = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(Triggers, ControllerWalkingThroughAVolumeEntersStaysAndExitsOnBothSides) {
    record(*water);
    record(*player);
    // 100 moves of 0.1 m cover 10 m, well past the volume's far side at z = 6.
    walk(100);
    EXPECT_EQ(passages(), (std::vector<std::string>{"water enter player", "player enter water",
                                                    "water exit player", "player exit water"}));
    // Inside for about 3 m at 0.1 m a frame; both sides hear every step of it.
    size_t stays = count("water stay player");
    // The volume's 2 m depth alone takes 20 moves and the capsule's width adds more, so the bounds
    // leave room for its rounding.
    EXPECT_GT(stays, 20u);
    EXPECT_LT(stays, 40u);
    EXPECT_EQ(count("player stay water"), stays);
}

TEST_F(Triggers, StayComesOncePerPhysicsStepWithTheStepAsFrameTime) {
    auto& volume = record(*water);
    player->transform().setPosition({0, 0.05f, 5});
    steps(1);
    // The step that finds the contact reports an enter and no stay; stays begin with the next
    // step.
    ASSERT_EQ(journal, (std::vector<std::string>{"water enter player"}));
    journal.clear();
    volume.stayDeltas.clear();

    // Two long frames of five physics steps each.
    steps(2, 5 * kStep);
    EXPECT_EQ(journal, std::vector<std::string>(10, "water stay player"));
    for (double dt : volume.stayDeltas)
        EXPECT_DOUBLE_EQ(dt, kStep);

    // Crouching inside changes the capsule, not the contact: no new enter.
    controller->setHeight(1.2f);
    // Half the new height, 1.2 / 2 = 0.6, keeps the capsule's foot where it was.
    controller->setCenter({0, 0.6f, 0});
    steps(3);
    EXPECT_EQ(passages().size(), 0u);
}

TEST_F(Triggers, EachColliderOfThePlayerReportsOnItsOwnIncludingTriggerAgainstTrigger) {
    auto& camera = rt.createObject("camera", player);
    camera.transform().setLocalPosition({0, 1.6f, 0});
    camera.addComponent<SphereCollider>().setRadius(0.2f);
    camera.getComponent<SphereCollider>()->setTrigger(true);
    record(*water);
    record(camera);
    // Ends at z = 5, still inside the volume, so one enter per pair is expected. The camera rides
    // at about y = 1.6, below the water's top at 1.9.
    walk(50);
    EXPECT_EQ(count("water enter player"), 1u);
    EXPECT_EQ(count("water enter camera"), 1u);
    EXPECT_EQ(count("camera enter water"), 1u);
    // A collider never triggers its own hierarchy.
    EXPECT_EQ(count("camera enter player"), 0u);
}

TEST_F(Triggers, RemovedCollidersLeaveWithoutAnExit) {
    record(*water);
    auto& visitor = sphere("visitor", {0, 0.5f, 5}, 0.3f);
    visitor.transform().setPosition({0, 0.5f, 4.9f}); // moving makes it take part
    player->transform().setPosition({0, 0.05f, 5});
    steps(2);
    ASSERT_EQ(count("water enter visitor"), 1u);
    ASSERT_EQ(count("water enter player"), 1u);

    rt.destroy(visitor);
    controller->setEnabled(false);
    steps(3);
    // The journal was not cleared: these two are the enters from before, and neither destroying an
    // object nor disabling a component added an exit.
    EXPECT_EQ(passages().size(), 2u);
    EXPECT_EQ(world.colliderCount(), 2u); // ground and water
}

TEST_F(Triggers, LayerMatrixAndIgnoredPairsSilenceAPair) {
    record(*water);
    water->setLayer(4);
    world.setLayerCollision(0, 4, false);
    // Leaves the player standing in the water at z = 5, so the later parts need steps but no more
    // walking.
    walk(50);
    EXPECT_TRUE(passages().empty());

    world.setLayerCollision(0, 4, true);
    // Set before the next step runs, or the pair just allowed again by the layers would report an
    // enter.
    world.ignoreCollision(*controller, *water->getComponent<Collider>());
    steps(2);
    EXPECT_TRUE(passages().empty());

    world.ignoreCollision(*controller, *water->getComponent<Collider>(), false);
    steps(1);
    EXPECT_EQ(passages(), (std::vector<std::string>{"water enter player"}));
}

TEST_F(Triggers, ListenerThatThrowsIsLoggedAndTheOthersStillHear) {
    struct Thrower : Cloneable<Thrower>, PhysicsListener {
        void onTriggerEnter(Collider&) override { throw Error("flooded"); }
    };
    // Shares the water object with the recorder, whose own enter shows that the exception did not
    // stop the other listeners.
    water->addComponent<Thrower>();
    record(*water);
    record(*player);
    walk(50);
    EXPECT_EQ(count("water enter player"), 1u);
    EXPECT_EQ(count("player enter water"), 1u);
    EXPECT_TRUE(logs.contains("flooded ("));
    EXPECT_TRUE(logs.contains("on 'water', onTriggerEnter)"));
}

} // namespace
