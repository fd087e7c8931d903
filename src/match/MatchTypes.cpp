/*
 * Describes the match's C++ types to a TypeRegistry, pairing content names with the members they
 * stand for. registerMatchTypes runs three steps in order: the database's assets and records, the
 * abstract component contracts, then the concrete scene components. Within this order a base comes
 * ahead of the types registered as extending it, and registerMatchServiceTypes, whose types extend
 * contracts from here, has to run afterwards. The strings are independent of the C++ identifiers:
 * a member can be renamed without touching content as long as its string stays, while changing a
 * string changes the name content must use.
 */
#include "match/MatchTypes.h"

#include "contracts/Zerk_AutoSpawnSystemBase.h"
#include "contracts/Zerk_BotManagerBase.h"
#include "contracts/Zerk_BotNavPoint.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "contracts/Zerk_KillFeedBase.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_Limits.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_MinimapBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_PlayerBotControlBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_PlayerSpawn.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_PointsUIBase.h"
#include "contracts/Zerk_ScoreboardBase.h"
#include "contracts/Zerk_TouchscreenBase.h"
#include "contracts/Zerk_VictoryScreenUI.h"
#include "contracts/Zerk_VoiceChatBase.h"
#include "contracts/Zerk_VoiceInformation.h"
#include "contracts/Zerk_VotingBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_CameraShake.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_IngameMainButton.h"
#include "match/Zerk_MapVoting.h"
#include "match/Zerk_ModernAutoSpawnSystem.h"
#include "match/Zerk_SceneSyncer.h"
#include "match/Zerk_SpawnSystemDistanceCheck.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Zerk {

namespace {

// Registers what the game database is made of, working from small parts up to Zerk_GameInformation
// itself, which comes last. A new type that one of these assets refers to belongs above it, in
// keeping with that order.
void registerDatabase(TypeRegistry& r) {
    using GI = Zerk_GameInformation;
    // Enumerators are listed by hand and the compiler does not compare the list with the enum, so
    // a value added to PerspectiveMode needs its own entry here to have a content name.
    r.enumeration<GI::PerspectiveMode>("PerspectiveMode",
                                       {{"FirstPersonOnly", GI::PerspectiveMode::FirstPersonOnly},
                                        {"ThirdPersonOnly", GI::PerspectiveMode::ThirdPersonOnly},
                                        {"Both", GI::PerspectiveMode::Both}});
    // A separate enum from PerspectiveMode: this one has just the two views and no Both.
    r.enumeration<GI::Perspective>("Perspective", {{"FirstPerson", GI::Perspective::FirstPerson},
                                                   {"ThirdPerson", GI::Perspective::ThirdPerson}});
    r.enumeration<GI::ThirdPersonAiming>(
        "ThirdPersonAiming", {{"OverShoulder", GI::ThirdPersonAiming::OverShoulder},
                              {"GoIntoFirstPerson", GI::ThirdPersonAiming::GoIntoFirstPerson}});

    r.record<AnimatorSetInformation>("AnimatorSetInformation")
        .field("prefix", &AnimatorSetInformation::prefix)
        .field("type", &AnimatorSetInformation::type);
    // Match data refers to a map by its position in a game mode's list, not by mapName or
    // sceneName. Changing these fields does not disturb a vote; changing the order of the list
    // does.
    r.asset<Zerk_MapInformation>("Zerk_MapInformation")
        .field("mapName", &Zerk_MapInformation::mapName)
        .field("sceneName", &Zerk_MapInformation::sceneName)
        .field("mapPicture", &Zerk_MapInformation::mapPicture)
        .field("loadingImage", &Zerk_MapInformation::loadingImage);
    // The token is the one member in these registrations declared with required instead of field.
    // Keep that distinction when adding members to a region.
    r.asset<Zerk_RegionInformation>("Zerk_RegionInformation")
        .field("regionName", &Zerk_RegionInformation::regionName)
        .field("serverLocation", &Zerk_RegionInformation::serverLocation)
        .required("token", &Zerk_RegionInformation::token);
    r.record<TwoLayerAudio>("TwoLayerAudio").field("clips", &TwoLayerAudio::clips);
    using V = Zerk_VoiceInformation;
    // Registered ahead of Zerk_PlayerModelInformation, which has a voices field.
    r.asset<V>("Zerk_VoiceInformation")
        .field("enemySpotted", &V::enemySpotted)
        .field("damageTakenProjectile", &V::damageTakenProjectile)
        .field("damageTakenOthers", &V::damageTakenOthers)
        .field("enemyKilled", &V::enemyKilled)
        .field("reloading", &V::reloading)
        .field("grenadeThrown", &V::grenadeThrown)
        .field("meleeUsed", &V::meleeUsed)
        .field("deathSounds", &V::deathSounds);
    r.asset<Zerk_PlayerModelInformation>("Zerk_PlayerModelInformation")
        .field("modelTemplate", &Zerk_PlayerModelInformation::modelTemplate)
        .field("voices", &Zerk_PlayerModelInformation::voices);
    // The fields shared by weapons are registered once, on the abstract base. Concrete weapon
    // classes are not registered in this function, so a new weapon type needs a registration of
    // its own.
    r.abstractAsset<Zerk_WeaponBase>("Zerk_WeaponBase")
        .field("weaponName", &Zerk_WeaponBase::weaponName)
        .field("levelToUnlockAt", &Zerk_WeaponBase::levelToUnlockAt)
        .field("unlockImage", &Zerk_WeaponBase::unlockImage)
        .field("deathSoundCategory", &Zerk_WeaponBase::deathSoundCategory);
    // Abstract like the weapon base but with a field of its own, so levelUpIcons is described here
    // and not in a derived registration.
    r.abstractAsset<Zerk_LevelingBase>("Zerk_LevelingBase")
        .field("levelUpIcons", &Zerk_LevelingBase::levelUpIcons);
    // A component contract among the assets: look for it here and not in registerContracts, next
    // to the leveling asset it goes with.
    r.abstractComponent<Zerk_LevelingUIBase>("Zerk_LevelingUIBase");
    // The bases from here to Zerk_ImpactParticleProcessor are registered by name alone. If one of
    // them gains a member that content should set, add a field call here, as was done for
    // Zerk_WeaponBase.
    r.abstractAsset<Zerk_Plugin>("Zerk_Plugin");
    r.abstractAsset<Zerk_BotGameModeManagerBase>("Zerk_BotGameModeManagerBase");
    // The ping and idle limiters that registerMatchServiceTypes adds extend contracts from here,
    // so this base and the next must already be in the registry when it runs.
    r.abstractAsset<Zerk_PingLimitBase>("Zerk_PingLimitBase");
    r.abstractAsset<Zerk_AfkLimitBase>("Zerk_AfkLimitBase");
    r.abstractAsset<Zerk_PlayerBotControlBase>("Zerk_PlayerBotControlBase");
    r.abstractAsset<Zerk_SpawnSystemBase>("Zerk_SpawnSystemBase");
    r.abstractAsset<Zerk_ImpactParticleProcessor>("Zerk_ImpactParticleProcessor");
    // The second template argument names the registered base, here Zerk_SpawnSystemBase from just
    // above. Both concrete spawn systems are registered this way, so they have to stay below that
    // line.
    r.asset<Zerk_SpawnSystemNull, Zerk_SpawnSystemBase>("Zerk_SpawnSystemNull");
    // Unlike the null system, this one has settings: a layer selection and a distance.
    r.asset<Zerk_SpawnSystemDistanceCheck, Zerk_SpawnSystemBase>("Zerk_SpawnSystemDistanceCheck")
        .field("spawnLayersCheckForOtherPlayers",
               &Zerk_SpawnSystemDistanceCheck::spawnLayersCheckForOtherPlayers)
        .field("distance", &Zerk_SpawnSystemDistanceCheck::distance);

    using GM = Zerk_GameModeBase;
    // Holds two sets of settings side by side, traditional and lobby, and mapAt picks from the map
    // list of the networking mode it is given. Setting isTeamGameMode does not by itself change
    // who is an enemy: the default checks in Zerk_GameModeBase ignore it, so a mode with teams has
    // to override them.
    r.abstractAsset<GM>("Zerk_GameModeBase")
        .field("gameModeName", &GM::gameModeName)
        .field("traditionalMaps", &GM::traditionalMaps)
        .field("traditionalPlayerLimits", &GM::traditionalPlayerLimits)
        .field("traditionalPlayerNeeded", &GM::traditionalPlayerNeeded)
        .field("traditionalDurations", &GM::traditionalDurations)
        .field("traditionalPingLimits", &GM::traditionalPingLimits)
        .field("traditionalAfkLimits", &GM::traditionalAfkLimits)
        .field("lobbyMaps", &GM::lobbyMaps)
        .field("lobbyMinimumPlayersNeeded", &GM::lobbyMinimumPlayersNeeded)
        .field("lobbyMaximumPlayers", &GM::lobbyMaximumPlayers)
        .field("lobbyGameDuration", &GM::lobbyGameDuration)
        .field("lobbyPingLimit", &GM::lobbyPingLimit)
        .field("lobbyAfkLimit", &GM::lobbyAfkLimit)
        .field("lobbyBotsEnabled", &GM::lobbyBotsEnabled)
        .field("lobbyAmountOfMapsToVoteFor", &GM::lobbyAmountOfMapsToVoteFor)
        .field("lobbyStartWithBotsAfterSeconds", &GM::lobbyStartWithBotsAfterSeconds)
        .field("hudTemplate", &GM::hudTemplate)
        .field("spawnSystemToUse", &GM::spawnSystemToUse)
        .field("botManagerToUse", &GM::botManagerToUse)
        .field("botControlOverride", &GM::botControlOverride)
        .field("isTeamGameMode", &GM::isTeamGameMode);

    // The order of allGameModes matters beyond display. Map votes send a mode as its index in this
    // list, and gameModeAt turns the index back into a mode, so clients in one room need the same
    // order. With modes A and B, index 1 means B; after a swap on one client it would mean A
    // there. The plugins listed here are the ones the match controller's eachPlugin visits.
    r.asset<GI>("Zerk_GameInformation")
        .field("gameVersion", &GI::gameVersion)
        .field("sendRate", &GI::sendRate)
        .field("defaultRegion", &GI::defaultRegion)
        .field("allRegions", &GI::allRegions)
        .field("allGameModes", &GI::allGameModes)
        .field("allWeaponCategories", &GI::allWeaponCategories)
        .field("defaultWeaponsInSlot", &GI::defaultWeaponsInSlot)
        .field("allWeapons", &GI::allWeapons)
        .field("allTeamOnePlayerModels", &GI::allTeamOnePlayerModels)
        .field("allTeamTwoPlayerModels", &GI::allTeamTwoPlayerModels)
        .field("allAnimatorAnimationSets", &GI::allAnimatorAnimationSets)
        .field("enableTouchscreenInput", &GI::enableTouchscreenInput)
        .field("perspectiveMode", &GI::perspectiveMode)
        .field("defaultPerspective", &GI::defaultPerspective)
        .field("thirdPersonAiming", &GI::thirdPersonAiming)
        .field("thirdPersonCameraShooting", &GI::thirdPersonCameraShooting)
        .field("enableDropWeaponOnSceneSpawnedWeapons", &GI::enableDropWeaponOnSceneSpawnedWeapons)
        .field("enableAutoReload", &GI::enableAutoReload)
        .field("debugEnableUnlimitedBullets", &GI::debugEnableUnlimitedBullets)
        .field("debugEnableUnlimitedReloads", &GI::debugEnableUnlimitedReloads)
        .field("leveling", &GI::leveling)
        .field("mainCameraOverride", &GI::mainCameraOverride)
        .field("plugins", &GI::plugins)
        .field("pointsPerKill", &GI::pointsPerKill);
}

// Registers the abstract components that HUD and match parts implement, so that concrete classes
// can be registered as extending them. Being abstract, they describe a role and are not themselves
// placed in a scene. Except for the map voting UI they have no fields, and an implementation
// registers its own.
void registerContracts(TypeRegistry& r) {
    r.abstractComponent<Zerk_PlayerHUDBase>("Zerk_PlayerHUDBase");
    r.abstractComponent<Zerk_KillFeedBase>("Zerk_KillFeedBase");
    r.abstractComponent<Zerk_ChatBase>("Zerk_ChatBase");
    r.abstractComponent<Zerk_ScoreboardBase>("Zerk_ScoreboardBase");
    r.abstractComponent<Zerk_PointsUIBase>("Zerk_PointsUIBase");
    r.abstractComponent<Zerk_LoadoutBase>("Zerk_LoadoutBase");
    // The player vote from registerMatchServiceTypes is registered after this contract. The
    // matching menu contract is separate, on the next line.
    r.abstractComponent<Zerk_VotingBase>("Zerk_VotingBase");
    // Zerk_VotingUIDefault is an implementation of this contract; its own fields, such as
    // votingCooldown, are not part of the contract.
    r.abstractComponent<Zerk_VotingUIBase>("Zerk_VotingUIBase");
    r.abstractComponent<Zerk_VoiceChatBase>("Zerk_VoiceChatBase");
    r.abstractComponent<Zerk_MinimapBase>("Zerk_MinimapBase");
    r.abstractComponent<Zerk_AutoSpawnSystemBase>("Zerk_AutoSpawnSystemBase");
    r.abstractComponent<Zerk_TouchscreenBase>("Zerk_TouchscreenBase");
    // The only contract in this step with a field: amountOfAvailableVotes sits on the base class,
    // so it is described here once for its implementations.
    r.abstractComponent<Zerk_MapVotingUIBase>("Zerk_MapVotingUIBase")
        .field("amountOfAvailableVotes", &Zerk_MapVotingUIBase::amountOfAvailableVotes);
    r.abstractComponent<Zerk_VictoryScreenUI>("Zerk_VictoryScreenUI");
    r.abstractComponent<Zerk_BotManagerBase>("Zerk_BotManagerBase");
    // The default enemy checks in Zerk_GameModeBase work on this contract, reading its id and bot
    // flag, and so do not depend on a concrete player class.
    r.abstractComponent<Zerk_PlayerBehaviourBase>("Zerk_PlayerBehaviourBase");
    r.abstractComponent<Zerk_GameModeHUDBase>("Zerk_GameModeHUDBase");
}

// Registers the concrete components of a match scene, ending with the match controller, which has
// the longest list of fields. An enumeration is registered ahead of the component it belongs to.
void registerSceneComponents(TypeRegistry& r) {
    // Beyond networking, this component marks what is not level geometry: mapBounds skips
    // colliders on an object that has it or below one.
    r.component<NetworkView>("NetworkView").field("sceneViewId", &NetworkView::sceneViewId);
    // This component and the next are registered without fields. Results and voting choices differ
    // from match to match and travel as instantiation data, in the layouts of MatchObjectData.h.
    r.component<Zerk_MapVotingBehaviour>("Zerk_MapVotingBehaviour");
    r.component<Zerk_VictoryScreen>("Zerk_VictoryScreen");
    // Has the same pair of fields as Zerk_PlayerSpawn below, a group id and the game modes, but
    // under a different id name: navPointGroupID here, spawnGroupID there.
    r.component<Zerk_BotNavPoint>("Zerk_BotNavPoint")
        .field("navPointGroupID", &Zerk_BotNavPoint::navPointGroupID)
        .field("gameModes", &Zerk_BotNavPoint::gameModes);
    r.component<Zerk_PlayerSpawn>("Zerk_PlayerSpawn")
        .field("spawnGroupID", &Zerk_PlayerSpawn::spawnGroupID)
        .field("gameModes", &Zerk_PlayerSpawn::gameModes);
    // Brings its own loading canvas, bar and background as fields, apart from the UI references of
    // the match controller.
    r.component<Zerk_SceneSyncer>("Zerk_SceneSyncer")
        .field("information", &Zerk_SceneSyncer::information)
        .field("loadingCanvas", &Zerk_SceneSyncer::loadingCanvas)
        .field("loadingBar", &Zerk_SceneSyncer::loadingBar)
        .field("backgroundImage", &Zerk_SceneSyncer::backgroundImage);
    using AS = Zerk_ModernAutoSpawnSystem;
    // The waiting time is a field, so it can be tuned in content without a code change, as can the
    // text that shows the remaining time.
    r.component<AS>("Zerk_ModernAutoSpawnSystem")
        .field("autoRespawnTime", &AS::autoRespawnTime)
        .field("main", &AS::main)
        .field("spawnSystemRoot", &AS::spawnSystemRoot)
        .field("remainingTimeText", &AS::remainingTimeText);

    using B = Zerk_IngameMainButton;
    // The content name is longer than the C++ one because Action alone is ambiguous:
    // Zerk_VotingUIButton has an enum of that name too. A new action needs an entry here as well
    // as in the enum.
    r.enumeration<B::Action>("IngameMainButtonAction",
                             {{"JoinTeam", B::Action::JoinTeam},
                              {"ChangeTeam", B::Action::ChangeTeam},
                              {"Resume", B::Action::Resume},
                              {"OpenLoadoutMenu", B::Action::OpenLoadoutMenu},
                              {"OpenOptions", B::Action::OpenOptions},
                              {"StartVote", B::Action::StartVote},
                              {"Disconnect", B::Action::Disconnect}});
    // One component type serves all the actions above: action selects the operation and argument
    // goes with it, so a new button needs new content and not a new class.
    r.component<B>("Zerk_IngameMainButton")
        .field("action", &B::action)
        .field("argument", &B::argument);

    using M = Zerk_IngameMain;
    // Registered before Zerk_IngameMain, the class that declares this enum.
    r.enumeration<M::AfterTeamSelection>("AfterTeamSelection",
                                         {{"PauseMenu", M::AfterTeamSelection::PauseMenu},
                                          {"AttemptSpawn", M::AfterTeamSelection::AttemptSpawn},
                                          {"Loadout", M::AfterTeamSelection::Loadout}});
    using CS = Zerk_CameraShake;
    // Only the smoothing settings are exposed to content. The match controller has a field named
    // cameraShake for its own reference.
    r.component<CS>("Zerk_CameraShake")
        .field("smooth", &CS::smooth)
        .field("smoothAmount", &CS::smoothAmount);
    // The match controller, wired to the rest of the scene through these fields. References may be
    // left empty where the code allows for it: the setActive helper skips an empty object, and
    // eachPlugin visits nothing without gameInformation. The strings repeat the member names
    // exactly, prefixes included, so a new member should follow the same pattern. Each field needs
    // its own line here, since a member added to the class alone gets no content name.
    r.component<M>("Zerk_IngameMain")
        .field("ui_root", &M::ui_root)
        .field("canvas", &M::canvas)
        .field("gameInformation", &M::gameInformation)
        .field("playerTemplate", &M::playerTemplate)
        .field("mapDeathThreshold", &M::mapDeathThreshold)
        .field("ts_root", &M::ts_root)
        .field("ts_after", &M::ts_after)
        .field("ts_changeTeamButtonText", &M::ts_changeTeamButtonText)
        .field("ts_cantJoinTeamText", &M::ts_cantJoinTeamText)
        .field("ts_cantJoinTeamTime", &M::ts_cantJoinTeamTime)
        .field("pm_root", &M::pm_root)
        .field("pm_main", &M::pm_main)
        .field("pm_options", &M::pm_options)
        .field("pm_loadoutButton", &M::pm_loadoutButton)
        .field("sb_pingUpdateRate", &M::sb_pingUpdateRate)
        .field("mainCamera", &M::mainCamera)
        .field("cameraShake", &M::cameraShake)
        .field("spawnCameraPosition", &M::spawnCameraPosition)
        .field("hud", &M::hud)
        .field("killFeed", &M::killFeed)
        .field("chat", &M::chat)
        .field("scoreboard", &M::scoreboard)
        .field("pointsUI", &M::pointsUI)
        .field("levelingUi", &M::levelingUi)
        .field("victoryScreenUI", &M::victoryScreenUI)
        .field("mapVotingUI", &M::mapVotingUI)
        .field("pingLimitSystem", &M::pingLimitSystem)
        .field("afkLimitSystem", &M::afkLimitSystem)
        .field("loadoutMenu", &M::loadoutMenu)
        .field("votingMenu", &M::votingMenu)
        .field("voiceChat", &M::voiceChat)
        .field("minimap", &M::minimap)
        .field("autoSpawnSystem", &M::autoSpawnSystem)
        .field("impactProcessor", &M::impactProcessor)
        .field("pluginPlayerActiveHudGo", &M::pluginPlayerActiveHudGo)
        .field("pluginAlwaysActiveHudGo", &M::pluginAlwaysActiveHudGo)
        .field("pluginButtonGo", &M::pluginButtonGo)
        .field("pluginButtonTemplate", &M::pluginButtonTemplate)
        .field("pluginModuleGo", &M::pluginModuleGo)
        .field("victoryScreen", &M::victoryScreen)
        .field("mapVoting", &M::mapVoting)
        .field("playerStartedVoting", &M::playerStartedVoting)
        .field("botManagerTemplate", &M::botManagerTemplate)
        .field("touchScreenTemplate", &M::touchScreenTemplate);
}

} // namespace

// The entry point for all of the above. Put a new type into the step that fits its kind: assets
// and records into the first, abstract components into the second, components placed in scenes
// into the third. Keep the order of the calls, so that bases are known before later registrations
// refer to them.
void registerMatchTypes(TypeRegistry& registry) {
    registerDatabase(registry);
    registerContracts(registry);
    registerSceneComponents(registry);
}

} // namespace Zerk
