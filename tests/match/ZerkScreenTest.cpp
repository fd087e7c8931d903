#include "match/ZerkScreen.h"

#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// The gate of every control: phones and consoles have no pointer to lock, so there play has it
// while the pause menu is closed, whatever the switch says; elsewhere the switch decides.
TEST(ZerkScreen, PlayHasThePointerByTheSwitchOrOnPhonesAndConsolesByThePauseMenu) {
    struct Case {
        bool mobile;
        bool console;
        bool locked;
        bool pauseMenuOpen;
        bool expected;
    };
    const Case cases[] = {
        {false, false, true, false, true}, {false, false, false, false, false},
        {false, false, true, true, true},  {true, false, false, false, true},
        {true, false, true, true, false},  {false, true, false, false, true},
        {false, true, true, true, false},
    };
    for (const Case& c : cases) {
        Runtime rt;
        rt.log().setConsole(false);
        rt.platform().mobile = c.mobile;
        rt.platform().console = c.console;
        ZerkScreen::setLockCursor(rt, c.locked);
        Zerk_IngameMain::setPauseMenuOpen(rt, c.pauseMenuOpen);
        EXPECT_EQ(ZerkScreen::isLocked(rt), c.expected)
            << "mobile " << c.mobile << " console " << c.console << " locked " << c.locked
            << " pause menu " << c.pauseMenuOpen;
    }
}

} // namespace
} // namespace Zerk::Testing
