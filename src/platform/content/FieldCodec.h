#pragma once

// How each C++ field type is read from content. A field's kind follows from its member type:
//   bool, integers (range-checked), float/double (finite), std::string,
//   glm::vec2/3/4 ([x, y, z]), enums registered by name ("Both"),
//   std::vector<T> (arrays of any kind), std::map<std::string, T> (objects keyed by name),
//   registered records (nested objects),
//   AssetRef<T> (an asset id), TemplateRef (a template name), Curve ([[time, value], ...]),
//   glm::quat (Euler degrees [x, y, z] or a quaternion [x, y, z, w]), Color ("#RRGGBB"),
//   LayerMask (layer names), Ref<T> (the "id" of an object of the same scene or template; for a
//   component or interface type, the first such component on that object).

#include "platform/content/Color.h"
#include "platform/content/Curve.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/ReadContext.h"
#include "platform/content/TemplateRef.h"
#include "platform/content/TypeInfo.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Zerk {

// Registry look-ups the codecs need (defined with TypeRegistry), which must succeed: a field of an
// unregistered type is a programming error, raised when the field is registered.
const TypeInfo& requireType(const TypeRegistry& registry, std::type_index type,
                            TypeCategory category);
const EnumInfo& requireEnum(const TypeRegistry& registry, std::type_index type);

// The registered name of a class, or its C++ name when it is not registered (interfaces).
std::string typeLabel(const TypeRegistry& registry, std::type_index type);

const ModuleAsset* readAssetId(const Json& in, const TypeInfo& expected, ReadContext& ctx);
const Template* readTemplateName(const Json& in, ReadContext& ctx);
SceneObject* readObjectId(const Json& in, ReadContext& ctx);
void reportMissingComponent(const Json& id, std::type_index type, ReadContext& ctx);
bool readInteger(const Json& in, std::int64_t low, std::int64_t high, std::int64_t& out,
                 ReadContext& ctx);
bool readFloat(const Json& in, double limit, double& out, ReadContext& ctx);
bool readEnum(const Json& in, const EnumInfo& info, std::int64_t& out, ReadContext& ctx);
void readFloats(const Json& in, float* out, std::size_t count, ReadContext& ctx);
void readCurve(const Json& in, Curve& out, ReadContext& ctx);
void readRotation(const Json& in, glm::quat& out, ReadContext& ctx);
void readColor(const Json& in, Color& out, ReadContext& ctx);
void readLayerMask(const Json& in, LayerMask& out, ReadContext& ctx);
// A layer by name; -1 (with the error reported) when there is no such layer.
int readLayer(const Json& in, ReadContext& ctx);

// Records: any other class, registered with TypeRegistry::record.
template <class T, class = void>
struct FieldCodec {
    static_assert(std::is_class_v<T>, "no content reader for this field type");
    using IsRecord = void;
    static std::string kind(const TypeRegistry& r) {
        return requireType(r, typeid(T), TypeCategory::Record).name();
    }
    static void read(const Json& in, T& out, ReadContext& ctx) {
        readFields(requireType(ctx.registry(), typeid(T), TypeCategory::Record), &out, in, ctx);
    }
};

template <>
struct FieldCodec<bool> {
    static std::string kind(const TypeRegistry&) { return "bool"; }
    static void read(const Json& in, bool& out, ReadContext& ctx) {
        if (in.is_boolean())
            out = in.get<bool>();
        else
            ctx.expected("a boolean", in);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string kind(const TypeRegistry&) {
        return std::is_same_v<T, std::uint8_t> ? "byte" : "int";
    }
    static void read(const Json& in, T& out, ReadContext& ctx) {
        static_assert(sizeof(T) < sizeof(std::int64_t) ||
                          (std::is_signed_v<T> && sizeof(T) == sizeof(std::int64_t)),
                      "integer fields must fit in 64-bit signed values");
        std::int64_t v = 0;
        if (readInteger(in, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, ctx))
            out = static_cast<T>(v);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string kind(const TypeRegistry&) { return "float"; }
    static void read(const Json& in, T& out, ReadContext& ctx) {
        double v = 0;
        if (readFloat(in, static_cast<double>(std::numeric_limits<T>::max()), v, ctx))
            out = static_cast<T>(v);
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string kind(const TypeRegistry&) { return "string"; }
    static void read(const Json& in, std::string& out, ReadContext& ctx) {
        if (in.is_string())
            out = in.get<std::string>();
        else
            ctx.expected("a string", in);
    }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static std::string kind(const TypeRegistry&) { return "vec" + std::to_string(N); }
    static void read(const Json& in, glm::vec<N, float, glm::defaultp>& out, ReadContext& ctx) {
        readFloats(in, &out[0], N, ctx);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string kind(const TypeRegistry& r) { return requireEnum(r, typeid(T)).name; }
    static void read(const Json& in, T& out, ReadContext& ctx) {
        std::int64_t v = 0;
        if (readEnum(in, requireEnum(ctx.registry(), typeid(T)), v, ctx))
            out = static_cast<T>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string kind(const TypeRegistry& r) { return FieldCodec<T>::kind(r) + "[]"; }
    static void read(const Json& in, std::vector<T>& out, ReadContext& ctx) {
        if (!in.is_array()) {
            ctx.expected("an array", in);
            return;
        }
        std::vector<T> values;
        values.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            ReadContext::Step step(ctx, i);
            T value{}; // not values[i]: std::vector<bool> has no bool& to read into
            FieldCodec<T>::read(in[i], value, ctx);
            values.push_back(std::move(value));
        }
        out = std::move(values);
    }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static std::string kind(const TypeRegistry& r) { return "map of " + FieldCodec<T>::kind(r); }
    static void read(const Json& in, std::map<std::string, T>& out, ReadContext& ctx) {
        if (!in.is_object()) {
            ctx.expected("an object", in);
            return;
        }
        std::map<std::string, T> values;
        for (const auto& [key, value] : in.items()) {
            ReadContext::Step step(ctx, key);
            FieldCodec<T>::read(value, values[key], ctx);
        }
        out = std::move(values);
    }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static_assert(std::is_base_of_v<ModuleAsset, T>, "AssetRef holds module assets");
    static std::string kind(const TypeRegistry& r) {
        return "asset " + requireType(r, typeid(T), TypeCategory::Asset).name();
    }
    static void read(const Json& in, AssetRef<T>& out, ReadContext& ctx) {
        const TypeInfo& expected = requireType(ctx.registry(), typeid(T), TypeCategory::Asset);
        out = AssetRef<T>(dynamic_cast<const T*>(readAssetId(in, expected, ctx)));
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static std::string kind(const TypeRegistry&) { return "template"; }
    static void read(const Json& in, TemplateRef& out, ReadContext& ctx) {
        out = TemplateRef(readTemplateName(in, ctx));
    }
};

template <>
struct FieldCodec<Curve> {
    static std::string kind(const TypeRegistry&) { return "curve"; }
    static void read(const Json& in, Curve& out, ReadContext& ctx) { readCurve(in, out, ctx); }
};

template <>
struct FieldCodec<glm::quat> {
    static std::string kind(const TypeRegistry&) { return "rotation"; }
    static void read(const Json& in, glm::quat& out, ReadContext& ctx) {
        readRotation(in, out, ctx);
    }
};

template <>
struct FieldCodec<Color> {
    static std::string kind(const TypeRegistry&) { return "color"; }
    static void read(const Json& in, Color& out, ReadContext& ctx) { readColor(in, out, ctx); }
};

template <>
struct FieldCodec<LayerMask> {
    static std::string kind(const TypeRegistry&) { return "layer mask"; }
    static void read(const Json& in, LayerMask& out, ReadContext& ctx) {
        readLayerMask(in, out, ctx);
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string kind(const TypeRegistry& r) { return "ref " + typeLabel(r, typeid(T)); }
    static void read(const Json& in, Ref<T>& out, ReadContext& ctx) {
        out = nullptr;
        SceneObject* object = readObjectId(in, ctx);
        if (!object)
            return;
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = Ref<T>(object);
        } else {
            out = Ref<T>(object->getComponent<T>());
            if (!out)
                reportMissingComponent(in, typeid(T), ctx);
        }
    }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<std::map<std::string, T>> : std::true_type {};

// Whether a field of type T can hold references to objects (a Ref, or arrays and records of them).
template <class T>
constexpr bool mayHoldRefs() {
    if constexpr (IsRef<T>::value)
        return true;
    else if constexpr (IsVector<T>::value)
        return mayHoldRefs<typename T::value_type>();
    else if constexpr (IsMap<T>::value)
        return mayHoldRefs<typename T::mapped_type>();
    else
        return requires {
            typename FieldCodec<T>::IsRecord;
        };
}

// Adds the targets of every object reference inside `value` to `out`.
template <class T>
void collectRefs(const T& value, const TypeRegistry& registry, std::vector<const Liveness*>& out) {
    if constexpr (IsRef<T>::value) {
        if (value.identity())
            out.push_back(value.identity());
    } else if constexpr (IsVector<T>::value) {
        for (const auto& v : value)
            collectRefs(v, registry, out);
    } else if constexpr (IsMap<T>::value) {
        for (const auto& [key, v] : value)
            collectRefs(v, registry, out);
    } else if constexpr (mayHoldRefs<T>()) {
        const TypeInfo& info = requireType(registry, typeid(T), TypeCategory::Record);
        for (const FieldInfo* f : info.fields())
            if (f->refs)
                f->refs(&value, registry, out);
    }
}

} // namespace Zerk
