#pragma once

#include "platform/core/Log.h"
#include "platform/net/client/Client.h"
#include "platform/net/link/MemoryLink.h"
#include "platform/net/server/RoomServer.h"

namespace Zerk::Net {

// The room service inside the game's own process, for offline play: the same server core over
// the in-memory link with no delay. The runtime owns one, hands connector() to its Client while
// offline, and calls update() once a frame before the client's dispatch.
class LocalService {
public:
    explicit LocalService(Log& log, ServerConfig config = offlineConfig())
        : server_(network_.server(), log, std::move(config)) {}

    Connector connector() {
        return [this](const std::string&) -> std::unique_ptr<ClientLink> {
            return network_.connect();
        };
    }

    void update(uint64_t nowMs) {
        if (nowMs > network_.nowMs())
            network_.advance(nowMs - network_.nowMs());
        server_.pump();
        server_.update(nowMs);
    }

    RoomServer& server() { return server_; }

    // Serves any region, so the stored region never matters offline.
    static ServerConfig offlineConfig() {
        ServerConfig c;
        c.regions.clear();
        return c;
    }

private:
    MemoryNetwork network_;
    RoomServer server_;
};

} // namespace Zerk::Net
