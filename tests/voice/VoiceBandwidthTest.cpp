/*
 * Measures the bytes that a talking client adds to its UDP traffic, with a room server and two
 * clients run in one process over loopback. A single lambda advances the clock, the server and
 * both clients, so nothing moves unless it is called. After the room and B's speaker are set up, a
 * talking window and a quiet window of equal length are compared through the running counters of
 * A's link and voice service.
 */
#include "VoiceRoom.h"
#include "platform/net/link/EnetLink.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// One client of the UDP test: a runtime with the recording audio device, the network client over
// ENet and the voice service.
struct UdpClient {
    std::unique_ptr<Runtime> runtime;
    Net::Client* client = nullptr;
    // Not owned: the link belongs to whoever takes the factory's result, and this pointer only
    // gives the test its wire counters. It stays null until the factory has run.
    Net::EnetClientLink* enet = nullptr;
};

UdpClient udpClient(uint16_t port, const std::string& name, bool speaks) {
    UdpClient c;
    RuntimeOptions ro;
    ro.name = name;
    c.runtime = std::make_unique<Runtime>(ro);
    c.runtime->log().setConsole(false);
    Net::EnetClientLink** enet = &c.enet;
    auto client = std::make_unique<Net::Client>(
        c.runtime->log(), [port, enet](const std::string&) -> std::unique_ptr<Net::ClientLink> {
            std::string error;
            auto link = Net::EnetClientLink::connect({"127.0.0.1", port}, 2000, &error);
            *enet = link.get();
            return link;
        });
    client->setLocalNickname(name);
    // The game's send rate (the game database's): what batches a client's messages.
    client->setSendRate(40);
    // The runtime takes over the client here, so the stored pointer is good only as long as that
    // runtime lives.
    c.client = &c.runtime->setService(std::move(client));
    c.runtime->setService(
        std::make_unique<Audio>(*c.runtime, nullptr, std::make_unique<NullAudioDevice>()));
    c.runtime->setService(std::make_unique<VoiceService>(
        *c.runtime, *c.client, speaks ? spokenLine() : std::filesystem::path(), speaks));
    return c;
}

// What one talking player costs on the wire: the speaker's bytes sent over UDP on loopback while
// it talks, less what it sends in as long a quiet spell, with ENet's, UDP's and IPv4's headers.
TEST(VoiceBandwidth, OneSpeakerOverUdpWithHeaders) {
    Log serverLog("server");
    serverLog.setConsole(false);
    std::string error;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the clients ask
    // the link which one it got.
    auto link = Net::EnetServerLink::listen({"127.0.0.1", 0}, 8, &error);
    ASSERT_TRUE(link) << error;
    Net::RoomServer server(*link, serverLog);
    UdpClient a = udpClient(link->port(), "A", true);
    UdpClient b = udpClient(link->port(), "B", false);
    const VoiceSpeaker* speakerOfA = nullptr;

    uint64_t nowMs = 0;
    // One turn is one voice frame of game time for the server and both clients alike. The short
    // real sleep gives datagrams time to cross the loopback, as game time runs apart from the wall
    // clock.
    const auto frame = [&] {
        nowMs += kVoiceFrameMs;
        server.pump();
        server.update(nowMs);
        for (UdpClient* c : {&a, &b}) {
            c->client->service(nowMs);
            c->runtime->step(kVoiceFrameMs / 1000.0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // Gives up after 500 turns, 10 s of game time at 20 ms each. The condition is checked once
    // more at the end, so a success on the last turn still counts.
    const auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i)
            frame();
        return done();
    };
    ASSERT_TRUE(a.client->connectToRegion("eu") && b.client->connectToRegion("eu"));
    ASSERT_TRUE(
        until([&] { return a.client->isConnectedAndReady() && b.client->isConnectedAndReady(); }));
    ASSERT_TRUE(a.client->createRoom("voice", {}));
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    ASSERT_TRUE(b.client->joinRoom("voice"));
    // B being in the room is not enough: A must have learned of B as well before anything is
    // measured.
    ASSERT_TRUE(until([&] {
        const Net::Room* room = a.client->room();
        return b.client->inRoom() && room && room->playerCount() == 2;
    }));
    {
        // B needs a voice object carrying A's actor number, which A has only once it is in a room;
        // frames from an actor without one are dropped.
        SceneObject& o = b.runtime->createObject("Voice of A");
        o.addComponent<AudioSource>().spatialBlend = 0;
        auto& s = o.addComponent<VoiceSpeaker>();
        s.actor = a.client->localActorNumber();
        speakerOfA = &s;
    }
    VoiceRecorder& recorder = *VoiceService::of(*a.runtime)->primaryRecorder();
    recorder.setTransmitEnabled(true);

    // The line is spoken with push-to-talk held throughout: every 20 ms frame goes out.
    const int frames = static_cast<int>(spokenSamples().size()) / kVoiceFrameSamples;
    // The frame count is rounded down to whole frames, and the duration follows from it: 100
    // frames make 2.0 s. Both windows run this many turns, so one divisor serves both.
    const double seconds = frames * kVoiceFrameMs / 1000.0;
    const auto sentOverUdp = [&] {
        return a.enet->wire().bytesSent;
    };
    const auto sentFrames = [&] {
        return VoiceService::of(*a.runtime)->stats().framesSent;
    };
    recorder.restartRecording();
    // The counters are running totals that already hold the connecting and joining traffic, so
    // each is read here and subtracted after the window.
    const uint64_t wireBefore = sentOverUdp();
    const uint64_t datagramsBefore = a.enet->wire().datagramsSent;
    const uint64_t payloadBefore = VoiceService::of(*a.runtime)->stats().bytesSent;
    const uint64_t framesBefore = sentFrames();
    for (int i = 0; i < frames; ++i)
        frame();
    const uint64_t talking = sentOverUdp() - wireBefore;
    const uint64_t datagrams = a.enet->wire().datagramsSent - datagramsBefore;
    const uint64_t payload = VoiceService::of(*a.runtime)->stats().bytesSent - payloadBefore;
    const uint64_t framesSent = sentFrames() - framesBefore;

    // Ten turns pass between the windows so that what is left over from talking is not counted as
    // quiet traffic.
    recorder.setTransmitEnabled(false);
    for (int i = 0; i < 10; ++i)
        frame();
    const uint64_t quietBefore = sentOverUdp();
    for (int i = 0; i < frames; ++i)
        frame();
    const uint64_t quiet = sentOverUdp() - quietBefore;

    // The smaller of the two is subtracted because the counts are unsigned: a quiet window that
    // cost more would wrap to a huge number, and this way gives 0. With 9000 bytes talking and
    // 1000 quiet over 2 s the result is 4000 B/s.
    const double voiceOnWire = static_cast<double>(talking - std::min(talking, quiet)) / seconds;
    std::printf("[voice] one speaker over %.2f s: %.1f frames/s, %.0f B/s of voice frames (with "
                "their 2-byte header), %.0f B/s on the wire with ENet, UDP and IPv4 headers "
                "(%.0f B/s talking, %.0f B/s quiet; %.1f datagrams/s talking)\n",
                seconds, static_cast<double>(framesSent) / seconds,
                static_cast<double>(payload) / seconds, voiceOnWire,
                static_cast<double>(talking) / seconds, static_cast<double>(quiet) / seconds,
                static_cast<double>(datagrams) / seconds);
    // One frame may fall outside the window at its edge.
    EXPECT_GE(framesSent, static_cast<uint64_t>(frames - 1));
    EXPECT_GT(VoiceService::of(*b.runtime)->stats().framesPlayed, framesSent / 2)
        << "B heard A over UDP";
    // 16 kbit/s of Opus is 2000 B/s; framing and headers must not cost more than as much again
    // and a half.
    EXPECT_LT(voiceOnWire, 5000.0);
    (void)speakerOfA;
    a.client->disconnect();
    b.client->disconnect();
    // Disconnecting needs a few more turns, as clients and server exchange messages only inside
    // them.
    for (int i = 0; i < 5; ++i)
        frame();
}

} // namespace
} // namespace Zerk::Testing
