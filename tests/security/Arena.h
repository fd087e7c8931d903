#pragma once

#include "HostileClient.h"
#include "support/ZerkProcesses.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Zerk::Testing {

// One zerk-server on loopback (log level debug: every refusal shows) with an honest host in room
// "arena" and, in room "calm" of the same server, the same match played by an identical host that
// no attacker visits: its summary is what the arena's must equal.
struct Arena {
    explicit Arena(std::vector<std::string> serverArgs = {});
    // Starts the two hosts with the same seed and match; false when either does not get a room.
    bool start(std::vector<std::string> extraHostArgs = {});
    // A hostile client connected, greeted and in the arena (false: not there within seconds).
    bool enter(HostileClient& h, const std::string& name = "mallory");
    // Both hosts finished their match, and the attacked one is the quiet one's match: same mode,
    // map, length and combatants, the winner following the kills, and the attacker none of them
    // (dead at most once for each of the `attackerLives` entities it played).
    void expectHostsAgree(const std::string& attacker = "mallory", int attackerLives = 0);

    TempDir dir;
    std::filesystem::path content;
    Server server;
    uint16_t port = 0;
    std::unique_ptr<Zerk> host;
    std::unique_ptr<Zerk> calm;
};

// What one attack is expected to leave: a line in the server's log or in the arena host's.
enum class Witness { Server, Host };

// One attack of the table: what the hostile client sends once it is in the arena, and the line
// (a regular expression) that shows it was refused or dropped; an attack refused without a line
// (an answer that tells nothing) checks the answer itself and leaves the line empty.
struct Attack {
    std::string name;
    std::function<void(HostileClient&, Arena&)> run;
    Witness witness = Witness::Server;
    std::string line;
    bool inArena = true; // false: only connected and greeted (for lobby and join attacks)
};

// Runs each attack with a fresh hostile client in the arena and checks its line appears after
// the attack began (bounded wait).
void runAttacks(Arena& arena, const std::vector<Attack>& attacks);

// Waits until `pattern` matches the output of `process` written after byte `from`.
bool waitForLine(ChildProcess& process, size_t from, const std::string& pattern,
                 std::chrono::milliseconds timeout = std::chrono::seconds(3));

} // namespace Zerk::Testing
