/*
 * Turns JSON documents into a Content in passes. add() parses and sorts documents; build() then
 * reads the layer names, creates the assets and object trees, and only afterwards fills in fields,
 * when whatever they may refer to exists. Work put off on the way is queued: assets in
 * pendingAssets_, components and template copies in the Tree they belong to. Errors gather in
 * errors_ and seldom stop a pass, so one run can report many of them, and a single one makes
 * build() return null.
 */
#include "platform/content/ContentBuilder.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <set>

namespace Zerk {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    // substr cuts the count down to what is there, so a string shorter than the prefix compares
    // unequal.
    return s.substr(0, prefix.size()) == prefix;
}

// A non-empty string at `key` of `in`, or null with the error reported.
const std::string* requireName(const Json& in, std::string_view key, ReadContext& ctx) {
    auto it = in.find(key);
    if (it == in.end()) {
        // Reported before the Step is entered, so the error points at the object that lacks the
        // field and not at a value that does not exist.
        ctx.error("missing required field \"" + std::string(key) + "\"");
        return nullptr;
    }
    ReadContext::Step step(ctx, key);
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        ctx.expected("a non-empty string", *it);
        return nullptr;
    }
    return &it->get_ref<const std::string&>();
}

// requireName, and no other entry of `taken` may have that name yet.
template <class Map>
const std::string* newName(const Json& in, std::string_view key, const Map& taken,
                           std::string_view what, ReadContext& ctx) {
    // The returned pointer refers to the string inside the JSON, so it lasts only as long as the
    // document does.
    const std::string* name = requireName(in, key, ctx);
    if (name && taken.count(*name)) {
        ReadContext::Step step(ctx, key);
        ctx.error("another " + std::string(what) + " already has the " + std::string(key) + " \"" +
                  *name + "\"");
        return nullptr;
    }
    return name;
}

// Reports each key that is not in `known` and carries on, so a misspelt key is an error of its own
// and the correct ones beside it are still read.
void checkKeys(const Json& in, std::string_view of, const std::vector<std::string_view>& known,
               ReadContext& ctx) {
    for (const auto& [key, value] : in.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            ReadContext::Step step(ctx, key);
            ctx.unknownKey(key, of, known);
        }
    }
}

// Limits the suggestions for an unknown type to the category wanted, so a misspelt component is
// not answered with the name of an asset type.
std::vector<std::string_view> typeNames(const TypeRegistry& registry, TypeCategory category) {
    std::vector<std::string_view> names;
    for (const TypeInfo* t : registry.types())
        if (t->category() == category)
            names.push_back(t->name());
    return names;
}

// The registered type named by "type" of `in`, if it is a concrete type of `category`.
const TypeInfo* readTypeName(const Json& in, TypeCategory category, ReadContext& ctx) {
    const std::string* name = requireName(in, "type", ctx);
    if (!name)
        return nullptr;
    ReadContext::Step step(ctx, "type");
    const TypeInfo* type = ctx.registry().find(*name);
    if (!type) {
        ctx.error("unknown type \"" + *name + "\"" +
                  didYouMean(*name, typeNames(ctx.registry(), category)));
        return nullptr;
    }
    // With this check and the next one passed, callers can call createAsset or createComponent on
    // the result without testing its category or abstractness again.
    if (type->category() != category) {
        ctx.error("\"" + *name + "\" is a " + std::string(toString(type->category())) +
                  ", expected a " + std::string(toString(category)));
        return nullptr;
    }
    if (type->isAbstract()) {
        ctx.error("\"" + *name + "\" is abstract: use one of the types derived from it");
        return nullptr;
    }
    return type;
}

// "template" has to be in this list because readObject also checks the keys of a template copy's
// description, on its second, expanding visit.
const std::vector<std::string_view> kObjectKeys = {"name",       "id",       "active",   "layer",
                                                   "tag",        "position", "rotation", "scale",
                                                   "components", "children", "template"};

} // namespace

// Answers references while content is being built: assets and templates of the whole content, and
// the objects of one tree when a scene or template is being read.
class ContentBuilder::Scope final : public ReferenceScope {
public:
    Scope(const Content& content, const Tree* tree) : content_(content), tree_(tree) {}

    const ModuleAsset* findAsset(std::string_view id) const override {
        return content_.findAsset(id);
    }
    const Template* findTemplate(std::string_view name) const override {
        return content_.findTemplate(name);
    }
    bool hasObjects() const override { return tree_ != nullptr; }
    SceneObject* findObject(std::string_view id) const override {
        if (!tree_)
            return nullptr;
        auto it = tree_->ids.find(id);
        return it == tree_->ids.end() ? nullptr : it->second;
    }
    const LayerNames& layers() const override { return content_.layers(); }

private:
    // Held by reference, so a Scope also finds what is added to the content after the Scope was
    // made.
    const Content& content_;
    const Tree* tree_;
};

ContentBuilder::ContentBuilder(const TypeRegistry& registry)
    : registry_(registry), content_(std::make_unique<Content>()) {}

ContentBuilder::~ContentBuilder() = default;

void ContentBuilder::add(const std::string& path, std::string_view text,
                         const std::string& shownAs) {
    std::optional<Json> json = parseJson(text, shownAs, errors_);
    if (!json)
        return;
    // Only the exact path "project.json" is the project; "weapons/project.json" counts as assets.
    // The prefixes end in a slash, so "scenes.json" is an assets document too.
    Kind kind = path == "project.json"           ? Kind::Project
                : startsWith(path, "templates/") ? Kind::Template
                : startsWith(path, "scenes/")    ? Kind::Scene
                                                 : Kind::Assets;
    documents_.push_back({kind, shownAs, std::move(*json)});
}

std::unique_ptr<Content> ContentBuilder::build() {
    // Layer names first: objects and layer masks are read by name.
    for (const Document& doc : documents_)
        if (doc.kind == Kind::Project)
            readProject(doc);
    // Then everything that can be referred to, so references may point forward and across files.
    for (const Document& doc : documents_) {
        if (doc.kind == Kind::Assets)
            createAssets(doc);
        else if (doc.kind == Kind::Template)
            createTemplate(doc);
        else if (doc.kind == Kind::Scene)
            createScene(doc);
    }
    // By now each asset and template is registered under its name, so an asset in the first
    // document can refer to one in the last. The scope gets no tree, because assets have no scene
    // objects to refer to.
    for (const PendingAsset& p : pendingAssets_) {
        Scope scope(*content_, nullptr);
        ReadContext ctx(registry_, scope, p.document->shownAs, errors_, p.pointer);
        readFields(*p.asset->type(), p.asset, *p.json, ctx, {"type", "id"});
    }
    // A tree may already be Done here, because an earlier one placed a copy of it; finishTree then
    // returns at once.
    for (Tree& tree : trees_)
        finishTree(tree);
    checkBuildList();
    if (!errors_.empty())
        return nullptr;
    // Moves the content out and leaves content_ null, which is why build() works only once.
    return std::move(content_);
}

void ContentBuilder::readProject(const Document& doc) {
    Scope scope(*content_, nullptr);
    ReadContext ctx(registry_, scope, doc.shownAs, errors_);
    if (!doc.json.is_object()) {
        ctx.expected("an object", doc.json);
        return;
    }
    checkKeys(doc.json, "the project", {"layers", "scenes"}, ctx);
    if (auto it = doc.json.find("layers"); it != doc.json.end()) {
        ReadContext::Step step(ctx, "layers");
        std::vector<std::string> names;
        FieldCodec<std::vector<std::string>>::read(*it, names, ctx);
        if (names.size() > static_cast<std::size_t>(kLayerCount))
            ctx.error("there are only " + std::to_string(kLayerCount) + " layers");
        std::set<std::string, std::less<>> seen;
        // Stops at kLayerCount, so surplus names, already reported above, never reach setName. The
        // position in the list is the layer number and an empty string leaves that layer's name
        // alone: ["Default", "", "Water"] names layers 0 and 2.
        for (std::size_t i = 0; i < names.size() && i < static_cast<std::size_t>(kLayerCount);
             ++i) {
            if (names[i].empty())
                continue;
            ReadContext::Step at(ctx, i);
            if (!seen.insert(names[i]).second)
                ctx.error("layer \"" + names[i] + "\" is named twice");
            content_->layers_.setName(static_cast<int>(i), names[i]);
        }
    }
    // The names are only stored here, since no scene exists yet; checkBuildList compares them with
    // the scenes at the end.
    if (auto it = doc.json.find("scenes"); it != doc.json.end()) {
        ReadContext::Step step(ctx, "scenes");
        FieldCodec<std::vector<std::string>>::read(*it, content_->buildList_, ctx);
    }
}

// A lone asset has the pointer "", the whole document, while the elements of an array get "/0",
// "/1" and so on. createAsset keeps the pointer for the later field pass.
void ContentBuilder::createAssets(const Document& doc) {
    if (!doc.json.is_array()) {
        createAsset(doc, doc.json, "");
        return;
    }
    for (std::size_t i = 0; i < doc.json.size(); ++i) {
        // Appended rather than "/" + to_string(i): GCC 12 at -O3 reports a false overlap there.
        std::string pointer = "/";
        pointer += std::to_string(i);
        createAsset(doc, doc.json[i], std::move(pointer));
    }
}

void ContentBuilder::createAsset(const Document& doc, const Json& in, std::string pointer) {
    Scope scope(*content_, nullptr);
    ReadContext ctx(registry_, scope, doc.shownAs, errors_, pointer);
    if (!in.is_object()) {
        ctx.expected("an asset object {\"type\": ..., \"id\": ...}", in);
        return;
    }
    const TypeInfo* type = readTypeName(in, TypeCategory::Asset, ctx);
    // The type and the id are both read before either is tested, so an asset with both wrong gets
    // both errors in one run.
    const std::string* id = newName(in, "id", content_->assetsById_, "asset", ctx);
    if (!type || !id)
        return;
    std::unique_ptr<ModuleAsset> asset = type->createAsset();
    asset->id_ = *id;
    asset->type_ = type;
    // Registered with its fields still unread, so that others can refer to it and a second asset
    // with this id is caught. assets_ owns it; moving the unique_ptr there leaves the object where
    // it is, so the plain pointers stay valid.
    content_->assetsById_[*id] = asset.get();
    pendingAssets_.push_back({asset.get(), &doc, &in, std::move(pointer)});
    content_->assets_.push_back(std::move(asset));
}

void ContentBuilder::createTemplate(const Document& doc) {
    Scope scope(*content_, nullptr);
    ReadContext ctx(registry_, scope, doc.shownAs, errors_);
    if (!doc.json.is_object()) {
        ctx.expected("a template object", doc.json);
        return;
    }
    const std::string* name = newName(doc.json, "name", content_->templates_, "template", ctx);
    if (!name)
        return;
    auto tpl = std::make_unique<Template>(*name);
    // templateTrees_ and `tree` point into trees_, a deque, whose emplace_back leaves existing
    // elements in place; in a vector they could dangle. The root pointer survives the move of
    // `tpl` below because the Template itself stays put on the heap.
    Tree& tree = trees_.emplace_back(Tree{&doc, {&tpl->root()}, {}, {}, {}});
    templateTrees_[*name] = &tree;
    // If the document itself has a "template" key, its root is queued as a copy like any other
    // object, so one template can be built on another.
    readObject(doc.json, tpl->root(), ctx, tree);
    content_->templates_[*name] = std::move(tpl);
}

void ContentBuilder::createScene(const Document& doc) {
    Scope scope(*content_, nullptr);
    ReadContext ctx(registry_, scope, doc.shownAs, errors_);
    if (!doc.json.is_object()) {
        ctx.expected("a scene object {\"name\": ..., \"objects\": [...]}", doc.json);
        return;
    }
    checkKeys(doc.json, "a scene", {"name", "objects"}, ctx);
    const std::string* name = newName(doc.json, "name", content_->scenes_, "scene", ctx);
    if (!name)
        return;
    auto scene = std::make_unique<SceneData>();
    scene->name = *name;
    Tree& tree = trees_.emplace_back(Tree{&doc, {}, {}, {}, {}});
    // A scene without "objects" is allowed and simply has no roots.
    if (auto it = doc.json.find("objects"); it != doc.json.end()) {
        ReadContext::Step step(ctx, "objects");
        if (!it->is_array()) {
            ctx.expected("an array of objects", *it);
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                ReadContext::Step at(ctx, i);
                // Each root gets a Template of its own, in the order of the array. "Object"
                // remains the name if the description gives none.
                auto root = std::make_unique<Template>("Object");
                readObject((*it)[i], root->root(), ctx, tree);
                tree.roots.push_back(&root->root());
                scene->roots.push_back(std::move(root));
            }
        }
    }
    content_->scenes_[*name] = std::move(scene);
}

// Applies one object description to `target`, children included. A description with "template" is
// put off whole, so its id, components and children take effect only when expandInstance calls
// back with `expanding` set.
void ContentBuilder::readObject(const Json& in, SceneObject& target, ReadContext& ctx, Tree& tree,
                                bool expanding) {
    if (!in.is_object()) {
        ctx.expected("an object description", in);
        return;
    }
    if (!expanding && in.contains("template")) {
        tree.instances.push_back({&target, &in, ctx.pointer()});
        return;
    }
    checkKeys(in, "an object", kObjectKeys, ctx);
    // Calls `apply` only for a key that is present, inside a Step for that key. An absent key
    // leaves the target as it is: at its default for a plain object, at the template's value for a
    // copy.
    auto field = [&](std::string_view key, auto apply) {
        if (auto it = in.find(key); it != in.end()) {
            ReadContext::Step step(ctx, key);
            apply(*it);
        }
    };
    field("name", [&](const Json& v) {
        std::string name;
        FieldCodec<std::string>::read(v, name, ctx);
        target.setName(std::move(name));
    });
    field("id", [&](const Json& v) {
        std::string id;
        FieldCodec<std::string>::read(v, id, ctx);
        // emplace does not replace an entry, so the first object keeps the id and the second is
        // reported. Ids need to be unique only within one tree; two scenes may use the same one.
        if (!tree.ids.emplace(id, &target).second)
            ctx.error("another object here already has the id \"" + id + "\"");
    });
    field("active", [&](const Json& v) {
        bool active = true;
        FieldCodec<bool>::read(v, active, ctx);
        target.setActive(active);
    });
    field("layer", [&](const Json& v) {
        // A negative result means no layer could be read, and the object keeps the layer it has.
        if (int layer = readLayer(v, ctx); layer >= 0)
            target.setLayer(layer);
    });
    field("tag", [&](const Json& v) {
        std::string tag;
        FieldCodec<std::string>::read(v, tag, ctx);
        target.setTag(std::move(tag));
    });
    Transform& t = target.transform();
    field("position", [&](const Json& v) {
        // Starts from the current position, so the vector holds a defined value before the codec
        // is given it.
        glm::vec3 p = t.localPosition();
        FieldCodec<glm::vec3>::read(v, p, ctx);
        t.setLocalPosition(p);
    });
    field("rotation", [&](const Json& v) {
        glm::quat q = t.localRotation();
        FieldCodec<glm::quat>::read(v, q, ctx);
        t.setLocalRotation(q);
    });
    field("scale", [&](const Json& v) {
        glm::vec3 s = t.localScale();
        FieldCodec<glm::vec3>::read(v, s, ctx);
        t.setLocalScale(s);
    });
    field("components", [&](const Json& v) { readComponents(v, target, ctx, tree); });
    // createChild adds to what is there, so the children listed for a template copy come in
    // addition to those copied from the template.
    field("children", [&](const Json& v) {
        if (!v.is_array()) {
            ctx.expected("an array of objects", v);
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReadContext::Step at(ctx, i);
            // `expanding` is not passed on: a child with its own "template" has not been copied
            // yet and must be queued in turn.
            readObject(v[i], target.createChild("Object"), ctx, tree);
        }
    });
}

// Creates the components and sets "enabled" at once, but queues their other fields, because a
// reference may name an object further down the document. A faulty entry is skipped and the rest
// are still checked.
void ContentBuilder::readComponents(const Json& in, SceneObject& target, ReadContext& ctx,
                                    Tree& tree) {
    if (!in.is_array()) {
        ctx.expected("an array of components", in);
        return;
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
        ReadContext::Step at(ctx, i);
        const Json& c = in[i];
        if (!c.is_object()) {
            ctx.expected("a component {\"type\": ...}", c);
            continue;
        }
        const TypeInfo* type = readTypeName(c, TypeCategory::Component, ctx);
        if (!type)
            continue;
        std::unique_ptr<Component> component = type->createComponent();
        if (auto it = c.find("enabled"); it != c.end()) {
            ReadContext::Step step(ctx, "enabled");
            bool enabled = true;
            FieldCodec<bool>::read(*it, enabled, ctx);
            component->setEnabled(enabled);
        }
        Component& added = target.addComponent(std::move(component));
        // The component now belongs to `target`; the queue holds only a pointer to it, along with
        // the JSON that readFieldsOf will read.
        tree.components.push_back({&added, type, &c, ctx.pointer()});
    }
}

// Makes the tree's template copies (finishing those templates first), then reads its fields and
// checks its copies.
void ContentBuilder::finishTree(Tree& tree) {
    if (tree.state != Tree::State::Waiting)
        return;
    // Set before any copy is made, so a cycle is noticed. If A places B and B places A, finishing
    // A marks it Working, goes on to finish B, and expandInstance there finds A still Working.
    tree.state = Tree::State::Working;
    std::size_t before = errors_.size();
    // By index: a copy's description may place further copies.
    for (std::size_t i = 0; i < tree.instances.size(); ++i) {
        // Taken by value: expandInstance may append to tree.instances, and a vector that grows
        // would leave a reference into it dangling.
        PendingInstance instance = tree.instances[i];
        expandInstance(tree, instance);
    }
    // Has to follow the copies, since expanding their descriptions can still add ids and
    // components to the tree.
    readFieldsOf(tree);
    // Compares counts instead of testing for empty, so errors from other trees do not suppress the
    // check, while a tree with errors of its own is not checked half read.
    if (errors_.size() == before)
        checkCopies(tree);
    tree.state = Tree::State::Done;
}

void ContentBuilder::expandInstance(Tree& tree, const PendingInstance& instance) {
    Scope scope(*content_, nullptr);
    ReadContext ctx(registry_, scope, tree.document->shownAs, errors_, instance.pointer);
    const Json& name = instance.json->at("template");
    ReadContext::Step step(ctx, "template");
    if (!name.is_string()) {
        ctx.expected("a template name", name);
        return;
    }
    auto it = templateTrees_.find(name.get_ref<const std::string&>());
    if (it == templateTrees_.end()) {
        ctx.error("no template named " + name.dump());
        return;
    }
    if (it->second->state == Tree::State::Working) {
        ctx.error("template " + name.dump() + " would contain itself");
        return;
    }
    // The template must have its nested copies made and its fields read before it is copied, or
    // the copy would miss them.
    finishTree(*it->second);
    // createTemplate fills templateTrees_ and templates_ under the same name, so a name found in
    // the one is also found in the other.
    const SceneObject& source = content_->findTemplate(it->first)->root();
    Template::copyTrees({{&source, instance.target}});
    // Gives the copy the template's name first; a "name" in the description replaces it in the
    // readObject call below.
    instance.target->setName(source.name());
    // `ctx` is still inside the "template" step, so the remaining keys need a context that starts
    // again at the object itself.
    ReadContext rest(registry_, scope, tree.document->shownAs, errors_, instance.pointer);
    // Without `expanding` the description would be queued again, and the loop in finishTree would
    // never reach its end.
    readObject(*instance.json, *instance.target, rest, tree, true);
}

// Reads the fields of the components this tree's own documents describe, with ids looked up in
// this tree alone. Components that arrived with a template copy are not in the list: their values
// were read in the template's tree and came over with the copy.
void ContentBuilder::readFieldsOf(const Tree& tree) {
    Scope scope(*content_, &tree);
    for (const PendingComponent& p : tree.components) {
        ReadContext ctx(registry_, scope, tree.document->shownAs, errors_, p.pointer);
        readFields(*p.type, p.component, *p.json, ctx, {"type", "enabled"});
    }
}

// Copies the tree the way instantiation and scene loading do and checks that no reference of a copy
// still points into the original: a component class whose remapRefs misses a field would make every
// copy share (and act on) the authored objects.
void ContentBuilder::checkCopies(const Tree& tree) {
    // The copies hang under a scratch root that is discarded on return, so the check leaves
    // nothing behind in the content.
    Template scratch("copy");
    std::vector<TreeCopy> trees;
    for (const SceneObject* root : tree.roots)
        trees.push_back({root, &scratch.root().createChild(root->name())});
    std::map<const Component*, Component*> copyOf;
    for (auto& [original, copy] : Template::copyTrees(trees))
        copyOf[original] = copy;
    // Collects the Liveness of objects and components alike, because a reference may point at
    // either.
    std::set<const Liveness*> originals;
    for (const SceneObject* root : tree.roots) {
        root->visit([&](const SceneObject& o) {
            originals.insert(o.liveness().get());
            for (const Component* c : o.components())
                originals.insert(c->liveness().get());
            return true;
        });
    }
    Scope scope(*content_, &tree);
    for (const PendingComponent& p : tree.components) {
        ReadContext ctx(registry_, scope, tree.document->shownAs, errors_, p.pointer);
        for (const FieldInfo* field : p.type->fields()) {
            if (!field->refs)
                continue;
            std::vector<const Liveness*> targets;
            // Asks the copied component, not the authored one, what it refers to. If a door's
            // component refers to its hinge, the copy must name the copied hinge; finding the
            // authored hinge's Liveness among the targets means the reference was not remapped.
            field->refs(copyOf.at(p.component), registry_, targets);
            bool stale = std::any_of(targets.begin(), targets.end(),
                                     [&](const Liveness* l) { return originals.count(l) > 0; });
            if (stale) {
                ReadContext::Step step(ctx, field->name);
                ctx.error(p.type->name() +
                          "::remapRefs leaves this reference on the original, so every copy would "
                          "share it");
            }
        }
    }
}

void ContentBuilder::checkBuildList() {
    Scope scope(*content_, nullptr);
    // Used when there is no project document. The build list is empty then, so the name appears
    // only in the warnings below.
    std::string shownAs = "project.json";
    for (const Document& doc : documents_)
        if (doc.kind == Kind::Project)
            shownAs = doc.shownAs;
    ReadContext ctx(registry_, scope, shownAs, errors_, "/scenes");
    std::set<std::string, std::less<>> listed;
    // For ["a", "b", "a"] the third entry fails to insert and is reported at "/scenes/2". A name
    // without a scene gets only the first error and is not added to `listed`.
    for (std::size_t i = 0; i < content_->buildList_.size(); ++i) {
        const std::string& name = content_->buildList_[i];
        ReadContext::Step at(ctx, i);
        if (!content_->scenes_.count(name))
            ctx.error("no scene named \"" + name + "\"");
        else if (!listed.insert(name).second)
            ctx.error("scene \"" + name + "\" is listed twice");
    }
    // A scene left out of the list only causes a warning, so the content is still built and
    // findScene can return it.
    for (const auto& [name, scene] : content_->scenes_)
        if (!listed.count(name))
            warnings_.push_back("scene \"" + name + "\" is not in the build list of " + shownAs);
}

} // namespace Zerk
