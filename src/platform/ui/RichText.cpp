/*
 * Turns markup into coloured runs in one scan from left to right, and escapes plain text for the
 * way back. A stack of open colours gives each visible character its colour, and a builder joins
 * neighbours that share one. Whatever is not a complete tag or entity at the scan position falls
 * through to the end of the loop, which emits one character and moves on.
 */
#include "platform/ui/RichText.h"

#include <cctype>

namespace Zerk {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

class RunBuilder {
public:
    // Dropping empty pieces and opening a run only when the colour changes is what keeps runs
    // non-empty and merged.
    void append(std::string_view s, const std::optional<Color>& color) {
        if (s.empty())
            return;
        if (runs_.empty() || runs_.back().color != color)
            runs_.push_back(TextRun{{}, color});
        runs_.back().text += s;
    }
    std::vector<TextRun> take() { return std::move(runs_); }

private:
    std::vector<TextRun> runs_;
};

struct Entity {
    std::string_view name;
    std::string_view text;
};
constexpr Entity entities[] = {{"&lt;", "<"}, {"&amp;", "&"}};
// Counts the 15 characters between the brackets; the search window adds one for the closing '>'.
constexpr size_t longestTag = std::string_view("color=#RRGGBBAA").size();

} // namespace

std::vector<TextRun> parseRichText(std::string_view text) {
    RunBuilder out;
    std::vector<Color> open;
    auto current = [&]() -> std::optional<Color> {
        if (open.empty())
            return std::nullopt;
        return open.back();
    };

    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<') {
            // No tag is longer than "color=#RRGGBBAA": looking further would make a line of
            // many '<' cost the square of its length.
            const std::string_view window = text.substr(i + 1, longestTag + 1);
            const size_t close = window.find('>');
            if (close != std::string_view::npos) {
                const std::string_view body = window.substr(0, close);
                // The two brackets are added to the body: "/color" has 6 characters, so the scan
                // skips 8.
                const size_t tagLength = body.size() + 2;
                constexpr std::string_view openPrefix = "color=#";
                if (body.size() > openPrefix.size() &&
                    equalsIgnoreCase(body.substr(0, openPrefix.size()), openPrefix)) {
                    if (auto color = parseHexColor(body.substr(openPrefix.size()))) {
                        open.push_back(*color);
                        i += tagLength;
                        continue;
                    }
                } else if (equalsIgnoreCase(body, "/color") && !open.empty()) {
                    // Uncovers the enclosing colour, or the text element's own once the stack is
                    // empty.
                    open.pop_back();
                    i += tagLength;
                    continue;
                }
            }
        } else if (c == '&') {
            bool matched = false;
            for (const Entity& e : entities) {
                if (text.substr(i, e.name.size()) == e.name) {
                    out.append(e.text, current());
                    // The replacement is not scanned again, so "&amp;lt;" shows as "&lt;" and not
                    // as '<'.
                    i += e.name.size();
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        // Characters of several bytes are split here but joined again by the builder, since no
        // colour change can fall between their bytes.
        out.append(text.substr(i, 1), current());
        ++i;
    }
    return out.take();
}

std::string visibleText(std::string_view text) {
    std::string out;
    for (const TextRun& run : parseRichText(text))
        out += run.text;
    return out;
}

std::string escapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an inserted entity is not escaped a second time.
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

std::string colorTagged(const Color& color, std::string_view text) {
    // Without the escaping, a "</color>" inside the text would end the colour early.
    return "<color=#" + hexRgb(color) + ">" + escapeRichText(text) + "</color>";
}

} // namespace Zerk
