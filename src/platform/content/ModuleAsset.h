#pragma once

#include <string>

namespace Zerk {

class TypeInfo;

// A shared configuration object loaded from content (a game mode, a weapon, the game database).
// Every client of a build loads the same assets; at run time they are read-only and reached through
// AssetRef. Per-player or per-match state never lives here: see RuntimeData.
class ModuleAsset {
public:
    ModuleAsset() = default;
    virtual ~ModuleAsset() = default;
    ModuleAsset(const ModuleAsset&) = delete;
    ModuleAsset& operator=(const ModuleAsset&) = delete;

    // The asset's id in content, which is also its name in texts ("Game mode " + id + ...).
    const std::string& id() const { return id_; }
    // The registered type the asset was created as (its "type" in content); null for an asset a
    // test or tool made in code.
    const TypeInfo* type() const { return type_; }

private:
    friend class ContentBuilder;
    std::string id_;
    const TypeInfo* type_ = nullptr;
};

// A reference to a module asset of type T (or a type derived from it), resolved when content loads.
// Empty when the content says null or leaves the field out.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(const T* asset) : asset_(asset) {}

    const T* get() const { return asset_; }
    const T* operator->() const { return asset_; }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    bool operator==(const AssetRef&) const = default;

private:
    const T* asset_ = nullptr;
};

} // namespace Zerk
