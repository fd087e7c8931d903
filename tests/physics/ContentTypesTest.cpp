/*
 * Feeds scene text through the content builder and checks that physics components either load with
 * the authored values or are refused with an error that names the place in the JSON. The build
 * helper supplies the same project each time and takes the scene as its argument. A scene that
 * builds is installed into a Runtime, loaded and probed with rays. A refused one yields null
 * content, and its error text is searched instead.
 */
#include "platform/content/ContentBuilder.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsContentTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "support/Must.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

using namespace Zerk::Physics;

// The order of the layers gives their numbers: Default is 0 and Player is 1. The layer mask test
// on the capsule depends on this.
constexpr const char* kProject = R"({"layers": ["Default", "Player"], "scenes": ["Yard"]})";

// One of each collider in a row along x, each object named after its shape.
constexpr const char* kYard = R"({"name": "Yard", "objects": [
  {"name": "box", "position": [0, 0, 0], "scale": [2, 1, 2],
   "components": [{"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]}]},
  {"name": "sphere", "position": [5, 0, 0],
   "components": [{"type": "SphereCollider", "radius": 1.5}]},
  {"name": "capsule", "position": [10, 0, 0], "layer": "Player",
   "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 3, "isTrigger": true}]},
  {"name": "cylinder", "position": [15, 0, 0],
   "components": [{"type": "CylinderCollider", "radius": 1, "height": 1, "direction": "Z"}]},
  {"name": "ramp", "position": [20, 0, 0],
   "components": [{"type": "MeshCollider",
                   "mesh": {"vertices": [[-1, 0, -1], [-1, 1, 1], [1, 1, 1], [1, 0, -1]],
                            "indices": [0, 1, 2, 0, 2, 3]}}]},
  {"name": "crate", "position": [25, 0, 0],
   "components": [{"type": "BoxCollider"},
                  {"type": "Rigidbody", "mass": 20, "drag": 0.5, "isKinematic": true,
                   "useGravity": false}]},
  {"name": "walker", "position": [30, 0, 0],
   "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.35,
                   "center": [0, 0.9, 0], "stepOffset": 0.4, "slopeLimit": 50,
                   "skinWidth": 0.05}]}]})";

// The result of one build. The content is null when the scene was refused, and errors holds one
// line for each problem.
struct Built {
    std::unique_ptr<Content> content;
    std::string errors;
};

// Only the physics types are registered, so a scene passed in here can use no other components.
// Its name has to be "Yard", the one scene the project lists.
Built build(const std::string& scene) {
    TypeRegistry registry;
    registerPhysicsTypes(registry);
    ContentBuilder b(registry);
    b.add("project.json", kProject, "project.json");
    b.add("scenes/yard.json", scene, "scenes/yard.json");
    Built out;
    out.content = b.build();
    for (const ContentError& e : b.errors())
        out.errors += e.text() + "\n";
    return out;
}

TEST(PhysicsContent, EveryColliderLoadsAndIsHitWhereItStands) {
    Built b = build(kYard);
    ASSERT_TRUE(b.content) << b.errors;
    Runtime rt;
    rt.log().setConsole(false);
    // Installing comes before loadScene, which finds "Yard" by name among the installed scenes.
    b.content->installInto(rt);
    Scene& scene = rt.scenes().loadScene("Yard");
    World& world = World::of(scene);

    // A ray straight down onto each object finds that object's collider at its top.
    struct Case {
        const char* name;
        float x;
        float top;
    };
    // The tops follow from the authored shapes. The box has its center at 1 and half its height is
    // 1, giving 2. The capsule reaches 3 / 2 = 1.5. The cylinder lies along Z, so its top is its
    // radius, 1, and not half its height. The ramp climbs from 0 at z = -1 to 1 at z = 1, so the
    // ray at z = 0 meets it at 0.5. The walker reaches 0.9 + 1.8 / 2 = 1.8.
    for (const Case& c : {Case{"box", 0, 2}, Case{"sphere", 5, 1.5f}, Case{"capsule", 10, 1.5f},
                          Case{"cylinder", 15, 1}, Case{"ramp", 20, 0.5f}, Case{"crate", 25, 0.5f},
                          Case{"walker", 30, 1.8f}}) {
        // No mask or trigger mode is given, and the capsule is a trigger, so this also shows that
        // a plain ray hits triggers on both layers.
        auto hit = world.raycast({c.x, 10, 0}, {0, -1, 0});
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->object().name(), c.name);
        EXPECT_NEAR(hit->point.y, c.top, 0.05f) << c.name;
    }

    // The authored values reach the loaded components.
    auto& capsule = must(must(scene.find("capsule"), "capsule").getComponent<CapsuleCollider>(),
                         "its collider");
    EXPECT_TRUE(capsule.isTrigger());
    // The same ray hit the capsule in the loop above. It misses now only because triggers are
    // ignored.
    EXPECT_FALSE(
        world.raycast({10, 10, 0}, {0, -1, 0}, 20, LayerMask::everything(), TriggerMode::Ignore));
    // Triggers count again here, but the mask admits layer 0 alone and the capsule is on layer 1.
    EXPECT_FALSE(world.raycast({10, 10, 0}, {0, -1, 0}, 20, LayerMask::of({0})));
    // The direction is written as the text "Z" and has to arrive as the axis value.
    EXPECT_EQ(must(must(scene.find("cylinder"), "cylinder").getComponent<CylinderCollider>(),
                   "its collider")
                  .direction(),
              Axis::Z);
    // The crate's collider gives no size, while its body sets every value checked here except the
    // angular drag.
    auto* body = scene.find("crate")->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->mass(), 20);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 0.05f); // left out: the default
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    auto* cc = scene.find("walker")->getComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->height(), 1.8f);
    EXPECT_FLOAT_EQ(cc->radius(), 0.35f);
    EXPECT_EQ(cc->center(), glm::vec3(0, 0.9f, 0));
    EXPECT_FLOAT_EQ(cc->stepOffset(), 0.4f);
    EXPECT_FLOAT_EQ(cc->slopeLimit(), 50);
    EXPECT_FLOAT_EQ(cc->skinWidth(), 0.05f);
}

TEST(PhysicsContent, ValuesTheComponentsCannotTakeAreRefused) {
    struct Case {
        const char* component;
        const char* error;
    };
    // Errors are matched as substrings, so an entry may give the whole message or just the path
    // where the message has to start. In the mesh entry the second index is 1, but with a single
    // vertex only index 0 is valid.
    const Case cases[] = {
        {R"({"type": "Rigidbody", "mass": 0})",
         "/objects/0/components/0/mass: expected a positive mass, found 0"},
        {R"({"type": "SphereCollider", "radius": -1})",
         "/objects/0/components/0/radius: expected a positive radius, found -1"},
        {R"({"type": "CharacterController", "slopeLimit": 200})",
         "/objects/0/components/0/slopeLimit: expected degrees from 0 to 180, found 200"},
        {R"({"type": "CapsuleCollider", "direction": "W"})", "/objects/0/components/0/direction"},
        {R"({"type": "BoxCollider", "size": [1, 2]})", "/objects/0/components/0/size"},
        {R"({"type": "MeshCollider", "mesh": {"vertices": [[0, 0, 0]], "indices": [0, 1, 2]}})",
         "/objects/0/components/0/mesh: the mesh cannot be used: index 1 is 1, but there are 1 "
         "vertices"},
    };
    for (const Case& c : cases) {
        // The component under test becomes the only one of the only object, which is why every
        // expected path starts with /objects/0/components/0.
        Built b = build(std::string(R"({"name": "Yard", "objects": [{"components": [)") +
                        c.component + "]}]}");
        // Refusal means that no content comes out at all, not content with the bad component left
        // out.
        EXPECT_FALSE(b.content) << c.component;
        EXPECT_NE(b.errors.find(c.error), std::string::npos) << b.errors;
    }
}

} // namespace
} // namespace Zerk::Testing
