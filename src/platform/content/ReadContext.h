#pragma once

#include "platform/content/ContentError.h"
#include "platform/content/JsonParse.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class LayerNames;
class ModuleAsset;
class SceneObject;
class Template;
class TypeRegistry;

// What a reference in a field may point at: module assets and templates of the whole content, and
// the objects (by their "id") of the scene or template being read, if any.
class ReferenceScope {
public:
    virtual ~ReferenceScope() = default;
    virtual const ModuleAsset* findAsset(std::string_view id) const = 0;
    virtual const Template* findTemplate(std::string_view name) const = 0;
    // False when what is being read is no scene or template, so there are no objects to refer to.
    virtual bool hasObjects() const = 0;
    virtual SceneObject* findObject(std::string_view id) const = 0;
    virtual const LayerNames& layers() const = 0;
};

// The state of reading one content document: the file, the JSON pointer of the value being read and
// the errors found so far. Readers report what is wrong and go on, so that one pass names every
// fault of a file.
// " (did you mean \"fireRate\"?)" when one of `known` is a near miss of `key`, else "".
std::string didYouMean(std::string_view key, const std::vector<std::string_view>& known);

class ReadContext {
public:
    // `pointer` is where in the document reading starts ("" for the whole document).
    ReadContext(const TypeRegistry& registry, const ReferenceScope& scope, std::string file,
                ContentErrors& errors, std::string pointer = {});

    const TypeRegistry& registry() const { return registry_; }
    const ReferenceScope& scope() const { return scope_; }
    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }
    std::size_t errorCount() const { return errors_.size(); }

    // Reports `message` against the value being read.
    void error(std::string message);
    // "expected <what>, found <describeJson(found)>"; returns false so readers can `return
    // ctx.expected(...)`.
    bool expected(std::string_view what, const Json& found);

    // Reports a key that is none of `known`, suggesting the nearest one when it is a near miss.
    void unknownKey(std::string_view key, std::string_view of,
                    const std::vector<std::string_view>& known);

    // Moves the pointer one step down (an object key or an array index) for its lifetime.
    class Step {
    public:
        Step(ReadContext& ctx, std::string_view key);
        Step(ReadContext& ctx, std::size_t index);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        ReadContext& ctx_;
        std::size_t length_;
    };

private:
    const TypeRegistry& registry_;
    const ReferenceScope& scope_;
    std::string file_;
    std::string pointer_;
    ContentErrors& errors_;
};

} // namespace Zerk
