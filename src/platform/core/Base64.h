#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and '=' padding to a multiple of four.
std::string encodeBase64(std::span<const std::uint8_t> bytes);

// Strict decoding: the text must be exactly what encodeBase64 writes. Anything else (a character
// outside the alphabet, whitespace, a length that is not a multiple of four, misplaced padding,
// non-zero bits in the last symbol) gives nullopt rather than a guess.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

} // namespace Zerk
