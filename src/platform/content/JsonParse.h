#pragma once

#include "platform/content/ContentError.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Zerk {

using Json = nlohmann::json;

// Deepest nesting of arrays and objects a content file may use.
inline constexpr int kMaxJsonDepth = 128;

// Parses one content document. Unlike a plain parse, a key given twice in one object is an error
// (the second value would silently win), and so is nesting deeper than kMaxJsonDepth. Errors go to
// `errors` under `file`; the result is empty when there was any.
std::optional<Json> parseJson(std::string_view text, const std::string& file,
                              ContentErrors& errors);

// `token` escaped as one JSON-pointer reference token ("a/b" -> "a~1b"), with its leading '/'.
std::string pointerToken(std::string_view token);

// "a string", "an integer", "a number", "a boolean", "an array of 2 values", "an object", "null".
std::string describeJson(const Json& value);

} // namespace Zerk
