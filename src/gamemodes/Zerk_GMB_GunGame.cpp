/*
 * Arms each combatant from a shared ladder of weapons, moving up one place per kill, and ends the
 * match once somebody has as many kills as the ladder has weapons. The master client draws the
 * ladder at setup and streams its index; another client's spawn waits until that index has
 * arrived. The local player's place is the currentGun counter, whereas a bot's place is its kill
 * count. Both a kill and a spawn turn the place into a weapon through weaponAt, and winners are
 * found in the records of the Deathmatch mode.
 */
#include "gamemodes/Zerk_GMB_GunGame.h"

#include "contracts/RuntimeRecord.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_SpawnSystemBase.h"
#include "gamemodes/Zerk_GMB_Deathmatch.h"
#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "platform/core/Runtime.h"
#include "weapons/Zerk_ModernWeaponScript.h"

#include <algorithm>
#include <typeinfo>

namespace Zerk {

namespace {

// Configuration errors are reported once per client.
struct GunGameReports {
    // Set once currentOrder has reported that there is no usable ladder; it is called so often
    // that the error would otherwise flood the log.
    bool noLadder = false;
    // Set at the first streamed index outside weaponOrders, so later state updates don't repeat
    // the warning.
    bool badOrder = false;
};

int randomIndex(Zerk_IngameMain& main, size_t count) {
    // An empty list gives 0 without asking the random source for a number from an empty range.
    return count == 0 ? 0 : main.runtime().random().range(0, static_cast<int>(count));
}

// A gun of exactly the modern gun type gets a full magazine and its reserve; anything else (a
// knife, a grenade, a gun type of its own) one use and no attachments.
const Zerk_ModernWeaponScript* exactGun(const Zerk_WeaponBase* weapon) {
    // The exact type is compared because a cast would accept derived gun types too. The null test
    // has to come first, since typeid on a dereferenced null pointer throws.
    return weapon && typeid(*weapon) == typeid(Zerk_ModernWeaponScript)
               ? static_cast<const Zerk_ModernWeaponScript*>(weapon)
               : nullptr;
}

const Zerk_WeaponBase* databaseWeapon(Zerk_IngameMain& main, int id) {
    const Zerk_GameInformation* game = main.game();
    // The id is an index into allWeapons. One outside the list gives null, which handOut treats
    // like a weapon that isn't a modern gun.
    if (!game || id < 0 || static_cast<size_t>(id) >= game->allWeapons.size())
        return nullptr;
    return game->allWeapons[static_cast<size_t>(id)].get();
}

} // namespace

void Zerk_GMB_GunGame::GamemodeSetup(Zerk_IngameMain& main) const {
    collectSpawnsFreeForAll(main, *this);
    main.setGameModeStage(MatchStage::PreGame);
    main.setTimer(preGameTime);
    // A new match scene starts everybody at the bottom of the ladder; the others learn the
    // order from the master's first state update and use order 0 until then.
    auto data = std::make_unique<GunGameRuntimeData>();
    if (main.isMasterClient()) {
        data->currentGunOrder = randomIndex(main, weaponOrders.size());
        data->orderKnown = true;
    }
    // The record must be stored in main before currentOrder, which reads it from there. That call
    // is made for its checks alone: an empty ladder is reported at setup rather than at the first
    // spawn.
    main.currentGameModeRuntimeData = std::move(data);
    currentOrder(main);
}

const GunGameOrder* Zerk_GMB_GunGame::currentOrder(Zerk_IngameMain& main) const {
    auto& data = runtimeData<GunGameRuntimeData>(main);
    auto& reports = runtimeRecord<GunGameReports>(main.runtime());
    // An index outside the list is corrected in the record itself: with three orders, 5 becomes 0.
    // Later readers, including the stream writer, then see the corrected value.
    if (data.currentGunOrder < 0 ||
        static_cast<size_t>(data.currentGunOrder) >= weaponOrders.size())
        data.currentGunOrder = 0;
    if (weaponOrders.empty() ||
        weaponOrders[static_cast<size_t>(data.currentGunOrder)].weapons.empty()) {
        if (!reports.noLadder)
            main.log().error("[Gun Game] {} has no weapon order {} with weapons; nobody is armed.",
                             gameModeName, data.currentGunOrder);
        reports.noLadder = true;
        return nullptr;
    }
    return &weaponOrders[static_cast<size_t>(data.currentGunOrder)];
}

int Zerk_GMB_GunGame::weaponAt(Zerk_IngameMain& main, int place) const {
    const GunGameOrder* order = currentOrder(main);
    if (!order)
        return -1;
    // A place past the end (warm-up kills count, the match may not have ended yet) keeps the
    // last weapon.
    const size_t last = order->weapons.size() - 1;
    return order->weapons[std::min(static_cast<size_t>(std::max(place, 0)), last)];
}

int Zerk_GMB_GunGame::localPlace(Zerk_IngameMain& main) {
    return runtimeData<GunGameRuntimeData>(main).currentGun;
}

// Without a ladder the weapon id would be -1, so callers test weaponAt before they add the result
// to a loadout.
LoadoutWeapon Zerk_GMB_GunGame::ladderWeapon(Zerk_IngameMain& main, int place) const {
    // Weapons have no attachment slots yet: an empty list is every attachment at its default.
    return LoadoutWeapon{0, weaponAt(main, place), {}};
}

void Zerk_GMB_GunGame::GameModeUpdate(Zerk_IngameMain& main) const {
    auto& data = runtimeData<GunGameRuntimeData>(main);
    const auto now = static_cast<float>(main.time().now());
    if (now <= data.lastWinnerCheck)
        return;
    // A killer's own client raises its "kills"; the master sees it a little after the death.
    CheckForWinner(main);
    data.lastWinnerCheck = now + winnerCheckTime;
}

void Zerk_GMB_GunGame::GameModeUpdateOthers(Zerk_IngameMain& main) const {
    auto& data = runtimeData<GunGameRuntimeData>(main);
    // Completes a spawn that DoCustomSpawn put off. The request is cleared before Spawn, so it is
    // served once and not again on every frame.
    if (data.orderKnown && data.spawnWhenKnown) {
        data.spawnWhenKnown = false;
        main.Spawn();
    }
}

void Zerk_GMB_GunGame::PlayerDied(Zerk_IngameMain& main, bool, int, bool, int) const {
    main.log().info("Game Mode received kill");
    CheckForWinner(main);
}

void Zerk_GMB_GunGame::CheckForWinner(Zerk_IngameMain& main) const {
    if (main.gameModeStage() > MatchStage::Playing)
        return;
    const GunGameOrder* order = currentOrder(main);
    if (!order)
        return;
    // With 20 weapons the places run from 0 to 19, and the 20th kill, normally made with the last
    // weapon, reaches the length and wins. If several have got there, the first in record order is
    // taken.
    const int length = static_cast<int>(order->weapons.size());
    for (const auto& r : Zerk_GMB_Deathmatch::winnerRecords(main)) {
        if (r.kills < length)
            continue;
        enterVictoryScreen(main);
        main.EndGame(Zerk_Player(r));
        return;
    }
}

void Zerk_GMB_GunGame::EndPlay(Zerk_IngameMain& main) const {
    // When time runs out the kill counts decide, not the ladder: a tie at the top, or no kills at
    // all, leaves the match without a winner.
    if (auto winner = Zerk_GMB_Deathmatch::GetPlayerWithMostKills(main)) {
        main.log().info("GunGame ended. Winner: {} {} with {} kills",
                        winner->isBot ? "bot" : "player", winner->id, winner->kills);
        main.EndGame(Zerk_Player(*winner));
    } else {
        main.log().info("GunGame ended. No winner");
        main.EndGame(2);
    }
}

void Zerk_GMB_GunGame::handOut(Zerk_IngameMain& main, Zerk_PlayerBehaviourBase& entity,
                               int place) const {
    const int id = weaponAt(main, place);
    if (id < 0)
        return;
    const NetworkView* view = entity.getComponent<NetworkView>();
    if (!view)
        return;
    const Zerk_ModernWeaponScript* gun = exactGun(databaseWeapon(main, id));
    // A modern gun with 30 bullets per magazine is sent with 30 and its own starting reserve; a
    // knife is sent with 1 and 0.
    const int32_t bullets = gun ? gun->bulletsPerMag : 1;
    const int32_t reserve = gun ? gun->bulletsToReloadAtStart : 0;
    view->rpc("ReplaceWeapon", Net::RpcTarget::AllBuffered,
              {Net::IntArray{0, 0}, int32_t{id}, bullets, reserve, Net::IntArray{}});
}

void Zerk_GMB_GunGame::LocalPlayerScoredKill(Zerk_IngameMain& main) const {
    auto& data = runtimeData<GunGameRuntimeData>(main);
    // The place goes up before any of the tests, so a kill scored while dead still counts and the
    // next spawn reads the raised value. With three weapons the third kill makes it 3, which is
    // past the end, and nothing is handed out.
    data.currentGun += 1;
    const GunGameOrder* order = currentOrder(main);
    // The last weapon's kill wins: nothing comes after it. Scored while dead (a grenade already
    // thrown): the next spawn hands the new weapon out.
    if (!order || data.currentGun >= static_cast<int>(order->weapons.size()) || !main.myPlayer)
        return;
    handOut(main, *main.myPlayer, data.currentGun);
}

// The kill count is used directly as the new place, so it must already include this kill: after
// the first one it is 1, the second weapon. A bot that isn't alive gets its weapon at the next
// spawn, from DoCustomSpawnBot.
void Zerk_GMB_GunGame::MasterClientBotScoredKill(Zerk_IngameMain& main, Zerk_Bot& bot) const {
    if (!main.currentBotManager)
        return;
    Zerk_PlayerBehaviourBase* entity = main.currentBotManager->GetAliveBot(bot);
    const GunGameOrder* order = currentOrder(main);
    if (!entity || !order || bot.kills >= static_cast<int>(order->weapons.size()))
        return;
    handOut(main, *entity, bot.kills);
}

Transform* Zerk_GMB_GunGame::GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const {
    return chooseSpawnPoint(main, *this, 0, player);
}

Transform* Zerk_GMB_GunGame::GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
    return chooseSpawnPoint(main, *this, 0, bot);
}

bool Zerk_GMB_GunGame::CanJoinTeam(Zerk_IngameMain&, const Net::Player&, int) const {
    return true;
}

SceneObject* Zerk_GMB_GunGame::DoCustomSpawn(Zerk_IngameMain& main) const {
    const Net::Player* me = main.localPlayer();
    auto& ladder = runtimeData<GunGameRuntimeData>(main);
    // Not before the order is known here (from the master's first state update).
    ladder.spawnWhenKnown = !ladder.orderKnown;
    if (!me || !ladder.orderKnown || !CanSpawn(main, *me))
        return nullptr;
    Transform* point = GetSpawn(main, *me);
    NetworkObjects* net = main.network();
    if (!point || !net)
        return nullptr;
    if (!main.playerTemplate) {
        main.log().error("[Match] No player template assigned.");
        return nullptr;
    }
    const Zerk_GameInformation* game = main.game();
    Loadout loadout;
    // Without a usable ladder the loadout stays empty and the player still spawns, unarmed.
    if (weaponAt(main, localPlace(main)) >= 0)
        loadout.loadoutWeapons.push_back(ladderWeapon(main, localPlace(main)));
    // Models have no customization slots yet: empty means the defaults.
    loadout.teamOnePlayerModelID =
        randomIndex(main, game ? game->allTeamOnePlayerModels.size() : 0);
    loadout.teamTwoPlayerModelID =
        randomIndex(main, game ? game->allTeamTwoPlayerModels.size() : 0);
    const SpawnData data = spawnDataFor(loadout, main.assignedTeamID, false);
    return net->instantiate(main.playerTemplate->name(), point->position(), point->rotation(), 0,
                            writeSpawnData(data));
}

Loadout Zerk_GMB_GunGame::DoCustomSpawnBot(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
    Loadout loadout;
    // The kill count survives the bot's death, so it returns with the weapon of the place it had
    // reached.
    if (weaponAt(main, bot.kills) >= 0)
        loadout.loadoutWeapons.push_back(ladderWeapon(main, bot.kills));
    const Zerk_GameInformation* game = main.game();
    loadout.teamOnePlayerModelID =
        randomIndex(main, game ? game->allTeamOnePlayerModels.size() : 0);
    loadout.teamTwoPlayerModelID =
        randomIndex(main, game ? game->allTeamTwoPlayerModels.size() : 0);
    return loadout;
}

namespace {

constexpr int32_t kMaxWeaponOrders = 256;

struct GunOrderState {
    int32_t order = 0;
};

template <class V, class S>
void stateFields(V& v, S& s) {
    // The declared range is 0 to 255. How many orders this mode really has is tested after
    // reading.
    v.integer("currentGunOrder", s.order, 0, kMaxWeaponOrders - 1);
}

const Net::FieldTable& orderFields() {
    static const Net::FieldTable table =
        Net::declareFields<GunOrderState>(StateSection::GunGame, "Gun Game");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_GMB_GunGame::StateFields() const {
    return &orderFields();
}

void Zerk_GMB_GunGame::OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                                          const Net::MessageInfo&) const {
    auto& data = runtimeData<GunGameRuntimeData>(main);
    if (stream.isWriting())
        return stream.writeState(orderFields(), GunOrderState{data.currentGunOrder});
    const std::optional<GunOrderState> s = stream.readState<GunOrderState>(orderFields());
    // A state that can't be read leaves orderKnown as it was, so a waiting spawn goes on waiting
    // for the next one.
    if (!s) {
        main.log().warning("[Gun Game] Dropped a match state without its weapon order.");
        return;
    }
    const int32_t order = s->order;
    const bool valid = static_cast<size_t>(order) < weaponOrders.size();
    auto& reports = runtimeRecord<GunGameReports>(main.runtime());
    if (!valid && !reports.badOrder)
        main.log().warning("[Gun Game] The master's weapon order {} is not one of {}'s {}; using "
                           "the first.",
                           order, gameModeName, weaponOrders.size());
    reports.badOrder = reports.badOrder || !valid;
    // An index this mode doesn't have, such as 5 with three orders, becomes 0. The order counts as
    // known all the same, otherwise this client would never spawn.
    data.currentGunOrder = valid ? order : 0;
    data.orderKnown = true;
}

} // namespace Zerk
