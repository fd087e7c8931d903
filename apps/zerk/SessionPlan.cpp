#include "SessionPlan.h"

#include "match/Zerk_GameInformation.h"
#include "match/Zerk_MapInformation.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/net/EnetLink.h"
#include "platform/prefs/PrefStore.h"

#include <fmt/format.h>

namespace Zerk {

namespace {

// How long a UDP connection attempt waits for the room service to answer.
constexpr uint32_t kConnectTimeoutMs = 5000;
// The player's name, kept per profile so that a profile plays under the name it was given last.
constexpr const char* kNameKey = "userName";
constexpr const char* kRegionKey = "region";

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

} // namespace

std::optional<SessionPlan> makeSessionPlan(const Options& options, const Content& content,
                                           PrefStore& prefs, std::string& error) {
    SessionPlan plan;
    plan.entry = options.entry;
    const RoomRequest& r = options.create;
    const bool creating = options.entry == RoomEntry::Create;
    const bool quick = options.entry == RoomEntry::QuickPlay;
    if ((!r.mode.empty() || !r.map.empty()) && !creating && !quick) {
        error =
            fmt::format("{}: needs --create or --quick-play", r.mode.empty() ? "--map" : "--mode");
        return std::nullopt;
    }
    if (!r.password.empty() && !creating && options.entry != RoomEntry::Join) {
        error = "--password: needs --create or --join";
        return std::nullopt;
    }
    plan.game = findGame(content);
    if (!plan.game) {
        if (options.entry == RoomEntry::None)
            return plan;
        error = "[Zerk] The content has no game database (Zerk_GameInformation); cannot play";
        return std::nullopt;
    }
    const Zerk_GameInformation& game = *plan.game;
    if (creating) {
        auto choice = resolveRoom(game, r, error);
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

    plan.room = options.room;
    plan.password = r.password;
    plan.team = options.team;
    plan.autopilot = options.autopilot;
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

Net::Connector remoteConnector(const std::string& server, Log& log) {
    Net::Endpoint endpoint;
    Net::parseEndpoint(server, endpoint, nullptr);
    return [endpoint, &log](const std::string&) -> std::unique_ptr<Net::ClientLink> {
        std::string error;
        auto link = Net::EnetClientLink::connect(endpoint, kConnectTimeoutMs, &error);
        if (!link)
            log.error("[Zerk] Could not open a connection to {}:{}: {}", endpoint.host,
                      endpoint.port, error);
        return link;
    };
}

} // namespace Zerk
