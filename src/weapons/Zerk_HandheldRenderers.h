#pragma once

#include "platform/core/Template.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Zerk {

// The clip names a knife's view model without an animator plays.
class Zerk_MeleeRendererLegacyAnimations : public Cloneable<Zerk_MeleeRendererLegacyAnimations> {
public:
    std::string draw = "Draw";
    std::string putaway = "Putaway";
    std::string idle = "Idle";
    std::string run = "Run";

    using Names = std::pair<std::string_view, std::string Zerk_MeleeRendererLegacyAnimations::*>;
    // The animator states they stand for.
    static std::span<const Names> states();
};

// The clip names a grenade's view model without an animator plays.
class Zerk_GrenadeRendererLegacyAnimations
    : public Cloneable<Zerk_GrenadeRendererLegacyAnimations> {
public:
    std::string draw = "Draw";
    std::string putaway = "Putaway";
    std::string pullPin = "PullPin";
    std::string throwNade = "Throw";
    std::string quickPullPin = "Quick PullPin";
    std::string quickThrow = "Quick Throw";
    std::string idle = "Idle";
    std::string run = "Run";

    using Names = std::pair<std::string_view, std::string Zerk_GrenadeRendererLegacyAnimations::*>;
    static std::span<const Names> states();
};

// A knife's or a grenade's first-person model. Without an animator it plays the clips its table
// names for the states the table lists (the default names without a table), any other state (a
// knife's attacks, by the names its settings give) as the clip of the same name.
template <class Table>
class HandheldRenderer : public ViewModelRenderer {
public:
    Ref<Table> legacyAnimData;
    // Kept for authored content: the run pose is always eased into.
    bool useRunPosRot = false;

    std::string legacyClip(std::string_view state) const override {
        static const Table defaults;
        const Table& table = legacyAnimData ? *legacyAnimData : defaults;
        for (const auto& [name, clip] : Table::states())
            if (name == state)
                return table.*clip;
        return std::string(state);
    }
    std::string idleClip(bool) const override { return legacyClip("Idle"); }
    std::string runClip(bool) const override { return legacyClip("Run"); }

    void remapRefs(const RefRemap& remap) override {
        ViewModelRenderer::remapRefs(remap);
        remap(legacyAnimData);
    }
};

class Zerk_MeleeRenderer
    : public Cloneable<Zerk_MeleeRenderer, HandheldRenderer<Zerk_MeleeRendererLegacyAnimations>> {};
class Zerk_GrenadeRenderer
    : public Cloneable<Zerk_GrenadeRenderer,
                       HandheldRenderer<Zerk_GrenadeRendererLegacyAnimations>> {};

// The third-person models of a knife and of a grenade.
class Zerk_ThirdPersonMeleeRenderer
    : public Cloneable<Zerk_ThirdPersonMeleeRenderer, ThirdPersonModelRenderer> {};
class Zerk_ThirdPersonGrenadeRenderer
    : public Cloneable<Zerk_ThirdPersonGrenadeRenderer, ThirdPersonModelRenderer> {};

} // namespace Zerk
