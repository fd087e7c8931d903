/*
 * Lists the animator states of the knife and grenade view models, each paired with a pointer to
 * the table member that holds its clip name, for legacyClip to search.
 */
#include "weapons/Zerk_HandheldRenderers.h"

namespace Zerk {

std::span<const Zerk_MeleeRendererLegacyAnimations::Names>
Zerk_MeleeRendererLegacyAnimations::states() {
    using T = Zerk_MeleeRendererLegacyAnimations;
    // Static because the returned span only points at the array. Member pointers let one list
    // serve every table instance.
    static constexpr Names names[] = {
        {"Draw", &T::draw}, {"Putaway", &T::putaway}, {"Idle", &T::idle}, {"Run", &T::run}};
    return names;
}

std::span<const Zerk_GrenadeRendererLegacyAnimations::Names>
Zerk_GrenadeRendererLegacyAnimations::states() {
    using T = Zerk_GrenadeRendererLegacyAnimations;
    // The keys must match the state names passed to play exactly, or the clip names set in the
    // table are ignored.
    static constexpr Names names[] = {{"Draw", &T::draw},
                                      {"Putaway", &T::putaway},
                                      {"PullPin", &T::pullPin},
                                      {"Throw", &T::throwNade},
                                      {"Quick PullPin", &T::quickPullPin},
                                      {"Quick Throw", &T::quickThrow},
                                      {"Idle", &T::idle},
                                      {"Run", &T::run}};
    return names;
}

} // namespace Zerk
