// Frame cost of the object model: stepping many live objects, and instantiate/destroy churn.
#include "platform/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Zerk;

struct Spinner : Cloneable<Spinner> {
    float angle = 0;
    void update() override {
        angle += static_cast<float>(time().delta()) * 90.0f;
        transform().setLocalEulerAngles({0, angle, 0});
    }
};

struct Counter : Cloneable<Counter> {
    int frames = 0;
    void lateUpdate() override { ++frames; }
};

// One frame with N objects, each a root with a child, two components per root.
void frameStep(benchmark::State& state) {
    Runtime rt(RuntimeOptions{"bench", 1, 1.0 / 50.0, 8});
    rt.log().setConsole(false);
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& o = rt.createObject("object");
        o.addComponent<Spinner>();
        o.addComponent<Counter>();
        rt.createObject("child", &o);
    }
    rt.step(1.0 / 60.0);
    for (auto _ : state)
        rt.step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(frameStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Instantiating a small template tree and destroying it again, one frame per round.
void instantiateDestroy(benchmark::State& state) {
    Runtime rt(RuntimeOptions{"bench", 1, 1.0 / 50.0, 8});
    rt.log().setConsole(false);
    Template bullet("bullet");
    bullet.root().addComponent<Spinner>();
    bullet.root().createChild("trail").addComponent<Counter>();
    const int64_t perFrame = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < perFrame; ++i)
            rt.destroy(rt.instantiate(bullet), 0.0);
        rt.step(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(instantiateDestroy)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
