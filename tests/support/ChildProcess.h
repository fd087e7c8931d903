#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Zerk::Testing {

// A program run as its own process with stdout and stderr going to one file, so a test can read
// what it logged while it runs and after. Killed if the test lets go of it while it still runs.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 std::filesystem::path output);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Everything it wrote so far.
    std::string output() const;
    // Waits until `text` appears in the output; false when the time runs out or it ended first.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // Waits for the exit; its code, or nothing when it is still running at the timeout or died
    // of a signal.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    void terminate();
    // SIGKILL: the process dies at once, saying goodbye to nobody.
    void killNow();
    // The most resident memory it has held so far (VmHWM), in bytes; 0 once it has exited.
    size_t peakResidentBytes() const;

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    bool exited_ = false;
    std::filesystem::path output_;
};

} // namespace Zerk::Testing
