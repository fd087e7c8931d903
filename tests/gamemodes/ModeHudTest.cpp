// The time left as every mode's HUD writes it.
#include "gamemodes/Zerk_GameModeHUDs.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

TEST(ModeHud, TheTimerRoundsUpAndShowsTwoDigitsEach) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{125.2f, "02 : 06"}, {0.4f, "00 : 01"},   {0, "00 : 00"},    {-3, "00 : 00"},
                 {60, "01 : 00"},     {59.01f, "01 : 00"}, {6000, "100 : 00"}};
    for (const auto& c : cases)
        EXPECT_EQ(matchTimerText(c.seconds), c.text) << c.seconds;
}

} // namespace
} // namespace Zerk::Testing
