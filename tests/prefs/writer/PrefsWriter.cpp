// Writes COUNT keys named PREFIX0 ... into the store at FILE, each value its index, committing one
// by one like a game setting its options. With --crash it dies by SIGKILL right after the last
// write, without closing anything. Exits 1 when a write is refused.
//
//   tests_prefs_writer FILE PREFIX COUNT [--crash]
#include "platform/prefs/PrefStore.h"

#include <csignal>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE PREFIX COUNT [--crash]\n", argv[0]);
        return 2;
    }
    const std::string prefix = argv[2];
    const int count = std::stoi(argv[3]);
    const bool crash = argc > 4 && std::string(argv[4]) == "--crash";

    Zerk::Log log(prefix);
    Zerk::PrefStore store(argv[1], log);
    for (int i = 0; i < count; ++i)
        if (!store.setInt(prefix + std::to_string(i), i) ||
            !store.setString(prefix + "last", std::to_string(i)))
            return 1;
    if (crash)
        std::raise(SIGKILL);
    return 0;
}
