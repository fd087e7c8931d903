// zerk-server as its own process and three clients over UDP on loopback.
#include "NetHarness.h"
#include "platform/net/link/EnetLink.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zerk::Net;
using namespace Zerk::Net::Testing;

// POSIX leaves this declaration to the program. It hands the child the test's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The server process with its log on a pipe; killed if the test ends early.
class ServerProcess {
public:
    // Starts the server with its stderr on the pipe's write end; stdout stays where the test's own
    // goes.
    ServerProcess() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Port 0 lets the system pick a free port, which waitForPort then reads from the log. The
        // argv pointers below point into these strings, so the vector must stay unchanged until
        // the spawn.
        std::vector<std::string> args = {ZERK_SERVER_PATH, "--listen", "127.0.0.1:0", "--regions",
                                         "eu,us"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, ZERK_SERVER_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its own write end, or the pipe would never report its end once
        // the server is gone.
        close(fds[1]);
        out_ = fds[0];
        // Makes read return at once when the pipe is empty. log relies on it: -1 for nothing there
        // yet and 0 for the end both stop its loop.
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    // pid_ is -1 after stop or if the spawn failed, and kill with -1 would signal every process
    // the test may reach, hence the check. waitpid clears away the killed child.
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // Reads what the server logged so far.
    const std::string& log() {
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0)
            log_.append(buf, static_cast<size_t>(n));
        // The whole log since the start, not just the new part. The reference is to the member, so
        // later calls change the text behind it.
        return log_;
    }

    // Polls for up to ten seconds and returns 0 if the port never shows up.
    uint16_t waitForPort() {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        const std::string marker = "listening on 127.0.0.1:";
        while (Clock::now() < deadline) {
            auto at = log().find(marker);
            if (at != std::string::npos && log().find(' ', at + marker.size()) != std::string::npos)
                return static_cast<uint16_t>(std::stoi(log().substr(at + marker.size())));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

    // Asks the server to end with SIGTERM and returns its exit code, or -1 if it died by a signal
    // or had to be killed after ten seconds.
    int stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (waitpid(pid_, &status, WNOHANG) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pid_t done = pid_;
        // Cleared before the checks below, so the destructor does not signal this process again.
        pid_ = -1;
        // Signal 0 sends nothing and only asks whether the process exists. A child that waitpid
        // has collected is gone; one that outlived the deadline is still there.
        if (kill(done, 0) == 0) {
            kill(done, SIGKILL);
            waitpid(done, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string log_;
};

// The client is given the log, so the log is declared first. Client and recorder point at each
// other, which is why the test holds these by unique_ptr and does not move them.
struct UdpClient {
    Zerk::Log log;
    Client client;
    Recorder recorder;
    UdpClient(const std::string& name, uint16_t port)
        : log(name), client(log, [port](const std::string&) {
              std::string error;
              return std::unique_ptr<ClientLink>(
                  EnetClientLink::connect({"127.0.0.1", port}, 3000, &error));
          }) {
        log.setConsole(false);
        client.setLocalNickname(name);
        recorder.client = &client;
        client.addCallbackTarget(&recorder);
    }
};

} // namespace

TEST(Process, ServerAndThreeClientsOverUdp) {
    ServerProcess server;
    uint16_t port = server.waitForPort();
    ASSERT_NE(port, 0) << server.log();

    std::vector<std::unique_ptr<UdpClient>> clients;
    for (const char* name : {"ann", "ben", "cat"})
        clients.push_back(std::make_unique<UdpClient>(name, port));
    Client& a = clients[0]->client;
    Client& b = clients[1]->client;
    Client& c = clients[2]->client;
    const auto start = Clock::now();
    // Runs every client on the real clock until `done` holds; bounded.
    auto runUntil = [&](auto done) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline) {
            auto now = static_cast<uint64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                    .count());
            // Services all clients in each pass, not just the one waited for, since the others'
            // messages have to be sent and received too.
            for (auto& u : clients)
                u->client.service(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met in the last pass before the deadline still counts.
        return done();
    };

    for (auto& u : clients)
        ASSERT_TRUE(u->client.connectToRegion("eu"));
    ASSERT_TRUE(runUntil([&] {
        return a.isConnectedAndReady() && b.isConnectedAndReady() && c.isConnectedAndReady();
    }));
    // The creator enters alone and so becomes actor 1, which the "from 1" lines below rely on.
    ASSERT_TRUE(a.createRoom("udp", {}));
    ASSERT_TRUE(runUntil([&] { return a.inRoom(); }));
    b.joinRoom("udp");
    c.joinRoom("udp");
    ASSERT_TRUE(runUntil(
        [&] { return b.inRoom() && c.inRoom() && a.room() && a.room()->playerCount() == 3; }));

    TestView viewB, viewC;
    int32_t view = a.netInstantiate("Player", {}, {}, 0, {});
    ASSERT_TRUE(runUntil([&] { return b.findView(view) && c.findView(view); }));
    // The handlers are bound before the RPC is sent, so the call finds them in place.
    b.bindView(view, &viewB);
    c.bindView(view, &viewC);
    // With All the sender hears its own event, so the wait below includes client 0. The RPC goes
    // to Others and leaves it out.
    RaiseOptions all;
    all.receivers = Receivers::All;
    a.raiseEvent(3, Value(), all);
    a.rpc(view, "Fire", RpcTarget::Others, {Value(int32_t{9})});
    ASSERT_TRUE(runUntil([&] {
        return clients[0]->recorder.has("event 3 from 1") &&
               clients[2]->recorder.has("event 3 from 1") && !viewB.calls.empty() &&
               !viewC.calls.empty();
    }));
    EXPECT_EQ(viewB.calls, (std::vector<std::string>{"Fire 9 from 1"}));

    a.leaveRoom();
    ASSERT_TRUE(runUntil([&] { return c.room() && c.room()->playerCount() == 2; }));
    EXPECT_TRUE(b.isMasterClient());
    EXPECT_TRUE(clients[1]->recorder.has("player left 1 (I am master)"));
    EXPECT_EQ(c.findView(view), nullptr);

    EXPECT_EQ(server.stop(), 0);
    // stop does not service the clients, so they learn of the shutdown only in these passes.
    EXPECT_TRUE(runUntil([&] { return !b.isConnected() && !c.isConnected(); }));
    EXPECT_TRUE(clients[1]->recorder.has("disconnected: server shut down"));
    // The pipe keeps what the server wrote before it exited, so its last lines can still be read
    // here.
    const std::string& log = server.log();
    EXPECT_NE(log.find("connected as 'ann' (region eu"), std::string::npos) << log;
    EXPECT_NE(log.find("room 'udp' created by 'ann'"), std::string::npos);
    EXPECT_NE(log.find("room 'udp' closed"), std::string::npos);
    EXPECT_NE(log.find("stopped"), std::string::npos);
}

TEST(Process, NoServerMeansConnectFailedWithinTheTimeout) {
    // A port nothing listens on: bind one, note it, close it.
    uint16_t port = 0;
    {
        std::string error;
        auto probe = EnetServerLink::listen({"127.0.0.1", 0}, 1, &error);
        ASSERT_TRUE(probe) << error;
        port = probe->port();
    }
    Zerk::Log log("lonely");
    log.setConsole(false);
    Client client(log, [port](const std::string&) {
        std::string error;
        return std::unique_ptr<ClientLink>(
            EnetClientLink::connect({"127.0.0.1", port}, 300, &error));
    });
    Recorder rec;
    client.addCallbackTarget(&rec);
    // Succeeds although nothing listens: the failure comes later, as a callback.
    ASSERT_TRUE(client.connectToRegion("eu"));
    const auto start = Clock::now();
    while (client.isConnected() && Clock::now() - start < std::chrono::seconds(5)) {
        client.service(static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    client.service(5000);
    EXPECT_FALSE(client.isConnected());
    // Compares the complete list, so the failure is reported exactly once and no "connected" came
    // before it.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"disconnected: could not connect"}));
}
