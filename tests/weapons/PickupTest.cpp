/*
 * Drives weapon pickup through the use key and judges it by whether the drop's renderer was
 * hidden. SetUp fills slots 0 and 1 and leaves slot 2 empty, so the weapon id a test puts on the
 * drop decides between a swap and a refusal. The camera and the key then decide whether the drop
 * is reached at all.
 */
#include "WeaponTestKit.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PrimitiveColliders.h"
#include "weapons/Zerk_DropBehaviour.h"

namespace Zerk::Testing {
namespace {

// The player looks at a drop two metres ahead and presses the use key.
class PickupTest : public WeaponFixture {
protected:
    void SetUp() override {
        // Each weapon fits one slot, whose number equals its id, so weaponID 1 can only go to slot
        // 1.
        addWeapon("rifle").canFitIntoSlots = {0};
        addWeapon("pistol").canFitIntoSlots = {1};
        addWeapon("grenade").canFitIntoSlots = {2};
        manager.pickupLayers = LayerMask::everything();
        manager.SetupManager(player(), spawnData({{0, 0}, {1, 1}}));
        player().playerCameraTransform = Ref<SceneObject>(rt.createObject("camera"));

        SceneObject& root = rt.createObject("drop");
        root.transform().setLocalPosition({0, 0, 2});
        // The collider sits on a child, so the look has to find the drop behaviour on the parent
        // of what it hits.
        rt.createObject("mesh", &root).addComponent<Physics::BoxCollider>().setSize({1, 1, 1});
        renderer = Ref<SceneObject>(rt.createObject("renderer", &root));
        drop = &root.addComponent<Zerk_DropBehaviour>();
        drop->rendererRoot = renderer;
        frame();
    }

    // The key is released again for a frame, so one call is one complete press.
    void use() {
        player().input.dropWeapon = true;
        frame();
        player().input.dropWeapon = false;
        frame();
    }

    Zerk_DropBehaviour* drop = nullptr;
    Ref<SceneObject> renderer;
};

TEST_F(PickupTest, AWeaponForAnotherSlotIsTakenIntoThatSlot) {
    drop->weaponID = 1;
    use();
    EXPECT_TRUE(local().hit.has_value());
    EXPECT_FALSE(renderer->activeSelf());
    // The pistol went into slot 1 while the rifle stays in hand.
    EXPECT_EQ(local().currentWeapon, (WeaponIndex{0, 0}));
}

// A slot that holds nothing is no place to put a picked-up weapon: the drop stays.
TEST_F(PickupTest, APickupIntoAnEmptySlotIsRefused) {
    drop->weaponID = 2;
    LogCapture log(rt.log());
    use();
    EXPECT_TRUE(renderer->activeSelf());
    EXPECT_TRUE(log.contains("Cannot pick up grenade: the player has no weapon in slot 2"));
}

TEST_F(PickupTest, NothingHappensWithoutTheKeyOrLookingAway) {
    drop->weaponID = 1;
    frame(3);
    EXPECT_TRUE(renderer->activeSelf());
    // A quarter turn points the view along X, so the drop on the Z axis is out of sight even with
    // the key pressed.
    player().playerCameraTransform->transform().setLocalEulerAngles({0, 90, 0});
    use();
    EXPECT_FALSE(local().hit.has_value());
    EXPECT_TRUE(renderer->activeSelf());
}

} // namespace
} // namespace Zerk::Testing
