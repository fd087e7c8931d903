// Clients connecting at once to zerk-server through lossy-proxy at a fifth of the datagrams lost
// each way and 150 ms each way: every one gets in within the connect policy a player's client has.
#include "platform/core/Log.h"
#include "platform/net/client/Client.h"
#include "platform/net/link/EnetLink.h"
#include "support/ZerkProcesses.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One client as the game connects it: the transport's connect timeout is the game's
// (Net::kSessionTimeoutMs), then the client waits for the service's welcome.
struct Connecting : Net::ClientListener {
    Log log;
    Net::Client client;
    bool failed = false;
    std::optional<double> readyAfter;

    Connecting(const std::string& name, uint16_t port)
        : log(name), client(log, [port](const std::string&) {
              std::string error;
              return std::unique_ptr<Net::ClientLink>(Net::EnetClientLink::connect(
                  {"127.0.0.1", port}, Net::kSessionTimeoutMs, &error));
          }) {
        log.setConsole(false);
        client.setLocalNickname(name);
        client.addCallbackTarget(this);
    }
    void onDisconnected(Net::DisconnectCause) override { failed = true; }
};

// Through this loss a handshake needs resends: capped, every one is done well within the policy
// (measured: a median of about 1 s, the slowest about 5 s of 120). Uncapped, one in twenty took
// longer than 5 s.
TEST(Handshake, EveryClientGetsInThroughAFifthOfTheDatagramsLostEachWay) {
    TempDir dir;
    Server server{dir};
    const std::string serverAt = server.address();
    ASSERT_FALSE(serverAt.empty()) << server.process.output();
    LossyProxy proxy(dir, serverAt, 0.2, 150, 11);
    const std::string at = proxy.address();
    ASSERT_FALSE(at.empty()) << proxy.process.output();
    const auto port = static_cast<uint16_t>(std::stoi(at.substr(at.rfind(':') + 1)));

    std::vector<std::unique_ptr<Connecting>> clients;
    for (int i = 0; i < 24; ++i)
        clients.push_back(std::make_unique<Connecting>("player" + std::to_string(i), port));
    const auto start = Clock::now();
    for (auto& c : clients)
        ASSERT_TRUE(c->client.connectToRegion("eu"));
    auto settled = [&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const auto& c) { return c->failed || c->readyAfter; });
    };
    // Past the client's own limit (the welcome within 15 s of the connect): it gives up first.
    while (!settled() && Clock::now() < start + 20s) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (auto& c : clients) {
            c->client.service(static_cast<uint64_t>(seconds * 1000));
            if (!c->readyAfter && c->client.isConnectedAndReady())
                c->readyAfter = seconds;
        }
        std::this_thread::sleep_for(1ms);
    }
    std::vector<double> times;
    for (auto& c : clients) {
        EXPECT_TRUE(c->readyAfter && !c->failed) << c->log.name() << " did not get in";
        if (c->readyAfter)
            times.push_back(*c->readyAfter);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
        std::printf("[Handshake] %zu of %zu in; median %.2f s, slowest %.2f s\n", times.size(),
                    clients.size(), times[times.size() / 2], times.back());

    // Each client's leave waits a moment for its acknowledgement through the wire: all at once.
    std::vector<std::thread> leaving;
    for (auto& c : clients)
        leaving.emplace_back([&c] { c.reset(); });
    for (std::thread& t : leaving)
        t.join();

    // The wire did lose datagrams both ways: the proxy's counts when it stops.
    proxy.process.terminate();
    ASSERT_TRUE(proxy.process.wait(5s).has_value());
    const std::string counts = proxy.process.output();
    const auto dropped = [&](const std::string& way) {
        const size_t from = counts.rfind(way);
        const size_t forwarded = counts.find(" forwarded, ", from);
        return from == std::string::npos || forwarded == std::string::npos
                   ? 0
                   : std::stoi(counts.substr(forwarded + 12));
    };
    EXPECT_GT(dropped("to the server "), 0) << counts;
    EXPECT_GT(dropped("to the clients "), 0) << counts;
}

} // namespace
} // namespace Zerk::Testing
