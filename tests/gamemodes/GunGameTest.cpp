// Gun Game in the game's own content: the ladder's weapons reach every client, the last weapon's
// kill wins.
#include "ModeRoom.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_WeaponBase.h"
#include "gamemodes/Zerk_GMB_GunGame.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "shell/ContentTypes.h"
#include "weapons/WeaponManagerRuntimeData.h"

namespace Zerk::Testing {
namespace {

// The index passed as the room's `gameMode`, so it depends on the order of modes in the content
// that `SetUp` selects.
constexpr int kGunGame = 2;

class GunGameTest : public ModeRoom {
protected:
    // Uses the source tree's content in place, not a temporary copy, so nothing in these tests may
    // write to it.
    void SetUp() override {
        content = RoomHarness::Options::sourceDir() / "content";
        registerAllTypes = registerAllContentTypes;
    }

    // Three players, each on the greybox map with the ladder's first weapon, in play.
    void startPlaying() {
        start(3, {.gameMode = kGunGame}, "Greybox");
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(room->press(i, "ts_teamOne"));
        ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                    30 * kFramesPerSecond));
        // The master being in play doesn't mean the weapons have arrived: all nine client and
        // owner pairs must hold one, or the tests would compare against null.
        ASSERT_TRUE(room->stepUntil(
            [&] {
                for (int c = 0; c < 3; ++c)
                    for (int owner = 0; owner < 3; ++owner)
                        if (!slotZero(c, owner))
                            return false;
                return true;
            },
            10 * kFramesPerSecond));
    }

    const Zerk_GMB_GunGame& mode() const {
        return dynamic_cast<const Zerk_GMB_GunGame&>(*main(0).currentGameModeBehaviour);
    }
    // Dereferenced unchecked, so call it only once the match is running. The result is compared by
    // address, with client 0's mode asked about each client's state.
    const GunGameOrder& order() const { return *mode().currentOrder(main(0)); }
    // `id` is a weapon id taken from the ladder, not a place on it. Callers compare the pointer
    // with what other clients hold, which needs every client to share the same weapon objects.
    const Zerk_WeaponBase* databaseWeapon(int id) const {
        return main(0).game()->allWeapons[static_cast<size_t>(id)].get();
    }

    // The weapon in slot 0 of the copy that `client` has of `owner`'s player.
    const Zerk_WeaponBase* slotZero(int client, int owner) const {
        for (auto* pb : room->runtime(client).findObjectsOfType<Zerk_PlayerBehaviour>()) {
            // Bots are skipped before ids are compared, so a bot whose id equals the actor number
            // isn't taken for the player.
            if (pb->isBot || pb->id() != actor(owner))
                continue;
            auto* data =
                runtimeDataAs<WeaponManagerRuntimeDataBase>(pb->customWeaponManagerData.get());
            // Null stands for no weapon data, an empty slot or, below, no such player, so callers
            // can poll while a player is respawning.
            const WeaponReference* w = data ? data->weaponAt({0, 0}) : nullptr;
            return w ? w->behaviour : nullptr;
        }
        return nullptr;
    }
    // All three copies must match in the same frame; a null slot just keeps the wait going.
    bool everyClientSees(int owner, int weaponId) {
        return room->stepUntil([&] {
            for (int c = 0; c < 3; ++c)
                if (slotZero(c, owner) != databaseWeapon(weaponId))
                    return false;
            return true;
        });
    }
};

TEST_F(GunGameTest, AKillHandsTheKillerTheNextWeaponOnEveryClient) {
    startPlaying();
    // Every client has the master's ladder.
    for (int c = 1; c < 3; ++c)
        EXPECT_EQ(mode().currentOrder(main(c)), &order()) << "client " << c;
    for (int owner = 0; owner < 3; ++owner)
        EXPECT_TRUE(everyClientSees(owner, order().weapons[0])) << "player " << owner;
    EXPECT_EQ(room->ui(1).text("mode_nextWeapon"),
              "Next Weapon: " + databaseWeapon(order().weapons[1])->weaponName);
    // Killer first, victim second: client 1 moves from place 0 to 1, client 2 stays at 0.
    kill(1, 2);
    EXPECT_EQ(Zerk_GMB_GunGame::localPlace(main(1)), 1);
    EXPECT_TRUE(everyClientSees(1, order().weapons[1]));
    // The killer's HUD moves on a place; the others' stay.
    EXPECT_EQ(room->ui(1).text("mode_nextWeapon"),
              "Next Weapon: " + databaseWeapon(order().weapons[2])->weaponName);
    const std::string of = " of " + std::to_string(order().weapons.size());
    // The HUD counts from one, so place 1 reads "Weapon 2".
    EXPECT_EQ(room->ui(1).text("mode_ladder"), "Weapon 2" + of);
    EXPECT_EQ(room->ui(2).text("mode_ladder"), "Weapon 1" + of);
    // The victim keeps its place, and respawns with it.
    EXPECT_EQ(Zerk_GMB_GunGame::localPlace(main(2)), 0);
    EXPECT_FALSE(main(0).currentGameModeBehaviour->CanDropWeapons(main(0)));
    EXPECT_FALSE(main(0).currentGameModeBehaviour->LoadoutMenuSupported());
}

TEST_F(GunGameTest, TheLastWeaponsKillWins) {
    startPlaying();
    const int length = static_cast<int>(order().weapons.size());
    // One kill short of the ladder's length: with 4 weapons, 3 kills lead from place 0 to place 3,
    // the last weapon.
    for (int k = 0; k < length - 1; ++k) {
        kill(1, 0);
        // The victim is back with its weapon before the next kill.
        ASSERT_TRUE(
            room->stepUntil([&] { return slotZero(1, 0) != nullptr; }, 10 * kFramesPerSecond));
    }
    EXPECT_TRUE(everyClientSees(1, order().weapons.back()));
    EXPECT_EQ(main(0).gameModeStage(), MatchStage::Playing);
    EXPECT_EQ(room->ui(1).text("mode_nextWeapon"), "Final level reached");
    kill(1, 0);
    // The winning kill leaves the place one past the last index, so it can no longer be used to
    // look up a weapon.
    EXPECT_EQ(Zerk_GMB_GunGame::localPlace(main(1)), length);
    // Both screens must be up before the result texts are read.
    ASSERT_TRUE(room->stepUntil(
        [&] { return room->ui(0).isActive("vs_player") && room->ui(1).isActive("vs_player"); },
        5 * kFramesPerSecond));
    EXPECT_EQ(room->ui(1).text("vs_playerResult"), "Victory!");
    EXPECT_EQ(room->ui(0).text("vs_playerResult"), "Defeat!");
}

} // namespace
} // namespace Zerk::Testing
