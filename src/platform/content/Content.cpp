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
        runtime.scenes().addToBuild(name, [data](Scene& scene) { buildScene(*data, scene); });
    }
}

namespace {

void copyObject(const SceneObject& source, SceneObject& copy, RefRemap& remap,
                std::vector<Component*>& copied) {
    remap.add(source, copy);
    copy.setActive(source.activeSelf());
    copy.setLayer(source.layer());
    copy.setTag(source.tag());
    Transform& t = copy.transform();
    t.setLocalPosition(source.transform().localPosition());
    t.setLocalRotation(source.transform().localRotation());
    t.setLocalScale(source.transform().localScale());
    for (Component* c : source.components()) {
        Component& added = copy.addComponent(c->clone());
        remap.add(*c, added);
        copied.push_back(&added);
    }
    for (std::size_t i = 0; i < source.childCount(); ++i) {
        const SceneObject& child = source.child(i);
        copyObject(child, copy.createChild(child.name()), remap, copied);
    }
}

} // namespace

void buildScene(const SceneData& data, Scene& scene) {
    RefRemap remap;
    std::vector<Component*> copied;
    for (const auto& root : data.roots)
        copyObject(root->root(), scene.createObject(root->root().name()), remap, copied);
    for (Component* c : copied)
        c->remapRefs(remap);
}

} // namespace Zerk
