/*
 * Keeps a table of layer names indexed by layer number, and turns names back into indices and bit
 * masks by linear search.
 */
#include "platform/core/Layers.h"

namespace Zerk {

bool LayerNames::setName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount)
        return false;
    names_[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

const std::string& LayerNames::name(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount)
        return none;
    return names_[static_cast<size_t>(layer)];
}

int LayerNames::layer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty())
        return -1;
    // If two layers share a name, the lowest index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

LayerMask LayerNames::mask(std::initializer_list<std::string_view> names) const {
    LayerMask m;
    for (auto n : names) {
        int l = layer(n);
        if (l >= 0)
            m.bits |= 1u << l;
    }
    return m;
}

} // namespace Zerk
