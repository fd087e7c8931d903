#pragma once

#include "platform/content/ReadContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Zerk {

class Component;
class ModuleAsset;
struct Liveness;
class TypeInfo;
class TypeRegistry;

// Module assets are shared objects of their own; components live on scene objects; records are
// plain structs held by value inside another type's field.
enum class TypeCategory { Asset, Component, Record };

std::string_view toString(TypeCategory category);

// One authored field of a registered type. Absent from content, it keeps the value the C++ class
// gives it (its documented default); a required field must be given.
struct FieldInfo {
    // Reads `value` into the field of `object` (a pointer to the owning type's root: the
    // ModuleAsset, the Component, or the record itself).
    using Reader = std::function<void(void* object, const Json& value, ReadContext& ctx)>;

    // Adds the targets of the object references the field holds; null for kinds that hold none.
    using RefCollector = std::function<void(const void* object, const TypeRegistry& registry,
                                            std::vector<const Liveness*>& out)>;

    std::string name;
    std::string kind; // "int", "float", "asset Zerk_MapInformation[]", ...
    bool required = false;
    const TypeInfo* owner = nullptr;
    Reader read;
    RefCollector refs;
};

// A registered C++ class: its "type" name in content, what it derives from and its fields.
class TypeInfo {
public:
    TypeInfo(std::string name, TypeCategory category, std::type_index cppType,
             const TypeInfo* base);

    const std::string& name() const { return name_; }
    TypeCategory category() const { return category_; }
    std::type_index cppType() const { return cppType_; }
    const TypeInfo* base() const { return base_; }
    // True for `other` itself and every type derived from it.
    bool isA(const TypeInfo& other) const;

    // Every field, those of the base types first, in the order they were registered.
    std::vector<const FieldInfo*> fields() const;
    const FieldInfo* findField(std::string_view name) const;

    // A new asset or component of this type; null for abstract types and for the other categories.
    std::unique_ptr<ModuleAsset> createAsset() const;
    std::unique_ptr<Component> createComponent() const;
    // Registered only as a base and a field type: content cannot create one.
    bool isAbstract() const {
        return category_ != TypeCategory::Record && !createAsset_ && !createComponent_;
    }

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;

    std::string name_;
    TypeCategory category_;
    std::type_index cppType_;
    const TypeInfo* base_;
    std::vector<FieldInfo> ownFields_;
    std::function<std::unique_ptr<ModuleAsset>()> createAsset_;
    std::function<std::unique_ptr<Component>()> createComponent_;
};

// A registered enumeration, read from content by value name.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;

    const std::int64_t* find(std::string_view valueName) const;
    // "FirstPersonOnly, ThirdPersonOnly, Both"
    std::string valueList() const;
};

// Reads the JSON object `in` into `object` field by field, as FieldInfo::read does for one field.
// Keys listed in `reserved` belong to the caller ("type", "id"); any other key that is no field of
// `type` is an error, and so is a required field left out.
void readFields(const TypeInfo& type, void* object, const Json& in, ReadContext& ctx,
                std::initializer_list<std::string_view> reserved = {});

} // namespace Zerk
