/*
 * Breaks one precondition of a match at a time and checks that the client logs one clear message
 * and goes no further. Most cases fail during start-up, where the sign of the stop is that the
 * team selection screen never opens. The loadout menu is needed later, so its case fails on
 * joining a team and leaves no player behind.
 */
#include "MatchFixture.h"
#include "contracts/NetworkKeys.h"

#include <ostream>

namespace Zerk::Testing {
namespace {

using StartupErrorTest = MatchFixture;

TEST_F(StartupErrorTest, WithoutAGameDatabaseTheStartUpStops) {
    start(1);
    // Cleared before the frames below run, because start-up looks for the database during them.
    main(0).gameInformation = {};
    room->step(5);
    EXPECT_EQ(room->logs(0).count("No Game Information assigned. Game will not work."), 1u);
    EXPECT_FALSE(room->ui(0).isActive("ts_root"));
    EXPECT_EQ(main(0).currentGameModeBehaviour, nullptr);
}

TEST_F(StartupErrorTest, BotsWithoutNavigationPointsStopTheStartUp) {
    start(1, {.map = 1, .bots = true}, "Greybox Without Bots");
    room->step(5);
    EXPECT_EQ(room->logs(0).count(
                  "[Bots] No Nav Points have been found for this scene! You need to add some."),
              1u);
    EXPECT_FALSE(room->ui(0).isActive("ts_root"));
    EXPECT_FALSE(main(0).currentBotManager);
}

TEST_F(StartupErrorTest, SpawningWithoutALoadoutMenuIsRefused) {
    start(1);
    // Start-up has to finish with the menu still in place, so that the refusal comes from JoinTeam
    // and not from an earlier stop.
    ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    main(0).loadoutMenu = nullptr;
    main(0).JoinTeam(0);
    room->step(5);
    EXPECT_EQ(room->logs(0).count("No Loadout menu assigned. This is not allowed."), 1u);
    EXPECT_FALSE(main(0).myPlayer);
    EXPECT_TRUE(room->runtime(0).findObjectsOfType<TestPlayer>().empty());
}

struct BadProperty {
    const char* name;
    const char* key;
    Net::Value value; // null: the key is left out
    const char* message;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const BadProperty& bad, std::ostream* os) {
    *os << bad.name;
}

class BadRoomPropertyTest : public MatchFixture,
                            public ::testing::WithParamInterface<BadProperty> {};

TEST_P(BadRoomPropertyTest, StopsTheStartUpWithAClearMessage) {
    const BadProperty& bad = GetParam();
    // The room is built by hand here instead of through start(), because the bad property has to
    // be in the table before the room is created.
    RoomHarness::Options o;
    o.clients = 1;
    o.content = RoomHarness::Options::sourceDir() / "tests/match/content";
    o.registerTypes = registerMatchTestTypes;
    room = std::make_unique<RoomHarness>(std::move(o));
    Net::Table props = RoomHarness::roomProperties();
    if (bad.value.isNull())
        props.erase(bad.key);
    else
        props.set(bad.key, bad.value);
    ASSERT_TRUE(room->createRoom(0, props));
    room->loadScene("Greybox");
    room->step(5);
    EXPECT_EQ(room->logs(0).count(bad.message), 1u);
    EXPECT_FALSE(room->ui(0).isActive("ts_root"));
    // The match goes on running frames without acting on the bad value.
    room->step(50);
}

// Out-of-range values sit next to the limit where possible: 4 is one past the last game mode and
// -1 one below the first duration. The function at the end names each test after its case, and
// GoogleTest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRoomPropertyTest,
    ::testing::Values(
        BadProperty{
            "MissingGameMode", RoomKeys::gameMode, {}, "\"gameMode\" is missing or not an int"},
        BadProperty{"GameModeAsText", RoomKeys::gameMode, Net::Value("1"),
                    "\"gameMode\" is missing or not an int"},
        BadProperty{"GameModeOutOfRange", RoomKeys::gameMode, Net::Value(int32_t{4}),
                    "\"gameMode\" = 4 is outside 0..3"},
        BadProperty{"NegativeDuration", RoomKeys::duration, Net::Value(int32_t{-1}),
                    "\"duration\" = -1 is outside 0..2"},
        BadProperty{"PingOutOfRange", RoomKeys::ping, Net::Value(int32_t{5}),
                    "\"ping\" = 5 is outside 0..4"},
        BadProperty{"MissingAfk", RoomKeys::afk, {}, "\"afk\" is missing or not an int"},
        BadProperty{"BotsAsInt", RoomKeys::bots, Net::Value(int32_t{1}),
                    "\"bots\" is missing or not a bool"}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
} // namespace Zerk::Testing
