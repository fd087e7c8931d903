/*
 * Checks that the level threshold filters entries before a capture sees them, and that parsing an
 * unknown level name fails and leaves the previous value in place.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace Zerk;

TEST(Log, CaptureSeesEntriesAtOrAboveTheLevel) {
    Log log("test");
    log.setConsole(false);
    log.setLevel(LogLevel::Info);
    LogCapture capture(log);
    // Debug lies below Info, so the count of 2 relies on this entry being dropped.
    log.debug("hidden {}", 1);
    log.info("[Scene Sync] Sending scene load event!");
    log.warning("[Bots] {} bots", 3);
    EXPECT_EQ(capture.entries().size(), 2u);
    EXPECT_TRUE(capture.contains("[Scene Sync]"));
    EXPECT_EQ(capture.count("3 bots"), 1u);
    EXPECT_EQ(capture.entries()[1].level, LogLevel::Warning);
}

TEST(Log, ParsesLevelNames) {
    LogLevel l = LogLevel::Info;
    EXPECT_TRUE(parseLogLevel("error", l));
    EXPECT_EQ(l, LogLevel::Error);
    EXPECT_FALSE(parseLogLevel("loud", l));
    EXPECT_EQ(l, LogLevel::Error);
}
