/*
 * Answers lookups by name with pointers into the Content, null for an unknown name, and hands the
 * layer names and build list to a Runtime. Each build list entry becomes a callback that copies
 * its scene through buildScene.
 */
#include "platform/content/Content.h"

#include "platform/core/Runtime.h"

namespace Zerk {

const ModuleAsset* Content::findAsset(std::string_view id) const {
    auto it = assetsById_.find(id);
    return it == assetsById_.end() ? nullptr : it->second;
}

const Template* Content::findTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

const SceneData* Content::findScene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

void Content::installInto(Runtime& runtime) const {
    runtime.layers() = layers_;
    for (const std::string& name : buildList_) {
        const SceneData* data = findScene(name);
        // checkBuildList has already refused names without a scene, so data is not null for
        // content that came out of build().
        runtime.scenes().addToBuild(name, [data](Scene& scene) { buildScene(*data, scene); });
    }
}

void buildScene(const SceneData& data, Scene& scene) {
    std::vector<const SceneObject*> roots;
    for (const auto& root : data.roots)
        roots.push_back(&root->root());
    scene.runtime().instantiateInto(scene, roots);
}

} // namespace Zerk
