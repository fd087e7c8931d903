/*
 * Builds each section's field table on the first call and returns the same static object from then
 * on, so callers may keep the reference.
 */
#include "weapons/WeaponStreams.h"

#include "contracts/StateSections.h"

namespace Zerk {

const Net::FieldTable& weaponManagerFields() {
    static const Net::FieldTable table =
        Net::declareFields<WeaponManagerState>(StateSection::WeaponManager, "Weapon Manager");
    return table;
}

const Net::FieldTable& gunStreamFields() {
    static const Net::FieldTable table =
        Net::declareFields<GunStreamState>(StateSection::WeaponInHand, "Gun");
    return table;
}

} // namespace Zerk
