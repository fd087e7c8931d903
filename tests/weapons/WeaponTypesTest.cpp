#include "weapons/WeaponTypes.h"

#include "match/MatchTypes.h"
#include "platform/content/TypeInfo.h"
#include "platform/content/TypeRegistry.h"
#include "player/PlayerTypes.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// After the match and player types, which register the contracts. The weapon kinds take the
// contract's fields from the game database's registration and add the rest once: every field name
// is found, none twice.
TEST(WeaponTypesTest, AGunHasEveryWeaponFieldOnce) {
    TypeRegistry r;
    registerMatchTypes(r);
    registerPlayerTypes(r);
    registerWeaponTypes(r);
    const TypeInfo* gun = r.find("Zerk_ModernWeaponScript");
    ASSERT_NE(gun, nullptr);
    std::vector<std::string> names;
    for (const FieldInfo* f : gun->fields())
        names.push_back(f->name);
    for (const char* name : {"weaponName", "drawTime", "canFitIntoSlots", "fireMode", "RPM"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    EXPECT_NE(r.find("Zerk_ModernWeaponManager"), nullptr);
}

} // namespace
} // namespace Zerk::Testing
