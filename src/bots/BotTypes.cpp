#include "bots/BotTypes.h"

#include "bots/Zerk_PlayerDefaultBotControl.h"
#include "platform/content/TypeRegistry.h"

namespace Zerk {

namespace {

void registerBotControls(TypeRegistry& r) {
    using C = Zerk_PlayerDefaultBotControl;
    r.asset<C, Zerk_PlayerBotControlBase>("Zerk_PlayerDefaultBotControl")
        .field("spottingLayer", &C::spottingLayer)
        .field("spottingCheckLayers", &C::spottingCheckLayers)
        .field("spottingMaxDistance", &C::spottingMaxDistance)
        .field("spottingBoxExtents", &C::spottingBoxExtents)
        .field("spottingFov", &C::spottingFov)
        .field("spottingRayDistance", &C::spottingRayDistance)
        .field("lookingInputSmooth", &C::lookingInputSmooth)
        .field("shootingAngleDifference", &C::shootingAngleDifference)
        .field("useLength", &C::useLength);
}

} // namespace

void registerBotTypes(TypeRegistry& registry) {
    registerBotControls(registry);
}

} // namespace Zerk
