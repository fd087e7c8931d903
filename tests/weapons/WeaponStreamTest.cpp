#include "WeaponTestKit.h"
#include "contracts/StateSections.h"
#include "platform/core/Log.h"
#include "support/Must.h"
#include "support/WireStream.h"
#include "weapons/WeaponStreams.h"

namespace Zerk::Testing {
namespace {

using ::testing::ElementsAre;

// Two entities in one runtime: the owner's simulated copy and another client's remote copy of the
// same player, joined by the state stream the owner writes.
class StreamTest : public WeaponFixture {
protected:
    void SetUp() override {
        addWeapon("rifle", 0.5f, 0.4f);
        addWeapon("pistol", 0.3f, 0.2f);
        const Net::ValueList data = spawnData({{0, 0}, {1, 1}});
        manager.SetupManager(player(), data);
        SceneObject& o = rt.createObject("Remote copy");
        remote = &static_cast<Zerk_PlayerBehaviour&>(
            o.addComponent(std::make_unique<Zerk_PlayerBehaviour>()));
        remote->gameInformation = AssetRef<Zerk_GameInformation>(&game);
        manager.SetupManagerOthers(*remote, data);
        frame(framesFor(0.5) + 1);
        frameRemote(framesFor(0.5) + 1);
        takeCalls();
    }

    Net::Stream written() {
        Net::Stream out = Net::Stream::writer();
        manager.OnNetworkSerialize(player(), out, {});
        return out;
    }
    // What another client reads of a written stream: through the wire codec, with the manager's
    // declarations.
    Net::Stream received(const Net::Stream& out) {
        return throughTheWire(out, {manager.StateFields(StateSection::WeaponManager),
                                    manager.StateFields(StateSection::WeaponInHand)});
    }
    void readInto(Zerk_PlayerBehaviour& reader, const Net::Stream& out) {
        Net::Stream in = received(out);
        manager.OnNetworkSerialize(reader, in, {});
        left = in.remaining();
    }
    void frameRemote(int n = 1) {
        for (int i = 0; i < n; ++i) {
            rt.step(kFrame);
            manager.CustomUpdateOthers(*remote);
        }
    }
    WeaponManagerRuntimeDataBase& remoteData() {
        return must(runtimeDataAs<WeaponManagerRuntimeDataBase>(
                        must(remote, "the copy").customWeaponManagerData.get()),
                    "the copy's weapon data");
    }

    Zerk_PlayerBehaviour* remote = nullptr;
    size_t left = 0;
};

TEST_F(StreamTest, TheOwnerWritesItsChoiceAndTheWeaponsPart) {
    press(1);
    must(TestWeapon::data(hand().runtimeData.get()), "the weapon's data").lastFiring = true;
    Net::Stream in = received(written());
    const auto state = in.readState<WeaponManagerState>(weaponManagerFields());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->desiredSlot, 1);
    EXPECT_EQ(state->desiredIndex, 0);
    EXPECT_EQ(state->quickUseSlot, -1);
    EXPECT_FALSE(state->quickUseInProgress);
    EXPECT_TRUE(in.receive<bool>()) << "the weapon in hand's part";
}

// The copy follows the owner's desired weapon through its own put-away and draw.
TEST_F(StreamTest, ARemoteCopyReplaysTheSwitch) {
    press(1);
    takeCalls();
    readInto(*remote, written());
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(remoteData().desiredWeapon, (WeaponIndex{1, 0}));
    frameRemote();
    EXPECT_THAT(takeCalls(), ElementsAre("rifle updateOthers", "rifle putawayOthers"));
    frameRemote(framesFor(0.4) + 1);
    EXPECT_THAT(takeCalls(), ElementsAre("rifle hideOthers", "pistol drawOthers"));
    EXPECT_EQ(remoteData().currentWeapon, (WeaponIndex{1, 0}));
}

// Indices the copy does not have keep what it had; the weapon part is still read.
TEST_F(StreamTest, UnknownIndicesFromTheOwnerAreIgnored) {
    LogCapture log(rt.log());
    Net::Stream out = Net::Stream::writer();
    out.writeState(weaponManagerFields(), WeaponManagerState{7, 0, 0, 9, true, false});
    out.send(true);
    readInto(*remote, out);
    EXPECT_EQ(remoteData().desiredWeapon, (WeaponIndex{0, 0}));
    EXPECT_FALSE(remoteData().quickUseInProgress);
    EXPECT_EQ(remoteData().desiredQuickUse, kNoWeapon);
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(log.contains("Ignoring weapons (7, 0) and (0, 9)"));
    frameRemote(framesFor(1.0));
    for (const std::string& call : takeCalls())
        EXPECT_EQ(call, "rifle updateOthers");
}

// A writer without weapon data sends the neutral section; a reader without data leaves what
// follows it for the next reader.
TEST_F(StreamTest, MissingDataKeepsTheStreamInStep) {
    player().customWeaponManagerData.reset();
    Net::Stream out = written();
    out.send(int32_t{42});
    Net::Stream in = received(out);
    const auto state = in.readState<WeaponManagerState>(weaponManagerFields());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->desiredSlot, 0);
    remote->customWeaponManagerData.reset();
    manager.OnNetworkSerialize(*remote, in, {});
    EXPECT_EQ(in.receive<int32_t>(), 42);
}

TEST_F(StreamTest, CallsReachTheWeaponInHandOfEitherCopy) {
    manager.NetworkSemiRPCReceived(player());
    manager.NetworkSemiRPCReceived(*remote);
    EXPECT_THAT(takeCalls(), ElementsAre("rifle semi", "rifle semi"));
}

} // namespace
} // namespace Zerk::Testing
