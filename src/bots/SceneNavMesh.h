#pragma once

#include <filesystem>

namespace Zerk {

class NavMesh;
class Runtime;
class Scene;

// Where the nav meshes of the maps are cached between runs; without this runtime service every
// map is baked when it is first needed.
struct NavCacheFolder {
    std::filesystem::path path;
};

// The nav mesh bots walk on in `scene`: the one already there, or one baked now (or read from the
// cache) from the scene's static solid colliders: every enabled collider that is no trigger, no
// character controller, on no rigid body and not part of a player entity. Boxes and meshes are
// taken as they are, other shapes as their bounding boxes. The agent is the one of the scene's
// Zerk_BotNavMesh, or the default one. Null, with a log line, when the scene has nothing to walk
// on or the bake fails; a failed scene is not tried again.
NavMesh* sceneNavMesh(Scene& scene, Runtime& runtime);

} // namespace Zerk
