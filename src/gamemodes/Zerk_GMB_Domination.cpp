#include "gamemodes/Zerk_GMB_Domination.h"

#include "contracts/NetworkKeys.h"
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
#include <cmath>

namespace Zerk {

namespace {

// A room holds at most 255 players and bots.
constexpr int kMaxPlayersInFlag = 255;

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
    main.currentGameModeRuntimeData = std::make_unique<DominationRuntimeData>();
    auto& data = runtimeData<DominationRuntimeData>(main);
    collectSpawnsByGroup(main, *this);

    std::vector<Zerk_Domination_Flag*> markers =
        main.runtime().findObjectsOfType<Zerk_Domination_Flag>();
    std::stable_sort(markers.begin(), markers.end(), [](const auto* a, const auto* b) {
        return a->transform().siblingIndex() < b->transform().siblingIndex();
    });
    if (!flagTemplate && !markers.empty())
        main.log().error("[Domination] {} has no flag template; the map's flags are not made.",
                         gameModeName);
    for (Zerk_Domination_Flag* marker : flagTemplate ? markers : decltype(markers){}) {
        SceneObject& made = main.runtime().instantiate(
            *flagTemplate, marker->transform().position(), marker->transform().rotation());
        auto* flag = made.getComponent<Zerk_Domination_FlagRuntime>();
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
        const size_t group = static_cast<size_t>(firstFlagSpawnIndex) + i;
        if (group < main.internalSpawns.size())
            data.flags[i].spawnForFlag = main.internalSpawns[group].spawns;
    }
    for (Zerk_BotNavPoint* nav : main.runtime().findObjectsOfType<Zerk_BotNavPoint>()) {
        const int flag = nav->navPointGroupID - 1;
        if (listsMode(nav->gameModes, *this) && flag >= 0 &&
            static_cast<size_t>(flag) < data.flags.size())
            data.flags[static_cast<size_t>(flag)].navPointsForFlag.emplace_back(nav);
    }
    main.setGameModeStage(MatchStage::PreGame);
    main.setTimer(preGameTime);
}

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
    auto* data = runtimeDataAs<DominationRuntimeData>(main.currentGameModeRuntimeData.get());
    if (!main.isMasterClient() || !data)
        return;
    auto entry =
        std::find_if(data->flags.begin(), data->flags.end(),
                     [&](const DominationFlagData& f) { return f.flagObject.get() == &flag; });
    // A flag object that is none of this match's flags changes nothing.
    if (entry == data->flags.end())
        return;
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
        if (f.currentState == 0) {
            f.captureProgress = 0;
            continue;
        }
        // Standing on one's own flag, or both teams inside: the progress holds.
        if (f.currentState == 3 || f.currentState == f.currentOwner)
            continue;
        const int n = f.playersCapturingFlag;
        const float factor =
            n <= 1 ? 1.0f
                   : std::pow(flagCaptureSpeedPlayerCountMultiplier, static_cast<float>(n - 1));
        f.captureProgress += factor * dt * flagCaptureSpeed;
        if (f.captureProgress >= 100) {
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
    data.teamOnePoints = std::clamp(data.teamOnePoints, 0, pointLimit);
    data.teamTwoPoints = std::clamp(data.teamTwoPoints, 0, pointLimit);
}

void Zerk_GMB_Domination::present(Zerk_IngameMain& main, float dt) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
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
    UpdateFlagProgression(main, dt);
    const double now = networkTime(main);
    if (data.lastTick < now) {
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

void Zerk_GMB_Domination::PlayerDied(Zerk_IngameMain& main, bool, int, bool, int) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    for (DominationFlagData& f : data.flags)
        if (f.flagObject)
            f.flagObject->PlayerDied();
}

void Zerk_GMB_Domination::CheckForWinner(Zerk_IngameMain& main) const {
    if (main.gameModeStage() > MatchStage::Playing || !AreEnoughPlayersThere(main))
        return;
    const auto& data = runtimeData<DominationRuntimeData>(main);
    int winner;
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
    const int team =
        Zerk_NetPlayerExtensions::intProperty(player, PlayerKeys::team).value_or(kNoTeam);
    return flagFirstSpawn(main, team, main.assignedTeamID, player);
}

Transform* Zerk_GMB_Domination::GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
    return flagFirstSpawn(main, bot.team, bot.team, bot);
}

void Zerk_GMB_Domination::OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                                             const Net::MessageInfo&) const {
    auto& data = runtimeData<DominationRuntimeData>(main);
    if (stream.isWriting()) {
        stream.send(int32_t{data.teamOnePoints});
        stream.send(int32_t{data.teamTwoPoints});
        stream.send(data.lastTick);
        for (const DominationFlagData& f : data.flags) {
            stream.send(int32_t{f.currentOwner});
            stream.send(int32_t{f.currentState});
            stream.send(f.captureProgress);
            stream.send(int32_t{f.playersCapturingFlag});
        }
        return;
    }
    // Everything is read and checked first; a malformed or out-of-range update changes nothing.
    const int32_t one = stream.receive<int32_t>();
    const int32_t two = stream.receive<int32_t>();
    const double lastTick = stream.receive<double>();
    std::vector<DominationFlagData> flags = data.flags;
    bool valid =
        one >= 0 && one <= pointLimit && two >= 0 && two <= pointLimit && std::isfinite(lastTick);
    for (DominationFlagData& f : flags) {
        f.currentOwner = stream.receive<int32_t>();
        f.currentState = stream.receive<int32_t>();
        f.captureProgress = stream.receive<float>();
        f.playersCapturingFlag = stream.receive<int32_t>();
        valid = valid && f.currentOwner >= 0 && f.currentOwner <= 2 && f.currentState >= 0 &&
                f.currentState <= 3 && std::isfinite(f.captureProgress) && f.captureProgress >= 0 &&
                f.captureProgress <= 100 && f.playersCapturingFlag >= 0 &&
                f.playersCapturingFlag <= kMaxPlayersInFlag;
    }
    if (stream.failed() || !valid) {
        main.log().warning("[Domination] Dropped a malformed flag state.");
        return;
    }
    data.teamOnePoints = one;
    data.teamTwoPoints = two;
    data.lastTick = lastTick;
    data.flags = std::move(flags);
}

} // namespace Zerk
