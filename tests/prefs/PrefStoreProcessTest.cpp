// Real processes on one profile: what two game clients on one machine do to the same file.
#include "platform/prefs/PrefStore.h"
#include "support/TempDir.h"

#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawn so that the writer inherits this process's environment.
extern char** environ;

using namespace Zerk;

namespace {

// Starts the writer program and returns without waiting for it, so several can run at once. Pass
// the returned pid to waitFor to collect the exit status.
pid_t startWriter(const std::filesystem::path& file, const std::string& prefix, int count,
                  bool crash = false) {
    std::vector<std::string> args = {ZERK_PREFS_WRITER, file.string(), prefix,
                                     std::to_string(count)};
    if (crash)
        args.emplace_back("--crash");
    // These pointers lead into the strings of args, which must stay unchanged until the spawn call
    // has returned.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, ZERK_PREFS_WRITER, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// Blocks until the process ends and returns the raw status, to be taken apart with WIFEXITED,
// WIFSIGNALED and their kin.
int waitFor(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

} // namespace

TEST(PrefStoreProcesses, TwoProcessesWritingAtOnceKeepEveryKeyOfBoth) {
    constexpr int count = 300;
    // Several rounds, each on a profile that does not exist yet, so the two also race to create it.
    for (int round = 0; round < 3; ++round) {
        Testing::TempDir dir;
        const auto file = dir / "shared/prefs.db";
        const pid_t a = startWriter(file, "a", count);
        // Both writers are started before either is waited for; otherwise they would run one after
        // the other and never compete.
        const pid_t b = startWriter(file, "b", count);
        const int statusA = waitFor(a);
        const int statusB = waitFor(b);
        ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << "round " << round;
        ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << "round " << round;

        Log log;
        log.setConsole(false);
        PrefStore store(file, log);
        int missing = 0;
        // The default of -1 matches no written number, so a lost key counts as missing just as a
        // wrong value does. The total gives one failure message per round instead of hundreds.
        for (const char* prefix : {"a", "b"}) {
            for (int i = 0; i < count; ++i)
                missing += store.getInt(prefix + std::to_string(i), -1) != i;
            EXPECT_EQ(store.getString(std::string(prefix) + "last"), std::to_string(count - 1));
        }
        EXPECT_EQ(missing, 0) << "round " << round;
    }
}

TEST(PrefStoreProcesses, AProcessKilledRightAfterWritingLosesNothing) {
    Testing::TempDir dir;
    const auto file = dir / "p/prefs.db";
    const int status = waitFor(startWriter(file, "k", 50, true));
    // SIGKILL cannot be caught, so no destructor or exit handler ran in the writer. What is read
    // below had to reach the file through the writes themselves.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Log log;
    log.setConsole(false);
    PrefStore store(file, log);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(store.getInt("k" + std::to_string(i), -1), i);
    EXPECT_EQ(store.getString("klast"), "49");
}
