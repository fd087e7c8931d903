/*
 * Implements recording modules that stand in for the real player and match parts. Hooks either
 * write a log line or add to a named count in an M2Calls held in one of the entity's runtime data
 * slots, and callsIn() reads those counts back. The module objects themselves stay unchanged, as
 * their hooks are const, so what happened to one entity is kept with that entity.
 * registerMatchRoomTypes() makes the types known by name and has to run before content that uses
 * them is loaded.
 */
#include "MatchRoomTypes.h"

#include "contracts/NetworkKeys.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_Player.h"
#include "match/MatchEvents.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "player/WeaponInjectionSlots.h"
#include "player/Zerk_PlayerBehaviour.h"

namespace Zerk::Testing {

namespace {

// The map entry starts at zero on first use, so no hook has to set up its name. When the slot
// yields no M2Calls the call goes uncounted.
void count(RuntimeDataSlot& slot, const char* what) {
    if (auto* calls = runtimeDataIn<M2Calls>(slot))
        calls->count[what] += 1;
}

struct PluginState {
    int32_t frames = 0;
};

// The declared range of frames is 0 to 1048576 (1 << 20). Both plugin sections carry a
// PluginState, so the count and the match timer written into it have to fit that range.
template <class V, class S>
void stateFields(V& v, S& s) {
    v.integer("frames", s.frames, 0, 1 << 20);
}

// The table is built on the first call and lives until the program ends, so StateFields() can hand
// out its address and the write and read sides use the same object.
const Net::FieldTable& pluginPlayerFields() {
    static const Net::FieldTable table =
        Net::declareFields<PluginState>(StateSection::FirstPluginSection, "Plugin A player");
    return table;
}

// One id above the player section, which lets StateFields() tell the two tables apart by id alone.
const Net::FieldTable& pluginMatchFields() {
    static const Net::FieldTable table =
        Net::declareFields<PluginState>(StateSection::FirstPluginSection + 1, "Plugin A match");
    return table;
}

int teamOf(const Net::Player& player) {
    return Zerk_NetPlayerExtensions::intProperty(player, PlayerKeys::team).value_or(kNoTeam);
}

} // namespace

// Looks up without inserting, so asking about a name leaves the counts as they were. An empty slot
// and a name that was never counted both give 0.
int callsIn(const RuntimeDataSlot& slot, const std::string& what) {
    const auto* calls = runtimeDataAs<M2Calls>(slot.get());
    if (!calls)
        return 0;
    auto it = calls->count.find(what);
    return it == calls->count.end() ? 0 : it->second;
}

// ---- mode and spawn checks

void M2Mode::GamemodeSetup(Zerk_IngameMain& main) const {
    // Spawn points are collected the way GetSpawn() and GetBotSpawn() later choose them: by team
    // group in a team mode, otherwise as one group that they ask for with index 0.
    if (isTeamGameMode)
        collectSpawnsByGroup(main, *this);
    else
        collectSpawnsFreeForAll(main, *this);
    main.setGameModeStage(MatchStage::PreGame);
    main.setTimer(1000);
}

void M2Mode::PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                        int killed) const {
    main.log().info("[M2Mode] PlayerDied {} {} {} {}", botKiller, killer, botKilled, killed);
}

void M2Mode::OnPlayerSpawned(Zerk_PlayerBehaviourBase& pb) const {
    pb.log().info("[M2Mode] OnPlayerSpawned {}", pb.id());
}
void M2Mode::OnPlayerDestroyed(Zerk_PlayerBehaviourBase& pb) const {
    pb.log().info("[M2Mode] OnPlayerDestroyed {}", pb.id());
}
void M2Mode::OnLocalPlayerSpawned(Zerk_PlayerBehaviourBase& pb) const {
    pb.log().info("[M2Mode] OnLocalPlayerSpawned {}", pb.id());
}
void M2Mode::OnLocalPlayerDestroyed(Zerk_PlayerBehaviourBase& pb) const {
    pb.log().info("[M2Mode] OnLocalPlayerDestroyed {}", pb.id());
}

void M2Mode::OnNetworkEvent(Zerk_IngameMain& main, uint8_t code, const Net::Value& content,
                            int32_t) const {
    // Events of other kinds pass through here too and are skipped, as is a kill event whose
    // content can't be read, so neither leaves a log line.
    if (code != EventCodes::kill)
        return;
    auto e = readKillEvent(content);
    if (!e)
        return;
    // The cause holds either a number or something else. A numeric 3 ends the line with "cause 3";
    // the other kind is logged as "named", without its text.
    const int* cause = std::get_if<int>(&e->cause);
    main.log().info("[M2Mode] kill {} {} {} {} cause {}", e->killerBot, e->killer, e->victimBot,
                    e->victim, cause ? std::to_string(*cause) : "named");
}

Transform* M2Mode::GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const {
    return chooseSpawnPoint(main, *this, isTeamGameMode ? teamOf(player) : 0, player);
}

Transform* M2Mode::GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
    return chooseSpawnPoint(main, *this, isTeamGameMode ? bot.team : 0, bot);
}

// The team is required in free-for-all as well, since isTeamGameMode isn't consulted: a player
// without the team property gets kNoTeam from teamOf().
bool M2Mode::CanSpawn(Zerk_IngameMain&, const Net::Player& player) const {
    const int team = teamOf(player);
    return team == 0 || team == 1;
}

// Players and bots have separate overloads that log the same text, so a count of that line covers
// both kinds of check.
bool M2RejectAll::CheckSpawnPosition(Zerk_IngameMain& main, const Transform&,
                                     const Net::Player&) const {
    main.log().info("[M2RejectAll] check");
    return false;
}

bool M2RejectAll::CheckSpawnPosition(Zerk_IngameMain& main, const Transform&,
                                     const Zerk_Bot&) const {
    main.log().info("[M2RejectAll] check");
    return false;
}

// ---- plugin

void M2Plugin::say(const Component& where, const std::string& hook) const {
    where.log().info("[Plugin {}] {}", tag, hook);
}

void M2Plugin::OnPreSetup(Zerk_IngameMain& main) const {
    say(main, "OnPreSetup");
}
void M2Plugin::OnSetupDone(Zerk_IngameMain& main) const {
    say(main, "OnSetupDone");
}
void M2Plugin::LocalPlayerChangedTeam(Zerk_IngameMain& main, int team) const {
    say(main, "LocalPlayerChangedTeam " + std::to_string(team));
}
void M2Plugin::LocalPlayerSpawned(Zerk_PlayerBehaviourBase& pb) const {
    say(pb, "LocalPlayerSpawned");
}
void M2Plugin::LocalPlayerDied(Zerk_PlayerBehaviourBase& pb) const {
    say(pb, "LocalPlayerDied");
}
void M2Plugin::PlayerSpawned(Zerk_PlayerBehaviourBase& pb) const {
    say(pb, "PlayerSpawned " + std::to_string(pb.id()));
}
void M2Plugin::PlayerDied(Zerk_PlayerBehaviourBase& pb) const {
    say(pb, "PlayerDied " + std::to_string(pb.id()));
}
void M2Plugin::LocalPlayerWasKilled(Zerk_IngameMain& main) const {
    say(main, "LocalPlayerWasKilled");
}
void M2Plugin::LocalPlayerScoredKill(Zerk_IngameMain& main, const Net::Table&) const {
    say(main, "LocalPlayerScoredKill");
}
// Counted in the entity slot the test mode leaves unused.
void M2Plugin::LocalPlayerUpdate(Zerk_PlayerBehaviourBase& pb) const {
    // The cast is valid only for a real Zerk_PlayerBehaviour; an M2Blocker shares the base class
    // but has no such slot. Plugin A has its own names, while plugins with other tags add to a
    // common count.
    count(static_cast<Zerk_PlayerBehaviour&>(pb).gameModeCustomRuntimeData,
          tag == "A" ? "plugin A local" : "plugin local");
}
void M2Plugin::PlayerUpdate(Zerk_PlayerBehaviourBase& pb) const {
    count(static_cast<Zerk_PlayerBehaviour&>(pb).gameModeCustomRuntimeData,
          tag == "A" ? "plugin A remote" : "plugin remote");
}

WeaponsFromPlugin M2Plugin::WeaponsToInjectIntoWeaponManager(Zerk_PlayerBehaviourBase&) const {
    WeaponsFromPlugin out;
    // Gives one entry for each authored weapon, in authored order, with the second member left
    // empty. A plugin without weapons returns an empty list.
    for (const auto& w : weapons)
        out.weaponsInSlot.push_back({w, {}});
    return out;
}

void M2Plugin::ReportSlotOfInjectedWeapons(Zerk_PlayerBehaviourBase& pb, int slot) const {
    say(pb, "ReportSlotOfInjectedWeapons " + std::to_string(slot));
}

// Has to return the same tables that the two serialize hooks below use. Plugins with other tags
// declare no section, and an id that matches neither table gives null.
const Net::FieldTable* M2Plugin::StateFields(uint8_t id) const {
    if (tag != "A")
        return nullptr;
    for (const Net::FieldTable* t : {&pluginPlayerFields(), &pluginMatchFields()})
        if (t->id() == id)
            return t;
    return nullptr;
}

void M2Plugin::PlayerOnNetworkSerialize(Zerk_PlayerBehaviourBase& pb, Net::Stream& stream,
                                        const Net::MessageInfo&) const {
    // The slot serves both directions under different names. The writer sends its "plugin A local"
    // count, so after 12 local updates frames is 12; the reader discards the value and adds 1 to
    // "plugin A section" when a section was there to read. Other tags return before touching the
    // stream.
    auto& slot = static_cast<Zerk_PlayerBehaviour&>(pb).gameModeCustomRuntimeData;
    if (tag != "A")
        return;
    if (stream.isWriting())
        return stream.writeState(pluginPlayerFields(),
                                 PluginState{callsIn(slot, "plugin A local")});
    if (stream.readState<PluginState>(pluginPlayerFields()))
        count(slot, "plugin A section");
}

void M2Plugin::OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                                  const Net::MessageInfo&) const {
    // Only the writing side acts. The timer is cut to a whole number, so 999.7 is sent as 999.
    if (tag == "A" && stream.isWriting())
        stream.writeState(pluginMatchFields(), PluginState{static_cast<int32_t>(main.timer())});
}

// ---- player modules

void M2Movement::CalculateMovementUpdate(Zerk_PlayerBehaviour& pb) const {
    // The three movement hooks share one slot and differ only by name, so a test can compare how
    // often each phase ran for the same entity.
    count(pb.customMovementData, "update");
}
void M2Movement::CalculateMovementLateUpdate(Zerk_PlayerBehaviour& pb) const {
    count(pb.customMovementData, "late");
}
void M2Movement::CalculateFootstepsUpdate(Zerk_PlayerBehaviour& pb) const {
    count(pb.customMovementData, "footsteps");
}

void M2Look::CalculateLookUpdate(Zerk_PlayerBehaviour& pb) const {
    count(pb.customMouseLookData, "update");
}

void M2Weapons::SetupManager(Zerk_PlayerBehaviour& pb, const Net::ValueList& data) const {
    pb.log().info("[M2Weapons] SetupManager, {} values", data.size());
    // Collects the plugins' weapons and reports their slots back, which ends in
    // ReportSlotOfInjectedWeapons() on the plugins. Passing kLoadoutSlots keeps those slots clear
    // of the two that belong to the loadout.
    const auto injected = collectInjectedWeapons(pb);
    reportInjectedSlots(pb, injected, kLoadoutSlots);
}
void M2Weapons::SetupManagerBot(Zerk_PlayerBehaviour& pb, const Net::ValueList&) const {
    pb.log().info("[M2Weapons] SetupManagerBot {}", pb.botId);
}
void M2Weapons::SetupManagerOthers(Zerk_PlayerBehaviour& pb, const Net::ValueList&) const {
    pb.log().info("[M2Weapons] SetupManagerOthers {}", pb.id());
    // Stores a size instead of adding to a count, so a repeated set-up doesn't inflate it. Here
    // callsIn() returns how many weapons were injected, not how many calls were made.
    if (auto* calls = runtimeDataIn<M2Calls>(pb.customWeaponManagerData))
        calls->count["injected slots"] = static_cast<int>(collectInjectedWeapons(pb).size());
}
// The two update hooks count under separate names in one slot, so a test can tell which of them
// ran on a given copy.
void M2Weapons::CustomUpdate(Zerk_PlayerBehaviour& pb) const {
    count(pb.customWeaponManagerData, "update");
}
void M2Weapons::CustomUpdateOthers(Zerk_PlayerBehaviour& pb) const {
    count(pb.customWeaponManagerData, "others");
}
void M2Weapons::PlayerDead(Zerk_PlayerBehaviour& pb) const {
    pb.log().info("[M2Weapons] PlayerDead {}", pb.id());
}
void M2Weapons::NetworkReloadRPCReceived(Zerk_PlayerBehaviour& pb, bool empty) const {
    pb.log().info("[M2Weapons] reload {} on {}", empty, pb.id());
}
// Writer and reader must agree on exactly one int32_t. The reader takes the value off the stream
// before comparing it, so a mismatch costs the count but still consumes the value.
void M2Weapons::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                   const Net::MessageInfo&) const {
    // One value, so a reader that fell out of step would show here.
    if (stream.isWriting())
        stream.send(int32_t{77});
    else if (stream.receive<int32_t>() == 77)
        count(pb.customWeaponManagerData, "state");
}

void M2Vitals::ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot,
                           int gunID, glm::vec3) const {
    pb.log().info("[M2Vitals] {} damage {} from {} {} with weapon {}", pb.id(), dmg,
                  botShot ? "bot" : "player", idWhoShot, gunID);
    // Each hit is judged alone, with no health kept between calls: 100 kills, while two hits of 60
    // are only logged.
    if (dmg >= 100)
        pb.Die(botShot, idWhoShot, gunID);
}
void M2Vitals::ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot,
                           const std::string& cause, glm::vec3) const {
    pb.log().info("[M2Vitals] {} damage {} from {} {} by \"{}\"", pb.id(), dmg,
                  botShot ? "bot" : "player", idWhoShot, cause);
    // Same threshold as the weapon overload, but the text cause is handed on to Die() in place of
    // a weapon number.
    if (dmg >= 100)
        pb.Die(botShot, idWhoShot, cause);
}
// The amount is ignored, so even a fall of 1 damage kills. It passes -2 where Suicide() passes -3,
// which keeps the two deaths distinguishable.
void M2Vitals::ApplyFallDamage(Zerk_PlayerBehaviour& pb, float) const {
    pb.Die(-2);
}
void M2Vitals::Suicide(Zerk_PlayerBehaviour& pb) const {
    pb.Die(-3);
}

void M2Names::UpdateFriendly(Zerk_PlayerBehaviour& pb) const {
    count(pb.customNameData, "friendly");
}
void M2Names::UpdateEnemy(Zerk_PlayerBehaviour& pb) const {
    count(pb.customNameData, "enemy");
}

void M2BotControl::InitializeControls(Zerk_PlayerBehaviour& pb) const {
    pb.log().info("[M2BotControl] InitializeControls {}", pb.botId);
}
// Uses the same name as M2Input but a different slot, so a test must pick the slot to tell bot
// input from the input manager's.
void M2BotControl::WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const {
    count(pb.botControlsRuntimeData, "input");
}

void M2Input::WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const {
    count(pb.inputManagerData, "input");
}

// ---- match parts

void M2Hud::DisplayHitmarker() {
    log().info("[M2Hud] hit marker");
}
void M2Hud::DisplayShot(const glm::vec3& from) {
    log().info("[M2Hud] shot from {} {} {}", from.x, from.y, from.z);
}

// Builds the same fixed loadout on each call, whether or not the menu is open, so spawning doesn't
// depend on a choice made in the test.
Loadout M2Loadout::GetCurrentLoadout() {
    Loadout l;
    l.loadoutWeapons = {{0, 0, {}}};
    return l;
}

// Each type is registered under the base class through which the game calls it. Modules with const
// hooks are assets; the HUD, loadout and blocker are components. A new test type needs a line
// here, and a new authored member needs a field() entry; shotsPerSecond and pellets otherwise
// start at 10 and 1.
void registerMatchRoomTypes(TypeRegistry& r) {
    r.asset<M2Mode, Zerk_GameModeBase>("M2Mode");
    r.asset<M2RejectAll, Zerk_SpawnSystemBase>("M2RejectAll");
    r.asset<M2Weapon, Zerk_WeaponBase>("M2Weapon")
        .field("shotsPerSecond", &M2Weapon::shotsPerSecond)
        .field("pellets", &M2Weapon::pellets);
    r.asset<M2Plugin, Zerk_Plugin>("M2Plugin")
        .field("tag", &M2Plugin::tag)
        .field("weapons", &M2Plugin::weapons);
    r.asset<M2Movement, Zerk_MovementBase>("M2Movement");
    r.asset<M2Look, Zerk_MouseLookBase>("M2Look");
    r.asset<M2Weapons, Zerk_WeaponManagerBase>("M2Weapons");
    r.asset<M2Vitals, Zerk_VitalsBase>("M2Vitals");
    r.asset<M2Names, Zerk_PlayerNameUIBase>("M2Names");
    r.asset<M2BotControl, Zerk_PlayerBotControlBase>("M2BotControl");
    r.asset<M2Input, Zerk_InputManagerBase>("M2Input");
    r.component<M2Hud, Zerk_PlayerHUDBase>("M2Hud");
    r.component<M2Loadout, Zerk_LoadoutBase>("M2Loadout");
    r.component<M2Blocker, Zerk_PlayerBehaviourBase>("M2Blocker");
}

} // namespace Zerk::Testing
