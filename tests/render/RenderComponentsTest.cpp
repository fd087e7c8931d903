/*
 * Checks render components by the numbers and states they report, with no window open. The fixture
 * tests build objects in a fresh Runtime, set a component's fields, advance time where it matters
 * and read the result back. The two RenderTypes tests go through the content loader instead: types
 * are registered first, then JSON is loaded, and the outcome is either a scene to search or an
 * error text to read.
 */
#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Lighting.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UiTypes.h"
#include "support/TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

// GoogleTest builds a new fixture for each test, so objects, graphics settings and the random
// sequence never carry over from one test to the next.
class RenderComponents : public ::testing::Test {
protected:
    RenderComponents() { runtime.log().setConsole(false); }

    // The particle test's arithmetic rests on the default of 0.1 s a frame; changing it shifts the
    // expected positions and lifetimes.
    void step(int frames = 1, double dt = 0.1) {
        for (int i = 0; i < frames; ++i)
            runtime.step(dt);
    }

    Runtime runtime;
};

TEST_F(RenderComponents, ViewportPointsAreBottomLeftBasedWithDepthInFront) {
    SceneObject& o = runtime.createObject("Camera");
    o.transform().setPosition({0, 0, -10});
    Camera& camera = o.addComponent<Camera>();
    camera.setAspect(2);

    // The camera stands at z = -10 looking along +z, so the origin lands in the middle of the view
    // at depth 10. The point at z = -20 further down is behind it and gets a negative depth.
    const glm::vec3 centre = camera.worldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    const glm::vec3 upRight = camera.worldToViewportPoint({1, 1, 0});
    EXPECT_GT(upRight.x, 0.5f);
    EXPECT_GT(upRight.y, 0.5f);
    EXPECT_LT(camera.worldToViewportPoint({0, 0, -20}).z, 0) << "behind the camera";

    // A frustum authored with nonsense still projects finite points.
    camera.fieldOfView = 0;
    // A negative near plane with a far plane below it, on top of a zero field of view, would put
    // zeros or reversed ranges into a plain projection; the result must still be finite.
    camera.nearClipPlane = -1;
    camera.farClipPlane = -5;
    camera.setAspect(0); // ignored
    // Still the 2 set at the start, since an aspect of 0 is not taken over.
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
    const glm::vec3 p = camera.worldToViewportPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(RenderComponents, MainCameraIsTheEnabledOneTaggedMainCamera) {
    SceneObject& plain = runtime.createObject("Weapon Camera");
    plain.addComponent<Camera>();
    // An enabled camera without the tag does not count, so the answer is null and callers must be
    // ready for that.
    EXPECT_EQ(mainCamera(runtime), nullptr);

    SceneObject& a = runtime.createObject("Menu Camera");
    a.setTag("MainCamera");
    Camera& menu = a.addComponent<Camera>();
    SceneObject& b = runtime.createObject("Match Camera");
    b.setTag("MainCamera");
    Camera& match = b.addComponent<Camera>();
    // Both tagged cameras qualify here, and the one created first is returned.
    EXPECT_EQ(mainCamera(runtime), &menu);
    menu.setEnabled(false);
    EXPECT_EQ(mainCamera(runtime), &match);
    // Deactivating the object rules its camera out just as disabling the component did for the
    // other one.
    b.setActive(false);
    EXPECT_EQ(mainCamera(runtime), nullptr);
}

TEST_F(RenderComponents, ParticlesBurstLiveOutTheirLifetimeAndObeyTheCap) {
    SceneObject& o = runtime.createObject("Muzzle");
    auto& p = o.addComponent<ParticleSystem>();
    p.playOnAwake = false;
    p.burstCount = 8;
    // At 0.1 s a step, the particles are 0.1 s old after the first step and 0.3 s after the third,
    // past their 0.25 s. The 0.1 s duration is used up by the first step alone.
    p.startLifetime = 0.25f;
    p.duration = 0.1f;
    p.spreadAngle = 0;
    p.startSpeed = 10;
    EXPECT_FALSE(p.isPlaying());

    p.play();
    EXPECT_EQ(p.particles().size(), 8u);
    step();
    EXPECT_FALSE(p.isEmitting()) << "its duration is over";
    EXPECT_TRUE(p.isPlaying()) << "while particles live";
    // Speed 10 for 0.1 s gives 1 unit, and a spread of 0 keeps it all on the z axis.
    EXPECT_NEAR(p.particles()[0].position.z, 1.0f, 1e-4) << "straight along forward";
    step(2);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.isPlaying());

    p.maxParticles = 5;
    p.looping = true;
    // 1000 a second is 100 for each 0.1 s step, far over the cap of 5, and the burst of 8 exceeds
    // it too.
    p.emissionRate = 1000;
    p.play();
    step(3);
    EXPECT_EQ(p.particles().size(), 5u);
    p.stop();
    // Three steps make 0.3 s, longer than the 0.25 s a particle lives, so none can keep the system
    // playing.
    step(3);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(RenderComponents, PlayingWithChildrenStartsTheWholeEffectAndLeavesGameRandomAlone) {
    // The first number of an untouched Runtime. The fixture's own runtime must still produce the
    // same one after the effects have played; a single draw by a particle would move its sequence
    // on.
    const uint64_t before = Runtime().random().next();
    SceneObject& root = runtime.createObject("Explosion");
    auto& fire = root.addComponent<ParticleSystem>();
    auto& smoke = root.createChild("Smoke").addComponent<ParticleSystem>();
    for (ParticleSystem* s : {&fire, &smoke})
        s->playOnAwake = false;
    // This has to come before the call with true, which starts the child as well and would hide a
    // wrongly started smoke.
    fire.play(false);
    EXPECT_FALSE(smoke.isPlaying());
    fire.play(true);
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_EQ(runtime.random().next(), before) << "effects draw from their own generator";
}

TEST_F(RenderComponents, LinesAndModelsTakeTheirValuesAsGiven) {
    SceneObject& o = runtime.createObject("Laser");
    o.transform().setPosition({1, 0, 0});
    auto& line = o.addComponent<LineRenderer>();
    line.setPositionCount(2);
    line.setPosition(1, {0, 0, 5});
    line.setPosition(2, {9, 9, 9}); // outside the points: ignored
    line.setPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.worldPosition(1), glm::vec3(0, 0, 5));
    // In local space the object's position is added: (1, 0, 0) + (0, 0, 5) = (1, 0, 5).
    line.useWorldSpace = false;
    EXPECT_EQ(line.worldPosition(1), glm::vec3(1, 0, 5));

    auto& model = o.addComponent<ModelRenderer>();
    model.parts.resize(2);
    model.parts[0].tinted = true;
    model.parts[0].material.color = {0.5f, 1, 1, 1};
    model.tint = {1, 0, 0, 1};
    // The tint multiplies the material channel by channel: 0.5 × 1, 1 × 0, 1 × 0, and alpha 1 × 1.
    EXPECT_EQ(model.partMaterial(model.parts[0]).color, (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(model.partMaterial(model.parts[1]).color, (Color{1, 1, 1, 1})) << "untinted part";
    // Materials go to parts by index, and the third has no part to go to: two parts accept a list
    // of three.
    model.setSharedMaterials({Material{{0, 0, 1, 1}}, Material{{0, 1, 0, 1}}, Material{}});
    EXPECT_EQ(model.parts[1].material.color, (Color{0, 1, 0, 1}));

    model.setShadowMode(ShadowMode::ShadowsOnly);
    EXPECT_FALSE(model.visibleToCameras()) << "casts a shadow, is not seen";
}

TEST_F(RenderComponents, HeadlessGraphicsKeepsWhatItIsGiven) {
    Graphics& g = graphics(runtime);
    EXPECT_EQ(&graphics(runtime), &g) << "one per runtime";
    QualitySettings q;
    q.shadowCascades = 2;
    q.lodBias = 0.7f;
    q.softParticles = true;
    g.setQuality(q);
    EXPECT_EQ(g.quality().shadowCascades, 2);
    EXPECT_FLOAT_EQ(g.quality().lodBias, 0.7f);
    EXPECT_TRUE(g.quality().softParticles);

    g.setResolution(1280, 720, true, 144);
    EXPECT_EQ(g.width(), 1280);
    EXPECT_TRUE(g.fullScreen());
    // Without a screen to ask, the list holds just the mode that was set.
    EXPECT_EQ(g.resolutions(), (std::vector<Resolution>{{1280, 720, 144}}));
    g.setResolution(0, 720, false); // no such screen: ignored
    EXPECT_EQ(g.width(), 1280);
    EXPECT_FALSE(g.captureScreen()) << "nothing to capture without a window";
}

TEST(RenderTypes, TheArenaLoadsWithItsRenderers) {
    Runtime runtime;
    runtime.log().setConsole(false);
    TypeRegistry registry;
    registerUiTypes(registry);
    registerRenderTypes(registry);
    ContentLoad loaded =
        loadContent(Testing::sourceDir() / "tests/render/arena", registry, runtime.log());
    // The message is evaluated only when the assertion fails, so front() is not called on the
    // empty error list of a good load.
    ASSERT_TRUE(loaded) << loaded.errors.front().text();
    loaded.content->installInto(runtime);
    runtime.scenes().loadScene("Arena");

    Camera* camera = mainCamera(runtime);
    ASSERT_NE(camera, nullptr);
    // Color is compared exactly, so the expected channels are written as the same division by 255;
    // a rounded decimal such as 0.498 for 0x7f would not match.
    EXPECT_EQ(camera->backgroundColor, (Color{0x7f / 255.0f, 0xa6 / 255.0f, 0xd6 / 255.0f, 1}));
    auto* sun = runtime.findObjectOfType<Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->type, LightType::Directional);
    auto* player = runtime.findObjectOfType<ModelRenderer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->parts.size(), 3u);
    EXPECT_EQ(player->parts[0].mesh, PrimitiveMesh::Capsule);
    EXPECT_TRUE(player->parts[0].tinted);
    const auto* settings = runtime.findObjectOfType<RenderSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->fog, FogMode::Linear);
}

TEST(RenderTypes, AnUnknownShapeIsRefusedByName) {
    Runtime runtime;
    runtime.log().setConsole(false);
    TypeRegistry registry;
    registerRenderTypes(registry);
    Testing::TempDir dir;
    std::filesystem::create_directories(dir / "content/templates");
    // An empty but valid project, leaving the template's shape as the thing to be refused. Each
    // temporary stream closes at the end of its statement, so the files are complete before
    // loading starts.
    std::ofstream(dir / "content/project.json") << R"({"scenes": []})";
    std::ofstream(dir / "content/templates/rock.json")
        << R"({"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "Cone"}]})";
    ContentLoad loaded = loadContent(dir / "content", registry, runtime.log());
    // Must stop the test on failure, because front() below needs at least one error.
    ASSERT_FALSE(loaded);
    const std::string text = loaded.errors.front().text();
    EXPECT_NE(text.find("rock.json"), std::string::npos) << text;
    EXPECT_NE(text.find("Capsule"), std::string::npos) << "lists the shapes there are: " << text;
}

} // namespace
} // namespace Zerk
