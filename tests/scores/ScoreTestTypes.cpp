/*
 * Supplies a fixed pair of bots and carries their kills and deaths between clients.
 * ScoreRoom::start passes the registration function to the room, so the content can create these
 * types.
 */
#include "ScoreTestTypes.h"

#include "hud/ScoreUiTypes.h"
#include "match/Zerk_IngameMain.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Runtime.h"
#include "support/IdleGameMode.h"

namespace Zerk::Testing {

void ScoreTestBotManager::onCreate() {
    bots = {Zerk_Bot{0, "Bot A", 0, 0, 0, true, {}, {}},
            Zerk_Bot{1, "Bot B", 1, 0, 0, true, {}, {}}};
    if (auto* main = runtime().findObjectOfType<Zerk_IngameMain>())
        main->currentBotManager = Ref<Zerk_BotManagerBase>(this);
}

void ScoreTestBotManager::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo&) {
    if (stream.isWriting()) {
        for (const Zerk_Bot& bot : bots) {
            stream.send(Net::Value(int32_t{bot.kills}));
            stream.send(Net::Value(int32_t{bot.deaths}));
        }
        return;
    }
    // Reads in the order written, kills then deaths per bot, so bot 1 takes values[2] and
    // values[3]. All four are collected before any is applied, so a failed stream leaves both
    // bots' scores as they were.
    std::vector<int32_t> values;
    for (size_t i = 0; i < bots.size() * 2; ++i)
        values.push_back(stream.receive<int32_t>());
    if (stream.failed())
        return;
    for (size_t i = 0; i < bots.size(); ++i) {
        bots[i].kills = values[2 * i];
        bots[i].deaths = values[2 * i + 1];
    }
}

void registerScoreTestTypes(TypeRegistry& r) {
    registerIdleGameMode(r);
    r.asset<ScoreTestWeapon, Zerk_WeaponBase>("ScoreTestWeapon");
    r.component<ScoreTestBotManager, Zerk_BotManagerBase>("ScoreTestBotManager");
    registerScoreUiTypes(r);
}

} // namespace Zerk::Testing
