#pragma once

#include <cstdint>

namespace Zerk {

// The menu scene: where a match returns to when it ends by leaving or a disconnect, and the one
// scene besides the maps the scene loader moves a room to.
inline constexpr const char* kMenuSceneName = "MainMenu";

// Room properties: written all at once when a room is created, later only by the master client.
namespace RoomKeys {
inline constexpr const char* lobby = "lobby";               // bool
inline constexpr const char* map = "map";                   // int: index into the mode's maps
inline constexpr const char* gameMode = "gameMode";         // int: index into allGameModes
inline constexpr const char* duration = "duration";         // int: index into traditionalDurations
inline constexpr const char* ping = "ping";                 // int: index into traditionalPingLimits
inline constexpr const char* afk = "afk";                   // int: index into traditionalAfkLimits
inline constexpr const char* bots = "bots";                 // bool
inline constexpr const char* password = "password";         // string
inline constexpr const char* playerNeeded = "playerNeeded"; // int
} // namespace RoomKeys

// Player properties: each client writes only its own player's.
namespace PlayerKeys {
inline constexpr const char* team = "team"; // int: 0, 1, or 2 for no team yet
inline constexpr const char* kills = "kills";
inline constexpr const char* deaths = "deaths";
inline constexpr const char* assists = "assists";
inline constexpr const char* ping = "ping";       // int: milliseconds
inline constexpr const char* vote = "vote";       // int: -1 = none
inline constexpr const char* mapVote = "mapVote"; // int: lobby only
} // namespace PlayerKeys

// Codes of the raised events of a room.
namespace EventCodes {
inline constexpr uint8_t kill = 0;
inline constexpr uint8_t chatRequest = 1;
inline constexpr uint8_t chatMessage = 2;
inline constexpr uint8_t startOfPlay = 3;
inline constexpr uint8_t voteRequest = 4;
inline constexpr uint8_t teamJoined = 5;
inline constexpr uint8_t createRoomObject = 6;
inline constexpr uint8_t hitMarker = 7;
inline constexpr uint8_t awardPoints = 8;
inline constexpr uint8_t loadScene = 199;
} // namespace EventCodes

// Teams are 0 and 1; this value means none chosen yet.
inline constexpr int kNoTeam = 2;

} // namespace Zerk
