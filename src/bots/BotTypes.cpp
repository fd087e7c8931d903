/*
 * Ties the type and field names used by content to the C++ bot classes and their members. One
 * entry point runs three helpers over the same registry, for the controls, the navigation mesh
 * component and the bot manager with its helper assets. The quoted names are separate from the C++
 * identifiers, so renaming a class or member leaves them as they are, while changing a string
 * changes what content has to spell.
 */
#include "bots/BotTypes.h"

#include "bots/Zerk_BotGameModeFillup.h"
#include "bots/Zerk_BotLoadoutManager.h"
#include "bots/Zerk_BotManager.h"
#include "bots/Zerk_BotNameManager.h"
#include "bots/Zerk_BotNavMesh.h"
#include "bots/Zerk_PlayerDefaultBotControl.h"
#include "bots/Zerk_PlayerDominationBotControl.h"
#include "platform/content/TypeRegistry.h"

namespace Zerk {

namespace {

void registerBotControls(TypeRegistry& r) {
    using C = Zerk_PlayerDefaultBotControl;
    // The registration is kept in a variable so that spottingFields can add its fields to the same
    // type before the control's own are chained on.
    auto control = r.asset<C, Zerk_PlayerBotControlBase>("Zerk_PlayerDefaultBotControl");
    spottingFields(control);
    control.field("lookingInputSmooth", &C::lookingInputSmooth)
        .field("shootingAngleDifference", &C::shootingAngleDifference)
        .field("useLength", &C::useLength);
    // Names the default control as its base, which is registered just above, and lists no fields
    // of its own.
    r.asset<Zerk_PlayerDominationBotControl, C>("Zerk_PlayerDominationBotControl");
}

void registerNavMesh(TypeRegistry& r) {
    using N = Zerk_BotNavMesh;
    r.component<N>("Zerk_BotNavMesh")
        .field("agentRadius", &N::agentRadius)
        .field("agentHeight", &N::agentHeight)
        .field("agentMaxClimb", &N::agentMaxClimb)
        .field("agentMaxSlope", &N::agentMaxSlope);
}

void registerBotManager(TypeRegistry& r) {
    r.asset<Zerk_BotGameModeFillup, Zerk_BotGameModeManagerBase>("Zerk_BotGameModeFillup");
    // The name and loadout managers are each registered as an abstract base first, then as a
    // concrete asset that names that base. Only the default name manager exposes a field.
    r.abstractAsset<Zerk_BotNameManager>("Zerk_BotNameManager");
    r.asset<Zerk_BotDefaultNameManager, Zerk_BotNameManager>("Zerk_BotDefaultNameManager")
        .field("botNames", &Zerk_BotDefaultNameManager::botNames);
    r.abstractAsset<Zerk_BotLoadoutManager>("Zerk_BotLoadoutManager");
    r.asset<Zerk_BotRandomLoadoutManager, Zerk_BotLoadoutManager>("Zerk_BotRandomLoadoutManager");
    r.component<Zerk_BotManager, Zerk_BotManagerBase>("Zerk_BotManager")
        .field("nameManager", &Zerk_BotManager::nameManager)
        .field("loadoutManager", &Zerk_BotManager::loadoutManager)
        .field("spawnFrequency", &Zerk_BotManager::spawnFrequency);
}

} // namespace

void registerBotTypes(TypeRegistry& registry) {
    registerBotControls(registry);
    registerNavMesh(registry);
    registerBotManager(registry);
}

} // namespace Zerk
