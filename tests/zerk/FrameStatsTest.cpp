#include "FrameStats.h"

#include <regex>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// The median and the 99th percentile of the frames, whatever their number; frames longer than
// the histogram reaches still count, at the longest one's time.
TEST(FrameStats, ReportsTheMedianAndTheSlowestPercentOfFrames) {
    FrameStats stats;
    for (int i = 0; i < 97; ++i)
        stats.add(0.001);
    stats.add(0.004);
    stats.add(0.2);
    stats.add(0.2);
    std::smatch m;
    const std::string line = stats.summary(10);
    ASSERT_TRUE(std::regex_search(line, m, std::regex("p50 ([0-9.]+) ms, p99 ([0-9.]+) ms")))
        << line;
    EXPECT_NEAR(std::stod(m[1]), 1.0, 0.02);
    EXPECT_NEAR(std::stod(m[2]), 200.0, 0.01);
    EXPECT_NE(line.find("10.0 s of game time"), std::string::npos) << line;
}

} // namespace
} // namespace Zerk::Testing
