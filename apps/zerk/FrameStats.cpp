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

std::string FrameStats::summary(double gameSeconds) const {
    std::vector<float> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        if (sorted.empty())
            return 0.0;
        const auto i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1));
        return static_cast<double>(sorted[i]) * 1000.0;
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = cpuSeconds(usage);
    return fmt::format("frame cost p50 {:.2f} ms, p99 {:.2f} ms; {:.1f} s of game time in {:.1f} s "
                       "of CPU ({:.0f}x); peak memory {} MB",
                       at(0.50), at(0.99), gameSeconds, cpu, cpu > 0 ? gameSeconds / cpu : 0.0,
                       usage.ru_maxrss / 1024);
}

} // namespace Zerk
