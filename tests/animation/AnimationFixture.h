/*
 * Gives animation tests a ready set of JSON documents, the content built from them and a runtime
 * to play it in. A test makes an object by template name, advances time in fixed steps and reads
 * back where the slide is. Content is built on the first make, so a test that needs its own types
 * or documents registers and loads them before that.
 */
#pragma once

// A gun authored in content: a slide clip, a controller with a base layer (idle, walk, fire) and
// an arms layer that an any-state transition sends up while aiming, and a template whose animator
// drives the "Slide" child and moves "Hand" as its left-hand IK goal. Times are powers of two so
// that sums of frame times are exact.

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/content/ContentBuilder.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// "slide" moves z from 0 to -1 in one second, so z reads as minus the clip time. "slideUp" holds y
// at 1, which tells the arms layer from the base layer. "turn" passes 135 degrees and scale 2 at
// its middle; its "Nowhere" track matches no child in the templates below, and a test counts the
// message about it.
inline const char* kClips = R"([
  {"type": "AnimationClip", "id": "slide", "length": 1,
   "tracks": [{"path": "Slide", "property": "Position",
               "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, -1]}]}]},
  {"type": "AnimationClip", "id": "slideUp", "length": 1, "loop": true,
   "tracks": [{"path": "Slide", "property": "Position",
               "keys": [{"time": 0, "value": [0, 1, 0]}]}]},
  {"type": "AnimationClip", "id": "turn", "length": 2,
   "tracks": [{"property": "Rotation",
               "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 270, 0]}]},
              {"path": "Slide", "property": "Scale",
               "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [3, 3, 3]}]},
              {"path": "Nowhere", "property": "Position",
               "keys": [{"time": 0, "value": [1, 1, 1]}]}]}
])";

// Idle has no clip and lasts 2 s, so it leaves the slide at rest and a fade timed in seconds
// differs from one timed as a fraction. Fire is listed before it, so the start state depends on
// defaultState. Walk may leave only when crossing half of a pass: with "stop" set at 0.75, it goes
// on until 1.5.
inline const char* kController = R"({"type": "AnimatorController", "id": "gun",
  "parameters": [{"name": "speed", "type": "Float", "defaultFloat": 1},
                 {"name": "state", "type": "Int"},
                 {"name": "aiming", "type": "Bool"},
                 {"name": "stop", "type": "Bool"},
                 {"name": "Fire", "type": "Trigger"}],
  "layers": [
    {"name": "Base", "ikPass": true, "defaultState": "Idle",
     "states": [
       {"name": "Fire", "clip": "slide",
        "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
       {"name": "Idle", "length": 2, "loop": true,
        "transitions": [{"to": "Fire", "conditions": [{"parameter": "Fire"}]},
                        {"to": "Walk", "conditions": [{"parameter": "state", "mode": "Equals",
                                                       "threshold": 1}]}]},
       {"name": "Walk", "clip": "slide", "loop": true, "speedParameter": "speed",
        "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 0.5,
                         "conditions": [{"parameter": "stop"}]},
                        {"to": "Turn", "conditions": [{"parameter": "speed", "mode": "Greater",
                                                       "threshold": 2}]}]},
       {"name": "Turn", "clip": "turn"}]},
    {"name": "Arms", "ikPass": true, "defaultState": "Null",
     "states": [{"name": "Null"}, {"name": "Up", "clip": "slideUp", "loop": true}],
     "anyStateTransitions": [{"to": "Up", "duration": 0.25,
                              "conditions": [{"parameter": "aiming"}]}]}]})";

// The controller and the left hand are referred to by id, while the clip tracks find "Slide" by
// its name.
inline const char* kGun = R"({"name": "Gun",
  "components": [{"type": "Animator", "controller": "gun", "leftHand": "hand"}],
  "children": [{"name": "Slide", "id": "slide"}, {"name": "Hand", "id": "hand"}]})";

// The same gun animated with named clips instead.
inline const char* kPistol = R"({"name": "Pistol",
  "components": [{"type": "ClipAnimation",
                  "clips": {"Fire": "slide", "Aim": "slideUp", "Turn": "turn"}}],
  "children": [{"name": "Slide", "id": "slide"}]})";

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        registerAnimationTypes(registry);
        runtime.log().setConsole(false);
    }

    // Builds the fixture's documents plus `extra` (path -> text); fails the test on errors.
    const Content& load(const std::map<std::string, std::string>& extra = {}) {
        ContentBuilder builder(registry);
        std::map<std::string, std::string> docs = {{"animation/clips.json", kClips},
                                                   {"animation/gun.json", kController},
                                                   {"templates/gun.json", kGun},
                                                   {"templates/pistol.json", kPistol}};
        // An extra document with the path of a standard one replaces it.
        for (const auto& [path, text] : extra)
            docs[path] = text;
        for (const auto& [path, text] : docs)
            builder.add(path, text, "content/" + path);
        // A second load destroys the earlier content, so references returned before it no longer
        // hold.
        content = builder.build();
        std::string errors;
        for (const ContentError& e : builder.errors())
            errors += e.text() + "\n";
        EXPECT_TRUE(content) << errors;
        return *content;
    }

    SceneObject& make(const char* name) {
        // Builds the standard documents unless the test has loaded its own. The name must be that
        // of a loaded template, as the result is dereferenced.
        if (!content)
            load();
        return runtime.instantiate(*content->findTemplate(name));
    }
    SceneObject& gun() { return make("Gun"); }

    // Eight default steps make exactly 1 s; four steps into Fire the slide is at z = -0.5.
    void steps(int n, double dt = 0.125) {
        for (int i = 0; i < n; ++i)
            runtime.step(dt);
    }

    static glm::vec3 slide(SceneObject& gun) {
        return gun.transform().find("Slide")->localPosition();
    }

    // Members are destroyed in reverse order, so the runtime goes before the content its objects
    // were made from, and the registry goes last.
    TypeRegistry registry;
    std::unique_ptr<Content> content;
    Runtime runtime;
};

} // namespace Zerk::Testing
