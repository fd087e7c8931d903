/*
 * Gives the physics tests a runtime with one scene, its world, captured logs and short builders
 * for boxes and spheres. Objects passed to record() get a listener that writes the callbacks as
 * text into one journal, so a test can compare the order of events across objects, while the
 * details stay in the listener's own lists. steps() is what moves time on.
 */
#pragma once

#include "platform/core/Runtime.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk::Testing {

using namespace Zerk::Physics;

constexpr double kStep = 1.0 / 50.0;

// Writes every physics callback it gets as "<own object> <callback> <other object>" into a
// journal shared by the test, and remembers the frame time its stays saw.
class PhysicsRecorder : public Cloneable<PhysicsRecorder>, public PhysicsListener {
public:
    // Set by record() and owned by the test. While it is null, callbacks still fill the lists
    // below but write no line.
    std::vector<std::string>* journal = nullptr;
    std::vector<double> stayDeltas;
    std::vector<Collision> collisions;
    std::vector<ControllerHit> controllerHits;

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override {
        stayDeltas.push_back(time().delta());
        note("stay", other);
    }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        // Keeps a copy, so a test can look at the contacts long after the callback has returned.
        collisions.push_back(c);
        note("collisionEnter", *c.collider);
    }
    void onCollisionExit(const Collision& c) override { note("collisionExit", *c.collider); }
    void onControllerColliderHit(const ControllerHit& hit) override {
        controllerHits.push_back(hit);
        note("hit", *hit.collider);
    }

private:
    // The object that was told comes first, so one contact between two recorded objects gives two
    // lines.
    void note(const char* what, Collider& other) {
        if (journal)
            journal->push_back(object().name() + " " + what + " " + other.object().name());
    }
};

// A runtime with one scene and its world, on the fixed 50 Hz clock, log captured.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { rt.log().setConsole(false); }

    SceneObject& object(const std::string& name, const glm::vec3& position, int layer = 0) {
        SceneObject& o = rt.createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        return o;
    }
    SceneObject& box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                     bool trigger = false, int layer = 0) {
        SceneObject& o = object(name, position, layer);
        // The collider starts with default values and is reshaped in place before a step has run.
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }
    SceneObject& sphere(const std::string& name, const glm::vec3& position, float radius,
                        bool trigger = false, int layer = 0) {
        SceneObject& o = object(name, position, layer);
        auto& c = o.addComponent<SphereCollider>();
        c.setRadius(radius);
        c.setTrigger(trigger);
        return o;
    }
    // Gives `o` a recorder on the shared journal. The returned reference leads to its collected
    // details.
    PhysicsRecorder& record(SceneObject& o) {
        auto& r = o.addComponent<PhysicsRecorder>();
        r.journal = &journal;
        return r;
    }
    // A test may pass another frame length to see how the fixed clock copes with it.
    void steps(int n, double frame = kStep) {
        for (int i = 0; i < n; ++i)
            rt.step(frame);
    }

    // `logs` and `world` are built from `rt`, so it has to be declared before them.
    Runtime rt{RuntimeOptions{.name = "physics"}};
    LogCapture logs{rt.log()};
    World& world = World::of(rt.activeScene());
    std::vector<std::string> journal;
};

} // namespace Zerk::Testing
