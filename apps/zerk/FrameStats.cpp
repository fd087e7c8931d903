/*
 * Sorts frame times into fixed-width buckets as they come in and reads percentiles back by
 * counting up through them, so no single frame time is stored. The closing line joins these with
 * the process's own resource usage.
 */
#include "FrameStats.h"

#include <algorithm>

#include <fmt/format.h>
#include <sys/resource.h>

namespace Zerk {

namespace {

double cpuSeconds(const rusage& usage) {
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

void FrameStats::add(double frameSeconds) {
    const double seconds = std::max(frameSeconds, 0.0);
    const auto bucket = static_cast<size_t>(seconds / kStep);
    // A 60 ms frame computes bucket 6000 and is clamped to 5000, the overflow slot.
    counts_[std::min(bucket, kBuckets)] += 1;
    frames_ += 1;
    longest_ = std::max(longest_, seconds);
}

double FrameStats::quantileMs(double q) const {
    if (frames_ == 0)
        return 0;
    // The rank counts from 1: for 100 frames and q 0.99 it is 99. A hit in bucket 40 reports its
    // middle, 0.405 ms.
    const auto wanted = static_cast<uint64_t>(q * static_cast<double>(frames_ - 1)) + 1;
    uint64_t seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += counts_[i];
        if (seen >= wanted)
            return (static_cast<double>(i) + 0.5) * kStep * 1000.0;
    }
    return longest_ * 1000.0;
}

std::string FrameStats::summary(double gameSeconds) const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = cpuSeconds(usage);
    return fmt::format("frame cost p50 {:.2f} ms, p99 {:.2f} ms; {:.1f} s of game time in {:.1f} s "
                       "of CPU ({:.0f}x); peak memory {} MB",
                       quantileMs(0.50), quantileMs(0.99), gameSeconds, cpu,
                       cpu > 0 ? gameSeconds / cpu : 0.0, usage.ru_maxrss / 1024);
}

} // namespace Zerk
