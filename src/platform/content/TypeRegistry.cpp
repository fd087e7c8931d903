/*
 * Stores type descriptions and finds them by content name or by C++ class. The registry owns the
 * descriptions, and both indexes hold plain pointers to the same objects. Mistakes in registration
 * throw std::logic_error, whereas the plain lookups return null and leave the decision to the
 * caller.
 */
#include "platform/content/TypeRegistry.h"

namespace Zerk {

TypeInfo& TypeRegistry::add(std::string name, TypeCategory category, std::type_index type,
                            const TypeInfo* base) {
    // Both checks come before any change, so a refused registration leaves the registry as it was.
    if (byName_.count(name))
        throw std::logic_error("type " + name + " registered twice");
    if (byType_.count(type))
        throw std::logic_error("the class of " + name + " is already registered as " +
                               byType_.at(type)->name());
    // Each TypeInfo has its own allocation, so its address survives growth of the vector; the
    // indexes, derived types and builders rely on that. `name` is copied here because it is still
    // needed as the map key below.
    types_.push_back(std::make_unique<TypeInfo>(name, category, type, base));
    TypeInfo* info = types_.back().get();
    byName_[std::move(name)] = info;
    byType_[type] = info;
    return *info;
}

const TypeInfo* TypeRegistry::requireBase(std::type_index base, TypeCategory category) const {
    const TypeInfo* info = find(base);
    // The category must match too, so a component cannot name a record as its base. The lookup
    // also forces bases to be registered before the types derived from them.
    if (!info || info->category() != category)
        throw std::logic_error(std::string("base class not registered as a ") +
                               std::string(toString(category)) + ": " + base.name());
    return info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::findEnum(std::type_index type) const {
    auto it = enumsByType_.find(type);
    return it == enumsByType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

// TypeBuilder refuses fields with these names at registration. Records reserve nothing.
bool isReservedKey(TypeCategory category, std::string_view key) {
    switch (category) {
    case TypeCategory::Asset:
        return key == "type" || key == "id";
    case TypeCategory::Component:
        return key == "type" || key == "enabled";
    case TypeCategory::Record:
        return false;
    }
    return false;
}

const TypeInfo& requireType(const TypeRegistry& registry, std::type_index type,
                            TypeCategory category) {
    const TypeInfo* info = registry.find(type);
    // Fails at registration instead of when content is read, so a record has to be registered
    // before a property that needs its description.
    if (!info || info->category() != category)
        throw std::logic_error(std::string("field type not registered as a ") +
                               std::string(toString(category)) + ": " + type.name());
    return *info;
}

const EnumInfo& requireEnum(const TypeRegistry& registry, std::type_index type) {
    const EnumInfo* info = registry.findEnum(type);
    if (!info)
        throw std::logic_error(std::string("enumeration not registered: ") + type.name());
    return *info;
}

} // namespace Zerk
