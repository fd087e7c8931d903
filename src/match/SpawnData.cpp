/*
 * Builds the spawn record of a player or bot from a loadout, packs it into network values and
 * unpacks it on the receiving side. spawnDataFor picks the model for the team, writeSpawnData lays
 * the record out as a header table, a weapon count and the weapon tables, and readSpawnData takes
 * that layout apart again. The writer and the reader share key names, value types and element
 * order, so a change to one needs the same change in the other. Nothing is kept between calls.
 */
#include "match/SpawnData.h"

#include "contracts/Zerk_GameInformation.h"

#include <fmt/format.h>

namespace Zerk {

namespace {

// Gives null both for an index past the end and for an element that is not a table, so callers
// need one check for the two cases.
const Net::Table* tableAt(const Net::ValueList& data, size_t i) {
    return i < data.size() ? data[i].asTable() : nullptr;
}

// Reads a required int key; false (with `error`) when it is absent or of another type.
bool requireInt(const Net::Table& t, const char* key, int& out, std::string& error) {
    // A missing key and a wrong type end in the same null pointer and the same message. On failure
    // `out` keeps its old value.
    const Net::Value* v = t.find(key);
    const int32_t* i = v ? v->asInt() : nullptr;
    if (!i) {
        error = fmt::format("\"{}\" is missing or not an int", key);
        return false;
    }
    out = *i;
    return true;
}

// Reads an optional int-array key; false when it is present with another type.
bool optionalInts(const Net::Table& t, const char* key, std::vector<int>& out, std::string& error) {
    const Net::Value* v = t.find(key);
    // An absent key counts as success and leaves `out` as it was, which is the empty list for a
    // fresh record.
    if (!v)
        return true;
    const Net::IntArray* a = v->asIntArray();
    if (!a) {
        error = fmt::format("\"{}\" is not an int array", key);
        return false;
    }
    out.assign(a->begin(), a->end());
    return true;
}

// With a size of 3 this accepts 0, 1 and 2. The sign is tested first, so the cast only sees values
// that fit.
bool inRange(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

} // namespace

SpawnData spawnDataFor(const Loadout& loadout, int team, bool bot, int botId) {
    SpawnData s;
    s.team = team;
    s.bot = bot;
    s.botId = botId;
    s.playerModelID = team == 0 ? loadout.teamOnePlayerModelID : loadout.teamTwoPlayerModelID;
    s.playerModelCustomizations = team == 0 ? loadout.teamOnePlayerModelCustomizations
                                            : loadout.teamTwoPlayerModelCustomizations;
    s.weapons = loadout.loadoutWeapons;
    return s;
}

Net::ValueList writeSpawnData(const SpawnData& spawn) {
    Net::Table header{
        {"team", spawn.team},
        {"bot", spawn.bot},
        {"playerModelID", spawn.playerModelID},
        {"playerModelCustomizations", Net::IntArray(spawn.playerModelCustomizations.begin(),
                                                    spawn.playerModelCustomizations.end())}};
    // Only bots carry "botid", which matches the reader: it asks for the key only when "bot" is
    // true.
    if (spawn.bot)
        header.set("botid", spawn.botId);
    // The count goes in as int32, the type the reader expects. Two weapons give four elements: the
    // header, the number 2 and two tables.
    Net::ValueList data{Net::Value(std::move(header)),
                        Net::Value(static_cast<int32_t>(spawn.weapons.size()))};
    for (const LoadoutWeapon& w : spawn.weapons)
        data.emplace_back(
            Net::Table{{"slot", w.goesToSlot},
                       {"id", w.weaponID},
                       {"attachments", Net::IntArray(w.attachments.begin(), w.attachments.end())}});
    return data;
}

std::optional<SpawnData> readSpawnData(const Net::ValueList& data, const Zerk_GameInformation& game,
                                       std::string& error) {
    SpawnData s;
    const Net::Table* header = tableAt(data, 0);
    if (!header) {
        error = "element 0 is not a table";
        return std::nullopt;
    }
    // "bot" is read before the other keys because it decides whether "botid" is required below.
    const Net::Value* bot = header->find("bot");
    if (!bot || !bot->asBool()) {
        error = "\"bot\" is missing or not a bool";
        return std::nullopt;
    }
    s.bot = *bot->asBool();
    // The chain stops at the first failing key, so `error` names that key and no later read
    // overwrites it.
    if (!requireInt(*header, "team", s.team, error) ||
        !requireInt(*header, "playerModelID", s.playerModelID, error) ||
        !optionalInts(*header, "playerModelCustomizations", s.playerModelCustomizations, error) ||
        (s.bot && !requireInt(*header, "botid", s.botId, error)))
        return std::nullopt;
    if (s.team < 0 || s.team > 2) {
        error = fmt::format("team {} is not 0, 1 or 2", s.team);
        return std::nullopt;
    }
    // Team 2 is looked up in the team-two models, the same choice spawnDataFor makes when it fills
    // the record.
    const auto& models = s.team == 0 ? game.allTeamOnePlayerModels : game.allTeamTwoPlayerModels;
    if (!inRange(s.playerModelID, models.size())) {
        error = fmt::format("player model {} is not one of the {} models of team {}",
                            s.playerModelID, models.size(), s.team);
        return std::nullopt;
    }

    const int32_t* count = data.size() > 1 ? data[1].asInt() : nullptr;
    // The count must match the list exactly: five elements need a count of 3. A negative count is
    // refused before the cast, which would turn it into a huge size, and the match keeps the loop
    // below inside the list.
    if (!count || *count < 0 || data.size() != static_cast<size_t>(*count) + 2) {
        error = "element 1 does not count the weapon tables that follow";
        return std::nullopt;
    }
    for (int32_t i = 0; i < *count; ++i) {
        const Net::Table* t = tableAt(data, static_cast<size_t>(i) + 2);
        // A fresh weapon for each table, so one without "attachments" gets an empty list and not
        // that of the weapon before it.
        LoadoutWeapon w;
        if (!t) {
            error = fmt::format("weapon {} is not a table", i);
            return std::nullopt;
        }
        if (!requireInt(*t, "slot", w.goesToSlot, error) ||
            !requireInt(*t, "id", w.weaponID, error) ||
            !optionalInts(*t, "attachments", w.attachments, error))
            return std::nullopt;
        // Both indexes must exist in the game database: the id among the weapons, the slot among
        // the weapon categories.
        if (!inRange(w.weaponID, game.allWeapons.size()) ||
            !inRange(w.goesToSlot, game.allWeaponCategories.size())) {
            error = fmt::format("weapon {} (id {}, slot {}) is not in the game database", i,
                                w.weaponID, w.goesToSlot);
            return std::nullopt;
        }
        s.weapons.push_back(std::move(w));
    }
    return s;
}

} // namespace Zerk
