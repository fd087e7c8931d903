/*
 * Translates between keys and their names, and turns mouse button numbers into keys. One table,
 * indexed by the enum's value, serves both directions: printing a name is a lookup, while parsing
 * is a linear search that ignores case. The content reader builds on the parser and adds error
 * texts with suggestions from the same table.
 */
#include "platform/input/Key.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace Zerk {

namespace {

// In the order of the enumeration.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Space",
    "Return",
    "Escape",
    "Tab",
    "Backspace",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "UpArrow",
    "DownArrow",
    "LeftArrow",
    "RightArrow",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "CapsLock",
    "Minus",
    "Equals",
    "LeftBracket",
    "RightBracket",
    "Backslash",
    "Semicolon",
    "Quote",
    "BackQuote",
    "Comma",
    "Period",
    "Slash",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadEnter",
    "KeypadPlus",
    "KeypadMinus",
    "KeypadMultiply",
    "KeypadDivide",
    "KeypadPeriod",
    "Mouse0",
    "Mouse1",
    "Mouse2",
    "Mouse3",
    "Mouse4",
    "PadA",
    "PadB",
    "PadX",
    "PadY",
    "PadBack",
    "PadGuide",
    "PadStart",
    "PadLeftStick",
    "PadRightStick",
    "PadLeftShoulder",
    "PadRightShoulder",
    "PadUp",
    "PadDown",
    "PadLeft",
    "PadRight",
    "PadLeftTrigger",
    "PadRightTrigger",
};
// Too few names would leave empty views at the end of the array, which this catches. It looks at
// the last entry only, so a new name must also go in at the same position as its enumerator.
static_assert(kNames.back() == "PadRightTrigger", "a key name is missing");

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold for
               // non-ASCII text.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyCount ? kNames[i] : "None";
}

std::optional<Key> parseKey(std::string_view name) {
    // Starts at 1 to skip "None", so that word is no key name here; "b" matches "B" and gives the
    // key with value 2.
    for (size_t i = 1; i < kKeyCount; ++i)
        if (equalsIgnoringCase(kNames[i], name))
            return static_cast<Key>(i);
    return std::nullopt;
}

Key mouseKey(int button) {
    // Relies on the mouse keys being consecutive: 3 gives Mouse3, while -1 gives None.
    if (button < 0 || button >= kMouseButtonCount)
        return Key::None;
    return static_cast<Key>(static_cast<int>(Key::Mouse0) + button);
}

// On either error `out` keeps the value it had.
void FieldCodec<Key>::read(const Json& in, Key& out, ReadContext& ctx) {
    if (!in.is_string()) {
        ctx.expected("a key name", in);
        return;
    }
    const std::string& name = in.get_ref<const std::string&>();
    if (std::optional<Key> key = parseKey(name)) {
        out = *key;
        return;
    }
    // "None" is left out of the suggestions, since parseKey would refuse it.
    const std::vector<std::string_view> known(kNames.begin() + 1, kNames.end());
    ctx.error("no key named \"" + name + "\"" + didYouMean(name, known));
}

} // namespace Zerk
