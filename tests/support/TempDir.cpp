/*
 * Gives tests a scratch folder of their own and finds the source tree, where the environment
 * variable wins over the compiled-in path.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace Zerk::Testing {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("zerk-test-" + std::to_string(rd()));
        // False means the name already exists, so another random one is tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder under " + base.string());
}

TempDir::~TempDir() {
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("ZERK_SOURCE_DIR"))
        return dir;
    return ZERK_SOURCE_DIR_FALLBACK;
}

} // namespace Zerk::Testing
