/*
 * Turns typed values into the ints and strings a PrefStore holds, and back. Fixed-size array types
 * pass through Element<T>, which maps one value to 32-bit words; setArray and getArray loop over
 * the elements and leave the Base64 text to the codec. Single vectors, quaternions and colours sit
 * one layer higher, as Float arrays of their components, while bool and string arrays have codec
 * functions of their own. Array getters check for the key first, so an absent one is not logged,
 * then pass the decode result through accepted before they use what was decoded.
 */
#include "platform/prefs/PrefsExtended.h"

#include <array>
#include <bit>
#include <glm/gtc/quaternion.hpp>
#include <tuple>

namespace Zerk {

namespace {

// How each element kind maps to the 32-bit words of a fixed-size array, in component order.
template <class T>
struct Element;

// The cast keeps the bit pattern, so negative values survive the trip: -1 is stored as 0xFFFFFFFF
// and reads back as -1.
template <>
struct Element<std::int32_t> {
    static constexpr PrefsArrayType type = PrefsArrayType::Int32;
    static std::array<std::uint32_t, 1> toWords(std::int32_t v) {
        return {static_cast<std::uint32_t>(v)};
    }
    static std::int32_t fromWords(const std::uint32_t* w) {
        return static_cast<std::int32_t>(w[0]);
    }
};

// Copies the bits rather than converting the number: 1.0f becomes the word 0x3F800000, not 1.
// Fractions, infinities and negative zero therefore come back exactly as they were set.
template <>
struct Element<float> {
    static constexpr PrefsArrayType type = PrefsArrayType::Float;
    static std::array<std::uint32_t, 1> toWords(float v) {
        return {std::bit_cast<std::uint32_t>(v)};
    }
    static float fromWords(const std::uint32_t* w) { return std::bit_cast<float>(w[0]); }
};

// Does no range check: `w` must point at the first word of an element with more than `i` words.
// getArray and getSingle see to that by handing over whole elements.
float component(const std::uint32_t* w, int i) {
    return std::bit_cast<float>(w[i]);
}
std::uint32_t word(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// toWords and fromWords must use the same component order, here and in the specialisations below.
// That order is also the stored one, so changing both together would still misread values already
// saved.
template <>
struct Element<glm::vec2> {
    static constexpr PrefsArrayType type = PrefsArrayType::Vector2;
    static std::array<std::uint32_t, 2> toWords(glm::vec2 v) { return {word(v.x), word(v.y)}; }
    static glm::vec2 fromWords(const std::uint32_t* w) {
        return {component(w, 0), component(w, 1)};
    }
};

template <>
struct Element<glm::vec3> {
    static constexpr PrefsArrayType type = PrefsArrayType::Vector3;
    static std::array<std::uint32_t, 3> toWords(glm::vec3 v) {
        return {word(v.x), word(v.y), word(v.z)};
    }
    static glm::vec3 fromWords(const std::uint32_t* w) {
        return {component(w, 0), component(w, 1), component(w, 2)};
    }
};

// Stored x, y, z, w. Set by name: the order of glm's constructor depends on its configuration.
template <>
struct Element<glm::quat> {
    static constexpr PrefsArrayType type = PrefsArrayType::Quaternion;
    static std::array<std::uint32_t, 4> toWords(glm::quat q) {
        return {word(q.x), word(q.y), word(q.z), word(q.w)};
    }
    static glm::quat fromWords(const std::uint32_t* w) {
        // The default constructor may leave the components unset, so all four are assigned before
        // the return.
        glm::quat q;
        q.x = component(w, 0);
        q.y = component(w, 1);
        q.z = component(w, 2);
        q.w = component(w, 3);
        return q;
    }
};

// glm::vec4 stands for a colour throughout, so an array of them is tagged Color. r, g, b, a are
// glm's other names for x, y, z, w, which is why writing by one set and reading by position agree.
template <>
struct Element<glm::vec4> {
    static constexpr PrefsArrayType type = PrefsArrayType::Color;
    static std::array<std::uint32_t, 4> toWords(glm::vec4 c) {
        return {word(c.r), word(c.g), word(c.b), word(c.a)};
    }
    static glm::vec4 fromWords(const std::uint32_t* w) {
        return {component(w, 0), component(w, 1), component(w, 2), component(w, 3)};
    }
};

// The fallback for a quaternion that cannot be read: x, y, z 0 and w 1, no rotation. Four zeros
// would not be a rotation at all.
glm::quat identity() {
    return glm::identity<glm::quat>();
}

// Taken from the size of the array toWords returns; the call sits inside decltype and never runs.
// It must agree with componentsPerElement for the same type, since getSingle relies on this count
// and the array functions on the other.
template <class T>
constexpr std::size_t componentCount = std::tuple_size_v<decltype(Element<T>::toWords(T{}))>;

// Goes through words only to reuse the component order of Element<T>; the two bit casts cancel
// out, so vec2(1, 2) gives the floats 1 and 2. It suits types made of floats: an int's bits would
// come out as an unrelated number.
template <class T>
std::vector<float> singleAsFloats(const T& value) {
    std::vector<float> floats;
    for (std::uint32_t w : Element<T>::toWords(value))
        floats.push_back(std::bit_cast<float>(w));
    return floats;
}

// The suffixes are part of the stored form: with another spelling, longs saved earlier would read
// as absent. SetLong writes nothing under the bare key.
std::string lowKey(std::string_view key) {
    return std::string(key) + "_lowBits";
}
std::string highKey(std::string_view key) {
    return std::string(key) + "_highBits";
}

} // namespace

// Bool and long.

bool PrefsExtended::SetBool(std::string_view name, bool value) {
    return store_.setInt(name, value ? 1 : 0);
}

bool PrefsExtended::GetBool(std::string_view name) {
    return GetBool(name, false);
}

bool PrefsExtended::GetBool(std::string_view name, bool defaultValue) {
    // The default travels as 1 or 0 so that one comparison serves both cases. A stored 2 reads as
    // false even when the default is true.
    return store_.getInt(name, defaultValue ? 1 : 0) == 1;
}

// Splits the value into two 32-bit halves. 6442450944 is 0x1'80000000, so the high half is 1 and
// the low half, 0x80000000, is stored as the int -2147483648. The high half is written only if the
// low one was accepted.
bool PrefsExtended::SetLong(std::string_view key, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    // Shifting the signed value carries its sign into the high half: -1 gives -1 here, and GetLong
    // restores it from there.
    const auto high = static_cast<std::int32_t>(value >> 32);
    // Both halves land in one commit, so no reader ever sees one half of the old value and one of
    // the new.
    return store_.writeTogether(
        [&] { return store_.setInt(lowKey(key), low) && store_.setInt(highKey(key), high); });
}

std::int64_t PrefsExtended::GetLong(std::string_view key) {
    return GetLong(key, 0);
}

std::int64_t PrefsExtended::GetLong(std::string_view key, std::int64_t defaultValue) {
    // The default is split the same way as a stored value, so when both keys are absent the halves
    // join back into exactly `defaultValue`.
    const auto defaultBits = static_cast<std::uint64_t>(defaultValue);
    const int low = store_.getInt(
        lowKey(key), static_cast<std::int32_t>(static_cast<std::uint32_t>(defaultBits)));
    const int high = store_.getInt(highKey(key), static_cast<std::int32_t>(defaultValue >> 32));
    // The low half joins zero-extended: sign-extending it would smear its bit 31 over the high
    // half.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
        static_cast<std::uint32_t>(low);
    // With halves 1 and -2147483648 the bits are 0x1'80000000, which is 6442450944 again. A
    // sign-extended low half would have given -2147483648.
    return static_cast<std::int64_t>(bits);
}

// Arrays.

bool PrefsExtended::accepted(std::string_view key, PrefsDecodeResult result,
                             std::string_view typeName) {
    switch (result) {
    case PrefsDecodeResult::Ok:
        return true;
    case PrefsDecodeResult::Corrupt:
        store_.log().warning("Corrupt preference file for {}", key);
        return false;
    case PrefsDecodeResult::WrongType:
        store_.log().warning("{} is not a {} array", key, typeName);
        return false;
    }
    // The switch names every enumerator, so only a value outside them gets here; it counts as
    // refused.
    return false;
}

// Flattens the elements into one run of words, so vec2 values (1, 2) and (3, 4) become the bits of
// 1, 2, 3, 4. An empty span is not special: it is encoded and stored like any other, which differs
// from having no key.
template <class T>
bool PrefsExtended::setArray(std::string_view key, std::span<const T> values) {
    std::vector<std::uint32_t> words;
    words.reserve(values.size() * componentsPerElement(Element<T>::type));
    for (const T& value : values)
        for (std::uint32_t w : Element<T>::toWords(value))
            words.push_back(w);
    return store_.setString(key, encodeWordArray(Element<T>::type, words));
}

template <class T>
std::vector<T> PrefsExtended::getArray(std::string_view key) {
    if (!store_.hasKey(key))
        return {};
    constexpr PrefsArrayType type = Element<T>::type;
    std::vector<std::uint32_t> words;
    if (!accepted(key, decodeWordArray(store_.getString(key), type, words), arrayTypeName(type)))
        return {};
    // Used as divisor and step, so it must not be 0. Bool and String, which have 0, never reach
    // this point because no Element specialisation carries those types.
    const std::size_t components = componentsPerElement(type);
    std::vector<T> values;
    values.reserve(words.size() / components);
    // Each step hands over the start of one element: six words of a Vector3 array give elements at
    // 0 and 3. fromWords reads on from there unchecked, which relies on the decoder yielding only
    // whole elements.
    for (std::size_t i = 0; i < words.size(); i += components)
        values.push_back(Element<T>::fromWords(&words[i]));
    return values;
}

template <class T>
std::vector<T> PrefsExtended::getArray(std::string_view key, const T& defaultValue,
                                       std::size_t defaultSize) {
    // The parentheses matter: with braces, 3 copies of the int 7 would become the two elements 3
    // and 7.
    if (!store_.hasKey(key))
        return std::vector<T>(defaultSize, defaultValue);
    return getArray<T>(key);
}

// A single value is a Float array of its components.
template <class T>
T PrefsExtended::getSingle(std::string_view key, const T& fallback) {
    constexpr std::size_t components = componentCount<T>;
    // An absent key, a damaged value and an array of another type all come back empty here, so the
    // one size check below covers them as well as a short array. Extra floats are ignored: a
    // stored vec3 read as a vec2 gives its x and y.
    const std::vector<float> floats = getArray<float>(key);
    if (floats.size() < components)
        return fallback;
    std::array<std::uint32_t, components> words{};
    for (std::size_t i = 0; i < components; ++i)
        words[i] = word(floats[i]);
    return Element<T>::fromWords(words.data());
}

// Keeps two substitutes apart: `defaultValue` is for an absent key, `fallback` for one that exists
// but cannot be read. GetQuaternion with a default of its own still gives the identity for a
// damaged value.
template <class T>
T PrefsExtended::getSingle(std::string_view key, const T& fallback, const T& defaultValue) {
    return store_.hasKey(key) ? getSingle(key, fallback) : defaultValue;
}

// The temporary vector lives until the call returns, so the span made from it stays valid. The
// stored type is Float, not Vector2, so GetVector2Array refuses a key written here while
// GetFloatArray reads it as two floats.
bool PrefsExtended::SetVector2(std::string_view key, glm::vec2 value) {
    return SetFloatArray(key, singleAsFloats(value));
}
glm::vec2 PrefsExtended::GetVector2(std::string_view key) {
    return getSingle(key, glm::vec2(0));
}
glm::vec2 PrefsExtended::GetVector2(std::string_view key, glm::vec2 defaultValue) {
    return getSingle(key, glm::vec2(0), defaultValue);
}

bool PrefsExtended::SetVector3(std::string_view key, glm::vec3 value) {
    return SetFloatArray(key, singleAsFloats(value));
}
glm::vec3 PrefsExtended::GetVector3(std::string_view key) {
    return getSingle(key, glm::vec3(0));
}
glm::vec3 PrefsExtended::GetVector3(std::string_view key, glm::vec3 defaultValue) {
    return getSingle(key, glm::vec3(0), defaultValue);
}

bool PrefsExtended::SetQuaternion(std::string_view key, glm::quat value) {
    return SetFloatArray(key, singleAsFloats(value));
}
glm::quat PrefsExtended::GetQuaternion(std::string_view key) {
    return getSingle(key, identity());
}
glm::quat PrefsExtended::GetQuaternion(std::string_view key, glm::quat defaultValue) {
    return getSingle(key, identity(), defaultValue);
}

bool PrefsExtended::SetColor(std::string_view key, glm::vec4 value) {
    return SetFloatArray(key, singleAsFloats(value));
}
// The fallback has alpha 0 too, so an unreadable colour differs from opaque black.
glm::vec4 PrefsExtended::GetColor(std::string_view key) {
    return getSingle(key, glm::vec4(0));
}
glm::vec4 PrefsExtended::GetColor(std::string_view key, glm::vec4 defaultValue) {
    return getSingle(key, glm::vec4(0), defaultValue);
}

bool PrefsExtended::SetIntArray(std::string_view key, std::span<const std::int32_t> values) {
    return setArray(key, values);
}
std::vector<std::int32_t> PrefsExtended::GetIntArray(std::string_view key) {
    return getArray<std::int32_t>(key);
}
std::vector<std::int32_t> PrefsExtended::GetIntArray(std::string_view key,
                                                     std::int32_t defaultValue,
                                                     std::size_t defaultSize) {
    return getArray(key, defaultValue, defaultSize);
}

// The single-value setters also end here, so a change to how Float arrays are stored changes
// vectors, quaternions and colours with them.
bool PrefsExtended::SetFloatArray(std::string_view key, std::span<const float> values) {
    return setArray(key, values);
}
std::vector<float> PrefsExtended::GetFloatArray(std::string_view key) {
    return getArray<float>(key);
}
std::vector<float> PrefsExtended::GetFloatArray(std::string_view key, float defaultValue,
                                                std::size_t defaultSize) {
    return getArray(key, defaultValue, defaultSize);
}

bool PrefsExtended::SetVector2Array(std::string_view key, std::span<const glm::vec2> values) {
    return setArray(key, values);
}
std::vector<glm::vec2> PrefsExtended::GetVector2Array(std::string_view key) {
    return getArray<glm::vec2>(key);
}
std::vector<glm::vec2> PrefsExtended::GetVector2Array(std::string_view key, glm::vec2 defaultValue,
                                                      std::size_t defaultSize) {
    return getArray(key, defaultValue, defaultSize);
}

bool PrefsExtended::SetVector3Array(std::string_view key, std::span<const glm::vec3> values) {
    return setArray(key, values);
}
std::vector<glm::vec3> PrefsExtended::GetVector3Array(std::string_view key) {
    return getArray<glm::vec3>(key);
}
std::vector<glm::vec3> PrefsExtended::GetVector3Array(std::string_view key, glm::vec3 defaultValue,
                                                      std::size_t defaultSize) {
    return getArray(key, defaultValue, defaultSize);
}

bool PrefsExtended::SetQuaternionArray(std::string_view key, std::span<const glm::quat> values) {
    return setArray(key, values);
}
std::vector<glm::quat> PrefsExtended::GetQuaternionArray(std::string_view key) {
    return getArray<glm::quat>(key);
}
std::vector<glm::quat> PrefsExtended::GetQuaternionArray(std::string_view key,
                                                         glm::quat defaultValue,
                                                         std::size_t defaultSize) {
    return getArray(key, defaultValue, defaultSize);
}

// Tagged Color, unlike a single colour from SetColor, which is tagged Float; neither getter reads
// the other's key as its own kind.
bool PrefsExtended::SetColorArray(std::string_view key, std::span<const glm::vec4> values) {
    return setArray(key, values);
}
std::vector<glm::vec4> PrefsExtended::GetColorArray(std::string_view key) {
    return getArray<glm::vec4>(key);
}
std::vector<glm::vec4> PrefsExtended::GetColorArray(std::string_view key, glm::vec4 defaultValue,
                                                    std::size_t defaultSize) {
    return getArray(key, defaultValue, defaultSize);
}

// Bool and string arrays.

bool PrefsExtended::SetBoolArray(std::string_view key, const std::vector<bool>& values) {
    return store_.setString(key, encodeBoolArray(values));
}

std::vector<bool> PrefsExtended::GetBoolArray(std::string_view key) {
    if (!store_.hasKey(key))
        return {};
    std::vector<bool> values;
    // Any values the decoder may have left behind are dropped on refusal, so callers get the whole
    // array or an empty one.
    if (!accepted(key, decodeBoolArray(store_.getString(key), values), "boolean"))
        return {};
    return values;
}

std::vector<bool> PrefsExtended::GetBoolArray(std::string_view key, bool defaultValue,
                                              std::size_t defaultSize) {
    if (!store_.hasKey(key))
        return std::vector<bool>(defaultSize, defaultValue);
    return GetBoolArray(key);
}

// Writes only after the whole list has encoded, so one bad string rejects all of it. The limit is
// in UTF-16 units: 255 times "é" fits although it is 510 bytes, while 128 emoji outside the basic
// plane make 256 units and do not.
bool PrefsExtended::SetStringArray(std::string_view key, std::span<const std::string> values) {
    std::string stored;
    switch (encodeStringArray(values, stored)) {
    case StringArrayProblem::None:
        return store_.setString(key, stored);
    case StringArrayProblem::TooLong:
        store_.log().warning("Strings cannot be longer than 255 characters when setting {}", key);
        return false;
    case StringArrayProblem::NotUtf8:
        store_.log().warning("Strings must be UTF-8 text when setting {}", key);
        return false;
    }
    return false;
}

std::vector<std::string> PrefsExtended::GetStringArray(std::string_view key) {
    if (!store_.hasKey(key))
        return {};
    std::vector<std::string> values;
    if (!accepted(key, decodeStringArray(store_.getString(key), values), "string"))
        return {};
    return values;
}

std::vector<std::string> PrefsExtended::GetStringArray(std::string_view key,
                                                       std::string_view defaultValue,
                                                       std::size_t defaultSize) {
    // Builds one string from the view, then copies it `defaultSize` times, so the result does not
    // depend on the caller's text staying alive.
    if (!store_.hasKey(key))
        return std::vector<std::string>(defaultSize, std::string(defaultValue));
    return GetStringArray(key);
}

// Looks only at the leading type byte, so a named type does not mean the elements decode. A key
// written by SetVector3 or SetColor shows as a Float array, and one given to SetLong logs nothing
// unless the bare key exists too.
void PrefsExtended::ShowArrayType(std::string_view key) {
    if (!store_.hasKey(key))
        return;
    const PrefsArrayHead head = readArrayHead(store_.getString(key));
    switch (head.state) {
    case PrefsArrayHead::State::Empty:
        return;
    case PrefsArrayHead::State::Corrupt:
        store_.log().warning("Corrupt preference file for {}", key);
        return;
    case PrefsArrayHead::State::Found:
        // Must come before the cast, so that arrayTypeName sees only declared types. It works
        // because the type bytes run from 0 to 7 without gaps and Color is the last; a type added
        // after Color needs this bound moved, or its arrays are reported as unknown.
        if (head.typeByte <= static_cast<std::uint8_t>(PrefsArrayType::Color))
            store_.log().info("{} is a {} array", key,
                              arrayTypeName(static_cast<PrefsArrayType>(head.typeByte)));
        else
            store_.log().warning("{} holds an unknown array type {}", key, head.typeByte);
        return;
    }
}

} // namespace Zerk
