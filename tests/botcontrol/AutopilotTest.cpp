#include "bots/Autopilot.h"

#include "gamemodes/Zerk_GMB_Deathmatch.h"
#include "match/Zerk_IngameMain.h"
#include "player/RoomFixture.h"

namespace Zerk::Testing {
namespace {

// Client 0's own player under autopilot in a free-for-all match with one navigation point off to
// its right; client 1 sees it from the stream.
class AutopilotTest : public PlayerRoomTest {
protected:
    void SetUp() override {
        PlayerRoomTest::SetUp();
        room->runtime(0).activeScene().find("Floor")->getComponent<Physics::BoxCollider>()->setSize(
            {40, 1, 40});
        SceneObject& match = room->runtime(0).createObject("Match");
        match.setActive(false);
        main = &match.addComponent<Zerk_IngameMain>();
        main->currentGameModeBehaviour = &deathmatch;
        main->setGameModeStage(MatchStage::Playing);
        SceneObject& point = room->runtime(0).createObject("NavPoint");
        point.transform().setPosition(target);
        main->botNavPoints.emplace_back(point);
        enableAutopilot(room->runtime(0));
    }

    Zerk_GMB_Deathmatch deathmatch;
    Zerk_IngameMain* main = nullptr;
    const glm::vec3 target{10, 0, 0};
};

TEST_F(AutopilotTest, TheLocalPlayerTurnsItsViewAndWalksToTheNavigationPointByItsInput) {
    Zerk_PlayerBehaviour& me = spawn({0, 0, 0});
    me.main = Ref<Zerk_IngameMain>(main);
    ASSERT_NE(dynamic_cast<const Zerk_AutopilotInputManager*>(me.inputManager.get()), nullptr);
    float nearest = 1e9f, mostTurn = 0;
    for (int i = 0; i < 400; ++i) {
        room->step();
        const Transform& body = me.object().transform();
        nearest = std::min(nearest, glm::distance(body.position(), target));
        mostTurn = std::max(mostTurn, body.forward().x);
        // The device is not read: only the look deltas turn the view.
        EXPECT_FALSE(me.isBot);
    }
    EXPECT_GT(mostTurn, 0.9f) << "it faced the point it walked to";
    EXPECT_LT(nearest, 1.0f);
    const Zerk_PlayerBehaviour* seen = copy();
    ASSERT_NE(seen, nullptr);
    EXPECT_LT(glm::distance(seen->object().transform().position(), target), 3.0f);
}

} // namespace
} // namespace Zerk::Testing
