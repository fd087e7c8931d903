// Nav-mesh bake, cache load, path queries and per-frame agent upkeep on a greybox map of the size
// of a real one: 120 x 120 m of floor with walls, crates, raised platforms and their ramps.
#include "platform/core/Log.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavPlanner.h"

#include <cstdint>
#include <filesystem>
#include <thread>

#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace Zerk;

namespace {

// Half the side of the square floor in metres, so coordinates run from -60 to 60.
constexpr float kHalf = 60;

// The same map on every run: a small linear congruential generator, seeded here.
class Lcg {
public:
    // The shift keeps the top 24 bits of the state, which a float holds exactly, and dividing by
    // 2^24 scales them to the range. A draw of 8388608, half of 2^24, between -50 and 50 gives 0.
    float next(float lo, float hi) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<float>(state_ >> 40) / static_cast<float>(1 << 24);
    }

private:
    // Each new generator starts here, so arena and samplePoints repeat their own sequences on
    // every call.
    uint64_t state_ = 12345;
};

// All random pieces draw from one sequence, so adding, removing or reordering a draw changes
// everything placed after it and makes timings incomparable with earlier ones.
NavGeometry arena() {
    NavGeometry g;
    Lcg rng;
    // Boxes are given as centre and half extents, which puts the top of this slab at height 0.
    g.addBox({0, -0.5f, 0}, {kHalf, 0.5f, kHalf});
    // Outer walls.
    for (float s : {-1.0f, 1.0f}) {
        g.addBox({s * kHalf, 2, 0}, {0.3f, 2, kHalf});
        g.addBox({0, 2, s * kHalf}, {kHalf, 2, 0.3f});
    }
    // Cover walls and crates.
    for (int i = 0; i < 60; ++i) {
        glm::vec3 c{rng.next(-50, 50), 0, rng.next(-50, 50)};
        bool alongX = rng.next(0, 1) < 0.5f;
        // Used as a half extent, so the walls are 4 to 20 m long.
        float length = rng.next(2, 10);
        g.addBox({c.x, 1.5f, c.z},
                 alongX ? glm::vec3(length, 1.5f, 0.2f) : glm::vec3(0.2f, 1.5f, length));
        g.addBox({rng.next(-55, 55), 0.5f, rng.next(-55, 55)}, glm::vec3(rng.next(0.5f, 1.0f)));
    }
    // Raised platforms, each with a ramp up its west side.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 c{rng.next(-45, 45), 0, rng.next(-45, 45)};
        float h = rng.next(1.5f, 3);
        g.addBox({c.x, h / 2, c.z}, {4, h / 2, 4});
        // The ramp runs 2.5 m for each metre of height, a slope of about 22 degrees. With h = 2 it
        // starts 5 m west of the platform's edge and meets its top at x1.
        const float x0 = c.x - 4 - h * 2.5f, x1 = c.x - 4;
        // Two triangles, wound the same way round, form one sloping strip 3 m wide.
        g.addTriangle({x0, 0, c.z - 1.5f}, {x1, h, c.z - 1.5f}, {x1, h, c.z + 1.5f});
        g.addTriangle({x0, 0, c.z - 1.5f}, {x1, h, c.z + 1.5f}, {x0, 0, c.z + 1.5f});
    }
    return g;
}

void BM_Bake(benchmark::State& state) {
    // Built outside the timed loop, so only the bake is measured.
    const NavGeometry map = arena();
    NavBakeSettings settings;
    settings.threads = static_cast<int>(state.range(0));
    Log log("bench");
    log.setConsole(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(NavMesh::bake(map, settings, log, "arena"));
    state.counters["triangles"] = static_cast<double>(map.triangleCount());
}
// hardware_concurrency may return 0, hence the lower bound of 1. Wall time is used because the
// calling thread's CPU time would miss work done on other threads.
BENCHMARK(BM_Bake)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoadFromCache(benchmark::State& state) {
    const NavGeometry map = arena();
    // The process id keeps benchmarks running side by side out of each other's cache.
    const auto dir =
        std::filesystem::temp_directory_path() / ("zerk-nav-bench-" + std::to_string(::getpid()));
    Log log("bench");
    log.setConsole(false);
    // This untimed call fills the cache for the loop.
    loadOrBakeNavMesh(map, {}, dir, "arena", log);
    for (auto _ : state) {
        NavMeshLoad load = loadOrBakeNavMesh(map, {}, dir, "arena", log);
        // A load that had to bake would time the wrong thing, so it is reported as an error.
        if (load.source != NavMeshSource::Cache)
            state.SkipWithError("the cache was not used");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

// Points on the walkable floor, spread over the map, paired far apart.
std::vector<glm::vec3> samplePoints(const NavMesh& mesh) {
    std::vector<glm::vec3> points;
    Lcg rng;
    // Runs until 256 points have been accepted, so the mesh must have floor near some of the
    // candidates or this never ends. Points that fall too far from the mesh are dropped, the
    // others snapped onto it.
    while (points.size() < 256) {
        glm::vec3 p{rng.next(-kHalf, kHalf), 0, rng.next(-kHalf, kHalf)};
        if (auto on = mesh.nearestPoint(p, mesh.agentExtents()))
            points.push_back(*on);
    }
    return points;
}

void BM_FindPath(benchmark::State& state) {
    Log log("bench");
    log.setConsole(false);
    auto mesh = NavMesh::bake(arena(), {}, log, "arena");
    const std::vector<glm::vec3> points = samplePoints(*mesh);
    size_t i = 0, complete = 0;
    for (auto _ : state) {
        // The offset of 97 pairs each of the 256 points with a different one, and the start moves
        // on by one per iteration.
        NavPath path = mesh->findPath(points[i % points.size()], points[(i + 97) % points.size()]);
        complete += path.status == NavPathStatus::Complete;
        benchmark::DoNotOptimize(path);
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(i));
    // The share of queries that reached their goal; a change here means the timings cover
    // different work.
    state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(i);
}
BENCHMARK(BM_FindPath);

// What one bot costs each frame: the body's position fed back, then the steering read.
void BM_AgentFrame(benchmark::State& state) {
    Log log("bench");
    log.setConsole(false);
    auto mesh = NavMesh::bake(arena(), {}, log, "arena");
    const std::vector<glm::vec3> points = samplePoints(*mesh);
    NavPlanner planner(*mesh);
    size_t leg = 0;
    planner.setPosition(points[0]);
    planner.setDestination(points[1]);
    glm::vec3 body = points[0];
    for (auto _ : state) {
        if (planner.remainingDistance() < 0.5f || !planner.hasPath()) {
            ++leg;
            // 31 has no common factor with 256, so the targets go through all the points (31, 62,
            // 93 and so on) before repeating.
            planner.setDestination(points[(leg * 31) % points.size()]);
        }
        // Moves the body as a 50 Hz frame would: at 3.5 m/s, one step is 0.07 m.
        body += planner.desiredVelocity(3.5f) * 0.02f;
        planner.setPosition(body);
        benchmark::DoNotOptimize(planner.desiredVelocity(3.5f));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["legs"] = static_cast<double>(leg);
}
BENCHMARK(BM_AgentFrame);

} // namespace
