// The cost of animating third-person player models: each has a three-layer animator (locomotion,
// upper body, fire) driving eight tracks on its children, six damped floats set every frame and
// a cross-fade on the upper body every half second.

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentBuilder.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace Zerk {
namespace {

// Each path gets one Rotation track whose first and last keys are both zero, so a looping clip
// wraps from 1 s back to 0 without a jump. Ids and paths go into the JSON unescaped, so they must
// not contain quotes or backslashes.
std::string clip(const std::string& id, const std::vector<std::string>& paths, bool loop) {
    std::string tracks;
    for (const std::string& p : paths) {
        if (!tracks.empty())
            tracks += ",";
        tracks += R"({"path": ")" + p + R"(", "property": "Rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [20, 10, 0]},
            {"time": 1, "value": [0, 0, 0]}]})";
    }
    return R"({"type": "AnimationClip", "id": ")" + id + R"(", "length": 1, "loop": )" +
           (loop ? "true" : "false") + R"(, "tracks": [)" + tracks + "]}";
}

// Clips are named by id, so "legs" and "arms" must match the ids built below. The layer order
// matters too: the frame loop addresses Upper as 1 and Fire as 2. Idle and Walk swap as walkSpeed
// crosses 0.5, which keeps the base layer's transitions in the measurement.
const char* kController = R"({"type": "AnimatorController", "id": "model",
  "parameters": [{"name": "walkSpeed", "type": "Float"}, {"name": "walkX", "type": "Float"},
                 {"name": "walkZ", "type": "Float"}, {"name": "stateBlend", "type": "Float"},
                 {"name": "lookY", "type": "Float"}, {"name": "leaning", "type": "Float"}],
  "layers": [
    {"name": "Base", "ikPass": true, "states": [
      {"name": "Idle", "clip": "legs", "loop": true,
       "transitions": [{"to": "Walk", "duration": 0.2, "conditions": [
          {"parameter": "walkSpeed", "mode": "Greater", "threshold": 0.5}]}]},
      {"name": "Walk", "clip": "legs", "loop": true, "speedParameter": "walkSpeed",
       "transitions": [{"to": "Idle", "duration": 0.2, "conditions": [
          {"parameter": "walkSpeed", "mode": "Less", "threshold": 0.5}]}]}]},
    {"name": "Upper", "states": [{"name": "Null"},
      {"name": "Reload Rifle", "clip": "arms"}]},
    {"name": "Fire", "states": [{"name": "Null"}, {"name": "Fire Rifle", "clip": "arms"}]}]})";

// The clip paths start below the root, as in Hips/Spine/ArmL/Hand, so renaming a child here means
// changing the track paths as well. leftHand refers to the id "hand", not to the object's name.
const char* kModel = R"({"name": "Model",
  "components": [{"type": "Animator", "controller": "model", "leftHand": "hand"}],
  "children": [{"name": "Hips", "children": [
      {"name": "LegL"}, {"name": "LegR"}, {"name": "Spine", "children": [
          {"name": "Head"}, {"name": "ArmL", "children": [{"name": "Hand", "id": "hand"}]},
          {"name": "ArmR"}]}]}]})";

void modelsFrame(benchmark::State& state) {
    TypeRegistry registry;
    registerAnimationTypes(registry);
    ContentBuilder builder(registry);
    builder.add("anim/legs.json", clip("legs", {"Hips", "Hips/LegL", "Hips/LegR"}, true), "legs");
    builder.add("anim/arms.json",
                clip("arms",
                     {"Hips/Spine", "Hips/Spine/Head", "Hips/Spine/ArmL", "Hips/Spine/ArmR",
                      "Hips/Spine/ArmL/Hand"},
                     false),
                "arms");
    builder.add("anim/model.json", kController, "model");
    builder.add("templates/model.json", kModel, "template");
    std::unique_ptr<Content> content = builder.build();
    if (!content)
        throw std::runtime_error("benchmark content does not load");

    // Declared after the registry and the content, so it is destroyed before them while its
    // components may still refer to their assets.
    Runtime runtime;
    runtime.log().setConsole(false);
    std::vector<Animator*> animators;
    for (int64_t i = 0; i < state.range(0); ++i)
        animators.push_back(
            runtime.instantiate(*content->findTemplate("Model")).getComponent<Animator>());
    // 32 frames make exactly half a second, which the frame counts below rely on.
    const float dt = 1.0f / 64;
    uint64_t frame = 0;
    for (auto _ : state) {
        // A sawtooth from 0 to 127/64 over two seconds of game time; frame 32 gives 0.5, the
        // walkSpeed threshold.
        float wave = static_cast<float>(frame % 128) / 64.0f;
        for (Animator* a : animators) {
            for (const char* name : {"walkSpeed", "walkX", "walkZ", "stateBlend", "lookY"})
                a->setFloat(name, wave, 0.1f, dt);
            a->setFloat("leaning", -wave, 0.1f, dt);
            // Frames 0, 64, 128 fade to the reload, and frames 32, 96, 160 fade back to Null.
            if (frame % 32 == 0)
                a->crossFade(frame % 64 ? "Null" : "Reload Rifle", 0.1f, 1);
            if (frame % 8 == 0)
                a->play("Fire Rifle", 2);
        }
        runtime.step(dt);
        ++frame;
    }
    // Counts models times frames, so the rates for 16, 64 and 256 models compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(modelsFrame)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Zerk
