/*
 * Tests when the input module announces an enemy through the player's voice manager: once per
 * life, and not through a wall or behind the back. scan() alternates a runtime step with
 * WriteToPlayerInput(), which does the looking, and a recorder standing in as voice manager
 * collects the enemies. `me` is spawned first and stays the viewer, while the rig's `pb` moves on
 * to each enemy spawned later.
 */
#include "PlayerRig.h"
#include "gamemodes/Zerk_GMB_Deathmatch.h"
#include "match/Zerk_IngameMain.h"
#include "platform/input/Input.h"
#include "player/Zerk_InputManagers.h"

namespace Zerk::Testing {
namespace {

class SpotRecorder : public Zerk_VoiceManagerBase {
public:
    void SpottedEnemy(Zerk_PlayerBehaviour&, Zerk_PlayerBehaviour& enemy) const override {
        spotted.push_back(&enemy);
    }
    // Mutable because SpottedEnemy() is const. The pointers serve only for comparison: one may
    // outlast its player after rt.destroy(), so they must not be followed.
    mutable std::vector<const Zerk_PlayerBehaviour*> spotted;
};

// A scanning player looking along +Z in a free-for-all match, and enemies put in front of it.
class SpottingTest : public PlayerRig {
protected:
    SpottingTest() {
        rt.setService(std::make_unique<Input>(rt, nullptr));
        SceneObject& match = rt.createObject("Match");
        match.setActive(false);
        main = &match.addComponent<Zerk_IngameMain>();
        main->currentGameModeBehaviour = &deathmatch;
        me = &spawn();
        // With no look module, nothing writes over the rotation that a test sets by hand.
        me->looking = {};
        me->main = Ref<Zerk_IngameMain>(main);
        me->voiceManager = AssetRef<Zerk_VoiceManagerBase>(&voice);
        input.InitializeControls(*me);
    }
    Zerk_PlayerBehaviour& enemy(glm::vec3 at) {
        Zerk_PlayerBehaviour& e = spawn(at);
        e.main = Ref<Zerk_IngameMain>(main);
        e.playerCameraTransform->transform().setLocalPosition({0, 0, 0});
        return e;
    }
    // Scans for `s` seconds, once a frame as the input module does.
    void scan(double s) {
        // One pass is one frame of 0.02 s, so scan(0.1) looks 5 times and scan(2.5) 125 times.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) {
            rt.step(kFrame);
            input.WriteToPlayerInput(*me);
        }
    }

    Zerk_GMB_Deathmatch deathmatch;
    Zerk_DefaultInputManager input;
    SpotRecorder voice;
    Zerk_IngameMain* main = nullptr;
    Zerk_PlayerBehaviour* me = nullptr;
};

TEST_F(SpottingTest, AnEnemyInSightIsAnnouncedOncePerLife) {
    Zerk_PlayerBehaviour& first = enemy({0, 0, 12});
    scan(0.1);
    ASSERT_EQ(voice.spotted.size(), 1u);
    EXPECT_EQ(voice.spotted[0], &first);
    // Out of view and back: still the same life.
    me->object().transform().setRotation(Zerk::euler(0, 180, 0));
    // Turned by 180 degrees the player faces -Z, while the enemy is still at z = 12.
    scan(2.5);
    me->object().transform().setRotation(glm::quat(1, 0, 0, 0));
    scan(2.5);
    EXPECT_EQ(voice.spotted.size(), 1u);

    rt.destroy(first.object());
    // A new player object is a new life, so it is announced although the scanning player has
    // already reported one enemy.
    Zerk_PlayerBehaviour& second = enemy({2, 0, 14});
    scan(2.5);
    ASSERT_EQ(voice.spotted.size(), 2u);
    EXPECT_EQ(voice.spotted[1], &second);
}

TEST_F(SpottingTest, AnEnemyBehindAWallOrBehindThePlayerIsNotSeen) {
    SceneObject& wall = rt.createObject("Wall");
    // With the size below, the wall covers x from -3 to 3, y from -1 to 3 and z from 5.75 to 6.25,
    // which cuts the line from the player at the origin to the enemy at z = 12.
    wall.transform().setPosition({0, 1, 6});
    wall.addComponent<Physics::BoxCollider>().setSize({6, 4, 0.5f});
    enemy({0, 0, 12});
    enemy({0, 0, -12});
    scan(3);
    EXPECT_TRUE(voice.spotted.empty());
}

} // namespace
} // namespace Zerk::Testing
