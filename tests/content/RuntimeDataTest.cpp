/*
 * Checks that runtimeDataIn() fills an empty slot and later returns the same object, while
 * runtimeDataAs() only looks at what is there.
 */
#include "platform/content/RuntimeData.h"

#include "support/Must.h"

#include <gtest/gtest.h>

namespace Zerk {
namespace {

struct GunData : RuntimeData {
    int bullets = 30;
};
struct KnifeData : RuntimeData {};

TEST(RuntimeData, CreatedOnFirstUseAndHandedBack) {
    RuntimeDataSlot slot;
    EXPECT_EQ(runtimeDataAs<GunData>(slot.get()), nullptr);
    GunData* gun = runtimeDataIn<GunData>(slot);
    ASSERT_NE(gun, nullptr);
    gun->bullets = 5;
    EXPECT_EQ(runtimeDataIn<GunData>(slot), gun);
    // Reading 5 and not the default 30 shows that the object was kept.
    EXPECT_EQ(Testing::must(runtimeDataAs<GunData>(slot.get()), "the gun data").bullets, 5);
}

TEST(RuntimeData, AForeignObjectIsNeitherUsedNorReplaced) {
    RuntimeDataSlot slot = std::make_unique<KnifeData>();
    RuntimeData* knife = slot.get();
    EXPECT_EQ(runtimeDataAs<GunData>(knife), nullptr);
    EXPECT_EQ(runtimeDataIn<GunData>(slot), nullptr);
    EXPECT_EQ(slot.get(), knife);
}

} // namespace
} // namespace Zerk
