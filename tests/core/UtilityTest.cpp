/*
 * Checks small core helpers: interpolation and angles, rounding and number texts, event handlers,
 * the frame clock and the map of services by type. The tests need no runtime and share no state.
 * Those for handler order and service lifetime record what happens in a vector, so one comparison
 * shows both what ran and in which order.
 */
#include "platform/core/Event.h"
#include "platform/core/Format.h"
#include "platform/core/Math.h"
#include "platform/core/ServiceMap.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using namespace Zerk;

namespace {

TEST(Interpolation, ClampsAndEases) {
    EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, 1.5f), 15);
    // 3 · 0.0625 − 2 · 0.015625 = 0.1875 − 0.03125.
    EXPECT_FLOAT_EQ(smoothStep(0, 1, 0.25f), 0.15625f); // 3t² − 2t³
    // The third argument is a fraction, not a position between the ends: 3 is clamped to 1 and
    // gives the upper end.
    EXPECT_FLOAT_EQ(smoothStep(2, 4, 3), 4);
    EXPECT_FLOAT_EQ(moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(moveTowards(9, 10, 3), 10); // never past the target
    EXPECT_FLOAT_EQ(moveTowards(0, -10, 3), -3);
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_TRUE(approximately(0.0f, 0.0f));
    // The short way from 350 to 10 is +20 across zero, not -340; swapping the arguments flips the
    // sign.
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(angle(glm::vec3(1, 0, 0), glm::vec3(0, 0, 5)), 90);
    // A zero vector has no direction; the result is 0 instead of NaN.
    EXPECT_FLOAT_EQ(angle(glm::vec3(0), glm::vec3(1, 0, 0)), 0);
    const glm::quat half = slerp(glm::quat(1, 0, 0, 0), euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(angle(half, euler(0, 45, 0)), 0, 1e-2f);
    // The fraction 3 is clamped to 1, so the turn stops at 90 and does not run on to 270.
    EXPECT_NEAR(angle(slerp(glm::quat(1, 0, 0, 0), euler(0, 90, 0), 3), euler(0, 90, 0)), 0, 1e-2f);
}

TEST(Formats, RoundingAndTexts) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Halves round away from zero, and a value that rounds to zero loses its minus sign, as with
    // -0.4 and -0.04.
    for (const Case& c : {Case{2.5, 0, "3"}, Case{-2.5, 0, "-3"}, Case{0.5, 0, "1"},
                          Case{-0.4, 0, "0"}, Case{1.25, 1, "1.3"}, Case{-0.04, 1, "0.0"},
                          Case{3.14159, 2, "3.14"}, Case{100, 2, "100.00"}})
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value;
    // Here halves go to the even neighbour: 2.5 down to 2, 3.5 up to 4.
    EXPECT_EQ(roundHalfToEven(2.5), 2);
    EXPECT_EQ(roundHalfToEven(3.5), 4);
    EXPECT_EQ(roundHalfToEven(-2.5), -2);
    EXPECT_EQ(roundToInt(-1.5), -2);
    EXPECT_EQ(formatPadded(5, 2), "05");
    EXPECT_EQ(formatPadded(123, 2), "123");
    // The width counts digits only; the minus sign comes on top.
    EXPECT_EQ(formatPadded(-5, 2), "-05");
    EXPECT_EQ(formatFloat(150.0f), "150");
    EXPECT_EQ(formatFloat(1.5f), "1.5");
    EXPECT_EQ(formatFloat(-0.0f), "0");
}

TEST(Event, HandlersMayUnsubscribeThemselvesAndOthersDuringInvoke) {
    Event<int> event;
    std::vector<std::string> calls;
    // The first handler captures both ids by reference and reads them only during invoke, when
    // both have been assigned.
    SubscriptionId second = 0;
    SubscriptionId first = event.subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.unsubscribe(first);
        event.unsubscribe(second);
        event.subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.subscribe([&](int) { calls.push_back("second"); });
    event.invoke(1);
    event.invoke(2);
    // In the first invoke, second is removed before its turn and the added handler has to wait. In
    // the next one it is the only handler left.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "added 2"}));
    EXPECT_FALSE(event.unsubscribe(first));
    EXPECT_EQ(event.size(), 1u);
}

TEST(Event, AThrowingHandlerLeavesTheEventUsable) {
    Event<> event;
    int calls = 0;
    SubscriptionId bad = event.subscribe([] { throw std::runtime_error("boom"); });
    event.subscribe([&] { ++calls; });
    EXPECT_THROW(event.invoke(), std::runtime_error);
    EXPECT_TRUE(event.unsubscribe(bad));
    EXPECT_EQ(event.size(), 1u);
    event.invoke();
    // The later invoke accounts for this one call, so the exception had ended the earlier pass
    // before the counting handler ran.
    EXPECT_EQ(calls, 1);
}

TEST(RealClock, FirstTickIsZeroAndStallsAreCapped) {
    RealClock clock(0.0);
    EXPECT_EQ(clock.tick(), 0.0);
    EXPECT_LE(clock.tick(), 0.0); // any wall time is capped to the (zero) longest frame
    RealClock normal;
    // The first tick returns 0, so it only sets the starting point for the one measured below.
    normal.tick();
    const double dt = normal.tick();
    EXPECT_GE(dt, 0.0);
    EXPECT_LE(dt, 0.25);
}

TEST(Services, OneSlotPerTypeDestroyedInReverseOrder) {
    // Lives outside the inner block because the services write to it while the map is destroyed.
    std::vector<std::string> gone;
    struct Tracked {
        Tracked(std::vector<std::string>* g, std::string n) : gone(g), name(std::move(n)) {}
        ~Tracked() { gone->push_back(name); }
        std::vector<std::string>* gone;
        std::string name;
    };
    // Derives from Tracked to show that slots go by exact type: storing an Other does not replace
    // the Tracked.
    struct Other : Tracked {
        using Tracked::Tracked;
    };
    {
        ServiceMap services;
        services.set(std::make_unique<Tracked>(&gone, "net"));
        services.set(std::make_unique<Other>(&gone, "prefs"));
        Tracked* net = services.get<Tracked>();
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->name, "net");
        EXPECT_EQ(services.get<int>(), nullptr);
        services.set(std::make_unique<Tracked>(&gone, "net2"));
        EXPECT_EQ(gone, (std::vector<std::string>{"net"}));
    }
    // A replacement counts as the newest entry, so net2 goes before prefs. Had it kept net's old
    // place, prefs would go first.
    EXPECT_EQ(gone, (std::vector<std::string>{"net", "net2", "prefs"}));
}

} // namespace
