#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

// The stored text of an array value: Base64 of one type byte followed by the elements. These forms
// are what players' devices already hold, so they are kept byte for byte.
enum class PrefsArrayType : std::uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Color = 7,
};

std::string_view arrayTypeName(PrefsArrayType type);

// 4-byte components per element of a fixed-size type (Float 1 ... Color 4); 0 for Bool and String.
std::size_t componentsPerElement(PrefsArrayType type);

enum class PrefsDecodeResult { Ok, Corrupt, WrongType };

// Fixed-size arrays carry 32-bit words, little-endian: ints in two's complement, floats as their
// IEEE 754 bits, each element's components in order. `words` holds a whole number of elements.
std::string encodeWordArray(PrefsArrayType type, std::span<const std::uint32_t> words);
PrefsDecodeResult decodeWordArray(std::string_view stored, PrefsArrayType type,
                                  std::vector<std::uint32_t>& words);

// Type byte 2, the count as a 4-byte int, then the values 8 to a byte, least significant bit first.
std::string encodeBoolArray(const std::vector<bool>& values);
PrefsDecodeResult decodeBoolArray(std::string_view stored, std::vector<bool>& values);

// Base64 of (type byte 3, one length byte per string) + "|" + the strings back to back. A length
// counts UTF-16 code units, the unit the lists already on players' devices were written in, so at
// most 255 of them fit; the text itself is UTF-8.
enum class StringArrayProblem { None, TooLong, NotUtf8 };
StringArrayProblem encodeStringArray(std::span<const std::string> values, std::string& stored);
PrefsDecodeResult decodeStringArray(std::string_view stored, std::vector<std::string>& values);

// The type byte at the head of any stored array, string arrays included.
struct PrefsArrayHead {
    enum class State { Empty, Corrupt, Found } state;
    std::uint8_t typeByte = 0;
};
PrefsArrayHead readArrayHead(std::string_view stored);

} // namespace Zerk
