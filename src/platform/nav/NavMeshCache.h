#pragma once

#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace Zerk {

class Log;

enum class NavMeshSource { Cache, Bake };

struct NavMeshLoad {
    std::unique_ptr<NavMesh> mesh;
    NavMeshSource source = NavMeshSource::Bake;
};

// The nav mesh of one map, from its cache file in `cacheDir` when that file was baked from the same
// geometry and settings, otherwise baked and written there for the next load. A missing folder is
// created. A cache file that is damaged, of another format or of other input is baked again (with
// a log line saying why), never used; a cache that cannot be written costs only the next load's
// time. Throws Error as NavMesh::bake does.
NavMeshLoad loadOrBakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings,
                              const std::filesystem::path& cacheDir, std::string_view name,
                              Log& log, const NavBakeProgress& progress = {});

// The cache file of map `name`: the name with anything but letters, digits, '-' and '_' replaced.
std::filesystem::path navCachePath(const std::filesystem::path& cacheDir, std::string_view name);

// What a cache file must have been baked from: a hash of the geometry, the settings that shape the
// mesh and the file format.
uint64_t navCacheKey(const NavGeometry& geometry, const NavBakeSettings& settings);

} // namespace Zerk
