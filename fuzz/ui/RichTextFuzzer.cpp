// Texts from other players reach the rich-text parser (chat, names, room names): any bytes must
// parse without reading out of bounds, and escaped text must come back exactly as it was given,
// whatever markup it holds. Run with -dict=fuzz/ui/rich_text.dict to reach the tags sooner.
#include "platform/ui/RichText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace Zerk;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::vector<TextRun> runs = parseRichText(text);
    size_t visible = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        check(!runs[i].text.empty());
        check(i == 0 || runs[i].color != runs[i - 1].color);
        visible += runs[i].text.size();
    }
    check(visible <= text.size());

    const std::vector<TextRun> escaped = parseRichText(escapeRichText(text));
    check(text.empty() ? escaped.empty()
                       : escaped.size() == 1 && escaped[0].text == text && !escaped[0].color);

    const std::vector<TextRun> tagged = parseRichText(colorTagged({1, 0, 0, 1}, text) + "!");
    check(tagged.size() == (text.empty() ? 1u : 2u));
    check(tagged.back().text == "!" && !tagged.back().color);
    return 0;
}
