#include "ScoreRoom.h"
#include "hud/Zerk_KillFeedManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

// One client in a free-for-all, in team 1; its feed is called as the controller would.
class KillFeedTest : public ScoreRoom {
protected:
    void SetUp() override {
        start(1, kFreeForAll);
        joinTeam(0, 1);
    }
    Zerk_KillFeedManager& manager() const {
        return must(room->runtime(0).findObjectOfType<Zerk_KillFeedManager>(), "the kill feed");
    }
    double now() const { return room->runtime(0).time().now(); }
};

TEST_F(KillFeedTest, NumericCausesNameTheWeaponOrTheCauseAndNothingElse) {
    struct Case {
        int cause;
        std::string text;
    };
    const std::vector<Case> cases = {
        {3, "Sniper <Mk II>"},
        {0, "Knife"},
        {-1, "Environment"},
        {-2, "Fall Damage"},
        {-3, "Suicide"},
        {-4, ""},
        {4, ""},
        {1000000, ""},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        manager().Append(false, actor(0), false, actor(0), c.cause);
        expected.push_back("player0 [" + c.text + "] player0");
    }
    room->step();
    EXPECT_EQ(feed(0), expected);
    // Weapon ids the database does not have are told once each; negative unknown codes are not.
    EXPECT_EQ(room->logs(0).count("[Kill Feed] Weapon 4 is not in the game database"), 1u);
    EXPECT_EQ(room->logs(0).count("[Kill Feed] Weapon"), 2u);
}

TEST_F(KillFeedTest, NamedCausesAndNamesShowAsWrittenAndUnknownCombatantsAsNobody) {
    manager().Append(false, actor(0), true, 0, std::string("<color=#00ff00>Drowned</color>"));
    manager().Append(false, 42, false, actor(0), 2); // the killer left before the event arrived
    manager().Append(true, 7, true, 1, 2);           // no bot with id 7
    room->step();
    EXPECT_EQ(feed(0), (std::vector<std::string>{
                           "player0 [<color=#00ff00>Drowned</color>] Bot A",
                           " [Rifle] player0",
                           " [Rifle] Bot B",
                       }));
    // player0 is in team 1, Bot A in team 0.
    const auto& runs = feedLine(0, 0).runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(hexRgb(*runs[0].color), "F5523F");
    EXPECT_EQ(hexRgb(*runs[2].color), "3FA9F5");
    // An empty killer name leaves nothing to colour: the cause opens the line in the element's
    // own colour.
    EXPECT_EQ(feedLine(0, 1).text().rfind("<color=#F5523F></color> [Rifle]", 0), 0u);
}

// A line made at t stays fully visible until t + 4, fades to 0 by t + 5 and is then destroyed.
TEST_F(KillFeedTest, ALineStaysFourSecondsThenFadesOverOneAndGoes) {
    manager().Append(false, actor(0), false, actor(0), -3);
    const double t = now();
    const auto alpha = [&] {
        return must(feedLine(0, 0).object().getComponent<CanvasGroup>(), "the line's fade").alpha();
    };

    stepSeconds(3.9);
    EXPECT_EQ(alpha(), 1.0f);
    stepSeconds(4.5 - (now() - t));
    EXPECT_NEAR(alpha(), 0.5f, 0.03f);
    stepSeconds(5.0 - (now() - t) - 0.04);
    EXPECT_EQ(feed(0).size(), 1u);
    stepSeconds(0.1);
    EXPECT_TRUE(feed(0).empty());
    EXPECT_EQ(manager().object().childCount(), 0u);
}

} // namespace
} // namespace Zerk::Testing
