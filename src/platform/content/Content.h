#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/core/Layers.h"
#include "platform/core/Template.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Runtime;
class Scene;

// One scene as authored: its root objects, dormant, in sibling order.
struct SceneData {
    std::string name;
    std::vector<std::unique_ptr<Template>> roots;
};

// Everything loaded from one content folder, checked as a whole: module assets by id, templates by
// name, scenes by name with the build list, and the layer names. Read-only once built; keep it
// alive for as long as anything refers into it (every AssetRef and TemplateRef does).
class Content {
public:
    Content() = default;
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const ModuleAsset* findAsset(std::string_view id) const;
    // The asset as a T, or null when there is none with that id or it is no T.
    template <class T>
    const T* asset(std::string_view id) const {
        return dynamic_cast<const T*>(findAsset(id));
    }
    // Every asset that is a T, in id order.
    template <class T>
    std::vector<const T*> assetsOf() const {
        std::vector<const T*> out;
        for (const auto& [id, a] : assetsById_)
            if (const T* t = dynamic_cast<const T*>(a))
                out.push_back(t);
        return out;
    }
    std::size_t assetCount() const { return assets_.size(); }

    // Templates by name: the name that network instantiation passes.
    const Template* findTemplate(std::string_view name) const;
    std::size_t templateCount() const { return templates_.size(); }

    const SceneData* findScene(std::string_view name) const;
    std::size_t sceneCount() const { return scenes_.size(); }
    // Scene names in build order; index 0 is the first scene of the build.
    const std::vector<std::string>& buildList() const { return buildList_; }

    const LayerNames& layers() const { return layers_; }

    // Gives the runtime the layer names and the build list, each entry building its scene from this
    // content, which must outlive the runtime.
    void installInto(Runtime& runtime) const;

private:
    friend class ContentBuilder;

    std::vector<std::unique_ptr<ModuleAsset>> assets_;
    std::map<std::string, const ModuleAsset*, std::less<>> assetsById_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<SceneData>, std::less<>> scenes_;
    std::vector<std::string> buildList_;
    LayerNames layers_;
};

// Copies an authored scene into `scene`: every object, component and field, with references
// between the scene's objects pointing at the copies. The scene manager calls this while it builds
// a scene, so creation callbacks run once the whole scene exists.
void buildScene(const SceneData& data, Scene& scene);

} // namespace Zerk
