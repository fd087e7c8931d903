/*
 * Checks the content registration of the weapon types: that the gun fields looked for are there
 * without doubles, and that the keys of a knife's attacks end up in the right members. The match,
 * player and weapon types are registered in that order into a fresh registry each time. The knife
 * test writes a JSON file with a distinct value under each key, loads it through loadContent and
 * compares the members with the values by position, so its key lists and its member lists have to
 * keep the same order.
 */
#include "weapons/WeaponTypes.h"

#include "match/MatchTypes.h"
#include "platform/content/LoadContent.h"
#include "platform/content/TypeInfo.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "player/PlayerTypes.h"
#include "support/Must.h"
#include "support/TempDir.h"
#include "weapons/Zerk_ModernMeleeScript.h"

#include <algorithm>
#include <fstream>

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
    // A count of 1 rules out both a field that is missing (0) and one registered twice (2).
    for (const char* name : {"weaponName", "drawTime", "canFitIntoSlots", "fireMode", "RPM"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    EXPECT_NE(r.find("Zerk_ModernWeaponManager"), nullptr);
}

// Each of an attack's content keys reaches its own field (the stab's and the charge's are read
// alike), and an attack left out keeps the named defaults.
TEST(WeaponTypesTest, EveryKnifeAttackKeyReachesItsField) {
    // Numbers get 1, 2, ... in this order; texts and sounds their own key.
    const char* numberKeys[] = {
        "stabDamage",          "stabPenetrationPower",   "stabReach",
        "stabRagdollForce",    "stabWindupTime",         "stabHitTime",
        "stabHitObjectTime",   "stabMissTime",           "chargeDamageStart",
        "chargeDamageCharged", "chargePenetrationPower", "chargeReach",
        "chargeRagdollForce",  "chargeChargeTime",       "chargeWindupTime",
        "chargeHitTime",       "chargeHitObjectTime",    "chargeMissTime"};
    // Nine animations, then nine sounds, in the order of texts below; a new key needs its member
    // at the same position there.
    const char* textKeys[] = {"stabWindupAnimationName",
                              "stabAnimationHitName",
                              "stabAnimationHitObjectName",
                              "stabAnimationMissName",
                              "chargeChargeAnimation",
                              "chargeWindupAnimationName",
                              "chargeAnimationHitName",
                              "chargeAnimationHitObjectName",
                              "chargeAnimationMissName",
                              "stabWindupSound",
                              "stabHitSound",
                              "stabHitObjectSound",
                              "stabMissSound",
                              "chargeChargeSound",
                              "chargeWindupSound",
                              "chargeHitSound",
                              "chargeHitObjectSound",
                              "chargeMissSound"};
    // Starts without a comma, so each key added below can bring its own in front and none is left
    // at the end.
    std::string attack = R"("stabHalfExtents": [1, 2, 3], "chargeHalfExtents": [4, 5, 6])";
    // Counting from 1 keeps a member left at zero from passing: stabDamage gets 1, chargeMissTime
    // 18.
    for (size_t i = 0; i < std::size(numberKeys); ++i)
        attack += ", \"" + std::string(numberKeys[i]) + "\": " + std::to_string(i + 1);
    // Each text is its own key, so a crossed pair shows which key landed in the wrong member.
    for (const char* key : textKeys)
        attack += ", \"" + std::string(key) + "\": \"" + key + "\"";
    TempDir folder;
    // The stream is a temporary: it is closed, and the file complete, at the end of this
    // statement, before loadContent reads the folder. The secondary attack is not written, which
    // the checks of the defaults at the end rely on.
    std::ofstream(folder / "knife.json")
        << R"({ "type": "Zerk_ModernMeleeScript", "id": "knife", "primaryAttackSettings": {)"
        << attack << "} }";
    TypeRegistry r;
    registerMatchTypes(r);
    registerPlayerTypes(r);
    registerWeaponTypes(r);
    Log log;
    log.setConsole(false);
    ContentLoad loaded = loadContent(folder.path(), r, log);
    // The error list may be empty, and then errors[0] must not be read.
    ASSERT_TRUE(loaded) << (loaded.errors.empty() ? "" : loaded.errors[0].text());
    const auto& knife = must(loaded.content->asset<Zerk_ModernMeleeScript>("knife"), "the knife");

    const AttackSettings& s = knife.primaryAttackSettings;
    const MeleeAttack& stab = s.stab;
    const MeleeAttack& charge = s.charge;
    // Same order as numberKeys. The damages and the charging time come from the settings
    // themselves, the rest from the stab or charge they hold: position 13, chargeChargeTime,
    // expects 14 in s.charging.time.
    const float numbers[] = {s.stabDamage,
                             float(stab.penetrationPower),
                             stab.reach,
                             stab.ragdollForce,
                             stab.windup.time,
                             stab.hit.time,
                             stab.hitObject.time,
                             stab.miss.time,
                             s.chargeDamageStart,
                             s.chargeDamageCharged,
                             float(charge.penetrationPower),
                             charge.reach,
                             charge.ragdollForce,
                             s.charging.time,
                             charge.windup.time,
                             charge.hit.time,
                             charge.hitObject.time,
                             charge.miss.time};
    for (size_t i = 0; i < std::size(numberKeys); ++i)
        EXPECT_FLOAT_EQ(numbers[i], float(i + 1)) << numberKeys[i];
    // Same order as textKeys: position 4, chargeChargeAnimation, is s.charging.animation, and
    // position 13, chargeChargeSound, is s.charging.sound.name.
    const std::string texts[] = {
        stab.windup.animation,  stab.hit.animation,          stab.hitObject.animation,
        stab.miss.animation,    s.charging.animation,        charge.windup.animation,
        charge.hit.animation,   charge.hitObject.animation,  charge.miss.animation,
        stab.windup.sound.name, stab.hit.sound.name,         stab.hitObject.sound.name,
        stab.miss.sound.name,   s.charging.sound.name,       charge.windup.sound.name,
        charge.hit.sound.name,  charge.hitObject.sound.name, charge.miss.sound.name};
    for (size_t i = 0; i < std::size(textKeys); ++i)
        EXPECT_EQ(texts[i], textKeys[i]);
    EXPECT_EQ(stab.halfExtents, glm::vec3(1, 2, 3));
    EXPECT_EQ(charge.halfExtents, glm::vec3(4, 5, 6));

    // The file has no secondaryAttackSettings, so these are the values the settings start with.
    const AttackSettings& left = knife.secondaryAttackSettings;
    EXPECT_EQ(left.stab.windup.animation, "Stab Windup");
    EXPECT_EQ(left.stab.hitObject.animation, "Stab Hit Object");
    EXPECT_EQ(left.charging.animation, "Charge Windup");
    EXPECT_EQ(left.charge.miss.animation, "Charge Miss");
    EXPECT_FLOAT_EQ(left.charge.windup.time, 0.3f);
    EXPECT_FLOAT_EQ(left.charge.hit.time, 0.5f);
}

} // namespace
} // namespace Zerk::Testing
