// Connection slots: connections that never say hello give their slot back after the hello
// timeout, and one address holds only so many; a real zerk connects once they are gone.
#include "Arena.h"

#include <regex>
#include <thread>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

using namespace std::chrono_literals;

size_t countLines(const std::string& log, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(log.begin(), log.end(), re), std::sregex_iterator()));
}

TEST(HostileClient, ConnectionsThatNeverSayHelloLoseTheirSlotAndOneAddressHoldsFew) {
    TempDir dir;
    Server server(dir, {"--max-clients", "40", "--hello-timeout-ms", "1000",
                        "--max-connections-per-address", "30"});
    const uint16_t port = server.port();
    ASSERT_NE(port, 0) << server.process.output();

    std::vector<std::unique_ptr<Net::EnetClientLink>> silent;
    for (int i = 0; i < 40; ++i) {
        std::string error;
        silent.push_back(Net::EnetClientLink::connect({"127.0.0.1", port}, 3000, &error));
        ASSERT_TRUE(silent.back()) << error;
    }
    auto pumpSilent = [&](std::chrono::milliseconds ms) {
        const auto until = std::chrono::steady_clock::now() + ms;
        while (std::chrono::steady_clock::now() < until) {
            Net::LinkEvent e;
            for (auto& link : silent)
                while (link->poll(e)) {
                }
            std::this_thread::sleep_for(2ms);
        }
    };
    pumpSilent(300ms);
    EXPECT_TRUE(
        waitForLine(server.process, 0,
                    "refused client \\d+: 31 connections from 127\\.0\\.0\\.1 \\(at most 30 "
                    "from one address\\)"))
        << server.process.output();

    pumpSilent(1500ms);
    EXPECT_TRUE(waitForLine(server.process, 0, "no hello within 1000 ms"));
    EXPECT_EQ(countLines(server.process.output(), "no hello within 1000 ms"), 30u)
        << server.process.output();

    // The slots are free again: a real zerk gets in and plays.
    Zerk zerk(dir, "after",
              {"--server", server.address(), "--create", "after", "--quit-after", "1"});
    EXPECT_EQ(zerk.process->wait(30s), 0) << zerk.process->output();
    EXPECT_NE(zerk.process->output().find("Joined room after"), std::string::npos)
        << zerk.process->output();
}

} // namespace
} // namespace Zerk::Testing
