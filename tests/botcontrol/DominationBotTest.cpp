// Domination bots: they go for the nearest flag their team does not own, stay on it, and hear
// when a flag changes hands.
#include "BotRig.h"
#include "bots/Zerk_PlayerDominationBotControl.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Domination.h"

#include <glm/geometric.hpp>

namespace Zerk::Testing {
namespace {

// Three flags on the floor, each with its navigation points, and one bot of team one.
class DominationBotTest : public BotRig {
protected:
    void SetUp() override {
        main->currentGameModeBehaviour = &mode;
        main->currentGameModeRuntimeData = std::make_unique<DominationRuntimeData>();
        for (const glm::vec3 at :
             {glm::vec3(-20, 0, 0), glm::vec3(0, 0, 20), glm::vec3(20, 0, 0)}) {
            SceneObject& flag = rt.createObject("Flag");
            flag.transform().setPosition(at);
            DominationFlagData entry;
            entry.flagObject =
                Ref<Zerk_Domination_FlagRuntime>(&flag.addComponent<Zerk_Domination_FlagRuntime>());
            SceneObject& point = rt.createObject("Nav Flag");
            point.transform().setPosition(at + glm::vec3(1, 0, 0));
            entry.navPointsForFlag.emplace_back(&point.addComponent<Zerk_BotNavPoint>());
            flags().push_back(std::move(entry));
        }
        navPoint({0, 0, -20});
        driving = &domination;
    }
    std::vector<DominationFlagData>& flags() {
        return runtimeDataAs<DominationRuntimeData>(main->currentGameModeRuntimeData.get())->flags;
    }
    int objective() {
        return runtimeDataAs<Zerk_BotDominationControlRuntimeData>(
                   bot->botControlsRuntimeData.get())
            ->capturingFlag;
    }
    // The flag nearest to where the bot is walking.
    int headingFor() {
        int best = -1;
        float bestDistance = 8;
        for (size_t i = 0; i < flags().size(); ++i) {
            const float d =
                glm::distance(agent().destination(), flags()[i].flagObject->transform().position());
            if (d < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = d;
            }
        }
        return best;
    }
    void took(int flag, int team) {
        flags()[static_cast<size_t>(flag)].currentOwner = team + 1;
        domination.FlagCaptured(*bot, flag, team);
    }

    Zerk_GMB_Domination mode;
    Zerk_PlayerDominationBotControl domination;
};

TEST_F(DominationBotTest, ItStaysOnTheNearestFlagUntilItChangesHandsThenGoesForTheNext) {
    spawnBot({-12, 0, 0});
    run(8, [] {});
    EXPECT_EQ(objective(), 0);
    EXPECT_EQ(headingFor(), 0);
    EXPECT_LT(glm::distance(position(), flags()[0].flagObject->transform().position()), 2.5f)
        << "it stands in the flag";
    run(6, [] {});
    EXPECT_EQ(headingFor(), 0) << "it does not wander off its flag";
    // Its team took it: on to the nearest flag it does not own, at once.
    took(0, 0);
    EXPECT_EQ(objective(), 1);
    EXPECT_EQ(headingFor(), 1);
}

TEST_F(DominationBotTest, AnIdleDefenderGoesForTheFlagTheEnemyTookAndABusyBotKeepsItsCourse) {
    for (DominationFlagData& f : flags())
        f.currentOwner = 1;
    spawnBot({0, 0, -15});
    run(1, [] {});
    EXPECT_EQ(objective(), -1) << "its team holds every flag";
    took(2, 1);
    EXPECT_EQ(objective(), 2);
    EXPECT_EQ(headingFor(), 2);
    // Heading for a flag, it does not turn for another the enemy takes, nor for one its own team
    // takes.
    took(1, 1);
    EXPECT_EQ(headingFor(), 2);
    took(1, 0);
    EXPECT_EQ(headingFor(), 2);
}

// Unlike other bots, it keeps firing at its target when the target goes behind cover.
TEST_F(DominationBotTest, ItFiresAtItsTargetBehindCoverWhenItAimsAtIt) {
    standStill();
    wall({10, 1.5f, -5}, {0.5f, 3, 18});
    Zerk_PlayerBehaviour& enemy = spawnIn({0, 0, -5});
    enemy.myTeam = 1;
    spawnBot({0, 0, -20});
    mind().aimSkill = 0;
    run(2, [] {});
    ASSERT_EQ(mind().playerToEngage.get(), &enemy);
    enemy.object().transform().setPosition({14, 0, -5});
    bool fired = false;
    run(6, [&] { fired |= bot->input.lmb; });
    EXPECT_TRUE(fired);
}

} // namespace
} // namespace Zerk::Testing
