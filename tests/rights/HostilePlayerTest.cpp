#include "MatchRoomFixture.h"
#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"
#include "match/NetworkObjects.h"
#include "platform/core/Runtime.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <map>

#include <fmt/format.h>

namespace Zerk::Testing {
namespace {

constexpr int kBot = 7;

// Four clients on the arena: clients 1 and 2 play, the master (client 0) runs bot 7, and client 3
// is in the room with no entity and sends what no honest client could.
class HostilePlayerTest : public MatchRoomFixture {
protected:
    void SetUp() override { startPlayersAndBot(4, kBot); }
    int a(int client) const { return room->actor(client); }
    size_t logged(int client, const std::string& text) const {
        return room->logs(client).count(text);
    }
    SenderRights& rights(int client) const {
        return NetworkObjects::of(room->runtime(client))->rights();
    }
    void raiseKill(int client, const KillEvent& e) {
        Net::RaiseOptions all;
        all.receivers = Net::Receivers::All;
        room->net(client).raiseEvent(EventCodes::kill, Net::Value(writeKillEvent(e)), all);
    }
    // A call from client 3 on its copy of player `actor`'s entity, to that entity's owner.
    void callOn(int actor, const std::string& name, Net::ValueList args) {
        Zerk_PlayerBehaviour* target = human(3, actor);
        ASSERT_NE(target, nullptr);
        target->view()->rpc(name, Net::RpcTarget::Player, std::move(args), actor);
    }
    static Net::ValueList damage(float dmg, int shooter, float force = 1, int weapon = kPistol) {
        const Net::Vec3 o{0, 0, 0};
        return {dmg,   false, int32_t{shooter}, int32_t{weapon}, o, Net::Vec3{0, 0, 1},
                force, o,     int32_t{0}};
    }
    // Player 2 hits player 1 `count` times with `weapon`, all in this frame.
    void hitPlayer1(int count, float dmg = 1, int weapon = kPistol) {
        for (int i = 0; i < count; ++i)
            human(2, a(1))->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::Player,
                                        damage(dmg, a(2), 1, weapon), a(1));
    }
    size_t landedOn1(float dmg) const {
        return logged(1, fmt::format("[M2Vitals] {} damage {} from player {}", a(1), dmg, a(2)));
    }
    static constexpr int kPistol = 1;  // 10 shots a second
    static constexpr int kShotgun = 2; // 1 shot a second, 8 pellets
    static constexpr const char* kOverRate = "more hits than that weapon fires";
};

TEST_F(HostilePlayerTest, KillsNamingTheSenderAsVictimCountOnlyOncePerLife) {
    // With no entity of its own, 30 deaths credited to player 1: none counts anywhere.
    for (int i = 0; i < 30; ++i)
        raiseKill(3, {false, a(1), false, a(3), 0});
    room->step(10);
    // Player 2's own client sends its one death, then 30 more of the same life.
    for (int i = 0; i < 31; ++i)
        raiseKill(2, {false, a(1), false, a(2), 0});
    room->step(10);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(rights(c).kills(false, a(1)), 1);
        EXPECT_EQ(logged(c, "the victim has no life to lose"), 60u);
        EXPECT_EQ(logged(c, "[M2Mode] kill false " + std::to_string(a(1))), 1u);
    }
}

TEST_F(HostilePlayerTest, AKillerWithNoEntityOrABotVictimFromAPlayerIsDropped) {
    raiseKill(2, {false, a(3), false, a(2), 0}); // the killer never played
    raiseKill(3, {false, a(3), true, kBot, 0});  // only the master reports a bot's death
    room->step(10);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(logged(c, "the killer is not in play"), 1u);
        EXPECT_EQ(logged(c, "or the master client for a bot, sends it"), 1u);
        EXPECT_EQ(rights(c).kills(false, a(3)), 0);
        EXPECT_NE(bot(c, kBot), nullptr);
    }
}

TEST_F(HostilePlayerTest, OwnPropertiesOutOfRangeOrOfTheWrongTypeAreDroppedWithOneLine) {
    room->net(3).setLocalPlayerProperties({{PlayerKeys::kills, int32_t{99999}}});
    room->net(3).setLocalPlayerProperties({{PlayerKeys::deaths, int32_t{-5}}});
    room->net(3).setLocalPlayerProperties({{PlayerKeys::team, int32_t{7}}});
    room->net(3).setLocalPlayerProperties({{PlayerKeys::kills, "lots"}});
    room->step(10);
    const std::string write = fmt::format("Dropped a write of player {}'s properties: ", a(3));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(logged(c, write + "\"kills\" 99999 is outside 0..10000."), 1u);
        EXPECT_EQ(logged(c, write + "\"deaths\" -5 is outside 0..10000."), 1u);
        EXPECT_EQ(logged(c, write + "\"team\" 7 is outside 0..2."), 1u);
        EXPECT_EQ(logged(c, write + "\"kills\" is string, not int."), 1u);
        const Net::Player* attacker = room->player(c, a(3));
        ASSERT_NE(attacker, nullptr);
        EXPECT_EQ(attacker->customProperties.find(PlayerKeys::kills)->asInt() != nullptr, true);
        EXPECT_EQ(*attacker->customProperties.find(PlayerKeys::kills)->asInt(), 0);
        EXPECT_EQ(rights(c).kills(false, a(3)), 0);
    }
}

TEST_F(HostilePlayerTest, DamageForcesAndBlindingBeyondTheWeaponOrWithoutAShooterAreDropped) {
    const std::string on1 = "[M2Vitals] " + std::to_string(a(1));
    // From client 3, which has no entity: a billion, then a hit the weapon could do.
    callOn(a(1), "ApplyDamageNetwork", damage(1e9f, a(3)));
    callOn(a(1), "ApplyDamageNetwork", damage(40, a(3)));
    room->step(10);
    // From player 2, which plays: more than the weapon's hit, more than its force, a cause.
    human(2, a(1))->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::Player, damage(150, a(2)),
                                a(1));
    human(2, a(1))->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::Player,
                                damage(40, a(2), 1e9f), a(1));
    Net::ValueList named = damage(40, a(2));
    named[3] = "Water";
    human(2, a(1))->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::Player, named, a(1));
    human(2, a(1))->view()->rpc("ApplyBlindNetwork", Net::RpcTarget::Player,
                                {1e9f, int32_t{1}, Net::Vec3{}, false, int32_t{a(2)}}, a(1));
    room->step(10);
    EXPECT_EQ(logged(1, on1), 0u);
    EXPECT_EQ(logged(1, "the shooter is not in play"), 1u);
    EXPECT_EQ(logged(1, "more damage than one hit of that weapon does"), 2u);
    EXPECT_EQ(logged(1, "more force than that weapon gives"), 1u);
    EXPECT_EQ(logged(1, "only the entity's own client names a cause"), 1u);
    EXPECT_EQ(logged(1, "longer than that weapon blinds"), 1u);
    // The honest hit still lands.
    human(2, a(1))->view()->rpc("ApplyDamageNetwork", Net::RpcTarget::Player, damage(40, a(2)),
                                a(1));
    room->step(10);
    EXPECT_EQ(logged(1, on1 + " damage 40 from player " + std::to_string(a(2))), 1u);
}

TEST_F(HostilePlayerTest, AnEntityOffTheMapIsNotFollowedAndSaysSoOnce) {
    std::map<int, glm::vec3> before;
    for (int c : {0, 1, 3})
        before[c] = human(c, a(2))->transform().position();
    human(2, a(2))->transform().setPosition(glm::vec3(3e38f, 0, 0));
    room->step(20);
    for (int c : {0, 1, 3}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(logged(c, fmt::format("Dropped poses of view {} from player {} off the map",
                                        human(c, a(2))->view()->viewId(), a(2))),
                  1u);
        EXPECT_EQ(human(c, a(2))->transform().position(), before[c]);
    }
}

TEST_F(HostilePlayerTest, HitsBeyondWhatTheWeaponFiresAreDroppedSayingSoOnceASecond) {
    // Honest fire: the pistol at its rate for three seconds, then one shotgun blast.
    for (int i = 0; i < 30; ++i) {
        hitPlayer1(1, 1);
        room->step(5);
    }
    hitPlayer1(8, 2, kShotgun);
    room->step(60);
    EXPECT_EQ(landedOn1(1), 30u);
    EXPECT_EQ(landedOn1(2), 8u);
    EXPECT_EQ(logged(1, kOverRate), 0u);
    // 50 near-maximal hits in one frame, each volley of its own damage: how many landed.
    const auto volley = [&](float dmg) {
        hitPlayer1(50, dmg);
        room->step(10);
        return landedOn1(dmg);
    };
    // A full budget holds two seconds of fire and one shot.
    room->step(150);
    EXPECT_EQ(volley(99), 21u);
    EXPECT_EQ(logged(1, kOverRate), 1u);
    // 50 more within the second: about none land, and the drops are not said again.
    EXPECT_LE(volley(98), 3u);
    EXPECT_EQ(logged(1, kOverRate), 1u);
    // Two seconds on, the budget has refilled that much fire, and the next drop is said.
    room->step(100);
    const size_t refilled = volley(97);
    EXPECT_GE(refilled, 20u);
    EXPECT_LE(refilled, 22u);
    EXPECT_EQ(logged(1, kOverRate), 2u);
    EXPECT_EQ(logged(1, "[Player] Dropped damage"), 2u);
}

// The same room over a wire that loses a fifth of the datagrams each way: the reliable resends
// bunch hits together, and none an honest shooter fired is dropped.
class HitRateUnderLossTest : public HostilePlayerTest {
protected:
    void SetUp() override {
        link = {.delayMs = 60, .jitterMs = 30, .loss = 0.2, .reorder = 0.1};
        startPlayersAndBot(3, kBot);
    }
};

TEST_F(HitRateUnderLossTest, NoHonestHitIsDropped) {
    // Five rounds of a second of pistol fire, then a shotgun blast and the second it takes.
    for (int round = 0; round < 5; ++round) {
        for (int shot = 0; shot < 10; ++shot) {
            hitPlayer1(1, 1);
            room->step(5);
        }
        hitPlayer1(8, 2, kShotgun);
        room->step(50);
    }
    ASSERT_TRUE(room->stepUntil([&] { return landedOn1(1) + landedOn1(2) >= 90u; }, 1000));
    room->step(50);
    EXPECT_EQ(landedOn1(1), 50u);
    EXPECT_EQ(landedOn1(2), 40u);
    EXPECT_EQ(logged(1, "[Player] Dropped damage"), 0u);
}

} // namespace
} // namespace Zerk::Testing
