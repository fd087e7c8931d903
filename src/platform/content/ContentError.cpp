/*
 * Joins an error's parts into one line, showing an empty pointer as "/".
 */
#include "platform/content/ContentError.h"

namespace Zerk {

std::string ContentError::text() const {
    std::string out = file;
    out += ": ";
    out += pointer.empty() ? "/" : pointer;
    out += ": ";
    out += message;
    return out;
}

} // namespace Zerk
