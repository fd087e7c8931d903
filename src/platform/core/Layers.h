#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Zerk {

constexpr int kLayerCount = 32;

// A set of layers (bit n = layer n) that filters physics queries and camera culling.
struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask everything() { return {0xffffffffu}; }
    static constexpr LayerMask nothing() { return {0}; }
    static constexpr LayerMask of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers)
            if (l >= 0 && l < kLayerCount)
                m.bits |= 1u << l;
        return m;
    }
    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (bits >> layer) & 1u;
    }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
    constexpr LayerMask operator~() const { return {~bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// The names of the 32 layers of one runtime. Layer 0 is "Default"; the others are unnamed until the
// content names them.
class LayerNames {
public:
    LayerNames() { names_[0] = "Default"; }

    // Returns false for an index outside 0..31.
    bool setName(int layer, std::string name);
    // "" for an unnamed or invalid layer.
    const std::string& name(int layer) const;
    // -1 when no layer has that name.
    int layer(std::string_view name) const;
    // The mask of the named layers; names that are not layers are ignored.
    LayerMask mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kLayerCount> names_;
};

} // namespace Zerk
