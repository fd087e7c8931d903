/*
 * Checks rotation maths and the transform hierarchy against poses worked out by hand. The
 * hierarchy tests build a few objects in a QuietRuntime and change their poses, parents or sibling
 * order without stepping it, so a result has to be right as soon as the setter returns. Vectors
 * are compared with a tolerance per component, and most read-back angles by their distance around
 * the circle, since 0 and 360 mean the same direction.
 */
#include "Probe.h"
#include "platform/core/Math.h"

#include <functional>
#include <glm/gtc/epsilon.hpp>

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    // eps limits each component separately, not the length of the difference.
    if (glm::all(glm::epsilonEqual(a, b, eps)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Measures the short way round: 350 against -10 gives 0, not 360.
float angleDistance(float a, float b) {
    return std::fabs(deltaAngle(a, b));
}

TEST(Euler, AxesAndOrder) {
    // Yaw turns forward towards +X (right), pitch turns it down, roll turns right towards up.
    EXPECT_TRUE(near(euler(0, 90, 0) * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(near(euler(90, 0, 0) * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(near(euler(0, 0, 90) * glm::vec3(1, 0, 0), {0, 1, 0}));
    // Applied roll, then pitch, then yaw.
    const glm::quat q = euler(30, 60, 45);
    // The rightmost quaternion acts on a vector first, which is why the roll stands last in the
    // product.
    const glm::quat manual = euler(0, 60, 0) * euler(30, 0, 0) * euler(0, 0, 45);
    EXPECT_NEAR(angle(q, manual), 0.0f, 1e-3f);
}

TEST(Euler, ReadBackLiesInZeroTo360AndRoundTrips) {
    // The list mixes negative angles, a yaw beyond a full turn and a pitch of 89.5, just short of
    // the point where yaw and roll share an axis.
    const glm::vec3 cases[] = {{0, 0, 0},     {-10, 0, 0},     {10, -90, 0},   {0, 370, -5},
                               {45, 135, 60}, {-80, 200, 300}, {89.5f, 10, 0}, {0, 180, 180}};
    for (const glm::vec3& in : cases) {
        const glm::vec3 out = eulerAngles(euler(in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            // The upper end is excluded. Adding 360 to a tiny negative float can round to exactly
            // 360, so the wrap has to cover that case.
            EXPECT_LT(out[i], 360.0f);
        }
        // Same rotation back (angles may differ by a full turn or an equivalent triple).
        EXPECT_NEAR(angle(euler(out), euler(in)), 0.0f, 0.05f)
            << in.x << "," << in.y << "," << in.z;
    }
    // Within the pitch range the angles themselves come back, wrapped.
    const glm::vec3 back = eulerAngles(euler(-10, -90, 5));
    // -10 wraps to 350, and the yaw of -90 to 270.
    EXPECT_NEAR(angleDistance(back.x, 350), 0, 1e-3f);
    EXPECT_NEAR(angleDistance(back.y, 270), 0, 1e-3f);
    EXPECT_NEAR(angleDistance(back.z, 5), 0, 1e-3f);
    // Straight down: the yaw is kept, the roll folds into it.
    const glm::vec3 down = eulerAngles(euler(90, 30, 0));
    // A pitch recovered from its sine loses precision near 90 degrees, where the sine is almost
    // flat; the limits here are 1e-2 instead of 1e-3.
    EXPECT_NEAR(down.x, 90, 1e-2f);
    EXPECT_NEAR(angleDistance(down.y, 30), 0, 1e-2f);
}

TEST(TransformHierarchy, WorldValuesFollowParentsAndConversionsInvert) {
    QuietRuntime rt;
    auto& parent = rt.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = rt.createObject("child", &parent);
    EXPECT_TRUE(near(child.transform().position(), {10, 0, 0})); // placed at the parent's origin
    child.transform().setLocalPosition({0, 0, 1});

    // Local +Z of the parent is world +X, scaled by 2.
    EXPECT_TRUE(near(child.transform().position(), {12, 0, 0}));
    EXPECT_TRUE(near(child.transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(near(child.transform().lossyScale(), {2, 2, 2}));
    // A direction is only rotated and keeps its length of 1. A vector is scaled as well and
    // becomes 2 long. Neither picks up the parent's position.
    EXPECT_TRUE(near(parent.transform().transformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(near(parent.transform().transformVector({0, 0, 1}), {2, 0, 0}));
    const glm::vec3 p{3, -4, 5};
    // The inverse has to undo position, rotation and scale in the opposite order. The components
    // of p all differ, so a swapped axis or a lost sign would show.
    EXPECT_TRUE(
        near(parent.transform().inverseTransformPoint(parent.transform().transformPoint(p)), p));
    EXPECT_TRUE(near(parent.transform().inverseTransformDirection({1, 0, 0}), {0, 0, 1}));

    // Undoing the yaw turns world +X into local +Z, and dividing by the scale of 2 brings the
    // length back to 1.
    EXPECT_TRUE(near(parent.transform().inverseTransformVector({2, 0, 0}), {0, 0, 1}));

    // The world offset from the parent is (0, 5, 0). The yaw leaves Y alone and the scale of 2
    // halves it to 2.5.
    child.transform().setPosition({10, 5, 0});
    EXPECT_TRUE(near(child.transform().localPosition(), {0, 2.5f, 0}));
    child.transform().setRotation(glm::quat(1, 0, 0, 0));
    // No world rotation under a parent yawed by 90 needs a local yaw of -90, which reads back as
    // 270.
    EXPECT_NEAR(angleDistance(child.transform().localEulerAngles().y, 270), 0, 1e-3f);

    // A flattened parent: positions under it stay finite.
    parent.transform().setLocalScale({1, 0, 1});
    // The offset of 3 along Y meets a parent scale of 0, and a plain division would give infinity.
    // The test asks for finite numbers, not for a particular value.
    child.transform().setPosition({10, 3, 0});
    const glm::vec3 local = child.transform().localPosition();
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
}

TEST(TransformHierarchy, ReparentKeepsWorldOrLocalPose) {
    QuietRuntime rt;
    auto& a = rt.createObject("a");
    a.transform().setPosition({0, 0, 5});
    auto& b = rt.createObject("b");
    b.transform().setPosition({1, 1, 1});
    b.transform().setParent(&a.transform()); // keep world
    EXPECT_TRUE(near(b.transform().position(), {1, 1, 1}));
    // a is neither rotated nor scaled, so the local position is the plain difference: z is 1 - 5 =
    // -4.
    EXPECT_TRUE(near(b.transform().localPosition(), {1, 1, -4}));
    // With no parent, the kept local pose becomes the world pose, so b jumps from z = 1 to z = -4.
    b.transform().setParent(nullptr, false); // keep local
    EXPECT_TRUE(near(b.transform().position(), {1, 1, -4}));
    EXPECT_EQ(&b.transform().root(), &b.transform());
    // An object can become neither its own child nor, as tried below, the child of its descendant.
    // Either would close a loop in which a walk up to the root never ends.
    EXPECT_THROW(a.transform().setParent(&a.transform()), Error);
    b.transform().setParent(&a.transform());
    EXPECT_THROW(a.transform().setParent(&b.transform()), Error);
    // The refused call has to leave the hierarchy as it was, with b still under a.
    EXPECT_TRUE(b.transform().isChildOf(a.transform()));
    EXPECT_EQ(a.transform().find("b"), &b.transform());
}

TEST(TransformHierarchy, SiblingOrderAndActivityFollowReparenting) {
    // Declared before the runtime and so destroyed after it, because the probe on b can still
    // write here during teardown.
    std::vector<std::string> j;
    QuietRuntime rt;
    auto& list = rt.createObject("list");
    std::vector<SceneObject*> items;
    for (const char* n : {"a", "b", "c", "d"})
        items.push_back(&rt.createObject(n, &list));
    // Moving d to index 1 turns abcd into adbc; moving a to the end then gives dbca.
    items[3]->transform().setSiblingIndex(1);
    items[0]->transform().setAsLastSibling();
    std::string order;
    for (size_t i = 0; i < list.childCount(); ++i)
        order += list.child(i).name();
    EXPECT_EQ(order, "dbca");
    EXPECT_EQ(items[2]->transform().siblingIndex(), 2u);

    auto& hiddenRoot = rt.createObject("hidden");
    hiddenRoot.setActive(false);
    items[1]->addComponent<Probe>(&j);
    // The new parent is inactive, so b is deactivated within setParent and its onDisable is in the
    // journal without a step.
    items[1]->transform().setParent(&hiddenRoot.transform());
    EXPECT_FALSE(items[1]->activeInHierarchy());
    EXPECT_EQ(j.back(), "b.onDisable");
}

TEST(TransformChanges, EveryPoseChangeOfTheObjectOrAnAncestorGrowsTheCount) {
    QuietRuntime rt;
    auto& root = rt.createObject("root");
    auto& mid = rt.createObject("mid", &root);
    auto& leaf = rt.createObject("leaf", &mid);
    // The entries run in this order on the same three objects, and their effects add up: a later
    // entry can rely on the pose an earlier one left.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"local position",
         [&] {
             leaf.transform().setLocalPosition({1, 0, 0});
         }},
        {"local rotation",
         [&] {
             leaf.transform().setLocalRotation(euler(0, 10, 0));
         }},
        {"local scale",
         [&] {
             leaf.transform().setLocalScale({2, 2, 2});
         }},
        {"local euler",
         [&] {
             leaf.transform().setLocalEulerAngles({0, 20, 0});
         }},
        {"world position",
         [&] {
             leaf.transform().setPosition({0, 1, 0});
         }},
        {"world rotation",
         [&] {
             leaf.transform().setRotation(euler(5, 0, 0));
         }},
        {"translate",
         [&] {
             leaf.transform().translate({0, 0, 1});
         }},
        {"rotate",
         [&] {
             leaf.transform().rotate({0, 0, 5});
         }},
        {"the same value again",
         [&] {
             // The scale is already (2, 2, 2) from an earlier entry. Setting it again still grows
             // the count, so a higher count means that the pose was set, not that it differs.
             leaf.transform().setLocalScale({2, 2, 2});
         }},
        {"parent moved",
         [&] {
             // leaf's local pose stays the same here; its count has to grow because its world pose
             // moves with mid.
             mid.transform().setLocalPosition({0, 3, 0});
         }},
        {"grandparent turned",
         [&] {
             root.transform().rotate({0, 90, 0});
         }},
    };
    for (const auto& [what, change] : changes) {
        // Read afresh for each entry, since the requirement is growth and not a fixed increment.
        const uint64_t before = leaf.transform().changeCount();
        change();
        EXPECT_GT(leaf.transform().changeCount(), before) << what;
    }
    const uint64_t rootCount = root.transform().changeCount();
    leaf.transform().setLocalPosition({0, 0, 0});
    EXPECT_EQ(root.transform().changeCount(), rootCount); // a child's move is not the parent's

    // Moving under a parent that has hardly changed still grows the count, for the object and the
    // objects below it, whichever pose the re-parent keeps.
    for (bool keepWorld : {true, false}) {
        auto& fresh = rt.createObject("fresh");
        // If the count were just the sum of the ancestors' counts, it could fall or stay equal
        // when mid moves under fresh, and code that compares counts to spot a move would miss it.
        const uint64_t midBefore = mid.transform().changeCount();
        const uint64_t leafBefore = leaf.transform().changeCount();
        mid.transform().setParent(&fresh.transform(), keepWorld);
        EXPECT_GT(mid.transform().changeCount(), midBefore) << keepWorld;
        EXPECT_GT(leaf.transform().changeCount(), leafBefore) << keepWorld;
    }
}

TEST(TransformHierarchy, ChildrenAreTheLiveOnesInSiblingOrderAndSurviveReparentingWhileWalked) {
    QuietRuntime rt;
    auto& list = rt.createObject("list");
    for (const char* n : {"a", "b", "c", "d"})
        rt.createObject(n, &list);
    // Moving d to the front gives dabc, which puts b at index 2 for the destroy below.
    list.child(3).transform().setSiblingIndex(0);
    rt.destroy(list.child(2)); // "b": gone from the list before its teardown
    auto names = [](const SceneObject& o) {
        std::string out;
        for (const SceneObject* c : o.children())
            out += c->name();
        return out;
    };
    EXPECT_EQ(names(list), "dac");

    auto& other = rt.createObject("other");
    // Each pass takes a child out of list, so the walk must not depend on the live order. With a
    // plain index, removing d would shift a into its place and the next pass would reach c.
    for (SceneObject* c : list.children())
        c->transform().setParent(&other.transform());
    EXPECT_EQ(names(list), "");
    EXPECT_EQ(names(other), "dac");
}

TEST(TransformLook, LookAtAndLookRotation) {
    QuietRuntime rt;
    auto& cam = rt.createObject("cam");
    cam.transform().setPosition({0, 0, 0});
    cam.transform().lookAt(glm::vec3(0, 0, -10));
    // Facing -Z is a half turn, which a yaw or a pitch could produce. The check of up rules out
    // the pitch, which would leave the camera upside down.
    EXPECT_TRUE(near(cam.transform().forward(), {0, 0, -1}));
    EXPECT_TRUE(near(cam.transform().up(), {0, 1, 0}));
    // The direction to its own position has length zero and cannot be normalised, so the rotation
    // has to stay as it is.
    cam.transform().lookAt(glm::vec3(0, 0, 0)); // own position: unchanged
    EXPECT_TRUE(near(cam.transform().forward(), {0, 0, -1}));
    // Looking straight up or down makes the view direction parallel to the world's up axis. Their
    // cross product is zero and gives no right axis, so another has to be chosen; for straight
    // down it is +X.
    EXPECT_TRUE(near(lookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0}));
    EXPECT_TRUE(near(lookRotation({0, -1, 0}) * glm::vec3(1, 0, 0), {1, 0, 0}));
    // Opposite vectors leave the axis of rotation open, since their cross product is zero, yet the
    // result still has to carry one onto the other.
    EXPECT_TRUE(near(fromToRotation({0, 1, 0}, {0, -1, 0}) * glm::vec3(0, 1, 0), {0, -1, 0}));
    EXPECT_TRUE(near(fromToRotation({0, 1, 0}, {1, 0, 0}) * glm::vec3(0, 1, 0), {1, 0, 0}));
}

} // namespace
