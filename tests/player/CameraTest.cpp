#include "player/Zerk_PlayerCameras.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// The weapon camera keeps the gun in hand its size while the main view zooms: piecewise linear
// through the reference points, flat beyond them, or a plain copy.
TEST(DualCameraSyncer, MapsTheMainFieldOfViewThroughItsReferencePoints) {
    Zerk_DualCameraSyncer s;
    struct Case {
        float main;
        float weapon;
    };
    for (Case c : {Case{30, 30}, Case{45, 40}, Case{60, 50}, Case{75, 57.5f}, Case{90, 65},
                   Case{20, 30}, Case{120, 65}})
        EXPECT_FLOAT_EQ(s.weaponFov(c.main), c.weapon) << c.main;
    s.copyFov = true;
    EXPECT_FLOAT_EQ(s.weaponFov(75), 75);
}

} // namespace
} // namespace Zerk::Testing
