/*
 * Tracks which players stand in a domination flag's trigger and shows the flag's owner and colour.
 * Trigger callbacks resolve a collider to its player and update `playersInTrigger`; each such
 * change, like a death, then reaches the game mode through `changed()`. The mode passes itself to
 * UpdateFlag, which reads the materials from it.
 */
#include "gamemodes/Zerk_DominationFlag.h"

#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"

#include <algorithm>

namespace Zerk {

namespace {

// A player's body, not one of its own trigger volumes (its hit boxes and camera trigger come and
// go with every step it takes near the flag's edge).
Zerk_PlayerBehaviourBase* playerOf(Physics::Collider& collider) {
    if (collider.isTrigger())
        return nullptr;
    // The collider may sit on a child object, so the player is looked up at the root; other bodies
    // give null and are ignored.
    return collider.transform().root().object().getComponent<Zerk_PlayerBehaviourBase>();
}

} // namespace

void Zerk_Domination_FlagRuntime::Setup(const Zerk_Domination_Flag& marker) {
    externalAcceleration = marker.externalAcceleration;
    randomAcceleration = marker.randomAcceleration;
}

void Zerk_Domination_FlagRuntime::UpdateFlag(int owner, const Zerk_GMB_Domination& mode) {
    // `owner` indexes the three materials below: 0 neutral, 1 team one, 2 team two. A value such
    // as 3 leaves the current material in place.
    if (!flagRenderer || owner < 0 || owner > 2)
        return;
    const Material* materials[] = {&mode.flagMaterialNeutral, &mode.flagMaterialTeamOne,
                                   &mode.flagMaterialTeamTwo};
    flagRenderer->setSharedMaterial(*materials[owner]);
}

void Zerk_Domination_FlagRuntime::ShowColor(Color color) {
    if (minimapIcon)
        minimapIcon->color = color;
}

void Zerk_Domination_FlagRuntime::dropDestroyed() {
    std::erase_if(playersInTrigger, [](const Ref<Zerk_PlayerBehaviourBase>& p) { return !p; });
}

void Zerk_Domination_FlagRuntime::changed() {
    // Without a controller, or while another mode runs, the cast gives null and nobody is told.
    if (const auto* mode =
            main ? dynamic_cast<const Zerk_GMB_Domination*>(main->currentGameModeBehaviour)
                 : nullptr)
        mode->FlagStateChanged(*main, *this);
}

void Zerk_Domination_FlagRuntime::PlayerEntered(Zerk_PlayerBehaviourBase& player) {
    dropDestroyed();
    // A repeated enter must not add a second entry, so a player is listed at most once.
    const bool listed = std::any_of(playersInTrigger.begin(), playersInTrigger.end(),
                                    [&](const auto& p) { return p.get() == &player; });
    if (!listed)
        playersInTrigger.emplace_back(&player);
    changed();
}

void Zerk_Domination_FlagRuntime::PlayerLeft(Zerk_PlayerBehaviourBase& player) {
    dropDestroyed();
    std::erase_if(playersInTrigger, [&](const auto& p) { return p.get() == &player; });
    changed();
}

void Zerk_Domination_FlagRuntime::onTriggerEnter(Physics::Collider& other) {
    if (Zerk_PlayerBehaviourBase* player = playerOf(other))
        PlayerEntered(*player);
}

void Zerk_Domination_FlagRuntime::onTriggerExit(Physics::Collider& other) {
    if (Zerk_PlayerBehaviourBase* player = playerOf(other))
        PlayerLeft(*player);
}

// Takes no player: the dead one leaves the list only if its reference already reads as null by
// now.
void Zerk_Domination_FlagRuntime::PlayerDied() {
    dropDestroyed();
    changed();
}

void Zerk_Domination_FlagRuntime::remapRefs(const RefRemap& remap) {
    remap(main);
    remap(flagRenderer);
    remap(minimapIcon);
    for (auto& p : playersInTrigger)
        remap(p);
}

} // namespace Zerk
