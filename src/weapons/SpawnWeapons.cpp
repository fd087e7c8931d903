/*
 * Turns untyped spawn data into loadout weapons whose ids and slots are known to be in range.
 * readSpawnWeapons first settles how many elements it may read, then puts each through readTable
 * for its shape and inRange for its bounds. A rejected entry doesn't stop the loop.
 */
#include "weapons/SpawnWeapons.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <optional>

namespace Zerk {

namespace {

bool inRange(int value, size_t size) {
    return value >= 0 && static_cast<size_t>(value) < size;
}

// The table's weapon, or nothing when a field is missing or of the wrong type.
std::optional<LoadoutWeapon> readTable(const Net::Table& t) {
    const Net::Value* slot = t.find("slot");
    const Net::Value* id = t.find("id");
    const Net::Value* attachments = t.find("attachments");
    if (!slot || !slot->asInt() || !id || !id->asInt())
        return std::nullopt;
    // Attachments may be absent, but a present field of the wrong type rejects the whole table.
    if (attachments && !attachments->asIntArray())
        return std::nullopt;
    LoadoutWeapon w;
    w.goesToSlot = *slot->asInt();
    w.weaponID = *id->asInt();
    if (attachments)
        w.attachments = *attachments->asIntArray();
    return w;
}

} // namespace

SpawnWeapons readSpawnWeapons(const Net::ValueList& data, size_t weaponCount, size_t slotCount,
                              Log& log) {
    SpawnWeapons out;
    const int32_t* count = data.size() > 1 ? data[1].asInt() : nullptr;
    if (!count) {
        if (data.size() > 1)
            log.warning("[Weapon Manager] Spawn data element 1 is not a weapon count");
        return out;
    }
    // A non-null count means at least two elements, so this subtraction can't wrap below zero.
    const int available = static_cast<int>(data.size() - 2);
    // With five elements and a count of 7, three are read; a negative count becomes 0.
    out.announced = std::clamp(*count, 0, available);
    if (*count != out.announced)
        log.warning("[Weapon Manager] Spawn data announces {} weapons but carries {}", *count,
                    available);
    for (int i = 0; i < out.announced; ++i) {
        const Net::Table* t = data[static_cast<size_t>(i) + 2].asTable();
        std::optional<LoadoutWeapon> w = t ? readTable(*t) : std::nullopt;
        if (!w) {
            log.warning("[Weapon Manager] Skipping spawn weapon {}: not a weapon table", i);
            // Skipped entries still count in announced, so it can exceed the size of weapons.
            continue;
        }
        if (!inRange(w->weaponID, weaponCount) || !inRange(w->goesToSlot, slotCount)) {
            log.warning(
                "[Weapon Manager] Skipping spawn weapon {}: id {} or slot {} does not exist", i,
                w->weaponID, w->goesToSlot);
            continue;
        }
        out.weapons.push_back(std::move(*w));
    }
    return out;
}

} // namespace Zerk
