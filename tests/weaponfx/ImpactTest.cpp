/*
 * Sends hits through the game's impact processor into a fresh runtime and finds what they leave by
 * object name: a particle effect and, where the surface takes one, a BulletMark with a decal. The
 * objects appear during the call itself, so tests read them at once; time moves only when a test
 * steps the runtime. The processor belongs to the shared content and is only read here, so a test
 * that needs other tables fills a processor of its own. Expected offsets and lifetimes come from
 * the processor's fields rather than fixed numbers.
 */
#include "RepositoryContent.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "weapons/Zerk_BulletMarks.h"
#include "weapons/Zerk_SimpleImpactProcessor.h"

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

constexpr double kFrame = 1.0 / 50.0;

// The game's impact processor on one client's runtime, with nothing else in the scene.
class ImpactTest : public ::testing::Test {
protected:
    ImpactTest() {
        rt.log().setConsole(false);
        repositoryContent().installInto(rt);
        impacts = repositoryContent().asset<Zerk_SimpleImpactProcessor>("impacts");
    }

    // The pointers are borrowed from the scene: once a step has removed an object, its pointer
    // must not be used again.
    std::vector<SceneObject*> named(const std::string& name) const {
        std::vector<SceneObject*> found;
        rt.activeScene().visitActive([&](SceneObject& o) {
            if (o.name() == name)
                found.push_back(&o);
            return true;
        });
        return found;
    }
    // Null for none and for several alike, so a non-null result also proves that no second object
    // of that name is around.
    SceneObject* one(const std::string& name) const {
        std::vector<SceneObject*> all = named(name);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // Runs whole frames until at least the given time has passed: 0.05 s takes three steps, at t =
    // 0, 0.02 and 0.04, and so advances 0.06 s. Zero or a negative time runs none.
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += kFrame)
            rt.step(kFrame);
    }

    Runtime rt;
    const Zerk_SimpleImpactProcessor* impacts = nullptr;
};

struct MaterialCase {
    // Also the index into bulletMarksMaterials, where the test finds the colours allowed for this
    // surface.
    int code;
    const char* effect;
};

TEST_F(ImpactTest, EachSurfaceLeavesItsEffectFacingOutAndAMarkThatOutlivesIt) {
    ASSERT_NE(impacts, nullptr);
    // Diagonal, about (0.71, 0, -0.71), so an orientation that ignores the normal or follows a
    // single axis fails.
    const glm::vec3 normal = glm::normalize(glm::vec3(1, 0, -1));
    // The cases share one scene and one() gives null for two marks, so each pass has to run until
    // its own mark is gone.
    for (MaterialCase c :
         {MaterialCase{kDefaultImpact, "ImpactDefault"}, MaterialCase{kDirtImpact, "ImpactDirt"},
          MaterialCase{kMetalImpact, "ImpactMetal"}, MaterialCase{kWoodImpact, "ImpactWood"}}) {
        SCOPED_TRACE(c.effect);
        const glm::vec3 at(2, 1, 5);
        impacts->ProcessHit(rt, at, normal, c.code, nullptr);

        SceneObject* effect = one(c.effect);
        ASSERT_NE(effect, nullptr);
        EXPECT_LT(glm::distance(effect->transform().position(), at), 1e-4f);
        // The effect's root carries the normal on its up axis; the particle system and the decal
        // carry it on their forward axis.
        EXPECT_LT(glm::distance(effect->transform().up(), normal), 1e-4f);
        // Its particles leave the surface, not into it.
        auto* particles = effect->getComponentInChildren<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_GT(glm::dot(particles->transform().forward(), normal), 0.99f);

        SceneObject* mark = one("BulletMark");
        ASSERT_NE(mark, nullptr);
        const glm::vec3 lifted = at + normal * impacts->bulletMarksNormalOffset;
        EXPECT_LT(glm::distance(mark->transform().position(), lifted), 1e-4f);
        // The decal lies on the surface: its forward is the normal, whatever the random turn.
        auto* decal = mark->getComponentInChildren<Decal>();
        ASSERT_NE(decal, nullptr);
        EXPECT_GT(glm::dot(decal->transform().forward(), normal), 0.999f);
        // Which variant was picked is not known here, so the colour of any entry in the material's
        // list will do.
        bool authoredLook = false;
        for (const Material& m :
             impacts->bulletMarksMaterials[static_cast<size_t>(c.code)].materials)
            authoredLook = authoredLook || m.color == decal->color;
        EXPECT_TRUE(authoredLook);

        runFor(3);
        EXPECT_EQ(one(c.effect), nullptr) << "the effect removes itself";
        EXPECT_NE(one("BulletMark"), nullptr);
        // With the 3 s already run, this reaches the full lifetime.
        runFor(impacts->bulletMarksLifetime - 3);
        EXPECT_EQ(one("BulletMark"), nullptr) << "marks vanish after their lifetime";
    }
}

TEST_F(ImpactTest, AHitOnAMovingObjectTakesEffectAndMarkAlong) {
    SceneObject& door = rt.createObject("Door");
    impacts->ProcessImpact(rt, {0, 1, 0.5f}, {0, 0, 1}, kWoodImpact, &door);
    // The door moves after the hit and no frame runs before the checks, so effect and mark must
    // follow through their transforms, not through a per-frame update.
    door.transform().setPosition({3, 0, 0});
    ASSERT_NE(one("ImpactWood"), nullptr);
    ASSERT_NE(one("BulletMark"), nullptr);
    EXPECT_LT(glm::distance(one("ImpactWood")->transform().position(), glm::vec3(3, 1, 0.5f)),
              1e-4f);
    EXPECT_LT(glm::distance(one("BulletMark")->transform().position(),
                            glm::vec3(3, 1, 0.5f + impacts->bulletMarksNormalOffset)),
              1e-4f);
}

TEST_F(ImpactTest, BloodOnPlayersLeavesNoMark) {
    impacts->ProcessHit(rt, {0, 1.5f, 0}, {0, 0, -1}, kBloodImpact, nullptr);
    EXPECT_NE(one("ImpactBlood"), nullptr);
    EXPECT_TRUE(named("BulletMark").empty());
    runFor(2);
    EXPECT_EQ(one("ImpactBlood"), nullptr);
}

// Another client's code outside the tables shows as the default surface. It is reported once:
// a client sending code after code must not flood the log.
TEST_F(ImpactTest, AnUnknownCodeShowsTheDefaultSurfaceAndIsReportedOnce) {
    LogCapture logs(rt.log());
    for (int code : {4, 4, -7, 1000, -7})
        impacts->ProcessHit(rt, {0, 0, 0}, {0, 1, 0}, code, nullptr);
    EXPECT_EQ(named("ImpactDefault").size(), 5u);
    EXPECT_EQ(named("BulletMark").size(), 5u);
    EXPECT_EQ(logs.count("[Impacts] impacts has no impact for material 4: shown as material 0"),
              1u);
    // One report for the whole run, not one per code: 4 comes first and is logged, then -7 and
    // 1000 stay silent.
    EXPECT_EQ(logs.count("[Impacts]"), 1u);
}

// Tables authored too short or with empty variant lists: nothing out of range, no mark.
TEST_F(ImpactTest, ShortTablesAndEmptyVariantsLeaveNoMark) {
    Zerk_SimpleImpactProcessor sparse;
    sparse.impactParticles = impacts->impactParticles;
    sparse.bulletMarksTemplate = impacts->bulletMarksTemplate;
    // One entry without variants. Metal lies beyond this table, so the hit falls back to material
    // 0 although the copied effects include metal, and material 0 has no variant to draw a mark
    // from.
    sparse.bulletMarksMaterials = {BulletMarkMaterials{}};
    sparse.ProcessImpact(rt, {0, 0, 0}, {0, 1, 0}, kMetalImpact, nullptr);
    EXPECT_EQ(named("ImpactDefault").size(), 1u);
    EXPECT_TRUE(named("BulletMark").empty());

    Zerk_SimpleImpactProcessor empty;
    empty.ProcessImpact(rt, {0, 0, 0}, {0, 1, 0}, kDefaultImpact, nullptr);
    empty.ProcessEnemyImpact(rt, {0, 0, 0}, {0, 1, 0});
    // The one root is the ImpactDefault left by the sparse processor; the empty one added nothing.
    EXPECT_EQ(rt.activeScene().rootCount(), 1u);
}

// An announced normal need not be a unit vector: the mark still sits just off the surface.
TEST_F(ImpactTest, AMarkSitsJustOffTheSurfaceWhateverTheNormalsLength) {
    // Used unscaled, the first normal would put the mark 40 offsets away; the zero one has no
    // direction and falls back to world up.
    for (glm::vec3 normal : {glm::vec3(0, 0, -40), glm::vec3(0, 0, 0)}) {
        impacts->ProcessImpact(rt, {0, 2, 0}, normal, kDefaultImpact, nullptr);
        SceneObject* mark = one("BulletMark");
        ASSERT_NE(mark, nullptr);
        const glm::vec3 up = glm::length(normal) > 0 ? glm::normalize(normal) : glm::vec3(0, 1, 0);
        EXPECT_LT(glm::distance(mark->transform().position(),
                                glm::vec3(0, 2, 0) + up * impacts->bulletMarksNormalOffset),
                  1e-5f);
        EXPECT_LT(glm::distance(mark->transform().up(), up), 1e-4f);
        // The second pass needs this mark gone, since one() returns null when it finds two.
        rt.destroy(*mark);
        rt.step(kFrame);
    }
}

} // namespace
} // namespace Zerk::Testing
