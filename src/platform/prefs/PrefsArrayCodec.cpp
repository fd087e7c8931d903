/*
 * Turns arrays into text and back, with a type byte at the front of the Base64 part. Fixed-size
 * elements follow it as 32-bit words, and bools as a count and packed bits. Strings have only
 * their lengths in the Base64 header, and their text follows a '|' unencoded. Each decoder first
 * empties its output and has checkHead compare the type byte through readArrayHead. It then checks
 * the sizes in the body before filling the output, so a refused input leaves an empty array.
 */
#include "platform/prefs/PrefsArrayCodec.h"

#include "platform/core/Base64.h"

#include <optional>

namespace Zerk {

namespace {

constexpr std::size_t wordSize = 4;
constexpr std::size_t boolHeaderSize = 1 + wordSize;
// A string's length is stored in one header byte, so 255 is the largest that fits. It counts
// UTF-16 units, not bytes: 255 three-byte characters are allowed and take 765 bytes.
constexpr std::size_t maxStringUnits = 255;

// Byte order is spelled out so the stored form is the same on every device.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01. The caller must have sized the
    // buffer to hold all four bytes.
    for (std::size_t i = 0; i < wordSize; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t getWord(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t word = 0;
    // The cast comes before the shift because a plain byte would be promoted to int, and the top
    // byte could then reach its sign bit.
    for (std::size_t i = 0; i < wordSize; ++i)
        word |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return word;
}

// Length in bytes of the UTF-8 sequence starting at `text[at]`, and the UTF-16 units it stands for;
// 0 bytes for anything that is not well-formed UTF-8 (overlong forms and surrogates included).
struct CodePoint {
    std::size_t bytes = 0;
    std::size_t units = 0;
};

// The caller must pass an `at` inside the text, since the lead byte is read unchecked.
CodePoint nextCodePoint(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[at + i]);
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80)
        return {1, 1};
    // C0 and C1 could only start overlong two-byte forms, so leaving them out here means the
    // overlong test below needs no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {};
    }
    // Must come before the loop, which reads the continuation bytes without a bounds check of its
    // own.
    if (at + length > text.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        // Each continuation byte adds six bits. E2 82 AC goes from 0x2 to 0x82 to 0x20AC, giving
        // three bytes and one unit.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // E0 9F BF, for example, yields 0x7FF, which fits in two bytes and is therefore refused.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF)
        return {};
    // Values from 0x10000 up need a surrogate pair in UTF-16, hence two units.
    return {length, value >= 0x10000 ? 2u : 1u};
}

std::optional<std::size_t> utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = nextCodePoint(text, at);
        // A zero length would also keep `at` from advancing, so the loop has to end here.
        if (cp.bytes == 0)
            return std::nullopt;
        at += cp.bytes;
        units += cp.units;
    }
    return units;
}

// Cuts `units` UTF-16 units off the front of `text`; nullopt when the text ends first, is not
// UTF-8, or the cut would split a character.
std::optional<std::string_view> cutUnits(std::string_view& text, std::size_t units) {
    std::size_t at = 0;
    while (units > 0) {
        if (at >= text.size())
            return std::nullopt;
        const CodePoint cp = nextCodePoint(text, at);
        // With one unit left, a two-unit character is refused. This also keeps the unsigned
        // `units` from wrapping below zero.
        if (cp.bytes == 0 || cp.units > units)
            return std::nullopt;
        at += cp.bytes;
        units -= cp.units;
    }
    // `text` is only shortened once the whole cut has succeeded. The piece still views the same
    // characters, so it lives no longer than the caller's storage.
    const std::string_view piece = text.substr(0, at);
    text.remove_prefix(at);
    return piece;
}

// The type byte is looked at before anything else, so that a sound array of another type is
// refused as such, whatever its length and whichever of the stored forms it has.
PrefsDecodeResult checkHead(std::string_view stored, PrefsArrayType expected) {
    const PrefsArrayHead head = readArrayHead(stored);
    // An empty stored text ends up here too and counts as corrupt, not as an empty array.
    if (head.state != PrefsArrayHead::State::Found)
        return PrefsDecodeResult::Corrupt;
    if (head.typeByte != static_cast<std::uint8_t>(expected))
        return PrefsDecodeResult::WrongType;
    return PrefsDecodeResult::Ok;
}

} // namespace

std::string_view arrayTypeName(PrefsArrayType type) {
    switch (type) {
    case PrefsArrayType::Float:
        return "Float";
    case PrefsArrayType::Int32:
        return "Int32";
    case PrefsArrayType::Bool:
        return "Bool";
    case PrefsArrayType::String:
        return "String";
    case PrefsArrayType::Vector2:
        return "Vector2";
    case PrefsArrayType::Vector3:
        return "Vector3";
    case PrefsArrayType::Quaternion:
        return "Quaternion";
    case PrefsArrayType::Color:
        return "Color";
    }
    return "unknown";
}

// 0 marks the types that are not stored as whole words; decodeWordArray refuses them on that
// value.
std::size_t componentsPerElement(PrefsArrayType type) {
    switch (type) {
    case PrefsArrayType::Float:
    case PrefsArrayType::Int32:
        return 1;
    case PrefsArrayType::Vector2:
        return 2;
    case PrefsArrayType::Vector3:
        return 3;
    case PrefsArrayType::Quaternion:
    case PrefsArrayType::Color:
        return 4;
    case PrefsArrayType::Bool:
    case PrefsArrayType::String:
        return 0;
    }
    return 0;
}

// The words are stored as bit patterns with no count, so the length alone tells how many there
// are. They must make up whole elements, or decodeWordArray will refuse the result.
std::string encodeWordArray(PrefsArrayType type, std::span<const std::uint32_t> words) {
    std::vector<std::uint8_t> bytes(1 + words.size() * wordSize);
    bytes[0] = static_cast<std::uint8_t>(type);
    for (std::size_t i = 0; i < words.size(); ++i)
        putWord(bytes, 1 + i * wordSize, words[i]);
    return encodeBase64(bytes);
}

PrefsDecodeResult decodeWordArray(std::string_view stored, PrefsArrayType type,
                                  std::vector<std::uint32_t>& words) {
    words.clear();
    if (const PrefsDecodeResult head = checkHead(stored, type); head != PrefsDecodeResult::Ok)
        return head;
    const auto bytes = decodeBase64(stored);
    if (!bytes)
        return PrefsDecodeResult::Corrupt;
    const std::size_t elementBytes = componentsPerElement(type) * wordSize;
    // The zero test comes first because the value is then a divisor. For Vector3 an element is 12
    // bytes, so 25 bytes give two elements and six words.
    if (elementBytes == 0 || (bytes->size() - 1) % elementBytes != 0)
        return PrefsDecodeResult::Corrupt;
    words.resize((bytes->size() - 1) / wordSize);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = getWord(*bytes, 1 + i * wordSize);
    return PrefsDecodeResult::Ok;
}

std::string encodeBoolArray(const std::vector<bool>& values) {
    // The bit count is rounded up to whole bytes: 9 values need 2, making 7 with the header. The
    // buffer starts zeroed, so only true values need writing.
    std::vector<std::uint8_t> bytes(boolHeaderSize + (values.size() + 7) / 8);
    bytes[0] = static_cast<std::uint8_t>(PrefsArrayType::Bool);
    putWord(bytes, 1, static_cast<std::uint32_t>(values.size()));
    // Lowest bit first: value 10 goes to bit 2 of the second byte after the header.
    for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k])
            bytes[boolHeaderSize + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    return encodeBase64(bytes);
}

PrefsDecodeResult decodeBoolArray(std::string_view stored, std::vector<bool>& values) {
    values.clear();
    if (const PrefsDecodeResult head = checkHead(stored, PrefsArrayType::Bool);
        head != PrefsDecodeResult::Ok)
        return head;
    const auto bytes = decodeBase64(stored);
    if (!bytes || bytes->size() < boolHeaderSize)
        return PrefsDecodeResult::Corrupt;
    // The count is a signed int on disk; it must fit in the bits that follow it.
    const auto count = static_cast<std::int32_t>(getWord(*bytes, 1));
    // Computed in 64 bits so that multiplying by 8 cannot overflow. Because of the padding in the
    // last byte this may exceed the count: 9 values have 16 bits available.
    const auto available = static_cast<std::int64_t>(bytes->size() - boolHeaderSize) * 8;
    if (count < 0 || count > available)
        return PrefsDecodeResult::Corrupt;
    values.resize(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = ((*bytes)[boolHeaderSize + k / 8] >> (k % 8)) & 1;
    return PrefsDecodeResult::Ok;
}

// `stored` is assigned only after every string has passed, so on a problem it keeps its old
// content.
StringArrayProblem encodeStringArray(std::span<const std::string> values, std::string& stored) {
    std::vector<std::uint8_t> header(1 + values.size());
    header[0] = static_cast<std::uint8_t>(PrefsArrayType::String);
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto units = utf16Length(values[i]);
        if (!units)
            return StringArrayProblem::NotUtf8;
        if (*units > maxStringUnits)
            return StringArrayProblem::TooLong;
        header[1 + i] = static_cast<std::uint8_t>(*units);
        // The strings are joined without separators; the header lengths alone mark where each
        // ends. A '|' inside a string does no harm, as decoding splits at the first one, which
        // follows the header.
        text += values[i];
    }
    stored = encodeBase64(header) + "|" + text;
    return StringArrayProblem::None;
}

PrefsDecodeResult decodeStringArray(std::string_view stored, std::vector<std::string>& values) {
    values.clear();
    if (const PrefsDecodeResult head = checkHead(stored, PrefsArrayType::String);
        head != PrefsDecodeResult::Ok)
        return head;
    // The shortest header, the type byte alone, is four Base64 characters.
    const std::size_t bar = stored.find('|');
    if (bar == std::string_view::npos || bar < 4)
        return PrefsDecodeResult::Corrupt;
    const auto header = decodeBase64(stored.substr(0, bar));
    if (!header || header->empty())
        return PrefsDecodeResult::Corrupt;
    std::string_view text = stored.substr(bar + 1);
    // Collected apart from `values`, so that a failure partway through does not hand back the
    // first few strings.
    std::vector<std::string> cut;
    cut.reserve(header->size() - 1);
    for (std::size_t i = 1; i < header->size(); ++i) {
        const auto piece = cutUnits(text, (*header)[i]);
        if (!piece)
            return PrefsDecodeResult::Corrupt;
        cut.emplace_back(*piece);
    }
    values = std::move(cut);
    return PrefsDecodeResult::Ok;
}

// Without a '|', find returns npos and substr takes the whole text, so word and bool arrays are
// decoded in full here. The type byte is returned as found, without checking that it names a known
// type.
PrefsArrayHead readArrayHead(std::string_view stored) {
    using State = PrefsArrayHead::State;
    if (stored.empty())
        return {State::Empty};
    // String arrays keep their header in front of the first '|'; no other form has one.
    const auto bytes = decodeBase64(stored.substr(0, stored.find('|')));
    if (!bytes || bytes->empty())
        return {State::Corrupt};
    return {State::Found, (*bytes)[0]};
}

} // namespace Zerk
