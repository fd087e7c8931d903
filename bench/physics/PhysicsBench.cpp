// Query and step costs on a greybox map: a 200 m floor, a 20 x 20 grid of boxes of mixed sizes
// (400 static colliders, walls and crates), a few trigger zones, and players' capsules.

#include "platform/core/Runtime.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

using namespace Zerk;
using namespace Zerk::Physics;

namespace {

// One seeded map per benchmark run. `world` refers into the active scene of `rt`, so `rt` has to
// stay declared first. The pointers in `players` are to components created through `rt` and are
// usable only while it lives.
struct Map {
    Runtime rt{RuntimeOptions{.name = "bench"}};
    World& world = World::of(rt.activeScene());
    std::vector<CharacterController*> players;
    std::vector<glm::vec3> origins;
    std::vector<glm::vec3> directions;

    Map() {
        rt.log().setConsole(false);
        // The fixed seed gives each benchmark in a build the same boxes and rays, which keeps
        // their times comparable. An extra draw anywhere shifts all values drawn after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> unit(0, 1);
        // Centred at -0.5 with a height of 1, so the floor's top lies at y = 0.
        add({0, -0.5f, 0}, {200, 1, 200}, false);
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z) {
                // Widths and depths run from 1 to 7 m on a 9 m pitch, which leaves at least 2 m
                // between neighbours for the players to walk through.
                glm::vec3 size(1 + 6 * unit(rng), 0.5f + 5 * unit(rng), 1 + 6 * unit(rng));
                add({(x - 10) * 9.0f, size.y / 2, (z - 10) * 9.0f}, size, false);
            }
        for (int i = 0; i < 8; ++i)
            add({(i - 4) * 20.0f, 1, 40}, {6, 2, 6}, true);
        for (int i = 0; i < 8; ++i) {
            SceneObject& p = rt.createObject("player");
            // Halfway between box centres, from x = -31.5 to 31.5: the widest box ends 3.5 m from
            // its centre, so 1 m is left, enough for the 0.4 m radius.
            p.transform().setPosition({(i - 4) * 9.0f + 4.5f, 0.05f, 4.5f});
            auto& cc = p.addComponent<CharacterController>();
            cc.setHeight(1.8f);
            cc.setRadius(0.4f);
            // Half the height, which puts the capsule's lower end at the object's position.
            cc.setCenter({0, 0.9f, 0});
            players.push_back(&cc);
        }
        for (int i = 0; i < 1024; ++i) {
            origins.push_back({unit(rng) * 160 - 80, 1.6f, unit(rng) * 160 - 80});
            // Pitch runs from -0.42 to 0.18 rad, so more rays point down than up. The vector built
            // from it has unit length.
            float yaw = unit(rng) * 6.2832f, pitch = (unit(rng) - 0.7f) * 0.6f;
            directions.push_back({std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                                  std::cos(pitch) * std::cos(yaw)});
        }
        // Runs in the constructor, so the first step after setup stays outside the timed loops.
        rt.step(1.0 / 50.0);
    }

    void add(const glm::vec3& position, const glm::vec3& size, bool trigger) {
        SceneObject& o = rt.createObject("box");
        o.transform().setPosition(position);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
    }
};

// Cycles through the 1024 prepared rays, so no random numbers are drawn while timing. `query`
// returns a bool that counts as 0 or 1; summing it gives the hit share and keeps the result in
// use.
template <class Query>
void runQueries(benchmark::State& state, Query&& query) {
    Map map;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += query(map, map.origins[i % 1024], map.directions[i % 1024]);
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(i));
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(i);
}

void Raycast100m(benchmark::State& state) {
    runQueries(state, [](Map& m, const glm::vec3& o, const glm::vec3& d) {
        return m.world.raycast(o, d, 100).has_value();
    });
}
BENCHMARK(Raycast100m);

void RaycastAll100m(benchmark::State& state) {
    runQueries(state, [](Map& m, const glm::vec3& o, const glm::vec3& d) {
        // Only emptiness is counted, but the full result list is still built and paid for.
        return !m.world.raycastAll(o, d, 100).empty();
    });
}
BENCHMARK(RaycastAll100m);

void SphereCast30cm50m(benchmark::State& state) {
    runQueries(state, [](Map& m, const glm::vec3& o, const glm::vec3& d) {
        return m.world.sphereCast(o, 0.3f, d, 50).has_value();
    });
}
BENCHMARK(SphereCast30cm50m);

// The melee strike: a small box swept two metres, every hit wanted.
void MeleeBoxCastAll2m(benchmark::State& state) {
    runQueries(state, [](Map& m, const glm::vec3& o, const glm::vec3& d) {
        // GLM takes w first, so this quaternion is the identity and the box is swept unrotated.
        return !m.world.boxCastAll(o, {0.3f, 0.3f, 0.3f}, d, glm::quat(1, 0, 0, 0), 2).empty();
    });
}
BENCHMARK(MeleeBoxCastAll2m);

// The explosion: everything within five metres.
void OverlapSphere5m(benchmark::State& state) {
    runQueries(state, [](Map& m, const glm::vec3& o, const glm::vec3&) {
        return !m.world.overlapSphere(o, 5).empty();
    });
}
BENCHMARK(OverlapSphere5m);

// One frame's walk of one player, sliding through the grid.
void ControllerMove(benchmark::State& state) {
    Map map;
    size_t i = 0;
    for (auto _ : state) {
        // Eight players divide 1024 evenly, so each one always gets the same 128 directions.
        // Positions carry over between iterations.
        CharacterController& cc = *map.players[i % map.players.size()];
        const glm::vec3& d = map.directions[i % 1024];
        // About 9 to 10 cm sideways, since the dropped pitch shortens the vector, plus 20 cm down
        // to press the capsule onto the floor.
        cc.move(glm::vec3(d.x, 0, d.z) * 0.1f + glm::vec3(0, -0.2f, 0));
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(ControllerMove);

// A 50 Hz step with the map, the players and a number of falling crates.
void PhysicsStep(benchmark::State& state) {
    Map map;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& o = map.rt.createObject("crate");
        // Ten crates to a row, 2 m apart, and each row 1 m higher: 50 crates fill heights 10 to 14
        // without touching, being 0.8 m wide.
        o.transform().setPosition({(i % 10) * 2.0f - 10, 10.0f + static_cast<float>(i / 10), 20});
        o.addComponent<BoxCollider>().setSize(glm::vec3(0.8f));
        o.addComponent<Rigidbody>();
    }
    for (auto _ : state)
        map.world.step(1.0f / 50.0f);
    state.SetItemsProcessed(state.iterations());
}
// The run with no crates is the baseline to subtract from the run with 50.
BENCHMARK(PhysicsStep)->Arg(0)->Arg(50);

} // namespace
