/*
 * Describes registered types at run time and uses those descriptions to fill C++ objects from
 * JSON. readFields drives it: each key is looked up along the chain of base types, and the field's
 * stored reader writes the value into the object. Problems go to the ReadContext rather than
 * stopping the read, so an object may be left partly filled and the caller has to look at the
 * error count.
 */
#include "platform/content/TypeInfo.h"

#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"

#include <algorithm>

namespace Zerk {

std::string_view toString(TypeCategory category) {
    switch (category) {
    case TypeCategory::Asset:
        return "module asset";
    case TypeCategory::Component:
        return "component";
    case TypeCategory::Record:
        return "record";
    }
    return "?";
}

TypeInfo::TypeInfo(std::string name, TypeCategory category, std::type_index cppType,
                   const TypeInfo* base)
    : name_(std::move(name)), category_(category), cppType_(cppType), base_(base) {}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Types are compared by address, so both must come from the same registry.
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other)
            return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::fields() const {
    // Recursion puts the root type's fields first. The pointers lead into each type's ownFields_,
    // which may move when a field is added, so don't keep them across registration.
    std::vector<const FieldInfo*> out = base_ ? base_->fields() : std::vector<const FieldInfo*>{};
    for (const FieldInfo& f : ownFields_)
        out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const FieldInfo& f : t->ownFields_)
            if (f.name == name)
                return &f;
    return nullptr;
}

std::unique_ptr<ModuleAsset> TypeInfo::createAsset() const {
    // An empty function marks a type content cannot create; calling it unchecked would throw
    // std::bad_function_call.
    return createAsset_ ? createAsset_() : nullptr;
}

std::unique_ptr<Component> TypeInfo::createComponent() const {
    return createComponent_ ? createComponent_() : nullptr;
}

const std::int64_t* EnumInfo::find(std::string_view valueName) const {
    // The result points into `values` rather than being a copy, which lets null mean "no such
    // name" while 0 stays a valid value.
    for (const auto& [n, v] : values)
        if (n == valueName)
            return &v;
    return nullptr;
}

std::string EnumInfo::valueList() const {
    std::string out;
    for (const auto& [n, v] : values) {
        if (!out.empty())
            out += ", ";
        out += n;
    }
    return out;
}

namespace {

std::vector<std::string_view> fieldNames(const TypeInfo& type) {
    std::vector<std::string_view> names;
    for (const FieldInfo* f : type.fields())
        names.push_back(f->name);
    return names;
}

} // namespace

void readFields(const TypeInfo& type, void* object, const Json& in, ReadContext& ctx,
                std::initializer_list<std::string_view> reserved) {
    if (!in.is_object()) {
        ctx.expected("an object (" + type.name() + ")", in);
        return;
    }
    for (const auto& [key, value] : in.items()) {
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end())
            continue;
        // Lives for one iteration, so errors from the reader or about an unknown key point at the
        // key itself.
        ReadContext::Step step(ctx, key);
        if (const FieldInfo* field = type.findField(key))
            field->read(object, value, ctx);
        else
            ctx.unknownKey(key, type.name(), fieldNames(type));
    }
    // No Step is open here, so a missing field is reported against the enclosing object. Only the
    // key's presence counts: a required field whose value failed to read is not reported again as
    // missing.
    for (const FieldInfo* field : type.fields())
        if (field->required && !in.contains(field->name))
            ctx.error("missing required field \"" + field->name + "\" of " + type.name());
}

} // namespace Zerk
