#pragma once

#include "platform/core/Event.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Runtime;

// An asynchronous scene load. progress() goes from 0 to 1 and reaches 1 at activation, when the
// new scene's objects exist and the active scene has changed.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return name_; }
    // With activation held, the load stops at 0.9 until it is allowed again.
    bool allowActivation = true;

private:
    std::string name_;
    int index_ = -1;
    float progress_ = 0;
    bool done_ = false;
    uint64_t requestedFrame_ = 0;

    friend class SceneManager;
};

// The build list (scenes by name and index) and the loaded scenes of one runtime. A runtime starts
// with an empty untitled scene as its active scene, so objects can be created before any load.
// Loading replaces every loaded scene except the one holding the objects kept across scene changes.
class SceneManager {
public:
    // Creates the scene's objects. The objects it creates get their callbacks only once it has
    // returned, in hierarchy order, as if the whole scene appeared at once.
    using Build = std::function<void(Scene&)>;

    explicit SceneManager(Runtime& runtime);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    ~SceneManager();

    // Appends a scene to the build list; its index is its position. A name already in the list
    // replaces that entry's build.
    int addToBuild(std::string name, Build build);
    int sceneCountInBuild() const { return static_cast<int>(build_.size()); }
    // -1 when the name is not in the build list.
    int buildIndexOf(std::string_view name) const;
    // Throws Error for an index outside the build list.
    const std::string& sceneNameAt(int index) const;

    // Synchronous load, replacing the current scenes: the old scenes' objects are destroyed
    // (their onDestroy runs at the end of the frame), the new scene is built, becomes active and
    // its objects get their creation callbacks, then activeSceneChanged fires, all before this
    // returns. Throws Error for a scene that is not in the build list.
    Scene& loadScene(std::string_view name);
    Scene& loadScene(int buildIndex);
    // Starts an asynchronous load; the scene is built and activated at the end of a later frame.
    // Throws Error for a scene that is not in the build list.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);

    Scene& activeScene() const { return *active_; }
    // Loaded scenes in load order; the scene of kept objects, once it exists, comes last.
    std::vector<Scene*> loadedScenes() const;
    // Moves the object's root (with everything below it) into the scene that survives loads.
    void keepAcrossScenes(SceneObject& object);

    // (previous active scene or null, new active scene); fires after the new scene's objects exist.
    Event<Scene*, Scene&> activeSceneChanged;
    Event<Scene&> sceneLoaded;

    // The runtime's frame calls these.
    void advanceLoads();
    void releaseUnloaded();
    void unloadAll();

private:
    struct Entry {
        std::string name;
        Build build;
    };
    int resolve(std::string_view name) const;
    Scene& activate(int index);
    // Destroys a scene's objects; the scene itself goes once they are torn down.
    void retire(std::unique_ptr<Scene> scene);

    Runtime& runtime_;
    std::vector<Entry> build_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> kept_;
    std::vector<std::unique_ptr<Scene>> unloading_;
    std::vector<std::shared_ptr<SceneLoad>> pending_;
    Scene* active_ = nullptr;
};

} // namespace Zerk
