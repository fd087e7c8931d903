/*
 * Implements the game modes, player, UI and networked objects that the match tests run in place of
 * real content. Most of the methods do little more than write a log line with a tag such as
 * "[TestMode]", and the tests search for and count these lines, so their wording is part of what
 * the tests check. The networked objects also enter themselves in the match controller of their
 * own client when created, which is what tests wait for. The game mode carries real rules for
 * stages, spawning, team balance and the number of players needed.
 */
#include "MatchTestTypes.h"

#include "contracts/NetworkKeys.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"

namespace Zerk::Testing {

namespace {

Log& logOf(Zerk_IngameMain& main) {
    return main.log();
}

// A player without a team property compares unequal to any number and is counted in no team.
int playersInTeam(const Net::Room& room, int team) {
    int n = 0;
    for (const Net::Player* p : room.playerList())
        n += Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::team) == team ? 1 : 0;
    return n;
}

} // namespace

void TestGameMode::GamemodeSetup(Zerk_IngameMain& main) const {
    // Starts again with one empty group, since the setup runs a second time when the stage falls
    // back to PreGame; without this the spawns would be listed twice.
    main.internalSpawns.assign(1, {});
    for (Zerk_PlayerSpawn* s : main.runtime().findObjectsOfType<Zerk_PlayerSpawn>())
        main.internalSpawns[0].spawns.emplace_back(s);
    main.setGameModeStage(MatchStage::PreGame);
    main.setTimer(kPreGame);
    logOf(main).info("[TestMode] GamemodeSetup");
}

void TestGameMode::GameModeBeginMiddle(Zerk_IngameMain& main) const {
    logOf(main).info("[TestMode] GameModeBeginMiddle");
}

void TestGameMode::PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                              int killed) const {
    logOf(main).info("[TestMode] PlayerDied {} {} {} {}", botKiller, killer, botKilled, killed);
}

void TestGameMode::LocalPlayerScoredKill(Zerk_IngameMain& main) const {
    logOf(main).info("[TestMode] LocalPlayerScoredKill");
}

// Moves the match one stage on for each time-out. The branches must stay exclusive: the first one
// sets Playing, so a second plain check would end the match in the same call. In any other stage
// only the log line is written.
void TestGameMode::TimeRunOut(Zerk_IngameMain& main) const {
    if (main.gameModeStage() == MatchStage::PreGame) {
        main.setGameModeStage(MatchStage::Playing);
        const int length = Zerk_GameSettings::of(main.runtime()).gameLength;
        // The room's game length is an index into the duration list and not a time in seconds;
        // at() throws if it is out of range.
        main.setTimer(static_cast<float>(traditionalDurations.at(static_cast<size_t>(length))));
    } else if (main.gameModeStage() == MatchStage::Playing) {
        main.setGameModeStage(MatchStage::VictoryScreen);
        main.setTimer(kEndGame);
        // 2 is neither of the team numbers 0 and 1, so running out of time names no winning team.
        main.EndGame(2);
    }
    logOf(main).info("[TestMode] TimeRunOut, stage {}", static_cast<int>(main.gameModeStage()));
}

// Gives the first spawn to whoever asks, so players share one place. The result is null if no
// spawn was found or the stored reference is empty, and otherwise points into the scene's object.
Transform* TestGameMode::GetSpawn(Zerk_IngameMain& main, const Net::Player&) const {
    if (main.internalSpawns.empty() || main.internalSpawns[0].spawns.empty())
        return nullptr;
    const auto& spawn = main.internalSpawns[0].spawns[0];
    return spawn ? &spawn->transform() : nullptr;
}

// Spawning is possible up to and including Playing, and only for a player in team 0 or 1. Team 2,
// the value after a restart, and a missing property are both refused.
bool TestGameMode::CanSpawn(Zerk_IngameMain& main, const Net::Player& player) const {
    auto team = Zerk_NetPlayerExtensions::intProperty(player, PlayerKeys::team);
    return main.gameModeStage() <= MatchStage::Playing && team && (*team == 0 || *team == 1);
}

bool TestGameMode::CanJoinTeam(Zerk_IngameMain& main, const Net::Player&, int team) const {
    if (!isTeamGameMode)
        return true;
    const Net::Room& room = *main.client().room();
    // A team can be joined while it is no larger than the other. With two players in team 0 and
    // one in team 1, joining team 1 passes (1 <= 2) and joining team 0 fails (2 <= 1). The 1 -
    // team step works only for teams 0 and 1.
    return playersInTeam(room, team) <= playersInTeam(room, 1 - team);
}

bool TestGameMode::AreEnoughPlayersThere(Zerk_IngameMain& main) const {
    const Net::Room& room = *main.client().room();
    const Net::Value* v = room.customProperties.find(RoomKeys::playerNeeded);
    // The room property is an index into the list of player numbers, and a missing one counts as
    // index 0. MatchBeginTest uses index 1, which stands for two players: one player in the room
    // gives false, two give true.
    const int index = v && v->asInt() ? *v->asInt() : 0;
    // An index outside the list answers false, so it holds the mode back instead of starting it
    // with a wrong number.
    if (index < 0 || static_cast<size_t>(index) >= traditionalPlayerNeeded.size())
        return false;
    return room.playerCount() >= traditionalPlayerNeeded[static_cast<size_t>(index)];
}

void TestPlayer::start() {
    auto* view = getComponent<NetworkView>();
    auto* main = runtime().findObjectOfType<Zerk_IngameMain>();
    if (!view || !main || !main->gameInformation)
        return;
    std::string error;
    spawn = readSpawnData(view->instantiationData(), *main->gameInformation, error);
    // Spawn data that could not be read shows up as team -1 with 0 weapons.
    log().info("[TestPlayer] started, owner {}, team {}, {} weapons", view->info().owner,
               spawn ? spawn->team : -1, spawn ? spawn->weapons.size() : 0);
}

void TestPlayer::TakeControl() {
    tookControl = true;
    log().info("[TestPlayer] TakeControl");
}

void TestPlayer::Suicide() {
    log().info("[TestPlayer] Suicide");
}

// Returns the same loadout on each call. Only team two has model customizations, so spawn data
// built from it differs between the teams.
Loadout TestLoadout::GetCurrentLoadout() {
    Loadout l;
    l.loadoutWeapons = {{0, 0, {1}}};
    l.teamOnePlayerModelID = 0;
    l.teamTwoPlayerModelID = 0;
    l.teamTwoPlayerModelCustomizations = {2, 3};
    return l;
}

void TestKillFeed::Append(bool killerBot, int killer, bool victimBot, int victim, int cause) {
    log().info("[TestKillFeed] {} {} {} {} cause {}", killerBot, killer, victimBot, victim, cause);
}

void TestKillFeed::Append(bool killerBot, int killer, bool victimBot, int victim,
                          const std::string& cause) {
    // Text causes are logged in quotes and int causes without, so a test can tell which overload
    // ran: cause "Drowned" here, cause 7 above.
    log().info("[TestKillFeed] {} {} {} {} cause \"{}\"", killerBot, killer, victimBot, victim,
               cause);
}

void TestChat::DisplayChatMessage(const Net::Player& sender, const std::string& message, int type) {
    log().info("[TestChat] {} says \"{}\" ({})", sender.actorNumber, message, type);
}

void TestChat::BotLeft(const std::string& botName) {
    log().info("[TestChat] bot left {}", botName);
}
void TestChat::BotJoined(const std::string& botName) {
    log().info("[TestChat] bot joined {}", botName);
}

void TestHud::DisplayHitmarker() {
    log().info("[TestHud] hit marker");
}

void TestPointsUI::DisplayPoints(int points, PointType) {
    // The plus sign is fixed text and the kind of points is ignored, so an award of 50 reads
    // "+50".
    log().info("[TestPoints] +{}", points);
}

// Each client creates its own two records here, so later changes on the master don't appear in the
// others' lists by themselves.
void TestBotManager::onCreate() {
    bots = {Zerk_Bot{0, "Bot A", 0, 0, 0, true, {}, {}},
            Zerk_Bot{1, "Bot B", 1, 0, 0, true, {}, {}}};
    if (auto* main = runtime().findObjectOfType<Zerk_IngameMain>())
        main->currentBotManager = Ref<Zerk_BotManagerBase>(this);
}

void TestVictoryScreen::onCreate() {
    if (auto* main = runtime().findObjectOfType<Zerk_IngameMain>()) {
        // The reference is set before the call, so the controller already holds the screen when it
        // is told that one opened.
        main->currentVictoryScreen = Ref<Zerk_VictoryScreen>(this);
        main->VictoryScreenOpened();
    }
}

void TestMapVoting::onCreate() {
    if (auto* main = runtime().findObjectOfType<Zerk_IngameMain>()) {
        main->currentMapVoting = Ref<Zerk_MapVotingBehaviour>(this);
        main->MapVotingOpened();
    }
}

// Only fills in the reference; unlike the victory screen and the map voting, a vote makes no
// further call to the controller.
void TestVote::onCreate() {
    if (auto* main = runtime().findObjectOfType<Zerk_IngameMain>())
        main->currentVoting = Ref<Zerk_VotingBase>(this);
}

// Counts nothing; the line only shows which client was asked to recount.
void TestMapVoting::RecalculateVotes() {
    log().info("[TestMapVoting] recount");
}

// MatchFixture hands this function to the harness together with the content folder. Each entry
// ties a test class to its base class under a name, and content that refers to the type has to use
// exactly that name.
void registerMatchTestTypes(TypeRegistry& r) {
    r.asset<TestGameModeAs<0>, Zerk_GameModeBase>("Zerk_GMB_Deathmatch");
    r.asset<TestGameModeAs<1>, Zerk_GameModeBase>("Zerk_GMB_TeamDeathmatch");
    r.asset<TestGameModeAs<2>, Zerk_GameModeBase>("Zerk_GMB_Domination");
    r.asset<TestGameModeAs<3>, Zerk_GameModeBase>("Zerk_GMB_GunGame");
    r.asset<TestWeapon, Zerk_WeaponBase>("TestWeapon");
    r.component<TestPlayer, Zerk_PlayerBehaviourBase>("TestPlayer");
    r.component<TestLoadout, Zerk_LoadoutBase>("TestLoadout");
    r.component<TestKillFeed, Zerk_KillFeedBase>("TestKillFeed");
    r.component<TestChat, Zerk_ChatBase>("TestChat");
    r.component<TestHud, Zerk_PlayerHUDBase>("TestHud");
    r.component<TestPointsUI, Zerk_PointsUIBase>("TestPointsUI");
    r.component<TestBotManager, Zerk_BotManagerBase>("TestBotManager");
    r.component<TestVictoryScreen, Zerk_VictoryScreen>("TestVictoryScreen");
    r.component<TestMapVoting, Zerk_MapVotingBehaviour>("TestMapVoting");
    r.component<TestVote, Zerk_VotingBase>("TestVote");
}

} // namespace Zerk::Testing
