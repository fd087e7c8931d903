/*
 * Turns parsed JSON into typed field values on behalf of the FieldCodec templates, which pass in a
 * value and a destination. Each function checks the form of its input and reports problems to the
 * ReadContext it shares with its caller, so one pass can gather several errors. Names of assets,
 * templates, objects and layers are resolved through ctx.scope(). readCurve, readRotation and
 * readColor note ctx.errorCount() before reading their numbers and write the destination only if
 * it has not moved.
 */
#include "platform/content/FieldCodec.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Math.h"

#include <cstdlib>

#include <cxxabi.h>

namespace Zerk {

// A null result means either that the content says null, which is valid and silent, or that the
// look-up failed, which leaves an error in `ctx`. The type is checked here because
// FieldCodec<AssetRef<T>> applies dynamic_cast to the result, which would turn a wrong type into
// an empty reference without a message.
const ModuleAsset* readAssetId(const Json& in, const TypeInfo& expected, ReadContext& ctx) {
    if (in.is_null())
        return nullptr;
    if (!in.is_string()) {
        ctx.expected("an asset id (" + expected.name() + ")", in);
        return nullptr;
    }
    const std::string& id = in.get_ref<const std::string&>();
    const ModuleAsset* asset = ctx.scope().findAsset(id);
    if (!asset) {
        ctx.error("no asset with id \"" + id + "\"");
        return nullptr;
    }
    if (!asset->type()->isA(expected)) {
        ctx.error("asset \"" + id + "\" is a " + asset->type()->name() + ", expected a " +
                  expected.name());
        return nullptr;
    }
    return asset;
}

std::string typeLabel(const TypeRegistry& registry, std::type_index type) {
    if (const TypeInfo* info = registry.find(type))
        return info->name();
    int status = 0;
    // The demangled text is allocated with malloc, so it is copied into `out` before std::free. A
    // failed call falls back to the raw type name, and std::free accepts the null pointer.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Matches at position 0 only: "Zerk::Foo" becomes "Foo", while a "Zerk::" inside template
    // arguments stays.
    if (out.rfind("Zerk::", 0) == 0)
        out.erase(0, 6);
    return out;
}

const Template* readTemplateName(const Json& in, ReadContext& ctx) {
    if (in.is_null())
        return nullptr;
    if (!in.is_string()) {
        ctx.expected("a template name", in);
        return nullptr;
    }
    const std::string& name = in.get_ref<const std::string&>();
    const Template* found = ctx.scope().findTemplate(name);
    if (!found)
        ctx.error("no template named \"" + name + "\"");
    return found;
}

SceneObject* readObjectId(const Json& in, ReadContext& ctx) {
    if (in.is_null())
        return nullptr;
    // Comes after the null check, so a null reference is accepted even where the scope has no
    // objects.
    if (!ctx.scope().hasObjects()) {
        ctx.error("object references are only possible inside a scene or a template");
        return nullptr;
    }
    if (!in.is_string()) {
        ctx.expected("an object id", in);
        return nullptr;
    }
    const std::string& id = in.get_ref<const std::string&>();
    SceneObject* object = ctx.scope().findObject(id);
    if (!object)
        ctx.error("no object with id \"" + id + "\" here");
    return object;
}

// FieldCodec<Ref<T>> calls this when the object exists but has no such component. T may be an
// unregistered interface, which typeLabel can still name.
void reportMissingComponent(const Json& id, std::type_index type, ReadContext& ctx) {
    ctx.error("object " + id.dump() + " has no " + typeLabel(ctx.registry(), type));
}

bool readInteger(const Json& in, std::int64_t low, std::int64_t high, std::int64_t& out,
                 ReadContext& ctx) {
    if (!in.is_number_integer())
        return ctx.expected("an integer", in);
    // Values above the signed 64-bit range would turn negative in get<std::int64_t>():
    // 18446744073709551615 would become -1 and pass a range of -128 to 127. They are compared as
    // unsigned first, with a negative `high` taken as 0 so that the cast cannot make it a huge
    // limit.
    bool tooBig = in.is_number_unsigned() &&
                  in.get<std::uint64_t>() > static_cast<std::uint64_t>(high < 0 ? 0 : high);
    std::int64_t v = tooBig ? 0 : in.get<std::int64_t>();
    if (tooBig || v < low || v > high) {
        ctx.error("expected an integer from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", found " + in.dump());
        return false;
    }
    out = v;
    return true;
}

bool readFloat(const Json& in, double limit, double& out, ReadContext& ctx) {
    if (!in.is_number())
        return ctx.expected("a number", in);
    double v = in.get<double>();
    // `limit` is the largest value of the destination type, so 1e39, finite as a double, is
    // refused for a float field before the codec narrows it.
    if (!std::isfinite(v) || std::fabs(v) > limit) {
        ctx.error("expected a finite number, found " + in.dump());
        return false;
    }
    out = v;
    return true;
}

bool readEnum(const Json& in, const EnumInfo& info, std::int64_t& out, ReadContext& ctx) {
    // A non-string leaves `v` null and joins the failure path of an unknown name.
    const std::int64_t* v = in.is_string() ? info.find(in.get_ref<const std::string&>()) : nullptr;
    if (!v) {
        std::string expected = "one of " + info.valueList() + " (" + info.name + ")";
        if (!in.is_string())
            return ctx.expected(expected, in);
        ctx.error("expected " + expected + ", found " + in.dump());
        return false;
    }
    out = *v;
    return true;
}

// Elements go straight into `out`, so a bad one keeps its old out[i] while its neighbours change.
// Callers that need all or nothing pass a scratch array and check errorCount().
void readFloats(const Json& in, float* out, std::size_t count, ReadContext& ctx) {
    if (!in.is_array() || in.size() != count) {
        ctx.expected("an array of " + std::to_string(count) + " numbers", in);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        ReadContext::Step step(ctx, i);
        FieldCodec<float>::read(in[i], out[i], ctx);
    }
}

void readCurve(const Json& in, Curve& out, ReadContext& ctx) {
    if (!in.is_array()) {
        ctx.expected("an array of keys [time, value] or [time, value, inTangent, outTangent]", in);
        return;
    }
    std::vector<CurveKey> keys;
    std::size_t errors = ctx.errorCount();
    for (std::size_t i = 0; i < in.size(); ++i) {
        ReadContext::Step step(ctx, i);
        const Json& k = in[i];
        CurveKey key;
        // Zeros stand in for tangents left out: [1, 5] becomes a key at time 1 with value 5 and
        // flat slopes.
        float values[4] = {0, 0, 0, 0};
        if (k.is_array() && k.size() == 2)
            readFloats(k, values, 2, ctx);
        else if (k.is_array() && k.size() == 4)
            readFloats(k, values, 4, ctx);
        else {
            ctx.expected("a key [time, value] or [time, value, inTangent, outTangent]", k);
            continue;
        }
        key = {values[0], values[1], values[2], values[3]};
        // Equal times are refused too, as in [[0, 1], [0, 2]]. Reading goes on so that later keys
        // are also checked.
        if (!keys.empty() && key.time <= keys.back().time)
            ctx.error("key times must increase");
        keys.push_back(key);
    }
    if (ctx.errorCount() == errors)
        out = Curve(std::move(keys));
}

void readRotation(const Json& in, glm::quat& out, ReadContext& ctx) {
    if (!in.is_array() || (in.size() != 3 && in.size() != 4)) {
        ctx.expected("Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]", in);
        return;
    }
    float v[4] = {0, 0, 0, 0};
    std::size_t errors = ctx.errorCount();
    readFloats(in, v, in.size(), ctx);
    if (ctx.errorCount() != errors)
        return;
    if (in.size() == 3) {
        out = euler(v[0], v[1], v[2]);
        return;
    }
    // Content puts w last, but the glm constructor takes it first.
    glm::quat q(v[3], v[0], v[1], v[2]);
    float length = glm::length(q);
    // The negated comparison also catches NaN, and isfinite catches components so large that the
    // length overflows. [0, 0, 0, 2] has length 2 and becomes the identity.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        ctx.error("a quaternion must not be zero");
        return;
    }
    out = q / length;
}

void readColor(const Json& in, Color& out, ReadContext& ctx) {
    const char* expected = "a colour \"#RRGGBB\", \"#RRGGBBAA\", [r, g, b] or [r, g, b, a]";
    if (in.is_string()) {
        const std::string& text = in.get_ref<const std::string&>();
        std::optional<Color> c = text.empty() || text[0] != '#'
                                     ? std::nullopt
                                     : colorFromHex(std::string_view(text).substr(1));
        if (c)
            out = *c;
        else
            ctx.error(std::string("expected ") + expected + ", found " + in.dump());
        return;
    }
    if (!in.is_array() || (in.size() != 3 && in.size() != 4)) {
        ctx.expected(expected, in);
        return;
    }
    // Alpha starts at 1, so [r, g, b] gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    std::size_t errors = ctx.errorCount();
    readFloats(in, c, in.size(), ctx);
    if (ctx.errorCount() == errors)
        out = {c[0], c[1], c[2], c[3]};
}

void readLayerMask(const Json& in, LayerMask& out, ReadContext& ctx) {
    if (in.is_string() && (in == "Everything" || in == "Nothing")) {
        out = in == "Everything" ? LayerMask::everything() : LayerMask::nothing();
        return;
    }
    if (!in.is_array()) {
        ctx.expected("an array of layer names, \"Everything\" or \"Nothing\"", in);
        return;
    }
    LayerMask mask;
    for (std::size_t i = 0; i < in.size(); ++i) {
        ReadContext::Step step(ctx, i);
        // An unknown layer is reported and left out, while the remaining names are still read and
        // the resulting mask stored.
        int layer = readLayer(in[i], ctx);
        if (layer >= 0)
            mask = mask | LayerMask::of({layer});
    }
    out = mask;
}

int readLayer(const Json& in, ReadContext& ctx) {
    if (!in.is_string()) {
        ctx.expected("a layer name", in);
        return -1;
    }
    int layer = ctx.scope().layers().layer(in.get_ref<const std::string&>());
    if (layer < 0)
        ctx.error("no layer named " + in.dump());
    return layer;
}

} // namespace Zerk
