/*
 * Runs a two-team match over flags that are captured by standing in them. Setup makes one flag
 * object per map marker; when the players inside change, FlagStateChanged turns them into a state,
 * which the update on the master client converts into capture progress, ownership, and points on a
 * network-time tick. OnNetworkSerialize carries points and flag states to the other clients, which
 * only display them through present. Flags are matched by their index everywhere, so their order
 * has to be the same on every client.
 */
#include "gamemodes/Zerk_GMB_Domination.h"

#include "contracts/NetworkKeys.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_BotNavPoint.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_PlayerBotControlBase.h"
#include "contracts/Zerk_PlayerSpawn.h"
#include "contracts/Zerk_SpawnSystemBase.h"
#include "gamemodes/Zerk_DominationFlag.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"
#include "platform/core/Template.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Zerk {

namespace {

// A room holds at most 255 players and bots.
constexpr int kMaxPlayersInFlag = 255;
// Upper bound of the points in the stream declaration; the reader then applies the mode's own
// pointLimit as well.
constexpr int32_t kMaxDominationPoints = 1000000;

// Compares addresses, so a list counts only if it refers to this very mode object, not to another
// with equal settings.
bool listsMode(const std::vector<AssetRef<Zerk_GameModeBase>>& modes,
               const Zerk_GameModeBase& mode) {
    return std::any_of(modes.begin(), modes.end(), [&](const auto& m) { return m.get() == &mode; });
}

double networkTime(Zerk_IngameMain& main) {
    return main.client().networkTime();
}

} // namespace

void Zerk_GMB_Domination::GamemodeSetup(Zerk_IngameMain& main) const {
    // A setup run again replaces the flags it made before.
    if (auto* old = runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get()))
        for (DominationFlagData& f : old->flags)
            if (f.flagObject)
                main.runtime().destroy(f.flagObject->object());
    // Replacing the record drops the old flag references, so the old objects have to be destroyed
    // first. The new record must be in place before runtimeData looks it up below.
    main.currentGameModeRuntimeData = std::make_unique<DominationRuntimeData>();
    auto& data = runtimeData<DominationRuntimeData>(main);
    // The spawn groups are collected before the flag loop further down looks them up in
    // main.internalSpawns.
    collectSpawnsByGroup(main, *this);

    std::vector<Zerk_Domination_Flag*> markers =
        main.runtime().findObjectsOfType<Zerk_Domination_Flag>();
    // The position in this order becomes the flag's index in the streamed state, the spawn groups
    // and the nav point groups. Sorting by sibling index keeps it independent of the order in
    // which the search returns the markers.
    std::stable_sort(markers.begin(), markers.end(), [](const auto* a, const auto* b) {
        return a->transform().siblingIndex() < b->transform().siblingIndex();
    });
    if (!flagTemplate && !markers.empty())
        main.log().error("[Domination] {} has no flag template; the map's flags are not made.",
                         gameModeName);
    // Without a template the loop runs over an empty list, so data.flags stays empty and the later
    // loops over it do nothing.
    for (Zerk_Domination_Flag* marker : flagTemplate ? markers : decltype(markers){}) {
        SceneObject& made = main.runtime().instantiate(
            *flagTemplate, marker->transform().position(), marker->transform().rotation());
        auto* flag = made.getComponent<Zerk_Domination_FlagRuntime>();
        // All markers share one template, so if it lacks the component each of them ends up here
        // and the match has no flags. The object just made is destroyed so that it doesn't stay in
        // the scene.
        if (!flag) {
            main.log().error("[Domination] The flag template {} has no "
                             "Zerk_Domination_FlagRuntime; flag {} is left out.",
                             flagTemplate->name(), data.flags.size());
            main.runtime().destroy(made);
            continue;
        }
        flag->main = Ref<Zerk_IngameMain>(&main);
        flag->Setup(*marker);
        DominationFlagData entry;
        entry.flagObject = Ref<Zerk_Domination_FlagRuntime>(flag);
        data.flags.push_back(std::move(entry));
    }
    // Flag groups come after the base groups; the flag lists are kept apart too, for the bots.
    for (size_t i = 0; i < data.flags.size(); ++i) {
        // With firstFlagSpawnIndex 3, flag 0 gets group 3 and flag 2 gets group 5. A map with too
        // few groups leaves the flag's list empty.
        const size_t group = static_cast<size_t>(firstFlagSpawnIndex) + i;
        if (group < main.internalSpawns.size())
            data.flags[i].spawnForFlag = main.internalSpawns[group].spawns;
    }
    for (Zerk_BotNavPoint* nav : main.runtime().findObjectsOfType<Zerk_BotNavPoint>()) {
        // Group IDs count from 1: ID 1 belongs to flag 0, while ID 0 gives -1 and is skipped. The
        // sign is tested before the cast, because a negative value would turn into a huge index.
        const int flag = nav->navPointGroupID - 1;
        if (listsMode(nav->gameModes, *this) && flag >= 0 &&
            static_cast<size_t>(flag) < data.flags.size())
            data.flags[static_cast<size_t>(flag)].navPointsForFlag.emplace_back(nav);
    }
    main.setGameModeStage(MatchStage::PreGame);
    main.setTimer(preGameTime);
}

// Clears points, owners and progress, so nothing gained before the middle stage counts in it. The
// smoothed progress isn't reset, because present moves it towards the new 0 by itself.
void Zerk_GMB_Domination::GameModeBeginMiddle(Zerk_IngameMain& main) const {
    Zerk_StagedGameModeBase::GameModeBeginMiddle(main);
    if (auto* data = runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get())) {
        data->teamOnePoints = data->teamTwoPoints = 0;
        for (DominationFlagData& f : data->flags) {
            f.captureProgress = 0;
            f.currentOwner = 0;
            f.currentState = 0;
            f.playersCapturingFlag = 0;
        }
    }
}

void Zerk_GMB_Domination::FlagStateChanged(Zerk_IngameMain& main,
                                           const Zerk_Domination_FlagRuntime& flag) const {
    // Clients other than the master leave the state alone here; theirs comes from the stream.
    auto* data = runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get());
    if (!main.isMasterClient() || !data)
        return;
    auto entry =
        std::find_if(data->flags.begin(), data->flags.end(),
                     [&](const DominationFlagData& f) { return f.flagObject.get() == &flag; });
    // A flag object that is none of this match's flags changes nothing.
    if (entry == data->flags.end())
        return;
    // Only whether each team is present decides the state, while the count takes in everybody
    // inside. Two players of team 0 give state 1 with count 2; one player of each team gives state
    // 3 with count 2. References that have become null are skipped, and state 0 forces the count
    // to 0.
    bool one = false;
    bool two = false;
    int count = 0;
    for (const auto& p : flag.playersInTrigger) {
        if (!p)
            continue;
        one = one || p->myTeam == 0;
        two = two || p->myTeam == 1;
        ++count;
    }
    entry->currentState = one && two ? 3 : one ? 1 : two ? 2 : 0;
    entry->playersCapturingFlag = entry->currentState == 0 ? 0 : count;
}

void Zerk_GMB_Domination::UpdateFlagProgression(Zerk_IngameMain& main, float dt) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    for (size_t i = 0; i < data.flags.size(); ++i) {
        DominationFlagData& f = data.flags[i];
        // An empty flag loses its partial progress at once, but keeps its owner.
        if (f.currentState == 0) {
            f.captureProgress = 0;
            continue;
        }
        // Standing on one's own flag, or both teams inside: the progress holds.
        if (f.currentState == 3 || f.currentState == f.currentOwner)
            continue;
        const int n = f.playersCapturingFlag;
        // Each player after the first multiplies the speed. With the default values one player
        // adds 5 per second and needs 20 seconds for 100; three players have factor 2 * 2 = 4, add
        // 20 per second and need 5 seconds.
        const float factor =
            n <= 1 ? 1.0f
                   : std::pow(flagCaptureSpeedPlayerCountMultiplier, static_cast<float>(n - 1));
        f.captureProgress += factor * dt * flagCaptureSpeed;
        if (f.captureProgress >= 100) {
            // States count teams from 1 and team numbers from 0, so state 2 is team 1. The owner
            // is written before captured runs, so a bot reacting to the call already finds the new
            // owner. From the next frame on state and owner are equal, and the progress holds at
            // 0.
            const int team = f.currentState - 1;
            f.currentOwner = f.currentState;
            f.captureProgress = 0;
            captured(main, i, team);
        }
    }
}

void Zerk_GMB_Domination::captured(Zerk_IngameMain& main, size_t flag, int team) const {
    main.log().info("[Domination] Team {} took flag {}", team + 1, flag + 1);
    Zerk_BotManagerBase* manager = main.currentBotManager.get();
    if (!manager)
        return;
    // The list is copied: a bot control reacting may not change it, but a bot may go meanwhile.
    const std::vector<Zerk_Bot> bots = manager->bots;
    for (const Zerk_Bot& bot : bots) {
        // A null result from GetAliveBot stays null through the cast, so a bot without a live
        // entity is passed over. So is one whose control doesn't implement the listener.
        auto* entity = dynamic_cast<Zerk_PlayerBehaviour*>(manager->GetAliveBot(bot));
        const auto* listener =
            entity ? dynamic_cast<const Zerk_DominationFlagListener*>(entity->botControl())
                   : nullptr;
        if (listener)
            listener->FlagCaptured(*entity, static_cast<int>(flag), team);
    }
}

void Zerk_GMB_Domination::OneTick(Zerk_IngameMain& main) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    for (const DominationFlagData& f : data.flags) {
        if (f.currentOwner == 1)
            data.teamOnePoints += pointsPerOwnedFlag;
        else if (f.currentOwner == 2)
            data.teamTwoPoints += pointsPerOwnedFlag;
    }
    // With a limit of 200, a team at 199 that owns three flags ends at 200, not 202. The clamp
    // also keeps the streamed points acceptable, since readers drop a state whose points exceed
    // pointLimit.
    data.teamOnePoints = std::clamp(data.teamOnePoints, 0, pointLimit);
    data.teamTwoPoints = std::clamp(data.teamTwoPoints, 0, pointLimit);
}

void Zerk_GMB_Domination::present(Zerk_IngameMain& main, float dt) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    // Moves the smoothed value by a share of the remaining gap: at 0.02 seconds per frame the
    // share is 0.2, so from 0 towards 40 the first step reaches 8. The clamp stops frames longer
    // than 0.1 seconds from overshooting the target.
    const float t = std::clamp(dt * 10, 0.0f, 1.0f);
    for (DominationFlagData& f : data.flags) {
        if (f.flagObject)
            f.flagObject->UpdateFlag(f.currentOwner, *this);
        f.smoothedCaptureProgress += (f.captureProgress - f.smoothedCaptureProgress) * t;
    }
}

void Zerk_GMB_Domination::GameModeUpdate(Zerk_IngameMain& main) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    const auto dt = static_cast<float>(main.time().delta());
    // Progress goes before the tick, so a flag taken in this frame already scores in it.
    UpdateFlagProgression(main, dt);
    const double now = networkTime(main);
    if (data.lastTick < now) {
        // The next tick is counted from now rather than from the time it was due, so a long frame
        // gives one tick and no catching up. With tickTime 5, a tick at 103.2 sets the next to
        // 108.2. Network time is shared, so the streamed value still means the same on a client
        // that takes over as master.
        data.lastTick = now + tickTime;
        // The tick runs in every stage; the points stop at the limit.
        OneTick(main);
        if (main.gameModeStage() < MatchStage::VictoryScreen)
            CheckForWinner(main);
    }
    present(main, dt);
}

void Zerk_GMB_Domination::GameModeUpdateOthers(Zerk_IngameMain& main) const {
    present(main, static_cast<float>(main.time().delta()));
}

// The killer and the killed aren't looked at: every flag is asked to drop whoever has gone and to
// have its state worked out again.
void Zerk_GMB_Domination::PlayerDied(Zerk_IngameMain& main, bool, int, bool, int) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    for (DominationFlagData& f : data.flags)
        if (f.flagObject)
            f.flagObject->PlayerDied();
}

void Zerk_GMB_Domination::CheckForWinner(Zerk_IngameMain& main) const {
    // Points may reach the limit in other stages or with too few players, but only a tick that
    // passes this test can end the match on points.
    if (main.gameModeStage() > MatchStage::Playing || !AreEnoughPlayersThere(main))
        return;
    const auto& data = runtimeData<DominationRuntimeData>(main);
    int winner;
    // Team one is tested first, so it wins if both teams reach the limit in the same tick.
    if (data.teamOnePoints >= pointLimit)
        winner = 0;
    else if (data.teamTwoPoints >= pointLimit)
        winner = 1;
    else
        return;
    main.EndGame(winner, data.teamOnePoints, data.teamTwoPoints);
    enterVictoryScreen(main);
}

void Zerk_GMB_Domination::EndPlay(Zerk_IngameMain& main) const {
    const auto& data = runtimeData<DominationRuntimeData>(main);
    const int one = data.teamOnePoints;
    const int two = data.teamTwoPoints;
    main.EndGame(one > two ? 0 : two > one ? 1 : 2, one, two);
}

// Shared by players and bots, which differ only in the type handed on to chooseSpawnPoint. Before
// the match only the team's own layer is used, and a team other than 0 or 1 gets null. Later a
// team 1 that owns flags 0 and 2 tries groups 3 and 5 under the default index, then the layer of
// fallbackTeam.
template <class Who>
Transform* Zerk_GMB_Domination::flagFirstSpawn(Zerk_IngameMain& main, int team, int fallbackTeam,
                                               const Who& who) const {
    if (main.gameModeStage() == MatchStage::PreGame)
        return team == 0 || team == 1 ? chooseSpawnPoint(main, *this, spawnLayer(main, team), who)
                                      : nullptr;
    const auto& data = runtimeData<DominationRuntimeData>(main);
    // Lower-numbered owned flags first; a flag without its own points yields none.
    for (size_t i = 0; i < data.flags.size(); ++i)
        if (data.flags[i].currentOwner == team + 1)
            if (Transform* point =
                    chooseSpawnPoint(main, *this, firstFlagSpawnIndex + static_cast<int>(i), who))
                return point;
    return chooseSpawnPoint(main, *this, spawnLayer(main, fallbackTeam == 0 ? 0 : 1), who);
}

Transform* Zerk_GMB_Domination::GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const {
    // The team that selects owned flags comes from the player's room property, while the fallback
    // layer follows the team assigned on this client.
    const int team =
        Zerk_NetPlayerExtensions::intProperty(player, PlayerKeys::team).value_or(kNoTeam);
    return flagFirstSpawn(main, team, main.assignedTeamID, player);
}

Transform* Zerk_GMB_Domination::GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
    return flagFirstSpawn(main, bot.team, bot.team, bot);
}

namespace {

// Flags a map may hold, as the stream carries them; a map with more streams none.
constexpr size_t kMaxStreamedFlags = 8;

// One flag as it is streamed. OnNetworkSerialize fills it by position, so the order of the members
// matters.
struct FlagState {
    int32_t owner = 0;
    int32_t state = 0;
    float progress = 0;
    int32_t players = 0;
};

// The flags take a fixed number of slots, of which flagCount are in use; the rest stay zero. This
// too is filled by position.
struct DominationState {
    int32_t teamOnePoints = 0;
    int32_t teamTwoPoints = 0;
    double lastTick = 0;
    int32_t flagCount = 0;
    std::array<FlagState, kMaxStreamedFlags> flags{};
};

// "flag<i>.<field>", made once: the field tables keep the names they are given.
const char* flagFieldName(size_t flag, int field) {
    // The vector isn't changed after it is built, so the pointers taken from its strings stay
    // valid. Four names per flag give the index: flag 2 with field 1 is entry 9, "flag2.state".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (size_t i = 0; i < kMaxStreamedFlags; ++i)
            for (const char* f : {"owner", "state", "progress", "players"})
                all.push_back(fmt::format("flag{}.{}", i, f));
        return all;
    }();
    return names[flag * 4 + static_cast<size_t>(field)].c_str();
}

template <class V, class S>
void stateFields(V& v, S& s) {
    // The bounds here reject values such as owner 3 before the reader sees them. The field numbers
    // passed to flagFieldName must follow the order of the names listed there.
    v.integer("teamOnePoints", s.teamOnePoints, 0, kMaxDominationPoints);
    v.integer("teamTwoPoints", s.teamTwoPoints, 0, kMaxDominationPoints);
    v.number("lastTick", s.lastTick, -1.0e7, 1.0e7, 0.01);
    v.integer("flagCount", s.flagCount, 0, static_cast<int32_t>(kMaxStreamedFlags));
    for (size_t i = 0; i < kMaxStreamedFlags; ++i) {
        v.integer(flagFieldName(i, 0), s.flags[i].owner, 0, 2);
        v.integer(flagFieldName(i, 1), s.flags[i].state, 0, 3);
        v.number(flagFieldName(i, 2), s.flags[i].progress, 0.0, 100.0, 0.01);
        v.integer(flagFieldName(i, 3), s.flags[i].players, 0, kMaxPlayersInFlag);
    }
}

const Net::FieldTable& dominationFields() {
    // Built on the first call and kept for the rest of the program, so the reference and the
    // pointer returned by StateFields stay valid.
    static const Net::FieldTable table =
        Net::declareFields<DominationState>(StateSection::Domination, "Domination");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_GMB_Domination::StateFields() const {
    return &dominationFields();
}

void Zerk_GMB_Domination::OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                                             const Net::MessageInfo&) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    if (stream.isWriting()) {
        DominationState out{data.teamOnePoints, data.teamTwoPoints, data.lastTick, 0, {}};
        if (data.flags.size() <= kMaxStreamedFlags) {
            out.flagCount = static_cast<int32_t>(data.flags.size());
            for (size_t i = 0; i < data.flags.size(); ++i) {
                const DominationFlagData& f = data.flags[i];
                out.flags[i] = {f.currentOwner, f.currentState, f.captureProgress,
                                f.playersCapturingFlag};
            }
        }
        return stream.writeState(dominationFields(), out);
    }
    // The declaration checked every range; what is left is the score limit and the flag count
    // of this map. A state that does not fit changes nothing.
    const std::optional<DominationState> s = stream.readState<DominationState>(dominationFields());
    // Everything is tested before the first assignment, so a state is taken whole or not at all.
    // The count test also bounds the loop below: flagCount is at most 8 and equals
    // data.flags.size(), so no index leaves the streamed array.
    if (!s || s->teamOnePoints > pointLimit || s->teamTwoPoints > pointLimit ||
        static_cast<size_t>(s->flagCount) != data.flags.size()) {
        main.log().warning("[Domination] Dropped a malformed flag state.");
        return;
    }
    data.teamOnePoints = s->teamOnePoints;
    data.teamTwoPoints = s->teamTwoPoints;
    // Taking over the tick time lets this client continue the scoring schedule if it becomes the
    // master.
    data.lastTick = s->lastTick;
    for (size_t i = 0; i < data.flags.size(); ++i) {
        DominationFlagData& f = data.flags[i];
        f.currentOwner = s->flags[i].owner;
        f.currentState = s->flags[i].state;
        f.captureProgress = s->flags[i].progress;
        f.playersCapturingFlag = s->flags[i].players;
    }
}

} // namespace Zerk
