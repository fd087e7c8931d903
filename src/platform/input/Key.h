#pragma once

#include "platform/content/FieldCodec.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Zerk {

// Every switch the input layer knows: keyboard keys by their position on a US layout (so WASD
// stays WASD on other layouts), mouse buttons and game-controller buttons. Mouse0 is the left
// button, Mouse1 the right one, Mouse2 the middle one.
enum class Key : uint16_t {
    None,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, BackQuote, Comma,
    Period, Slash,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,
    PadA, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick,
    PadLeftShoulder, PadRightShoulder, PadUp, PadDown, PadLeft, PadRight,
    PadLeftTrigger, PadRightTrigger,
    // clang-format on
    Count
};

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
constexpr int kMouseButtonCount = 5;

// The name content and logs use ("Space", "Mouse1", "PadA").
std::string_view keyName(Key key);
// Case-insensitive; nothing for an unknown name.
std::optional<Key> parseKey(std::string_view name);
// Mouse button 0 (left) to 4; None outside that range.
Key mouseKey(int button);

// Keys are authored by name; an unknown name is refused with the nearest known one suggested.
template <>
struct FieldCodec<Key> {
    static std::string kind(const TypeRegistry&) { return "key"; }
    static void read(const Json& in, Key& out, ReadContext& ctx);
};

} // namespace Zerk
