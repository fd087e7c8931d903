#pragma once

#include <stdexcept>
#include <string>

namespace Zerk {

// A failure the game reports and recovers from: the runtime catches it around every component
// callback, logs its text and carries on with the next callback ("raise an error stops the step").
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// Thrown when code goes through a Ref whose target has been destroyed.
class MissingReference : public Error {
public:
    MissingReference() : Error("[Runtime] The object behind this reference has been destroyed") {}
};

[[noreturn]] inline void raiseError(const std::string& text) {
    throw Error(text);
}

} // namespace Zerk
