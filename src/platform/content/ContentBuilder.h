#pragma once

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/content/JsonParse.h"
#include "platform/content/ReadContext.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Component;
class SceneObject;
class TypeInfo;
class TypeRegistry;

// Builds Content from documents, all or nothing: every document is parsed, every asset, template
// and scene created and every field read and its references resolved before build() hands anything
// out. Any error (with its file, JSON pointer and what was expected) means no content at all.
//
// Where a document goes follows from its path inside the content folder:
//   project.json       the build list and the layer names
//   templates/**.json  one template: an object tree whose root "name" is the template's name
//   scenes/**.json     one scene: {"name": ..., "objects": [...]}
//   any other .json    module assets: one {"type": ..., "id": ..., fields} or an array of them
class ContentBuilder {
public:
    explicit ContentBuilder(const TypeRegistry& registry);
    ContentBuilder(const ContentBuilder&) = delete;
    ContentBuilder& operator=(const ContentBuilder&) = delete;
    ~ContentBuilder();

    // `path` is relative to the content folder, with '/' ("weapons/ak.json"); `shownAs` is how
    // errors name the file ("content/weapons/ak.json").
    void add(const std::string& path, std::string_view text, const std::string& shownAs);
    // An error that is not about one value (an unreadable file).
    void addError(ContentError error) { errors_.push_back(std::move(error)); }

    // The checked content, or null when anything was wrong; errors() says what. Call it once.
    std::unique_ptr<Content> build();
    const ContentErrors& errors() const { return errors_; }
    // What is allowed but probably a mistake (a scene left out of the build list).
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    enum class Kind { Project, Assets, Template, Scene };
    struct Document {
        Kind kind;
        std::string shownAs;
        Json json;
    };
    // A component created from a document, whose fields are read once every object exists.
    struct PendingComponent {
        Component* component;
        const TypeInfo* type;
        const Json* json;
        std::string pointer;
    };
    // An object placed as a copy of a template ({"template": "Door", ...}), filled in once that
    // template is complete.
    struct PendingInstance {
        SceneObject* target;
        const Json* json;
        std::string pointer;
    };
    // A template's or scene's objects: its roots, its objects by "id", the components to fill and
    // the template copies to make first.
    struct Tree {
        const Document* document;
        std::vector<const SceneObject*> roots;
        std::map<std::string, SceneObject*, std::less<>> ids;
        std::vector<PendingComponent> components;
        std::vector<PendingInstance> instances;
        enum class State { Waiting, Working, Done } state = State::Waiting;
    };
    struct PendingAsset {
        ModuleAsset* asset;
        const Document* document;
        const Json* json;
        std::string pointer;
    };
    class Scope;

    void readProject(const Document& doc);
    void createAssets(const Document& doc);
    void createAsset(const Document& doc, const Json& in, std::string pointer);
    void createTemplate(const Document& doc);
    void createScene(const Document& doc);
    // `expanding`: the object's template copy is made, read the rest of its description.
    void readObject(const Json& in, SceneObject& target, ReadContext& ctx, Tree& tree,
                    bool expanding = false);
    void readComponents(const Json& in, SceneObject& target, ReadContext& ctx, Tree& tree);
    void finishTree(Tree& tree);
    void expandInstance(Tree& tree, const PendingInstance& instance);
    void readFieldsOf(const Tree& tree);
    void checkCopies(const Tree& tree);
    void checkBuildList();

    const TypeRegistry& registry_;
    std::deque<Document> documents_;
    ContentErrors errors_;
    std::unique_ptr<Content> content_;
    std::vector<PendingAsset> pendingAssets_;
    std::deque<Tree> trees_;
    std::map<std::string, Tree*, std::less<>> templateTrees_;
    std::vector<std::string> warnings_;
};

} // namespace Zerk
