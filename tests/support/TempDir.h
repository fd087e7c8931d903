#pragma once

#include <filesystem>
#include <string>

namespace Zerk::Testing {

// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes away. Tests that write files (preference stores, nav-mesh caches) work inside one.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The source tree (for content/ and fixtures); set by CTest, falls back to the build-time path.
std::filesystem::path sourceDir();

} // namespace Zerk::Testing
