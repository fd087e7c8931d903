#pragma once

#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {

// A 30 x 30 m floor (top at y = 0) with:
// - a wall along z = 0 from x = -10 to 10, 3 m high, that paths between -z and +z must go around;
// - a ramp rising 2 m from x = 2.5 to 8 (z in [-13, -9]) onto a platform at x in [8, 14],
//   z in [-14, -8], top at y = 2;
// - a 1 m step (too high to climb) at x in [-14, -8], z in [-14, -8], top at y = 1.
inline NavGeometry greybox() {
    NavGeometry g;
    g.addBox({0, -0.5f, 0}, {15, 0.5f, 15});
    g.addBox({0, 1.5f, 0}, {10, 1.5f, 0.2f});
    g.addBox({11, 1, -11}, {3, 1, 3});
    const glm::vec3 low0{2.5f, 0, -13}, low1{2.5f, 0, -9}, high0{8, 2, -13}, high1{8, 2, -9};
    g.addTriangle(low0, high0, high1);
    g.addTriangle(low0, high1, low1);
    g.addBox({-11, 0.5f, -11}, {3, 0.5f, 3});
    return g;
}

inline constexpr glm::vec3 kSouth{0, 0, -5};      // in front of the wall
inline constexpr glm::vec3 kNorth{0, 0, 5};       // behind it
inline constexpr glm::vec3 kPlatform{11, 2, -11}; // top of the ramp
inline constexpr glm::vec3 kStepTop{-11, 1, -11}; // top of the step too high to climb
inline constexpr glm::vec3 kRampFoot{0, 0, -11};  // on the floor, west of the ramp

// Suites that query the greybox share one bake.
class GreyboxMeshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log log;
        log.setConsole(false);
        mesh_ = NavMesh::bake(greybox(), NavBakeSettings{}, log, "greybox");
    }
    static void TearDownTestSuite() { mesh_.reset(); }
    inline static std::unique_ptr<NavMesh> mesh_;
};

} // namespace Zerk::Testing
