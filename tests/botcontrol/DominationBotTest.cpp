// Domination bots: they go for the nearest flag their team does not own, stand on it, hear when
// a flag changes hands, and go back to the flags after a fight.
#include "BotRig.h"
#include "bots/Zerk_PlayerDominationBotControl.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "support/Must.h"

#include <glm/geometric.hpp>

namespace Zerk::Testing {
namespace {

// Three flags on the floor, each with two navigation points a metre either side, a roaming point
// to the south, and one bot of team one.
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
            for (const float side : {-1.0f, 1.0f}) {
                SceneObject& point = rt.createObject("Nav Flag");
                point.transform().setPosition(at + glm::vec3(side, 0, 0));
                entry.navPointsForFlag.emplace_back(&point.addComponent<Zerk_BotNavPoint>());
            }
            flags().push_back(std::move(entry));
        }
        navPoint({0, 0, -20});
        driving = &domination;
    }
    std::vector<DominationFlagData>& flags() {
        return must(runtimeDataAs<DominationRuntimeData>(main->currentGameModeRuntimeData.get()),
                    "the mode's data")
            .flags;
    }
    Zerk_BotDominationControlRuntimeData& dominationMind() {
        return must(
            runtimeDataAs<Zerk_BotDominationControlRuntimeData>(bot->botControlsRuntimeData.get()),
            "the bot's control data");
    }
    int objective() { return dominationMind().capturingFlag; }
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

TEST_F(DominationBotTest, ItStandsOnTheNearestFlagUntilItChangesHandsThenGoesForTheNext) {
    spawnBot({-12, 0, 0});
    run(8, [] {});
    EXPECT_EQ(objective(), 0);
    EXPECT_EQ(headingFor(), 0);
    const glm::vec3 stand = position();
    EXPECT_LT(glm::distance(stand, flags()[0].flagObject->transform().position()), 1.5f)
        << "it stands in the flag";
    // Twelve seconds on, past two 5-second waypoint checks: it has not moved to the flag's
    // other point, nor anywhere else.
    float farthest = 0;
    run(12, [&] { farthest = std::max(farthest, glm::distance(position(), stand)); });
    EXPECT_LT(farthest, 0.3f) << "it does not wander off its flag";
    EXPECT_EQ(dominationMind().nextWaypointAction, 1);
    // Its team took it: on to the nearest flag it does not own, at once.
    took(0, 0);
    EXPECT_EQ(objective(), 1);
    EXPECT_EQ(headingFor(), 1);
}

TEST_F(DominationBotTest, ABotWhoseTeamOwnsEveryFlagRoams) {
    for (DominationFlagData& f : flags())
        f.currentOwner = 1;
    spawnBot({-12, 0, 0});
    run(1, [] {});
    EXPECT_EQ(dominationMind().nextWaypointAction, 0);
    EXPECT_EQ(headingFor(), -1);
    EXPECT_LT(glm::distance(agent().destination(), glm::vec3(0, 0, -20)), 0.5f)
        << "to the match's roaming point";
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

// The fight takes it off its way to a flag (it sprinted there, it does not while fighting); when
// the enemy is gone it goes for a flag again rather than standing where the fight left it.
TEST_F(DominationBotTest, ItSprintsToAFlagButNotInAFightAndGoesForAFlagAgainAfterIt) {
    spawnBot({0, 0, 0});
    bool sprinted = false;
    run(0.5, [&] { sprinted |= bot->input.sprint; });
    EXPECT_EQ(dominationMind().nextWaypointAction, 1) << "on its way to a flag";
    EXPECT_EQ(headingFor(), 0);
    EXPECT_TRUE(sprinted) << "20 m to go";
    // An enemy on its way, in front of it.
    Zerk_PlayerBehaviour& enemy = spawnIn({-8, 0, 2});
    enemy.myTeam = 1;
    run(0.5, [] {});
    ASSERT_EQ(mind().playerToEngage.get(), &enemy);
    sprinted = false;
    run(6, [&] { sprinted |= bot->input.sprint; });
    EXPECT_EQ(headingFor(), -1) << "round its target";
    EXPECT_FALSE(sprinted) << "nobody sprints in a fight";
    rt.destroy(enemy.object());
    run(6, [] {});
    EXPECT_NE(headingFor(), -1);
    EXPECT_EQ(dominationMind().nextWaypointAction, 1);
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
