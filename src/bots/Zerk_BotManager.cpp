#include "bots/Zerk_BotManager.h"

#include "bots/Zerk_BotLoadoutManager.h"
#include "bots/Zerk_BotNameManager.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_Plugin.h"
#include "match/ChatSending.h"
#include "match/SpawnData.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

namespace Zerk {

template <class F>
void Zerk_BotManager::eachPlugin(F&& f) {
    if (const Zerk_GameInformation* game = main ? main->game() : nullptr)
        game->eachPlugin(f);
}

// ---- lifecycle

void Zerk_BotManager::onCreate() {
    accepted_ = false;
    listening_ = false;
    const auto* view = getComponent<NetworkView>();
    auto* controller = runtime().findObjectOfType<Zerk_IngameMain>();
    if (!view || !controller) {
        log().error("[Bots] The bot manager needs a network view and a match controller.");
        return;
    }
    // The room service makes room objects only for the master client; a bot manager made any
    // other way is someone's own object and could rewrite every bot's record.
    if (!view->info().roomObject) {
        log().warning("[Bots] Ignored a bot manager created by player {}, not as a room object of "
                      "the master client.",
                      view->info().creator);
        return;
    }
    accepted_ = true;
    main = Ref<Zerk_IngameMain>(controller);
    controller->currentBotManager = Ref<Zerk_BotManagerBase>(this);
    controller->client().addCallbackTarget(this);
    listening_ = true;
}

void Zerk_BotManager::onDestroy() {
    if (listening_)
        if (NetworkObjects* net = NetworkObjects::of(runtime()))
            net->client().removeCallbackTarget(this);
    listening_ = false;
}

bool Zerk_BotManager::isMasterClient() const {
    return main && main->isMasterClient();
}

void Zerk_BotManager::update() {
    if (!accepted() || !isMasterClient())
        return;
    const double now = time().now();
    if (now <= lastSpawn)
        return;
    lastSpawn = now + spawnFrequency;
    for (const Zerk_Bot& bot : bots) {
        if (bot.canSpawn && !IsBotAlive(bot)) {
            spawnBot(bot);
            return;
        }
    }
}

void Zerk_BotManager::spawnBot(const Zerk_Bot& bot) {
    const Zerk_GameModeBase* mode = main->currentGameModeBehaviour;
    NetworkObjects* net = main->network();
    if (!mode || !net)
        return;
    // No free point now: the bot stays dead and is tried again on the next tick.
    Transform* point = mode->GetBotSpawn(*main, bot);
    if (!point)
        return;
    if (!main->playerTemplate) {
        log().error("[Bots] The match controller has no player template to spawn bots from.");
        return;
    }
    Loadout loadout;
    if (mode->UsesCustomSpawn())
        loadout = mode->DoCustomSpawnBot(*main, bot);
    else if (loadoutManager)
        loadout = loadoutManager->GetBotLoadout(*main);
    else
        log().error("[Bots] The bot manager has no loadout manager; bot {} spawns unarmed.",
                    bot.id);
    const SpawnData data = spawnDataFor(loadout, bot.team, true, bot.id);
    net->instantiateRoomObject(main->playerTemplate->name(), point->position(), point->rotation(),
                               0, writeSpawnData(data));
}

// ---- the bot list

Zerk_Bot* Zerk_BotManager::AddNewBot() {
    std::optional<std::string> name;
    if (nameManager)
        name = nameManager->GetRandomName(*this);
    else
        log().error("[Bots] The bot manager has no name manager; no bot is added.");
    if (!name)
        return nullptr;
    Zerk_Bot bot;
    bot.id = lastId++;
    bot.name = *name;
    if (main)
        SendBotMessage(main->client(), bot.name, 0);
    bots.push_back(std::move(bot));
    Zerk_Bot& added = bots.back();
    eachPlugin([&](const Zerk_Plugin& p) { p.BotWasCreated(*this, added); });
    return &added;
}

void Zerk_BotManager::removeBot(size_t index) {
    const Zerk_Bot& bot = bots[index];
    if (main)
        SendBotMessage(main->client(), bot.name, 1);
    // A bot taken out of the match leaves no death behind: its entity just goes.
    if (Zerk_PlayerBehaviourBase* entity = GetAliveBot(bot))
        if (NetworkObjects* net = main ? main->network() : nullptr)
            net->destroy(entity->object());
    bots.erase(bots.begin() + static_cast<std::ptrdiff_t>(index));
}

void Zerk_BotManager::RemoveBotInTeam(int team) {
    for (size_t i = 0; i < bots.size(); ++i) {
        if (bots[i].team == team) {
            removeBot(i);
            return;
        }
    }
}

void Zerk_BotManager::RemoveRandomBot() {
    if (bots.empty())
        return;
    removeBot(static_cast<size_t>(runtime().random().range(0, GetAmountOfBots())));
}

Zerk_PlayerBehaviourBase* Zerk_BotManager::GetAliveBot(const Zerk_Bot& bot) {
    for (const Ref<Zerk_PlayerBehaviourBase>& entity : activeBots)
        if (entity && entity->isBot && entity->botId == bot.id)
            return entity.get();
    return nullptr;
}

bool Zerk_BotManager::IsBotAlive(const Zerk_Bot& bot) {
    return GetAliveBot(bot) != nullptr;
}

void Zerk_BotManager::AddActiveBot(Zerk_PlayerBehaviourBase& entity) {
    // A bot can be taken out of the list between its spawn and its entity's first frame (a player
    // took its team place): the master then removes the entity, which has no record to play for.
    if (isMasterClient() && std::none_of(bots.begin(), bots.end(), [&](const Zerk_Bot& bot) {
            return bot.id == entity.botId;
        })) {
        log().info("[Bots] Removed the entity of bot {}, which left the match before it started",
                   entity.botId);
        if (NetworkObjects* net = main ? main->network() : nullptr)
            net->destroy(entity.object());
        return;
    }
    // Entries of entities that have gone are reused, so the list stays as long as the most bots
    // that were ever alive at once.
    for (Ref<Zerk_PlayerBehaviourBase>& slot : activeBots) {
        if (!slot) {
            slot = Ref<Zerk_PlayerBehaviourBase>(&entity);
            return;
        }
    }
    activeBots.emplace_back(&entity);
}

// ---- counts

int Zerk_BotManager::botsInTeam(int team) const {
    int n = 0;
    for (const Zerk_Bot& bot : bots)
        n += bot.team == team ? 1 : 0;
    return n;
}

int Zerk_BotManager::GetAmountOfPlayers() const {
    const Net::Room* room = main ? main->client().room() : nullptr;
    return room ? room->playerCount() : 0;
}

int Zerk_BotManager::playersInTeam(int team) const {
    const Net::Room* room = main ? main->client().room() : nullptr;
    if (!room)
        return 0;
    int n = 0;
    for (const Net::Player* p : room->playerList())
        n += Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::team) == team ? 1 : 0;
    return n;
}

int Zerk_BotManager::GetRoomCapacity() const {
    const Net::Room* room = main ? main->client().room() : nullptr;
    return room ? room->maxPlayers : 0;
}

// ---- network

void Zerk_BotManager::onEvent(uint8_t code, const Net::Value&, int32_t) {
    if (code != EventCodes::startOfPlay || !accepted() || !isMasterClient())
        return;
    for (Zerk_Bot& bot : bots) {
        bot.kills = 0;
        bot.deaths = 0;
    }
}

void Zerk_BotManager::OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) {
    if (!accepted())
        return;
    if (stream.isWriting()) {
        stream.send(int32_t{lastId});
        stream.send(static_cast<int32_t>(bots.size()));
        for (const Zerk_Bot& bot : bots) {
            stream.send(int32_t{bot.id});
            stream.send(bot.name);
            stream.send(int32_t{bot.team});
            stream.send(int32_t{bot.kills});
            stream.send(int32_t{bot.deaths});
        }
    } else if (!readState(stream)) {
        // The plugins' values behind a dropped list cannot be told apart either.
        return;
    }
    eachPlugin([&](const Zerk_Plugin& p) { p.BotManagerOnNetworkSerialize(*this, stream, info); });
}

const Net::FieldTable* Zerk_BotManager::StateFields(uint8_t id) const {
    const Zerk_GameInformation* game = main ? main->game() : nullptr;
    return game ? game->pluginStateFields(id) : nullptr;
}

void Zerk_BotManager::reportMalformed() {
    // The stream comes at the send rate; once is enough to tell.
    if (!reportedMalformed_)
        log().warning("[Bots] Dropped a malformed bot list from the master client.");
    reportedMalformed_ = true;
}

bool Zerk_BotManager::readState(Net::Stream& stream) {
    constexpr int kValuesPerBot = 5;
    const int32_t nextId = stream.receive<int32_t>();
    const int32_t count = stream.receive<int32_t>();
    if (stream.failed() || count < 0 || count > kMaxBots ||
        stream.remaining() < static_cast<size_t>(count) * kValuesPerBot) {
        reportMalformed();
        return false;
    }
    std::vector<Zerk_Bot> read(static_cast<size_t>(count));
    for (Zerk_Bot& bot : read) {
        bot.id = stream.receive<int32_t>();
        bot.name = stream.receive<std::string>();
        bot.team = stream.receive<int32_t>();
        bot.kills = stream.receive<int32_t>();
        bot.deaths = stream.receive<int32_t>();
    }
    // Bots are always on team 0 or 1.
    const bool teamsValid = std::all_of(
        read.begin(), read.end(), [](const Zerk_Bot& b) { return b.team == 0 || b.team == 1; });
    if (stream.failed() || !teamsValid) {
        reportMalformed();
        return false;
    }
    // Records are kept and overwritten in place so that what is not streamed (a game mode's or a
    // plugin's data) stays with its position in the list.
    lastId = nextId;
    const size_t kept = std::min(bots.size(), read.size());
    bots.resize(kept);
    for (size_t i = 0; i < read.size(); ++i) {
        if (i >= kept) {
            bots.emplace_back();
            eachPlugin([&](const Zerk_Plugin& p) { p.BotWasCreated(*this, bots.back()); });
        }
        Zerk_Bot& bot = bots[i];
        bot.id = read[i].id;
        bot.name = std::move(read[i].name);
        bot.team = read[i].team;
        bot.kills = read[i].kills;
        bot.deaths = read[i].deaths;
    }
    return true;
}

} // namespace Zerk
