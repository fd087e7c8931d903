#pragma once

#include <stdexcept>
#include <string>

namespace Zerk::Testing {

// What a test reaches through a pointer it cannot do without: where the pointer is null this
// throws, so GoogleTest fails the test naming `what`, instead of the test dereferencing it.
template <class T>
T& must(T* p, const char* what) {
    if (!p)
        throw std::runtime_error(std::string("missing: ") + what);
    return *p;
}

} // namespace Zerk::Testing
