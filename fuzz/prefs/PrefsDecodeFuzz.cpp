// Stored preference values come from a file on disk that anything may have written: the decoders
// must refuse what is wrong without reading out of bounds, and what they accept must come back
// unchanged when written again.
#include "platform/core/Base64.h"
#include "platform/prefs/PrefsArrayCodec.h"

#include <cstdlib>

using namespace Zerk;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);

    // Strict Base64 has one spelling per byte string.
    if (const auto bytes = decodeBase64(stored))
        check(encodeBase64(*bytes) == stored);

    for (const PrefsArrayType type :
         {PrefsArrayType::Float, PrefsArrayType::Int32, PrefsArrayType::Vector2,
          PrefsArrayType::Vector3, PrefsArrayType::Quaternion, PrefsArrayType::Color}) {
        std::vector<std::uint32_t> words;
        if (decodeWordArray(stored, type, words) == PrefsDecodeResult::Ok) {
            check(words.size() % componentsPerElement(type) == 0);
            check(encodeWordArray(type, words) == stored);
        }
    }

    // Bool and string forms may carry slack (unused bits, text after the last string), so they
    // are checked by decoding what they write again.
    std::vector<bool> bools;
    if (decodeBoolArray(stored, bools) == PrefsDecodeResult::Ok) {
        std::vector<bool> again;
        check(decodeBoolArray(encodeBoolArray(bools), again) == PrefsDecodeResult::Ok);
        check(again == bools);
    }

    std::vector<std::string> strings;
    if (decodeStringArray(stored, strings) == PrefsDecodeResult::Ok) {
        std::string written;
        check(encodeStringArray(strings, written) == StringArrayProblem::None);
        std::vector<std::string> again;
        check(decodeStringArray(written, again) == PrefsDecodeResult::Ok);
        check(again == strings);
    }

    readArrayHead(stored);
    return 0;
}
