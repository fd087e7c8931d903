#pragma once

#include "MatchTestTypes.h"
#include "match/Zerk_IngameMain.h"
#include "support/RoomHarness.h"

#include <memory>

#include <gtest/gtest.h>

namespace Zerk::Testing {

// A room of `clients` players on the greybox map of the match test content: client 0 creates
// the room (and is master), the others join, every client loads the map.
class MatchFixture : public ::testing::Test {
protected:
    // `joined` of the clients are in the room at first (all by default).
    void start(int clients, RoomHarness::RoomValues values = {},
               const std::string& scene = "Greybox", int joined = 0) {
        RoomHarness::Options o;
        o.clients = clients;
        o.content = RoomHarness::Options::sourceDir() / "tests/match/content";
        o.registerTypes = registerMatchTestTypes;
        room = std::make_unique<RoomHarness>(std::move(o));
        ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties(values)));
        for (int i = 1; i < (joined > 0 ? joined : clients); ++i)
            ASSERT_TRUE(room->join(i));
        room->loadScene(scene);
    }

    Zerk_IngameMain& main(int client) const {
        auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
        if (!m)
            throw Error("no match controller on client " + std::to_string(client));
        return *m;
    }

    // Every client shows team selection.
    bool allInTeamSelection() const {
        for (int i = 0; i < room->clientCount(); ++i)
            if (!room->ui(i).isActive("ts_root"))
                return false;
        return true;
    }

    // The int player property of `actor` as client `client` sees it, or -100 when absent.
    int property(int client, int actor, const char* key) const {
        const Net::Player* p = room->player(client, actor);
        const Net::Value* v = p ? p->customProperties.find(key) : nullptr;
        return v && v->asInt() ? *v->asInt() : -100;
    }

    std::unique_ptr<RoomHarness> room;
};

} // namespace Zerk::Testing
