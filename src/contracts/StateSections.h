#pragma once

#include <cstdint>

namespace Zerk::StateSection {

// Ids of the declared sections of the game's state streams. Each module's section keeps its id
// for good: the ids are part of the wire, unique in the game (1 is the positional values).
inline constexpr uint8_t Transform = 2;
inline constexpr uint8_t Player = 3;
inline constexpr uint8_t Movement = 4;
inline constexpr uint8_t Look = 5;
inline constexpr uint8_t SpawnProtection = 6;
inline constexpr uint8_t BotControl = 7;
inline constexpr uint8_t Match = 8;
inline constexpr uint8_t Vote = 9;
inline constexpr uint8_t WeaponManager = 10;
inline constexpr uint8_t WeaponInHand = 11;
// The game modes' parts of the match controller's stream, one id each.
inline constexpr uint8_t TeamDeathmatch = 12;
inline constexpr uint8_t GunGame = 13;
inline constexpr uint8_t Domination = 14;
inline constexpr uint8_t GrenadeSmoke = 16;
// Ids from here up are the plugins' (Zerk_Plugin::StateFields), each plugin its own.
inline constexpr uint8_t FirstPluginSection = 64;

// Extents the game's positions fit in, in metres, and their step on the wire. The extent reaches
// past the match's world limit (100 km), so a pose beyond that limit arrives beyond it and is
// refused there, not clamped onto the map. Deltas cost the same whatever the extent.
inline constexpr double kWorldExtent = 100001;
inline constexpr double kPositionStep = 0.01;

} // namespace Zerk::StateSection
