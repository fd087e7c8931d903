/*
 * Checks how layout groups stack, stretch and fit their children, how a scroll view and its bar
 * move the content, and how anchors turn into local positions. Tests set sizes and flags, then
 * either force a rebuild or step the runtime one frame, and compare the results with hand-computed
 * coordinates. Local positions are measured from the parent's centre with y pointing up, so lines
 * further down a list have smaller y values.
 */
#include "UiFixture.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"

#include <glm/gtc/epsilon.hpp>

namespace Zerk {
namespace {

using Testing::UiTest;

::testing::AssertionResult near(glm::vec2 a, glm::vec2 b) {
    // The tolerance is absolute, a thousandth of a canvas unit on each axis. Local positions have
    // three parts, and their z is dropped on the way in.
    if (glm::all(glm::epsilonEqual(a, b, 1e-3f)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

class Layout : public UiTest {
protected:
    // A 300 x 400 list pinned to the canvas centre, children pivoted at their centres.
    Layout() : list(widget("List", {300, 400})), group(list.addComponent<LayoutGroup>()) {
        // Ten units left and right, five at the top and bottom.
        group.padding = {10, 10, 5, 5};
        group.spacing = 2;
    }
    RectTransform& line(const std::string& name, float height) {
        return *widget(name, list, {100, height}).getComponent<RectTransform>();
    }

    // Declared before group, since members are initialised in declaration order and group is made
    // from list.
    SceneObject& list;
    LayoutGroup& group;
};

TEST_F(Layout, StacksActiveChildrenInSiblingOrder) {
    RectTransform& a = line("a", 20);
    RectTransform& b = line("b", 30);
    RectTransform& c = line("c", 40);
    // The order becomes c, a, b although a was created first. With b inactive, it takes up neither
    // height nor spacing.
    c.object().transform().setAsFirstSibling();
    b.object().setActive(false);
    forceRebuildLayout(*list.getComponent<RectTransform>());

    // The list spans y -200..200; lines start 5 below its top, 10 in from its left, 2 apart.
    EXPECT_TRUE(near(c.object().transform().localPosition(), {-150 + 10 + 50, 200 - 5 - 20}));
    // Below c's 40 and a gap of 2, half of a's height puts its centre at 200 - 5 - 40 - 2 - 10 =
    // 143.
    EXPECT_TRUE(near(a.object().transform().localPosition(), {-90, 200 - 5 - 40 - 2 - 10}));

    b.object().setActive(true); // back in the list, after a
    runtime.step(0.02);         // the group also lays out every frame
    // The 64 is c and a with a gap after each, 40 + 2 + 20 + 2, so b's centre lies at 116.
    EXPECT_TRUE(near(b.object().transform().localPosition(), {-90, 200 - 5 - 64 - 15}));
}

TEST_F(Layout, FitsAndStretches) {
    group.fitContent = true;
    group.stretchChildren = true;
    RectTransform& a = line("a", 20);
    line("b", 30);
    forceRebuildLayout(*list.getComponent<RectTransform>());

    // Fitting changes the height alone, from 400 to 62; the width stays 300.
    EXPECT_TRUE(near(list.getComponent<RectTransform>()->size(), {300, 5 + 20 + 2 + 30 + 5}));
    // Stretching widens the line from 100 to 300 - 10 - 10 = 280 and leaves its height alone.
    EXPECT_TRUE(near(a.size(), {280, 20}));
    // The list kept its centre on the canvas while it shrank; the first line hugs its new top.
    EXPECT_TRUE(near(list.transform().localPosition(), {0, 0}));
    // Half of the new height is 31, so the first line's centre is at 16.
    EXPECT_FLOAT_EQ(a.object().transform().localPosition().y, 31 - 5 - 10);
}

TEST_F(Layout, NestedGroupsFitInnermostFirst) {
    group.fitContent = true;
    // Inner starts with no height. If the outer list were measured first it would come out at 5 +
    // 0 + 5 = 10; it must see the inner group's fitted 80 to reach 90.
    SceneObject& inner = widget("Inner", list, {100, 0});
    auto& innerGroup = inner.addComponent<LayoutGroup>();
    innerGroup.fitContent = true;
    widget("x", inner, {50, 40});
    widget("y", inner, {50, 40});
    forceRebuildLayout(*list.getComponent<RectTransform>());
    EXPECT_FLOAT_EQ(inner.getComponent<RectTransform>()->size().y, 80);
    EXPECT_FLOAT_EQ(list.getComponent<RectTransform>()->size().y, 5 + 80 + 5);
}

TEST_F(Layout, ScrollToTheNewestLine) {
    // The chat set-up: a 100-high viewport, the content anchored to its top with its pivot there,
    // fitted to its lines.
    SceneObject& view = widget("Scroll", {300, 100});
    auto& scroll = view.addComponent<ScrollRect>();
    SceneObject& contentObject = widget("Content", view, {300, 0});
    auto& content = *contentObject.getComponent<RectTransform>();
    // The anchors span the viewport's width, so a zero size delta gives the content the full 300
    // across, and the group sets its height.
    content.setAnchors({0, 1}, {1, 1});
    content.setPivot({0.5f, 1});
    content.setSizeDelta({0, 0});
    content.setAnchoredPosition({0, 0});
    auto& lines = contentObject.addComponent<LayoutGroup>();
    lines.fitContent = true;
    scroll.content = content;
    scroll.verticalScrollbar = widget("Bar", view).addComponent<Scrollbar>();

    for (int i = 0; i < 10; ++i)
        widget("line", contentObject, {300, 25});
    forceRebuildLayout(content);
    // Zero is the bottom of the range and one the top. Ten lines of 25 make 250, of which 100 are
    // visible, so the content moves up by 150.
    scroll.setVerticalScrollbarValue(0);
    EXPECT_FLOAT_EQ(content.size().y, 250);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 150) << "moved up so its bottom is in view";
    EXPECT_FLOAT_EQ(scroll.verticalScrollbar->value(), 0);

    scroll.verticalScrollbar->setValue(1); // the player drags the bar back up
    // Setting the bar does not itself have to move the content; the check comes after a frame has
    // let the scroll view pick up the new value.
    runtime.step(0.02);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(scroll.verticalScrollbarValue(), 1);
}

TEST_F(Layout, AnchoredPositionsFollowTheCanvas) {
    RectTransform& centre = *widget("Marker").getComponent<RectTransform>();
    centre.setAnchoredPosition3D({120, -40, 7});
    EXPECT_TRUE(near(centre.object().transform().localPosition(), {120, -40}));
    EXPECT_FLOAT_EQ(centre.object().transform().localPosition().z, 7);

    RectTransform& corner = *widget("Health").getComponent<RectTransform>();
    corner.setAnchors({1, 0}, {1, 0}); // bottom right
    corner.setAnchoredPosition({-60, 30});
    EXPECT_TRUE(near(corner.object().transform().localPosition(), {960 - 60, -540 + 30}));

    // No frame is stepped here: reading the positions straight after the resize already gives the
    // new corner, 580 and -330, while the anchored offsets stay as they were set.
    canvas().setSize({1280, 720});
    EXPECT_TRUE(near(corner.object().transform().localPosition(), {640 - 60, -360 + 30}));
    EXPECT_TRUE(near(corner.anchoredPosition(), {-60, 30}));
    EXPECT_TRUE(near(centre.anchoredPosition(), {120, -40}));

    RectTransform& strip = *widget("Strip").getComponent<RectTransform>();
    strip.setAnchors({0, 0}, {1, 0});
    // Where the anchors are apart, the delta is added to the span between them, 1280 - 20 = 1260.
    // Vertically they coincide, so 50 is the height itself.
    strip.setSizeDelta({-20, 50});
    EXPECT_TRUE(near(strip.size(), {1260, 50}));
}

} // namespace
} // namespace Zerk
