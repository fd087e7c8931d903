// What a committed preference write costs, alone and in the batches the game makes (the options
// page writes all its keys on every change), and what reading a stored array costs.
#include "platform/prefs/PrefsExtended.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

using namespace Zerk;

namespace {

// A store in a fresh temporary folder, removed afterwards.
struct BenchStore {
    // Members are initialised in declaration order, so the folder exists and the log is built
    // before the store takes its path and a reference to the log.
    BenchStore() : folder(makeFolder()), store(folder / "prefs.db", log) { log.setConsole(false); }
    // This body runs before the members are destroyed, so the store is still alive while its
    // folder is removed. The error_code overload reports a failed removal in ec instead of
    // throwing from a destructor.
    ~BenchStore() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static std::filesystem::path makeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zerk-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real folder name only after this call.
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }

    std::filesystem::path folder;
    Log log;
    PrefStore store;
};

void setIntEachCommitted(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.store.setInt("optionsShadows", ++i));
}
BENCHMARK(setIntEachCommitted);

void setTwentyFiveKeys(benchmark::State& state) {
    BenchStore b;
    const bool together = state.range(0) != 0;
    std::string keys[25];
    for (int k = 0; k < 25; ++k)
        keys[k] = "options" + std::to_string(k);
    int i = 0;
    const auto writeAll = [&] {
        bool ok = true;
        for (const std::string& key : keys)
            ok &= b.store.setFloat(key, static_cast<float>(++i));
        return ok;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(together ? b.store.writeTogether(writeAll) : writeAll());
}
BENCHMARK(setTwentyFiveKeys)->Arg(0)->Arg(1)->ArgName("oneCommit");

void getInt(benchmark::State& state) {
    BenchStore b;
    b.store.setInt("optionsShadows", 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.store.getInt("optionsShadows"));
}
BENCHMARK(getInt);

void getIntArray(benchmark::State& state) {
    BenchStore b;
    PrefsExtended prefs(b.store);
    prefs.SetIntArray("loadout_0_weapon_0_attachments",
                      std::vector<std::int32_t>{0, 1, 2, 3, 4, 5});
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.GetIntArray("loadout_0_weapon_0_attachments"));
}
BENCHMARK(getIntArray);

} // namespace
