#pragma once

#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefsArrayCodec.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

// Values the preference store cannot hold directly, kept in its int and string kinds: booleans as
// 1/0, 64-bit ints as two ints, and vectors, quaternions, colours (r, g, b, a) and arrays as Base64
// text whose first byte names the array type, so that a reader refuses a key of another type.
//
// A thin view over a runtime's store, holding nothing of its own: make one where it is needed.
// Setters return false when the store refuses the value; getters give the default for an absent
// key, and an empty array (logged) for a value that is damaged or of another type.
class PrefsExtended {
public:
    using ArrayType = PrefsArrayType;

    explicit PrefsExtended(PrefStore& store) : store_(store) {}

    bool SetBool(std::string_view name, bool value);
    // True only for a stored 1.
    bool GetBool(std::string_view name);
    bool GetBool(std::string_view name, bool defaultValue);

    // Under key + "_lowBits" and key + "_highBits", written in one commit.
    bool SetLong(std::string_view key, std::int64_t value);
    std::int64_t GetLong(std::string_view key);
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);

    // Single values are Float arrays of their components. One stored with fewer components reads
    // as the plain getter's value: zero, the identity quaternion, colour (0, 0, 0, 0).
    bool SetVector2(std::string_view key, glm::vec2 value);
    glm::vec2 GetVector2(std::string_view key);
    glm::vec2 GetVector2(std::string_view key, glm::vec2 defaultValue);
    bool SetVector3(std::string_view key, glm::vec3 value);
    glm::vec3 GetVector3(std::string_view key);
    glm::vec3 GetVector3(std::string_view key, glm::vec3 defaultValue);
    bool SetQuaternion(std::string_view key, glm::quat value);
    glm::quat GetQuaternion(std::string_view key);
    glm::quat GetQuaternion(std::string_view key, glm::quat defaultValue);
    bool SetColor(std::string_view key, glm::vec4 value);
    glm::vec4 GetColor(std::string_view key);
    glm::vec4 GetColor(std::string_view key, glm::vec4 defaultValue);

    // Array getters with (defaultValue, defaultSize) give `defaultSize` copies of `defaultValue`
    // when the key is absent, and otherwise what the plain getter gives.
    bool SetIntArray(std::string_view key, std::span<const std::int32_t> values);
    std::vector<std::int32_t> GetIntArray(std::string_view key);
    std::vector<std::int32_t> GetIntArray(std::string_view key, std::int32_t defaultValue,
                                          std::size_t defaultSize);
    bool SetFloatArray(std::string_view key, std::span<const float> values);
    std::vector<float> GetFloatArray(std::string_view key);
    std::vector<float> GetFloatArray(std::string_view key, float defaultValue,
                                     std::size_t defaultSize);
    bool SetVector2Array(std::string_view key, std::span<const glm::vec2> values);
    std::vector<glm::vec2> GetVector2Array(std::string_view key);
    std::vector<glm::vec2> GetVector2Array(std::string_view key, glm::vec2 defaultValue,
                                           std::size_t defaultSize);
    bool SetVector3Array(std::string_view key, std::span<const glm::vec3> values);
    std::vector<glm::vec3> GetVector3Array(std::string_view key);
    std::vector<glm::vec3> GetVector3Array(std::string_view key, glm::vec3 defaultValue,
                                           std::size_t defaultSize);
    bool SetQuaternionArray(std::string_view key, std::span<const glm::quat> values);
    std::vector<glm::quat> GetQuaternionArray(std::string_view key);
    std::vector<glm::quat> GetQuaternionArray(std::string_view key, glm::quat defaultValue,
                                              std::size_t defaultSize);
    bool SetColorArray(std::string_view key, std::span<const glm::vec4> values);
    std::vector<glm::vec4> GetColorArray(std::string_view key);
    std::vector<glm::vec4> GetColorArray(std::string_view key, glm::vec4 defaultValue,
                                         std::size_t defaultSize);

    bool SetBoolArray(std::string_view key, const std::vector<bool>& values);
    std::vector<bool> GetBoolArray(std::string_view key);
    std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue,
                                   std::size_t defaultSize);

    // Each string must be UTF-8 of at most 255 UTF-16 units; otherwise nothing is saved (the
    // value stored before stays) and the call returns false.
    bool SetStringArray(std::string_view key, std::span<const std::string> values);
    std::vector<std::string> GetStringArray(std::string_view key);
    std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue,
                                            std::size_t defaultSize);

    // Logs which kind of array the key holds (nothing when it holds nothing).
    void ShowArrayType(std::string_view key);

private:
    template <class T>
    bool setArray(std::string_view key, std::span<const T> values);
    template <class T>
    std::vector<T> getArray(std::string_view key);
    template <class T>
    std::vector<T> getArray(std::string_view key, const T& defaultValue, std::size_t defaultSize);
    template <class T>
    T getSingle(std::string_view key, const T& fallback);
    template <class T>
    T getSingle(std::string_view key, const T& fallback, const T& defaultValue);

    // Logs why a stored array was not read; true when it was.
    bool accepted(std::string_view key, PrefsDecodeResult result, std::string_view typeName);

    PrefStore& store_;
};

} // namespace Zerk
