#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/TypeInfo.h"
#include "platform/core/Component.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zerk {

template <class T>
class TypeBuilder;

// Keys content gives a meaning of their own: "type" everywhere, "id" on assets, "enabled" on
// components. No field may take these names.
bool isReservedKey(TypeCategory category, std::string_view key);

// Maps each "type" name of content to its C++ class and fields. One registry per runtime (or a
// plain value shared by the runtimes of one build); the code that owns a class registers it, before
// content loads:
//
//   registry.enumeration<PerspectiveMode>("PerspectiveMode", {{"FirstPersonOnly", ...}, ...});
//   registry.abstractAsset<Zerk_GameModeBase>("Zerk_GameModeBase")
//       .field("gameModeName", &Zerk_GameModeBase::gameModeName)
//       .field("traditionalMaps", &Zerk_GameModeBase::traditionalMaps);
//   registry.asset<Zerk_GMB_Deathmatch, Zerk_GameModeBase>("Zerk_GMB_Deathmatch");
//
// Registering the same name or class twice, a base that is not registered yet, or a field whose
// type has no reader is a programming error and throws std::logic_error.
class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;
    TypeRegistry(TypeRegistry&&) = default;
    TypeRegistry& operator=(TypeRegistry&&) = default;

    // A module asset that content may create. Base, when given, must be registered already.
    template <class T, class Base = void>
    TypeBuilder<T> asset(std::string name);
    // A module asset that only serves as a field type and a base (it may be abstract in C++).
    template <class T, class Base = void>
    TypeBuilder<T> abstractAsset(std::string name);
    // A component that content may put on objects of scenes and templates.
    template <class T, class Base = void>
    TypeBuilder<T> component(std::string name);
    // A component class that only serves as a base and a reference type.
    template <class T, class Base = void>
    TypeBuilder<T> abstractComponent(std::string name);
    // A plain struct held by value in fields of other types.
    template <class T>
    TypeBuilder<T> record(std::string name);
    template <class E>
    void enumeration(std::string name, std::initializer_list<std::pair<const char*, E>> values);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const EnumInfo* findEnum(std::type_index type) const;
    // Every registered type, in registration order.
    std::vector<const TypeInfo*> types() const;

private:
    template <class T>
    friend class TypeBuilder;

    TypeInfo& add(std::string name, TypeCategory category, std::type_index type,
                  const TypeInfo* base);
    template <class T, class Base>
    TypeBuilder<T> derived(std::string name, TypeCategory category);
    const TypeInfo* requireBase(std::type_index base, TypeCategory category) const;

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType_;
    std::map<std::string, EnumInfo*, std::less<>> enumsByName_;
};

// Adds fields to a type as it is registered. `member` may be declared in T or in a base of T, but
// each field is registered once, on the type whose instances first have it.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    template <class Owner, class M>
    TypeBuilder& field(std::string name, M Owner::*member) {
        return add(std::move(name), member, false);
    }
    // A field content must give: leaving it out is an error.
    template <class Owner, class M>
    TypeBuilder& required(std::string name, M Owner::*member) {
        return add(std::move(name), member, true);
    }

    // A field kept behind a getter and a setter, for classes that react when a value changes.
    // Content's value is read over what the getter gives and handed to the setter. `check`, when
    // given, refuses values the setter would not take: a bool check as "expected <what>, found
    // <value>", one that returns what is wrong (a string, empty when nothing is) as
    // "<what>: <problem>".
    template <class Get, class Set>
    TypeBuilder& property(std::string name, Get get, Set set) {
        return property(std::move(name), get, set, {}, nullptr);
    }
    template <class Get, class Set, class Check>
    TypeBuilder& property(std::string name, Get get, Set set, std::string what, Check check) {
        using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
        FieldInfo& f = newField(std::move(name), FieldCodec<V>::kind(registry_), false);
        if constexpr (mayHoldRefs<V>()) {
            static_assert(
                requires { typename FieldCodec<V>::IsRecord; },
                "properties hold no object references");
            for (const FieldInfo* field :
                 requireType(registry_, typeid(V), TypeCategory::Record).fields())
                if (field->refs)
                    throw std::logic_error("property " + f.name + " of " + info_.name() +
                                           " holds a record that may hold object references");
        }
        f.read = [get, set, what = std::move(what), check](void* object, const Json& value,
                                                           ReadContext& ctx) {
            T& owner = *static_cast<T*>(static_cast<Root*>(object));
            V v = std::invoke(get, std::as_const(owner));
            std::size_t errors = ctx.errorCount();
            FieldCodec<V>::read(value, v, ctx);
            if (ctx.errorCount() != errors)
                return;
            if constexpr (!std::is_null_pointer_v<Check>)
                if (!accepts(check, v, what, value, ctx))
                    return;
            std::invoke(set, owner, std::move(v));
        };
        return *this;
    }

private:
    // What the registry hands field readers: the common base of the category, or the record itself.
    using Root =
        std::conditional_t<std::is_base_of_v<ModuleAsset, T>, ModuleAsset,
                           std::conditional_t<std::is_base_of_v<Component, T>, Component, T>>;

    template <class Owner, class M>
    TypeBuilder& add(std::string name, M Owner::*member, bool required) {
        static_assert(std::is_base_of_v<Owner, T>, "the field must be a member of the type");
        FieldInfo& f = newField(std::move(name), FieldCodec<M>::kind(registry_), required);
        f.read = [member](void* object, const Json& value, ReadContext& ctx) {
            Owner* owner = static_cast<T*>(static_cast<Root*>(object));
            FieldCodec<M>::read(value, owner->*member, ctx);
        };
        if constexpr (mayHoldRefs<M>()) {
            f.refs = [member](const void* object, const TypeRegistry& registry,
                              std::vector<const Liveness*>& out) {
                const Owner* owner = static_cast<const T*>(static_cast<const Root*>(object));
                collectRefs(owner->*member, registry, out);
            };
        }
        return *this;
    }

    // Whether `check` takes `v`; reports it against `value` when not.
    template <class Check, class V>
    static bool accepts(const Check& check, const V& v, const std::string& what, const Json& value,
                        ReadContext& ctx) {
        if constexpr (std::is_same_v<std::invoke_result_t<Check, const V&>, std::string>) {
            std::string problem = check(v);
            if (!problem.empty())
                ctx.error(what + ": " + problem);
            return problem.empty();
        } else {
            const bool ok = check(v);
            if (!ok)
                ctx.error("expected " + what + ", found " + value.dump());
            return ok;
        }
    }

    FieldInfo& newField(std::string name, std::string kind, bool required) {
        if (info_.findField(name))
            throw std::logic_error("field " + name + " of " + info_.name() + " registered twice");
        if (isReservedKey(info_.category(), name))
            throw std::logic_error("field " + name + " of " + info_.name() +
                                   " has a name content uses for itself");
        FieldInfo& f = info_.ownFields_.emplace_back();
        f.name = std::move(name);
        f.kind = std::move(kind);
        f.required = required;
        f.owner = &info_;
        return f;
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

template <class T, class Base>
TypeBuilder<T> TypeRegistry::derived(std::string name, TypeCategory category) {
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "T must derive from Base");
        base = requireBase(typeid(Base), category);
    }
    return TypeBuilder<T>(*this, add(std::move(name), category, typeid(T), base));
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::abstractAsset(std::string name) {
    static_assert(std::is_base_of_v<ModuleAsset, T>, "module assets derive from ModuleAsset");
    return derived<T, Base>(std::move(name), TypeCategory::Asset);
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::asset(std::string name) {
    static_assert(!std::is_abstract_v<T>, "use abstractAsset for abstract classes");
    TypeBuilder<T> builder = abstractAsset<T, Base>(std::move(name));
    byType_.at(typeid(T))->createAsset_ = [] {
        return std::make_unique<T>();
    };
    return builder;
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::abstractComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    return derived<T, Base>(std::move(name), TypeCategory::Component);
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::component(std::string name) {
    static_assert(!std::is_abstract_v<T>, "use abstractComponent for abstract classes");
    TypeBuilder<T> builder = abstractComponent<T, Base>(std::move(name));
    byType_.at(typeid(T))->createComponent_ = [] {
        return std::make_unique<T>();
    };
    return builder;
}

template <class T>
TypeBuilder<T> TypeRegistry::record(std::string name) {
    static_assert(std::is_default_constructible_v<T>, "records are default-constructible");
    return TypeBuilder<T>(*this, add(std::move(name), TypeCategory::Record, typeid(T), nullptr));
}

template <class E>
void TypeRegistry::enumeration(std::string name,
                               std::initializer_list<std::pair<const char*, E>> values) {
    static_assert(std::is_enum_v<E>);
    if (enumsByType_.count(typeid(E)) || enumsByName_.count(name))
        throw std::logic_error("enumeration " + name + " registered twice");
    auto info = std::make_unique<EnumInfo>();
    info->name = std::move(name);
    for (const auto& [n, v] : values)
        info->values.emplace_back(n, static_cast<std::int64_t>(v));
    enumsByType_[typeid(E)] = info.get();
    enumsByName_[info->name] = info.get();
    enums_.push_back(std::move(info));
}

} // namespace Zerk
