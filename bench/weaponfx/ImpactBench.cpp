// The cost of impacts on one client, headless, with the game's impact content: one hit (particles
// and a mark), and a frame of a busy match (ten hits a frame) while many marks are still on the
// walls, as a minute of automatic fire from a full room leaves them.

#include "BenchContent.h"
#include "platform/core/Runtime.h"
#include "weapons/Zerk_SimpleImpactProcessor.h"

#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace Zerk {
namespace {

constexpr double kFrame = 1.0 / 50.0;

struct Game {
    const Content& content = *Bench::gameContent().content;
    const Zerk_SimpleImpactProcessor* impacts =
        content.asset<Zerk_SimpleImpactProcessor>("impacts");

    Game() {
        if (!impacts)
            throw std::runtime_error("the content has no impact processor \"impacts\"");
    }
};

const Game& game() {
    static const Game g;
    return g;
}

// Spread over a wall so marks do not sit on one spot; materials in turn.
void hit(const Zerk_SimpleImpactProcessor& impacts, Runtime& rt, int i) {
    const glm::vec3 at(static_cast<float>(i % 40) * 0.5f, static_cast<float>(i / 40 % 10) * 0.3f,
                       10);
    impacts.ProcessImpact(rt, at, {0, 0, -1}, i % 4, nullptr);
}

// The game's impacts with marks that last `lifetime` seconds.
std::unique_ptr<Zerk_SimpleImpactProcessor> lasting(float lifetime) {
    const Zerk_SimpleImpactProcessor& g = *game().impacts;
    auto p = std::make_unique<Zerk_SimpleImpactProcessor>();
    p->impactParticles = g.impactParticles;
    p->bulletMarksTemplate = g.bulletMarksTemplate;
    p->bulletMarksMaterials = g.bulletMarksMaterials;
    p->bulletMarksNormalOffset = g.bulletMarksNormalOffset;
    p->bulletMarksLifetime = lifetime;
    p->enemyImpactParticles = g.enemyImpactParticles;
    return p;
}

void BM_OneImpact(benchmark::State& state) {
    Runtime rt;
    rt.log().setConsole(false);
    game().content.installInto(rt);
    int i = 0;
    for (auto _ : state) {
        hit(*game().impacts, rt, i++);
        if (i % 500 == 0) {
            state.PauseTiming();
            rt.step(game().impacts->bulletMarksLifetime + 1);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_OneImpact);

void BM_FrameWithLiveMarks(benchmark::State& state) {
    Runtime rt;
    rt.log().setConsole(false);
    game().content.installInto(rt);
    // The marks already there stay for the whole run; the new ones go within a second, so
    // their number stays near a second's worth (500) however long the run.
    const int marks = static_cast<int>(state.range(0));
    const auto stay = lasting(1e6f);
    const auto brief = lasting(1);
    for (int i = 0; i < marks; ++i)
        hit(*stay, rt, i);
    // Let the first effects end: what stays are the marks.
    for (int f = 0; f < 150; ++f)
        rt.step(kFrame);
    int i = marks;
    for (auto _ : state) {
        for (int n = 0; n < 10; ++n)
            hit(*brief, rt, i++);
        rt.step(kFrame);
    }
    state.counters["marks"] = static_cast<double>(marks);
}
BENCHMARK(BM_FrameWithLiveMarks)->Arg(0)->Arg(1000)->Arg(7000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Zerk
