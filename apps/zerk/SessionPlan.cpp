#include "SessionPlan.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/net/link/EnetLink.h"
#include "platform/prefs/PrefStore.h"

#include <algorithm>

#include <fmt/format.h>

namespace Zerk {

namespace {

// How long a UDP connection attempt waits for the room service to answer: as long as a live
// connection waits for an acknowledgement (at 20 % loss each way a handshake takes seconds now
// and then).
constexpr uint32_t kConnectTimeoutMs = Net::kSessionTimeoutMs;
// The player's name, kept per profile so that a profile plays under the name it was given last.
constexpr const char* kNameKey = "userName";
constexpr const char* kRegionKey = "region";

// What plain `zerk` plays when no room option is given: the offline match the game is built
// around, a team match against bots in a full room.
constexpr const char* kOfflineRoom = "Offline";
constexpr const char* kOfflineMode = "Team Deathmatch";
constexpr int kOfflinePlayers = 10;

const Zerk_GameInformation* findGame(const Content& content) {
    const auto all = content.assetsOf<Zerk_GameInformation>();
    return all.empty() ? nullptr : all.front();
}

bool checkRegion(const Zerk_GameInformation& game, const std::string& region, std::string& error) {
    std::string tokens;
    for (const auto& r : game.allRegions) {
        if (r && r->token == region)
            return true;
        if (r)
            tokens += (tokens.empty() ? "" : ", ") + r->token;
    }
    error = fmt::format("--region: no region '{}' (choose one of: {})", region, tokens);
    return false;
}

// The room options that only --create (or the offline default) uses, by name, when given.
const char* createOnlyOption(const RoomRequest& r) {
    if (r.duration)
        return "--duration";
    if (r.bots)
        return "--bots";
    if (r.maxPlayers)
        return "--max-players";
    if (r.playersNeeded)
        return "--players-needed";
    if (r.ping)
        return "--ping";
    if (r.afk)
        return "--afk";
    return nullptr;
}

// The offline default's room: the given room options over the default ones. The default mode
// and size are taken only where the content offers them, so other content still plays.
std::optional<RoomChoice> offlineRoom(const Zerk_GameInformation& game, RoomRequest r,
                                      std::string& error) {
    if (r.mode.empty())
        for (const auto& mode : game.allGameModes)
            if (mode && mode->gameModeName == kOfflineMode)
                r.mode = kOfflineMode;
    r.bots = r.bots.value_or(true);
    std::optional<RoomChoice> choice = resolveRoom(game, r, error);
    if (!choice || r.maxPlayers)
        return choice;
    const auto& limits = gameModeAt(game, choice->gameMode)->traditionalPlayerLimits;
    if (std::find(limits.begin(), limits.end(), kOfflinePlayers) == limits.end())
        return choice;
    // Resolved again: the players-needed choice depends on the room size.
    r.maxPlayers = kOfflinePlayers;
    return resolveRoom(game, r, error);
}

// The one line that says what the game chose for a player who gave no room option.
std::string defaultNote(const SessionPlan& plan) {
    const std::string team = !plan.team       ? "pick a team at team selection"
                             : plan.autopilot ? fmt::format("team {} on the autopilot", *plan.team)
                                              : fmt::format("team {}", *plan.team);
    if (plan.entry == RoomEntry::QuickPlay)
        return fmt::format("[Zerk] No room given: quick play on {}; {}", plan.serviceName, team);
    const RoomChoice& c = plan.create;
    const Zerk_GameModeBase* mode = gameModeAt(*plan.game, c.gameMode);
    const auto& map = mode->traditionalMaps[static_cast<size_t>(c.map)];
    return fmt::format("[Zerk] No room given: playing offline in room \"{}\": {} on {}, {} "
                       "players, bots {}; {}",
                       plan.room, mode->gameModeName, map ? map->mapName : "?", c.maxPlayers,
                       c.bots ? "on" : "off", team);
}

} // namespace

std::optional<SessionPlan> makeSessionPlan(const Options& options, const Content& content,
                                           PrefStore& prefs, std::string& error) {
    SessionPlan plan;
    plan.entry = options.entry;
    const RoomRequest& r = options.create;
    plan.game = findGame(content);
    // No room option in a window: the start screen, and the player drives the menu. Headless:
    // offline, the default match; over --server, a quick play, as a player who names a server
    // and nothing else means to play on it. Content without a game database (tools, tests) keeps
    // the first scene alone.
    const bool byDefault = options.entry == RoomEntry::None && plan.game && options.headless;
    const bool offline = byDefault && options.server.empty();
    if (byDefault)
        plan.entry = offline ? RoomEntry::Create : RoomEntry::QuickPlay;
    const bool creating = plan.entry == RoomEntry::Create;
    const bool quick = plan.entry == RoomEntry::QuickPlay;
    if ((!r.mode.empty() || !r.map.empty()) && !creating && !quick) {
        error =
            fmt::format("{}: needs --create or --quick-play", r.mode.empty() ? "--map" : "--mode");
        return std::nullopt;
    }
    if (const char* option = createOnlyOption(r); option && !creating) {
        error = fmt::format("{}: needs --create (or no room option, offline)", option);
        return std::nullopt;
    }
    if (!r.password.empty() && !creating && plan.entry != RoomEntry::Join) {
        error = "--password: needs --create or --join";
        return std::nullopt;
    }
    if (!plan.game) {
        if (options.entry == RoomEntry::None)
            return plan;
        error = "[Zerk] The content has no game database (Zerk_GameInformation); cannot play";
        return std::nullopt;
    }
    const Zerk_GameInformation& game = *plan.game;
    if (creating) {
        auto choice = offline ? offlineRoom(game, r, error) : resolveRoom(game, r, error);
        if (!choice)
            return std::nullopt;
        plan.create = *choice;
    }
    if (quick) {
        auto filter = resolveQuickPlay(game, r, error);
        if (!filter)
            return std::nullopt;
        plan.quickPlay = *filter;
    }
    if (!options.server.empty()) {
        Net::Endpoint endpoint;
        std::string why;
        if (!Net::parseEndpoint(options.server, endpoint, &why)) {
            error = fmt::format("--server: {}", why);
            return std::nullopt;
        }
        plan.serviceName = options.server;
    } else {
        plan.serviceName = "the room service in this process";
    }
    if (!options.region.empty() && !checkRegion(game, options.region, error))
        return std::nullopt;

    plan.room = offline ? kOfflineRoom : options.room;
    plan.password = r.password;
    plan.team = options.team;
    plan.autopilot = options.autopilot;
    // Headless, no one is there to pick a team or to play: the autopilot plays on team 0.
    if (byDefault && options.headless) {
        plan.team = options.team.value_or(0);
        plan.autopilot = true;
    }
    if (byDefault)
        plan.defaultNote = defaultNote(plan);
    plan.matches = options.matches;
    plan.name = options.name.empty() ? prefs.getString(kNameKey, "Unassigned") : options.name;
    if (!options.name.empty())
        prefs.setString(kNameKey, options.name);
    plan.region =
        options.region.empty() ? prefs.getString(kRegionKey, game.defaultRegion) : options.region;
    if (!options.region.empty())
        prefs.setString(kRegionKey, options.region);
    return plan;
}

std::unique_ptr<Net::ClientLink> openRemoteLink(const std::string& server, Log& log) {
    Net::Endpoint endpoint;
    std::string error;
    if (!Net::parseEndpoint(server, endpoint, &error)) {
        log.error("[Zerk] Could not open a connection to {}: {}", server, error);
        return nullptr;
    }
    auto link = Net::EnetClientLink::connect(endpoint, kConnectTimeoutMs, &error);
    if (!link)
        log.error("[Zerk] Could not open a connection to {}:{}: {}", endpoint.host, endpoint.port,
                  error);
    return link;
}

std::unique_ptr<Net::RoundTripProbe> openProbe(const std::string& server) {
    Net::Endpoint endpoint;
    std::string error;
    if (!Net::parseEndpoint(server, endpoint, &error))
        return nullptr;
    return Net::EnetProbe::start(endpoint, kConnectTimeoutMs, &error);
}

Net::Connector remoteConnector(const std::string& server, Log& log) {
    return [server, &log](const std::string&) {
        return openRemoteLink(server, log);
    };
}

} // namespace Zerk
