/*
 * Spawns a program with its output redirected to a file, then follows it by polling that file and
 * the process id. The exit is noticed in wait(), which reaps the process and sets exited_; from
 * then on no signal is sent and no memory is read, because the system may give a reaped pid to
 * another process.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Zerk::Testing {

using Clock = std::chrono::steady_clock;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           std::filesystem::path output)
    : output_(std::move(output)) {
    // If the file cannot be opened, pid_ stays -1 and started() is false. Truncating keeps text of
    // an earlier run from satisfying waitForOutput().
    const int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so `all` must be complete before the first pointer is
    // taken.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string ChildProcess::output() const {
    std::ifstream in(output_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        if (output().find(text) != std::string::npos)
            return true;
        // A zero timeout polls once. Death by a signal gives no exit code, hence the check of
        // exited_; the file is read again because the last text may have come after the read
        // above.
        if (wait(std::chrono::milliseconds(0)).has_value() || exited_)
            return output().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    while (!exited_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            if (WIFEXITED(status))
                exitCode_ = WEXITSTATUS(status);
            break;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitCode_;
}

size_t ChildProcess::peakResidentBytes() const {
    if (pid_ <= 0 || exited_)
        return 0;
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // A line such as "VmHWM:  2048 kB" gives 2048, as stoull stops at the unit, and so 2097152
    // bytes.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return static_cast<size_t>(std::stoull(line.substr(6))) * 1024;
    return 0;
}

void ChildProcess::terminate() {
    if (pid_ > 0 && !exited_)
        kill(pid_, SIGTERM);
}

void ChildProcess::killNow() {
    if (pid_ > 0 && !exited_)
        kill(pid_, SIGKILL);
}

} // namespace Zerk::Testing
