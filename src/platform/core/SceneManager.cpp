/*
 * Turns entries of the build list into live scenes and retires the ones they replace. Both ways of
 * loading end in activate(): loadScene calls it directly, while loadSceneAsync queues a request
 * that advanceLoads picks up in a later frame. Replaced scenes move to unloading_ and are freed by
 * releaseUnloaded once their roots have been torn down. active_ points into loaded_, so whatever
 * empties loaded_ must put a scene back and repoint it.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Error.h"
#include "platform/core/Runtime.h"

namespace Zerk {

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {
    loaded_.push_back(std::make_unique<Scene>(runtime_, "", -1));
    active_ = loaded_.back().get();
}

SceneManager::~SceneManager() = default;

// Indexes stay stable: after adding "A" and "B" (0 and 1), adding "A" again swaps its build and
// returns 0.
int SceneManager::addToBuild(std::string name, Build build) {
    int index = buildIndexOf(name);
    if (index >= 0) {
        build_[static_cast<size_t>(index)].build = std::move(build);
        return index;
    }
    build_.push_back(Entry{std::move(name), std::move(build)});
    return static_cast<int>(build_.size()) - 1;
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

const std::string& SceneManager::sceneNameAt(int index) const {
    if (index < 0 || index >= sceneCountInBuild())
        throw Error("[Scene] There is no scene " + std::to_string(index) +
                    " in the build (it has " + std::to_string(build_.size()) + ")");
    return build_[static_cast<size_t>(index)].name;
}

int SceneManager::resolve(std::string_view name) const {
    int index = buildIndexOf(name);
    if (index < 0)
        throw Error("[Scene] There is no scene named '" + std::string(name) + "' in the build");
    return index;
}

Scene& SceneManager::loadScene(std::string_view name) {
    return activate(resolve(name));
}

Scene& SceneManager::loadScene(int buildIndex) {
    sceneNameAt(buildIndex); // validates
    return activate(buildIndex);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
    return loadSceneAsync(resolve(name));
}

// The index is fixed here, but the build function is looked up at activation, so one replaced in
// between takes effect. A bad index throws before anything is queued.
std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneLoad>();
    op->name_ = sceneNameAt(buildIndex);
    op->index_ = buildIndex;
    op->requestedFrame_ = runtime_.time().frameCount();
    pending_.push_back(op);
    runtime_.log().info("[Scene] Loading '{}'", op->name_);
    return op;
}

Scene& SceneManager::activate(int index) {
    const Entry& entry = build_[static_cast<size_t>(index)];
    // Still valid for activeSceneChanged below, because retire() parks the old scene in unloading_
    // instead of deleting it.
    Scene* previous = active_;
    for (auto& old : loaded_)
        retire(std::move(old));
    loaded_.clear();

    loaded_.push_back(std::make_unique<Scene>(runtime_, entry.name, index));
    Scene& scene = *loaded_.back();
    // Set before the build runs, so that objects the build creates through the runtime land in the
    // new scene.
    active_ = &scene;
    scene.holdLifecycle_ = true;
    try {
        if (entry.build)
            entry.build(scene);
    } catch (...) {
        // After a failed build the new scene stays active with its objects destroyed; the old
        // scenes are not brought back.
        scene.holdLifecycle_ = false;
        for (auto& root : scene.roots_)
            runtime_.destroy(*root);
        throw;
    }
    scene.holdLifecycle_ = false;
    // Callbacks only now, so that every object of the scene exists when the first one runs.
    std::vector<SceneObject*> roots;
    // Works on a copy, since callbacks may add or move roots and so change roots_. A callback may
    // also destroy a later root, hence the alive() test.
    for (auto& root : scene.roots_)
        roots.push_back(root.get());
    for (SceneObject* root : roots)
        if (root->alive())
            runtime_.activateTree(*root);
    runtime_.log().info("[Scene] '{}' is active", scene.name());
    sceneLoaded.invoke(scene);
    activeSceneChanged.invoke(previous, scene);
    return scene;
}

// Handles at most one load per call, in request order; a front load with activation held also
// blocks those behind it. A load requested in frame 10 activates in frame 11 at the earliest.
void SceneManager::advanceLoads() {
    if (pending_.empty())
        return;
    auto op = pending_.front();
    if (runtime_.time().frameCount() <= op->requestedFrame_)
        return;
    if (!op->allowActivation) {
        op->progress_ = 0.9f;
        return;
    }
    // Removed before activating, so a build that throws is not tried again on the next call.
    pending_.erase(pending_.begin());
    activate(op->index_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : loaded_)
        out.push_back(s.get());
    if (kept_)
        out.push_back(kept_.get());
    return out;
}

void SceneManager::keepAcrossScenes(SceneObject& object) {
    if (object.isTemplateObject() || !object.alive())
        return;
    SceneObject& root = object.transform().root().object();
    if (!kept_)
        kept_ = std::make_unique<Scene>(runtime_, "KeptAcrossScenes", -1);
    if (root.scene_ == kept_.get())
        return;
    // Detach first: detachFromOwner finds the owning list through scene_, which must still name
    // the old scene. The object's address does not change, so `root` stays usable.
    std::unique_ptr<SceneObject> owned = root.detachFromOwner();
    kept_->roots_.push_back(std::move(owned));
    root.setSceneRecursive(kept_.get());
}

void SceneManager::retire(std::unique_ptr<Scene> scene) {
    scene->loaded_ = false;
    for (auto& root : scene->roots_)
        runtime_.destroy(*root);
    unloading_.push_back(std::move(scene));
}

void SceneManager::releaseUnloaded() {
    // A scene whose objects still await teardown keeps its roots and is left for a later call.
    std::erase_if(unloading_, [](const std::unique_ptr<Scene>& s) { return s->roots_.empty(); });
}

// Queued loads are dropped and their handles never become done. A fresh empty scene is put in
// place because activeScene() dereferences active_ unconditionally.
void SceneManager::unloadAll() {
    pending_.clear();
    for (auto& old : loaded_)
        retire(std::move(old));
    loaded_.clear();
    if (kept_)
        retire(std::move(kept_));
    loaded_.push_back(std::make_unique<Scene>(runtime_, "", -1));
    active_ = loaded_.back().get();
}

} // namespace Zerk
