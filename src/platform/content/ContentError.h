#pragma once

#include <string>
#include <vector>

namespace Zerk {

// One thing wrong with the authored content: the file (as shown to people,
// "content/weapons/ak.json"), the JSON pointer of the value at fault ("/fireRate", "" for the whole
// document) and what was wrong.
struct ContentError {
    std::string file;
    std::string pointer;
    std::string message;

    // "content/weapons/ak.json: /fireRate: expected a number, found a string"
    std::string text() const;
};

using ContentErrors = std::vector<ContentError>;

} // namespace Zerk
