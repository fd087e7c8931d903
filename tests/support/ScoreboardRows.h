#pragma once

#include "hud/Zerk_ScoreboardMain.h"
#include "platform/ui/Graphic.h"
#include "support/Must.h"
#include "support/RoomHarness.h"

#include <string>
#include <vector>

namespace Zerk::Testing {

// The shown rows of one of `client`'s scoreboard lists ("sb_entries", "sb_teamOne",
// "sb_teamTwo"), each "name kills score deaths ping" as the row reads.
inline std::vector<std::string> scoreboardRows(const RoomHarness& room, int client,
                                               const std::string& list) {
    SceneObject& parent = room.ui(client).get(list);
    std::vector<std::string> out;
    for (size_t i = 0; i < parent.childCount(); ++i) {
        const SceneObject& row = parent.child(i);
        if (!row.activeInHierarchy())
            continue;
        const auto& e = must(row.getComponent<Zerk_ScoreboardUIEntry>(), "a scoreboard row");
        out.push_back(e.nameText->visible() + " " + e.kills->visible() + " " + e.score->visible() +
                      " " + e.deaths->visible() + " " + e.ping->visible());
    }
    return out;
}

} // namespace Zerk::Testing
