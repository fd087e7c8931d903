/*
 * Converts bytes to padded Base64 text and back. Both directions rest on the one alphabet
 * constant: the encoder indexes it, and the decoder uses an inverse table built from it at compile
 * time. Decoding accepts only text the encoder could have produced, so whitespace or missing
 * padding gives nullopt, while empty text gives an empty vector.
 */
#include "platform/core/Base64.h"

#include <array>

namespace Zerk {

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Cannot clash with a real symbol, whose values stop at 63.
constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(invalid);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> decodeTable = makeDecodeTable();

} // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes from the top. Bytes 1, 2, 3 give
        // indexes 0, 16, 8, 3, hence "AQID".
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t n = bytes[i] << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    // Also guarantees that nonempty text has at least four characters, which the look at the
    // second to last one below needs.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 - padding);
    const std::size_t symbols = text.size() - padding;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        const std::uint8_t value = decodeTable[static_cast<unsigned char>(text[i])];
        if (value == invalid)
            return std::nullopt; // also catches '=' before the end
        // `bits` holds only what is not yet output, at most 4 bits between symbols. "AQ==" yields
        // 16 in 12 bits: the byte 1 goes out and the remaining 4 bits are 0. "AR==" would leave 1
        // and is refused at the end.
        bits = (bits << 6) | value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    // What is left over after the last byte is filler and must be zero, or the text has a second
    // spelling that would decode to the same bytes.
    if (bits != 0)
        return std::nullopt;
    return out;
}

} // namespace Zerk
