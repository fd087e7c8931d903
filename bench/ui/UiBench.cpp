// Cost of the widget model's per-frame work: laying out long lists (chat, kill feed, scoreboard)
// and parsing the colour tags of composed lines.
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

using namespace Zerk;

// One layout pass over a fitted, stretched vertical list of N text lines.
void layoutList(benchmark::State& state) {
    Runtime rt(RuntimeOptions{"bench", 1, 1.0 / 50.0, 8});
    rt.log().setConsole(false);
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& list = rt.createObject("List", &canvas);
    auto& rect = list.addComponent<RectTransform>();
    rect.setSize({400, 0});
    auto& group = list.addComponent<LayoutGroup>();
    group.stretchChildren = true;
    group.fitContent = true;
    group.spacing = 2;
    for (int64_t i = 0; i < state.range(0); ++i) {
        SceneObject& line = rt.createObject("Line", &list);
        line.addComponent<RectTransform>().setSize({100, 24});
        line.addComponent<Text>().setText("line " + std::to_string(i));
    }
    for (auto _ : state)
        forceRebuildLayout(rect);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(layoutList)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void parseKillFeedLine(benchmark::State& state) {
    const std::string line = colorTagged({1, 0, 0, 1}, "Guest(123)") + " [AK-47] " +
                             colorTagged({0, 0, 1, 1}, "<color=#00FF00>sneaky</color>");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseRichText(line));
}
BENCHMARK(parseKillFeedLine);

} // namespace
