#include "MatchRoomFixture.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <vector>

namespace Zerk::Testing {
namespace {

// The three plugins of the test database (A and C hand out a weapon each, B none) on two clients
// in the mode without spawn checks.
class PluginTest : public MatchRoomFixture {
protected:
    // The client's log lines that contain one of `fragments`, in the order they were written.
    std::vector<std::string> lines(int client, const std::vector<std::string>& fragments) const {
        std::vector<std::string> out;
        for (const LogEntry& e : room->logs(client).entries())
            for (const std::string& f : fragments)
                if (e.text.find(f) != std::string::npos) {
                    out.push_back(e.text);
                    break;
                }
        return out;
    }
    static std::vector<std::string> each(const std::string& hook) {
        return {"[Plugin A] " + hook, "[Plugin B] " + hook, "[Plugin C] " + hook};
    }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

TEST_F(PluginTest, EveryHookFiresInTheOrderOfTheMatchAndOfThePluginList) {
    start(2, {.gameMode = 2});
    joinTeam(0, 0);
    ASSERT_TRUE(
        room->stepUntil([&] { return human(0, room->actor(0)) && human(1, room->actor(0)); }));
    room->step(5);
    human(0, room->actor(0))->Suicide();
    room->step(5);

    const std::string me = std::to_string(room->actor(0));
    // The entity goes at once on its own client; the kill event it raised comes back from the
    // room service after that.
    const auto local =
        join({each("OnPreSetup"),
              each("OnSetupDone"),
              each("LocalPlayerChangedTeam 0"),
              {"[Plugin A] ReportSlotOfInjectedWeapons 2",
               "[Plugin C] ReportSlotOfInjectedWeapons 3", "[M2Mode] OnLocalPlayerSpawned " + me},
              each("LocalPlayerSpawned"),
              {"[M2Mode] OnLocalPlayerDestroyed " + me},
              each("LocalPlayerDied"),
              each("LocalPlayerWasKilled")});
    EXPECT_EQ(lines(0, {"[Plugin", "[M2Mode] OnLocal"}), local);

    // Another client sees the entity come and go; the plugins hear of it before the mode when it
    // comes, after it when it goes. A remote copy gets the same extra slots, unreported.
    const auto remote = join({each("PlayerSpawned " + me),
                              {"[M2Mode] OnPlayerSpawned " + me},
                              {"[M2Mode] OnPlayerDestroyed " + me},
                              each("PlayerDied " + me)});
    EXPECT_EQ(lines(1, {"PlayerSpawned", "PlayerDied", "OnPlayer"}), remote);
    EXPECT_FALSE(room->logs(1).contains("ReportSlotOfInjectedWeapons"));
    EXPECT_EQ(room->logs(1).count("[M2Weapons] SetupManagerOthers " + me), 1u);
}

TEST_F(PluginTest, PerFrameHooksReachTheLocalPlayerAndRemoteCopiesOnlyWhereTheyBelong) {
    start(2, {.gameMode = 2});
    joinTeam(0, 0);
    ASSERT_TRUE(room->stepUntil([&] { return human(1, room->actor(0)) != nullptr; }));
    room->step(10);
    Zerk_PlayerBehaviour& own = *human(0, room->actor(0));
    Zerk_PlayerBehaviour& copy = *human(1, room->actor(0));
    EXPECT_GT(callsIn(own.gameModeCustomRuntimeData, "plugin A local"), 0);
    EXPECT_EQ(callsIn(own.gameModeCustomRuntimeData, "plugin A remote"), 0);
    EXPECT_GT(callsIn(copy.gameModeCustomRuntimeData, "plugin A remote"), 0);
    EXPECT_EQ(callsIn(copy.gameModeCustomRuntimeData, "plugin A local"), 0);
    EXPECT_EQ(callsIn(copy.customWeaponManagerData, "injected slots"), 2);
}

TEST_F(PluginTest, APluginsDeclaredSectionsTravelInTheEntitysAndTheControllersStreams) {
    start(2, {.gameMode = 2});
    joinTeam(0, 0);
    ASSERT_TRUE(room->stepUntil([&] { return human(1, room->actor(0)) != nullptr; }));
    room->step(20);
    // A section the reader cannot check drops the whole batch with one line.
    EXPECT_GT(callsIn(human(1, room->actor(0))->gameModeCustomRuntimeData, "plugin A section"), 5);
    EXPECT_FALSE(room->logs(1).contains("dropped the states"));
    EXPECT_FALSE(room->logs(0).contains("dropped the states"));
}

} // namespace
} // namespace Zerk::Testing
