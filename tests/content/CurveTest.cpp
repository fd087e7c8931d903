/*
 * Checks curve evaluation against a table of sample times, for the default curve, a straight line
 * and a stepped curve, and then for a curve without keys.
 */
#include "platform/content/Curve.h"

#include <gtest/gtest.h>

namespace Zerk {
namespace {

TEST(Curve, EvaluatesBetweenKeysAndHoldsOutside) {
    const Curve ease;                                 // nobody authored it: ease in and out
    const Curve linear({{0, 0, 1, 1}, {2, 2, 1, 1}}); // tangents of the straight line
    const Curve steps({{0, 5, 0, 0}, {1, 5, 0, 0}, {2, 1, 0, 0}});
    struct Case {
        const Curve& curve;
        float time;
        float value;
    };
    // The default curve matches 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, where a
    // straight line would give 0.25.
    const Case cases[] = {
        {ease, -1, 0},    {ease, 0, 0},     {ease, 0.25f, 0.15625f}, {ease, 0.5f, 0.5f},
        {ease, 1, 1},     {ease, 3, 1},     {linear, 0.5f, 0.5f},    {linear, 1.5f, 1.5f},
        {steps, 0.5f, 5}, {steps, 1.5f, 3}, {steps, 9, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.curve.evaluate(c.time), c.value) << "t = " << c.time;
    EXPECT_EQ(Curve(std::vector<CurveKey>{}).evaluate(1), 0);
}

} // namespace
} // namespace Zerk
