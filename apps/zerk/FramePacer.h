#pragma once

#include <chrono>
#include <thread>

namespace Zerk {

// Holds a fixed-step loop to a multiple of real time: after each frame it sleeps until the wall
// clock has caught up with the simulated time divided by the speed. A speed of 0 does not wait.
// A loop that falls far behind (a slow frame, a change of speed) starts counting afresh instead
// of racing to catch up.
class FramePacer {
public:
    void frameDone(double frameSeconds, double speed) {
        using namespace std::chrono;
        const auto now = steady_clock::now();
        if (speed <= 0) {
            speed_ = 0;
            return;
        }
        if (speed != speed_) {
            speed_ = speed;
            anchor_ = now;
            ahead_ = 0;
        }
        ahead_ += frameSeconds / speed;
        const auto due = anchor_ + duration_cast<steady_clock::duration>(duration<double>(ahead_));
        if (now - due > kMaxLag) {
            anchor_ = now;
            ahead_ = 0;
            return;
        }
        std::this_thread::sleep_until(due);
    }

private:
    static constexpr std::chrono::milliseconds kMaxLag{250};
    double speed_ = 0;
    std::chrono::steady_clock::time_point anchor_{};
    double ahead_ = 0;
};

} // namespace Zerk
