#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Zerk {

// What a headless run cost: the wall time of each frame, kept as a histogram of 10 µs steps up to
// 50 ms (so a run of any length takes the same memory), and at the end the process's CPU time and
// peak memory, for the one line the run closes with.
class FrameStats {
public:
    void add(double frameSeconds);
    // "frame cost p50 0.40 ms, p99 1.90 ms; 300.0 s of game time in 4.1 s of CPU (73x); peak
    // memory 96 MB"
    std::string summary(double gameSeconds) const;

private:
    static constexpr double kStep = 10e-6;
    static constexpr size_t kBuckets = 5000;
    // The frame time below which a share `q` of the frames fall, in milliseconds.
    double quantileMs(double q) const;

    std::array<uint64_t, kBuckets + 1> counts_{}; // the last one holds every longer frame
    uint64_t frames_ = 0;
    double longest_ = 0;
};

} // namespace Zerk
