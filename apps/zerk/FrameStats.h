#pragma once

#include <string>
#include <vector>

namespace Zerk {

// What a headless run cost: the wall time of each frame, and at the end the process's CPU time
// and peak memory, for the one line the run closes with.
class FrameStats {
public:
    void add(double frameSeconds) { frames_.push_back(static_cast<float>(frameSeconds)); }
    // "frame cost p50 0.40 ms, p99 1.90 ms; 300.0 s of game time in 4.1 s of CPU (73x); peak
    // memory 96 MB"
    std::string summary(double gameSeconds) const;

private:
    std::vector<float> frames_;
};

} // namespace Zerk
