// How long checking and building content takes as it grows: N weapons (with records, a curve and
// a template each), N templates of a few objects with references between them, and a database
// that lists every weapon.

#include "content/TestTypes.h"
#include "platform/core/Runtime.h"

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace Zerk;

struct Document {
    std::string path;
    std::string text;
};

// Returns n + 3 documents: the project, n templates, one file with all the weapons and the
// database, so 13 for n = 10. Weapon w3 names template Gun3 and Gun3 names w3 back, so the
// references run both ways, and the templates come before the weapons they mention.
std::vector<Document> makeContent(int n) {
    std::vector<Document> docs;
    docs.push_back({"project.json", R"({"layers": ["Default", "Player"], "scenes": []})"});
    // Opened here and closed after the loop, while list holds only the quoted ids: for n = 3 it
    // ends as "w0","w1","w2".
    std::string weapons = "[";
    std::string list;
    for (int i = 0; i < n; ++i) {
        std::string id = "w" + std::to_string(i);
        weapons += (i ? "," : "") + std::string(R"({"type": "TestWeapon", "id": ")") + id +
                   R"(", "weaponName": "Gun )" + std::to_string(i) +
                   R"(", "fireRate": 9.5, "mode": "Burst", "offset": [0, 1, 2],
                    "dropOff": [[0, 1], [50, 0.7], [100, 0.2]], "hitLayers": ["Player"],
                    "attachments": [{"name": "Sight"}, {"name": "Barrel", "slot": 1}],
                    "firstPerson": "Gun)" +
                   std::to_string(i) + R"("})";
        list += (i ? ",\"" : "\"") + id + "\"";
        // Five objects per template. The renderer's "m" and "f" are ids of objects inside this
        // same template, while its weapon is the id of an asset in another document.
        docs.push_back({"templates/gun" + std::to_string(i) + ".json",
                        R"({"name": "Gun)" + std::to_string(i) + R"(", "layer": "Player",
            "components": [{"type": "TestRenderer", "muzzle": "m", "light": "f", "weapon": ")" +
                            id + R"(", "attachmentSlots": [{"name": "Sight"}]}],
            "children": [{"name": "Muzzle", "id": "m", "position": [0, 0, 1],
                          "children": [{"name": "Flash", "id": "f",
                                        "components": [{"type": "TestLight"}]}]},
                         {"name": "Grip"}, {"name": "Stock", "rotation": [0, 90, 0]}]})"});
    }
    docs.push_back({"weapons/all.json", weapons + "]"});
    docs.push_back(
        {"database/db.json", R"({"type": "TestDatabase", "id": "db", "weapons": [)" + list + "]}"});
    return docs;
}

// The texts are made before the loop, so the timing covers adding them, building, and tearing down
// the content and its builder at the end of each round.
void BM_BuildContent(benchmark::State& state) {
    TypeRegistry registry;
    Testing::registerTestTypes(registry);
    std::vector<Document> docs = makeContent(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (const Document& d : docs)
        bytes += d.text.size();
    for (auto _ : state) {
        ContentBuilder builder(registry);
        for (const Document& d : docs)
            builder.add(d.path, d.text, d.path);
        std::unique_ptr<Content> content = builder.build();
        if (!content)
            state.SkipWithError(builder.errors()[0].text().c_str());
        // Keeps the compiler from treating the built content as unused.
        benchmark::DoNotOptimize(content);
    }
    // Counts the JSON text alone, without the paths.
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    // The n weapons plus the database, so 11 for an argument of 10; templates are not counted.
    state.counters["assets"] = static_cast<double>(state.range(0) + 1);
}
BENCHMARK(BM_BuildContent)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Measures instantiation alone, on the smallest content that has a Gun0.
void BM_InstantiateTemplate(benchmark::State& state) {
    TypeRegistry registry;
    Testing::registerTestTypes(registry);
    ContentBuilder builder(registry);
    for (const Document& d : makeContent(1))
        builder.add(d.path, d.text, d.path);
    std::unique_ptr<Content> content = builder.build();
    Runtime runtime;
    runtime.log().setConsole(false);
    // The reference points into content, which therefore has to stay alive for the whole loop.
    const Template& gun = *content->findTemplate("Gun0");
    for (auto _ : state) {
        SceneObject& copy = runtime.instantiate(gun);
        benchmark::DoNotOptimize(&copy);
        // Destroying the copy and stepping a frame happen with the clock stopped, so neither
        // counts towards the cost of instantiating.
        state.PauseTiming();
        runtime.destroy(copy);
        runtime.step(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate);

} // namespace
