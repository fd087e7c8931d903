/*
 * Describes the game modes, the domination flag and the mode HUDs to the type registry, tying each
 * field name to a member pointer. A single pass does it, and a type that extends another passes
 * that parent as the second template argument. Parents go in before their children:
 * Zerk_StagedGameModeBase ahead of the modes, Zerk_DeathmatchHUD ahead of the HUDs built on it.
 * Keep that order when adding a type.
 */
#include "gamemodes/GameModeTypes.h"

#include "gamemodes/Zerk_DominationFlag.h"
#include "gamemodes/Zerk_GMB_Deathmatch.h"
#include "gamemodes/Zerk_GMB_Domination.h"
#include "gamemodes/Zerk_GMB_GunGame.h"
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "gamemodes/Zerk_GameModeHUDs.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Graphic.h"

namespace Zerk {

// Field names are string literals separate from the members, so renaming a C++ member leaves its
// registered name unchanged.
void registerGameModeTypes(TypeRegistry& r) {
    using S = Zerk_StagedGameModeBase;
    // Registered as abstract: it carries the stage timings and voting threshold shared by the
    // modes below, which name it as their parent instead of listing these fields again.
    r.abstractAsset<S, Zerk_GameModeBase>("Zerk_StagedGameModeBase")
        .field("votingThreshold", &S::votingThreshold)
        .field("preGameTime", &S::preGameTime)
        .field("endGameTime", &S::endGameTime)
        .field("mapVotingTime", &S::mapVotingTime);

    using DM = Zerk_GMB_Deathmatch;
    r.asset<DM, S>("Zerk_GMB_Deathmatch")
        .field("killLimit", &DM::killLimit)
        .field("winnerCheckTime", &DM::winnerCheckTime);

    using TDM = Zerk_GMB_TeamDeathmatch;
    r.asset<TDM, S>("Zerk_GMB_TeamDeathmatch")
        .field("killLimit", &TDM::killLimit)
        .field("maxTeamDifference", &TDM::maxTeamDifference)
        .field("teamOneInitialSpawnLayer", &TDM::teamOneInitialSpawnLayer)
        .field("teamTwoInitialSpawnLayer", &TDM::teamTwoInitialSpawnLayer)
        .field("teamOneGameplaySpawnLayer", &TDM::teamOneGameplaySpawnLayer)
        .field("teamTwoGameplaySpawnLayer", &TDM::teamTwoGameplaySpawnLayer);

    using DOM = Zerk_GMB_Domination;
    // The parent is team deathmatch, not the staged base, so the chain runs Domination,
    // TeamDeathmatch, StagedGameModeBase. That is why killLimit and the spawn layers are not
    // repeated here.
    r.asset<DOM, TDM>("Zerk_GMB_Domination")
        .field("pointLimit", &DOM::pointLimit)
        .field("pointsPerOwnedFlag", &DOM::pointsPerOwnedFlag)
        .field("tickTime", &DOM::tickTime)
        .field("flagCaptureSpeed", &DOM::flagCaptureSpeed)
        .field("flagCaptureSpeedPlayerCountMultiplier", &DOM::flagCaptureSpeedPlayerCountMultiplier)
        .field("flagTemplate", &DOM::flagTemplate)
        .field("flagMaterialNeutral", &DOM::flagMaterialNeutral)
        .field("flagMaterialTeamOne", &DOM::flagMaterialTeamOne)
        .field("flagMaterialTeamTwo", &DOM::flagMaterialTeamTwo)
        .field("hudColorNeutral", &DOM::hudColorNeutral)
        .field("hudColorTeamOneCapturing", &DOM::hudColorTeamOneCapturing)
        .field("hudColorTeamOneOwned", &DOM::hudColorTeamOneOwned)
        .field("hudColorTeamTwoCapturing", &DOM::hudColorTeamTwoCapturing)
        .field("hudColorTeamTwoOwned", &DOM::hudColorTeamTwoOwned)
        .field("hudColorFlagFightedFor", &DOM::hudColorFlagFightedFor)
        .field("firstFlagSpawnIndex", &DOM::firstFlagSpawnIndex);
    // The marker's two accelerations are the values Zerk_Domination_FlagRuntime::Setup copies into
    // the running flag.
    r.component<Zerk_Domination_Flag>("Zerk_Domination_Flag")
        .field("externalAcceleration", &Zerk_Domination_Flag::externalAcceleration)
        .field("randomAcceleration", &Zerk_Domination_Flag::randomAcceleration);
    // Only the two display references are registered. The accelerations come from the marker
    // through Setup, and the list of players fills as bodies enter the trigger.
    r.component<Zerk_Domination_FlagRuntime>("Zerk_Domination_FlagRuntime")
        .field("flagRenderer", &Zerk_Domination_FlagRuntime::flagRenderer)
        .field("minimapIcon", &Zerk_Domination_FlagRuntime::minimapIcon);

    using DMH = Zerk_DeathmatchHUD;
    r.component<DMH, Zerk_GameModeHUDBase>("Zerk_DeathmatchHUD")
        .field("timer", &DMH::timer)
        .field("roundedRestSeconds", &DMH::roundedRestSeconds)
        .field("displaySeconds", &DMH::displaySeconds)
        .field("displayMinutes", &DMH::displayMinutes);
    using TDMH = Zerk_TeamDeathmatchHUD;
    r.component<TDMH, DMH>("Zerk_TeamDeathmatchHUD")
        .field("teamOnePoints", &TDMH::teamOnePoints)
        .field("teamTwoPoints", &TDMH::teamTwoPoints);
    r.component<Zerk_DominationHUDFlag>("Zerk_DominationHUDFlag")
        .field("flagImage", &Zerk_DominationHUDFlag::flagImage)
        .field("flagName", &Zerk_DominationHUDFlag::flagName);
    using DOMH = Zerk_DominationHUD;
    // Third level of the HUD chain: the timer fields come from Zerk_DeathmatchHUD and the team
    // points from Zerk_TeamDeathmatchHUD.
    r.component<DOMH, TDMH>("Zerk_DominationHUD")
        .field("flagUiTemplate", &DOMH::flagUiTemplate)
        .field("flagUiGo", &DOMH::flagUiGo)
        .field("captureRoot", &DOMH::captureRoot)
        .field("captureProgress", &DOMH::captureProgress);
    using GGH = Zerk_GunGameHUD;
    r.component<GGH, DMH>("Zerk_GunGameHUD")
        .field("nextWeaponDisplay", &GGH::nextWeaponDisplay)
        .field("ladderDisplay", &GGH::ladderDisplay);

    r.record<GunGameOrder>("GunGameOrder").field("weapons", &GunGameOrder::weapons);
    using GG = Zerk_GMB_GunGame;
    r.asset<GG, S>("Zerk_GMB_GunGame")
        .field("weaponOrders", &GG::weaponOrders)
        .field("winnerCheckTime", &GG::winnerCheckTime);
}

} // namespace Zerk
