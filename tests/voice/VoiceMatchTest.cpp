#include "VoiceRoom.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_VoiceInformation.h"
#include "hud/Zerk_ScoreboardMain.h"
#include "match/MatchEvents.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "support/Must.h"
#include "voice/Zerk_ModernVoiceManager.h"
#include "voice/Zerk_NetVoiceChat.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

constexpr int kClients = 3;

// The game's own content: a Team Deathmatch room on the greybox map with A (client 0) and B on
// team one and C on team two, every client with a recording audio device and the voice service;
// A speaks the WAV file.
class VoiceMatch : public ::testing::Test {
protected:
    void SetUp() override {
        room = gameRoomHarness(kClients);
        clips = ClipLibrary::load(RoomHarness::Options::sourceDir() / "content" / "sounds",
                                  room->runtime(0).log());
        for (int i = 0; i < kClients; ++i) {
            auto device = std::make_unique<NullAudioDevice>();
            devices.push_back(device.get());
            Runtime& rt = room->runtime(i);
            rt.setService(std::make_unique<Audio>(rt, &clips, std::move(device)));
            // Everyone has a microphone (the same file); only A talks.
            rt.setService(std::make_unique<VoiceService>(rt, room->net(i), spokenLine()));
        }
        ASSERT_TRUE(openGameRoom(*room, {.gameMode = 1}, "Greybox"));
        ASSERT_TRUE(pickTeam(*room, 0, "ts_teamOne"));
        ASSERT_TRUE(pickTeam(*room, 1, "ts_teamOne"));
        ASSERT_TRUE(pickTeam(*room, 2, "ts_teamTwo"));
        ASSERT_TRUE(room->stepUntil([&] {
            for (int i = 0; i < kClients; ++i)
                if (room->runtime(i).findObjectsOfType<Zerk_NetVoiceBehaviour>().size() !=
                        kClients ||
                    !modelOf(i))
                    return false;
            const Zerk_PlayerBehaviour* own = entityOf(*room, 0, 0);
            return own && own->isController;
        }));
    }

    // Client `client`'s copy of A's body, once it knows its player model.
    const Zerk_ThirdPersonPlayerModel* modelOf(int client) const {
        const Zerk_PlayerBehaviour* pb = entityOf(*room, client, 0);
        const Zerk_ThirdPersonPlayerModel* m = pb ? pb->thirdPersonPlayerModel.get() : nullptr;
        return m && m->information ? m : nullptr;
    }
    VoiceRecorder& recorder() {
        return must(must(VoiceService::of(room->runtime(0)), "the voice service").primaryRecorder(),
                    "the recorder");
    }
    std::vector<int16_t> heard(int client, int speaker) const {
        std::vector<int16_t> all;
        for (const auto& p : devices[client]->played())
            if (p.clip == "Voice " + std::to_string(room->actor(speaker)))
                all.insert(all.end(), p.streamed.begin(), p.streamed.end());
        return all;
    }
    // Client `client`'s speaker entry of `speaker`'s voice object.
    Zerk_NetVoiceChatUI* entry(int client, int speaker) const {
        for (auto* b : room->runtime(client).findObjectsOfType<Zerk_NetVoiceBehaviour>())
            if (b->owner() == room->actor(speaker) && b->netVoiceChat && b->myUi >= 0)
                return b->netVoiceChat->activeUis.at(static_cast<size_t>(b->myUi)).get();
        return nullptr;
    }
    void tap(int client, Key key) {
        Input& input = *room->runtime(client).service<Input>();
        input.pressKey(key);
        room->step();
        input.releaseKey(key);
        room->step();
    }

    ClipLibrary clips;
    std::unique_ptr<RoomHarness> room;
    std::vector<NullAudioDevice*> devices;
};

TEST_F(VoiceMatch, TeamChannelReachesTheTeamAndShowsTheSpeakerOnEveryListener) {
    Zerk_GameSettings::of(room->runtime(0)).voiceChatTransmitMode = VoiceTransmitMode::Detection;
    // "Voice Chat Team" sends to team one's group only; pressed again, it says nothing.
    Zerk_IngameMain& main = *room->runtime(0).findObjectOfType<Zerk_IngameMain>();
    tap(0, Key::H);
    EXPECT_EQ(recorder().interestGroup(), 1);
    ASSERT_TRUE(main.ts_cantJoinTeamText);
    EXPECT_EQ(main.ts_cantJoinTeamText->text(), "Voice chat set to team only");
    main.ts_cantJoinTeamText->setText("");
    tap(0, Key::H);
    EXPECT_EQ(main.ts_cantJoinTeamText->text(), "") << "already on the team channel";
    recorder().restartRecording();
    ASSERT_TRUE(room->stepUntil([&] { return !heard(1, 0).empty(); }, 20));
    room->step(5);
    ASSERT_NE(entry(1, 0), nullptr);
    EXPECT_TRUE(entry(1, 0)->object().activeSelf()) << "B shows A speaking";
    EXPECT_TRUE(entry(0, 0)->object().activeSelf()) << "A shows its own entry while sending";
    room->step(150);
    EXPECT_TRUE(heard(2, 0).empty()) << "C on the other team heard team voice";
    EXPECT_FALSE(entry(1, 0)->object().activeSelf()) << "the entry hides when A is quiet";

    // Back to global: C hears the next line.
    tap(0, Key::N);
    EXPECT_EQ(recorder().interestGroup(), 0);
    recorder().restartRecording();
    EXPECT_TRUE(room->stepUntil([&] { return !heard(2, 0).empty(); }, 20));
}

TEST_F(VoiceMatch, PushToTalkSendsOnlyWhileHeld) {
    Zerk_GameSettings::of(room->runtime(0)).voiceChatTransmitMode = VoiceTransmitMode::PushToTalk;
    recorder().restartRecording();
    room->step(30);
    EXPECT_TRUE(heard(1, 0).empty());
    room->runtime(0).service<Input>()->pressKey(Key::X);
    EXPECT_TRUE(room->stepUntil([&] { return !heard(1, 0).empty(); }, 20));
}

// B's scoreboard shows A talking; B mutes A there and hears no more of A, while C still does.
TEST_F(VoiceMatch, TheScoreboardShowsWhoTalksAndMutesThem) {
    Zerk_GameSettings::of(room->runtime(0)).voiceChatTransmitMode = VoiceTransmitMode::Detection;
    room->runtime(1).service<Input>()->pressKey(Key::Tab);
    recorder().restartRecording();
    ASSERT_TRUE(room->stepUntil([&] { return !heard(1, 0).empty(); }, 20));
    room->step(3);
    const auto rowOfA = [&]() -> Zerk_ScoreboardUIEntry* {
        for (auto* row : room->runtime(1).findObjectsOfType<Zerk_ScoreboardUIEntry>())
            if (row->actor == room->actor(0))
                return row;
        return nullptr;
    };
    ASSERT_NE(rowOfA(), nullptr);
    ASSERT_TRUE(rowOfA()->voice);
    EXPECT_EQ(rowOfA()->voice->text(), "talking");

    rowOfA()->ToggleMute();
    room->step(2);
    EXPECT_EQ(rowOfA()->voice->text(), "muted");
    const size_t heardByB = heard(1, 0).size();
    const size_t heardByC = heard(2, 0).size();
    room->step(40);
    EXPECT_LE(heard(1, 0).size(), heardByB + 3 * kVoiceFrameSamples) << "what was buffered";
    EXPECT_GT(heard(2, 0).size(), heardByC + 20 * kVoiceFrameSamples);
}

// A player who leaves frees its speaker entry, and the next voice object takes that one before a
// new entry is made; a team change always sends to everyone again.
TEST_F(VoiceMatch, EntriesOfPlayersWhoLeftAreReusedAndATeamChangeSendsGlobalAgain) {
    auto& chat = must(room->runtime(0).findObjectOfType<Zerk_NetVoiceChat>(), "the voice chat");
    const size_t made = chat.activeUis.size();
    ASSERT_EQ(made, static_cast<size_t>(kClients));
    const int ofC = [&] {
        for (auto* b : room->runtime(0).findObjectsOfType<Zerk_NetVoiceBehaviour>())
            if (b->owner() == room->actor(2))
                return b->myUi;
        return -1;
    }();
    ASSERT_GE(ofC, 0);
    room->net(2).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return !chat.activeUis[static_cast<size_t>(ofC)]->isUsed; }));
    EXPECT_EQ(chat.GetUnusedUI(), ofC);
    EXPECT_EQ(chat.activeUis.size(), made);

    tap(0, Key::H);
    ASSERT_EQ(recorder().interestGroup(), 1);
    chat.JoinedTeam(1);
    EXPECT_EQ(recorder().interestGroup(), 0);
}

// Each voice line from the simulating client's entity of A plays on every client's copy.
TEST_F(VoiceMatch, VoiceLinesPlayOnEveryClientForTheirOccasion) {
    Zerk_PlayerBehaviour& a = *entityOf(*room, 0, 0);
    ASSERT_TRUE(a.voiceManager);
    const Zerk_VoiceManagerBase& m = *a.voiceManager;
    using D = Zerk_VoiceManagerBase::DamageType;
    struct Case {
        const char* occasion;
        std::function<void()> call;
        const char* clip;
    };
    const Case cases[] = {
        {"reloading", [&] { m.Reloading(a); }, "voice/reloading"},
        {"hit by a weapon", [&] { m.DamageTaken(a, D::Projectile); }, "voice/hit"},
        {"hurt otherwise", [&] { m.DamageTaken(a, D::Other); }, "voice/hurt"},
        {"grenade thrown (frag)", [&] { m.GrenadeThrown(a, 0); }, "voice/grenade_out"},
        {"grenade thrown (flash)", [&] { m.GrenadeThrown(a, 1); }, "voice/flashbang_out"},
        {"melee", [&] { m.MeleeUsed(a, 0); }, "voice/melee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.occasion);
        // Half the occasions speak: try until one does (bounded).
        for (int tries = 0; tries < 40 && devices[0]->count(c.clip) == 0; ++tries) {
            c.call();
            room->step(2);
        }
        room->step(3);
        for (int i = 0; i < kClients; ++i)
            EXPECT_GT(devices[i]->count(c.clip), 0u) << "client " << i;
        room->step(150); // the line ends before the next one
    }
}

// A kill: the killer's own client speaks, every client hears it; the victim's death cry plays
// on every client.
TEST_F(VoiceMatch, AKillMakesTheKillerSpeakAndTheVictimCry) {
    const auto killLine = [&](int i) {
        return devices[i]->count("voice/enemy_down") + devices[i]->count("voice/man_down");
    };
    KillEvent e;
    e.killer = room->actor(0);
    e.victim = room->actor(2);
    e.cause = 0;
    for (int tries = 0; tries < 40 && killLine(0) == 0; ++tries) {
        room->giveLives(false, e.killer, false, e.victim);
        Net::RaiseOptions all;
        all.receivers = Net::Receivers::All;
        room->net(2).raiseEvent(EventCodes::kill, Net::Value(writeKillEvent(e)), all);
        room->step(4);
    }
    room->step(3);
    for (int i = 0; i < kClients; ++i)
        EXPECT_GT(killLine(i), 0u) << "client " << i;

    // The death cry of A's voice set, from the death record, on every client.
    for (int i = 0; i < kClients; ++i) {
        Zerk_PlayerBehaviour& copy = *entityOf(*room, i, 0);
        must(copy.voiceManager.get(), "a voice set").PlayDeathSound(copy, 0, 1);
    }
    room->step();
    for (int i = 0; i < kClients; ++i)
        EXPECT_EQ(devices[i]->count("voice/death_cry_2"), 1u) << "client " << i;
}

// Indices come from another client that may hold another voice set: out of range, nothing plays.
TEST_F(VoiceMatch, LinesAndCriesOutsideTheReceiversListsPlayNothing) {
    Zerk_PlayerBehaviour& a = *entityOf(*room, 1, 0);
    const size_t before = devices[1]->played().size();
    struct Case {
        int catId, id, idTwo;
    };
    for (const Case c : {Case{0, 5, 0}, Case{0, -1, 0}, Case{5, 0, 9}, Case{6, 0, -1},
                         Case{7, 0, 0}, Case{-1, 0, 0}})
        a.voiceManager->PlayVoiceRpcReceived(a, c.catId, c.id, c.idTwo);
    a.voiceManager->PlayDeathSound(a, 3, 0);  // no such category
    a.voiceManager->PlayDeathSound(a, 0, 99); // clamped to the last cry
    room->step();
    EXPECT_EQ(devices[1]->played().size(), before + 1);
    EXPECT_EQ(devices[1]->count("voice/death_cry_2"), 1u);
    EXPECT_EQ(a.voiceManager->GetDeathSoundID(a, 3), -1);
}

} // namespace
} // namespace Zerk::Testing
