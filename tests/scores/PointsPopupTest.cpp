/*
 * Drives the points popup on one client by calling it directly, with no kill raised, then reads
 * the widget back. Each award is followed by at least one room step before its text or size is
 * checked, and longer waits go through stepSeconds, which advances the room by whole steps.
 */
#include "ScoreRoom.h"
#include "hud/Zerk_PointsPopup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReader.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

class PointsPopupTest : public ScoreRoom {
protected:
    void SetUp() override { start(1, kFreeForAll); }
    Zerk_PointsPopup& popup() const {
        return must(room->runtime(0).findObjectOfType<Zerk_PointsPopup>(), "the points popup");
    }
    // Reports "hidden" in place of the text, so a total left behind in a hidden widget cannot pass
    // as one on screen.
    std::string shown() const {
        return room->ui(0).isShown("PointsPopup") ? room->ui(0).text("PointsPopup") : "hidden";
    }
};

// Awards within two seconds of the last one add up; a later one starts again.
TEST_F(PointsPopupTest, AwardsCloseTogetherStackAndLaterOnesStartAfresh) {
    EXPECT_EQ(shown(), "hidden");
    popup().DisplayPoints(100, PointType::Kill);
    room->step();
    EXPECT_EQ(shown(), "+100");
    stepSeconds(1.5);
    // One step plus 75 steps puts this about 1.52 s after the first award, inside the two seconds,
    // so 100 + 100 shows.
    popup().DisplayPoints(100, PointType::Kill);
    room->step();
    EXPECT_EQ(shown(), "+200");
    stepSeconds(2.1);
    EXPECT_EQ(shown(), "hidden");
    stepSeconds(0.9);
    popup().DisplayPoints(100, PointType::Kill);
    room->step();
    EXPECT_EQ(shown(), "+100");
}

// The authored curve runs from 48 to 28 over half a second after each award.
TEST_F(PointsPopupTest, TheFontSizeFollowsTheCurveFromEachAward) {
    Text& text = room->ui(0).widget<Text>("PointsPopup");
    popup().DisplayPoints(100, PointType::Kill);
    room->step();
    EXPECT_EQ(text.fontSize, 48);
    // 0.25 s rounds up to 13 steps and the later 0.3 s adds 15, so 0.56 s in all takes the size
    // past the curve's end.
    stepSeconds(0.25);
    EXPECT_GT(text.fontSize, 28);
    EXPECT_LT(text.fontSize, 48);
    stepSeconds(0.3);
    EXPECT_EQ(text.fontSize, 28);
    popup().DisplayPoints(100, PointType::Kill);
    room->step();
    EXPECT_EQ(text.fontSize, 48);

    popup().fontSizeCurveLength = 0;
    popup().DisplayPoints(100, PointType::Kill);
    room->step(2);
    EXPECT_EQ(text.fontSize, 28) << "a curve of no length jumps to its end";
}

} // namespace
} // namespace Zerk::Testing
