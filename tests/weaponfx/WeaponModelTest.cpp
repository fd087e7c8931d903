#include "RepositoryContent.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "support/Must.h"
#include "weapons/GunPresentation.h"
#include "weapons/HandheldWeapon.h"
#include "weapons/Zerk_HandheldRenderers.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <glm/geometric.hpp>
#include <string>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

class WeaponModelTest : public ::testing::Test {
protected:
    WeaponModelTest() {
        rt.log().setConsole(false);
        repositoryContent().installInto(rt);
    }

    SceneObject& place(const std::string& name) {
        const Template* t = repositoryContent().findTemplate(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? rt.instantiate(*t) : rt.createObject(name);
    }

    Runtime rt;
};

// The models every gun's first- and third-person templates are made of: drawn, with a muzzle
// flash ahead of the grip that waits for the shot, an ejection port, and a hold for the left hand.
TEST_F(WeaponModelTest, EveryGunHasBothModelsWithTheirParts) {
    for (const char* gun : {"Pistol", "AssaultRifle", "BurstRifle", "Sniper", "Shotgun"}) {
        SCOPED_TRACE(gun);
        SceneObject& fp = place(std::string(gun) + "FP");
        auto* renderer = fp.getComponent<Zerk_WeaponRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->allWeaponRenderers.size(), 1u);
        auto* model = dynamic_cast<ModelRenderer*>(renderer->allWeaponRenderers[0].get());
        ASSERT_NE(model, nullptr);
        EXPECT_GE(model->parts.size(), 5u);
        ASSERT_TRUE(renderer->muzzleFlash);
        EXPECT_EQ(renderer->muzzleFlash->object().name(), "MuzzleFlash");
        EXPECT_FALSE(renderer->muzzleFlash->isPlaying());
        ASSERT_TRUE(renderer->shellEjectTransform);
        EXPECT_EQ(renderer->shellEjectTransform->name(), "ShellEject");
        // Held ahead of the camera, low and to the right, on the view-model layer.
        const glm::vec3 muzzle = renderer->muzzleFlash->transform().position();
        EXPECT_GT(muzzle.z, 0.3f);
        EXPECT_GT(muzzle.x, 0.0f);
        EXPECT_LT(muzzle.y, 0.0f);
        EXPECT_EQ(model->object().layer(), rt.layers().layer("ViewModel"));

        // Every clip the gun asks its named clips for is there.
        ASSERT_TRUE(renderer->legacyAnim);
        ASSERT_TRUE(renderer->legacyAnimData);
        const Zerk_WeaponRendererLegacyAnimations& n = *renderer->legacyAnimData;
        for (const std::string* clip :
             {&n.idle, &n.idleEmpty, &n.draw, &n.drawEmpty, &n.putaway, &n.putawayEmpty, &n.dryFire,
              &n.fire, &n.fireAim, &n.fireLast, &n.reloadProceduralStart,
              &n.reloadProceduralStartEmpty, &n.reloadProceduralInsert, &n.reloadProceduralEnd,
              &n.reload, &n.reloadEmpty})
            EXPECT_TRUE(renderer->legacyAnim->hasClip(*clip)) << *clip;

        renderer->setVisible(false);
        EXPECT_FALSE(model->enabled());
        renderer->setVisible(true);
        EXPECT_TRUE(renderer->visible());

        SceneObject& tp = place(std::string(gun) + "TP");
        auto* third = tp.getComponent<Zerk_ThirdPersonWeaponRenderer>();
        ASSERT_NE(third, nullptr);
        ASSERT_EQ(third->allWeaponRenderers.size(), 1u);
        ASSERT_TRUE(third->muzzleFlash);
        ASSERT_TRUE(third->leftHandIK);
        EXPECT_GT(third->muzzleFlash->transform().localPosition().z,
                  third->leftHandIK->transform().localPosition().z);
        third->setShadowsOnly(true);
        EXPECT_TRUE(third->shadowsOnly());
        EXPECT_FALSE(third->allWeaponRenderers[0]->visibleToCameras());
        third->setShadowsOnly(false);
        EXPECT_TRUE(third->allWeaponRenderers[0]->visibleToCameras());
    }
}

// Knives and grenades have models of their own kind: the first-person one plays every clip its
// table names, the third-person one hides to a shadow; a renamed clip is the one played.
TEST_F(WeaponModelTest, KnivesAndGrenadesHaveModelsOfTheirOwnKind) {
    SceneObject& knife = place("KnifeFP");
    auto* melee = knife.getComponent<Zerk_MeleeRenderer>();
    ASSERT_NE(melee, nullptr);
    ASSERT_TRUE(melee->legacyAnim && melee->legacyAnimData);
    const Zerk_MeleeRendererLegacyAnimations& m = *melee->legacyAnimData;
    for (const std::string* clip : {&m.draw, &m.putaway, &m.idle, &m.run})
        EXPECT_TRUE(melee->legacyAnim->hasClip(*clip)) << *clip;
    ASSERT_NE(place("KnifeTP").getComponent<Zerk_ThirdPersonMeleeRenderer>(), nullptr);

    for (const char* grenade : {"Grenade", "Flashbang", "SmokeGrenade"}) {
        SCOPED_TRACE(grenade);
        SceneObject& fp = place(std::string(grenade) + "FP");
        auto* renderer = fp.getComponent<Zerk_GrenadeRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->legacyAnim && renderer->legacyAnimData);
        const Zerk_GrenadeRendererLegacyAnimations& n = *renderer->legacyAnimData;
        for (const std::string* clip : {&n.draw, &n.putaway, &n.pullPin, &n.throwNade,
                                        &n.quickPullPin, &n.quickThrow, &n.idle, &n.run})
            EXPECT_TRUE(renderer->legacyAnim->hasClip(*clip)) << *clip;
        auto* third =
            place(std::string(grenade) + "TP").getComponent<Zerk_ThirdPersonGrenadeRenderer>();
        ASSERT_NE(third, nullptr);
        third->setShadowsOnly(true);
        EXPECT_FALSE(third->allWeaponRenderers.at(0)->visibleToCameras());
    }

    auto& frag = must(place("GrenadeFP").getComponent<Zerk_GrenadeRenderer>(), "the renderer");
    must(frag.legacyAnimData.get(), "the grenade's clip names").throwNade = "Quick Throw";
    Handheld::play(findModelParts(frag.object()), "Throw");
    ClipAnimation& clips = must(frag.legacyAnim.get(), "the grenade's animation");
    EXPECT_TRUE(clips.isPlaying("Quick Throw"));
    EXPECT_FALSE(clips.isPlaying("Throw"));
    Handheld::play(findModelParts(knife), "Stab Windup");
    EXPECT_TRUE(melee->legacyAnim->isPlaying("Stab Windup")) << "an attack by its own name";
}

// Fully aimed, a gun's model sits at its aiming offset from the camera: its barrel then points
// down the middle of the view, just under the eye, as its sights do.
TEST_F(WeaponModelTest, AimedGunsLookDownTheMiddleOfTheView) {
    int checked = 0;
    for (const Zerk_ModernWeaponScript* gun :
         repositoryContent().assetsOf<Zerk_ModernWeaponScript>()) {
        if (gun->aimingFullscreen || !gun->firstPersonTemplate)
            continue;
        SCOPED_TRACE(gun->id());
        SceneObject& aiming = rt.createObject("Weapon aiming");
        aiming.transform().setLocalPosition(gun->aimingPos);
        aiming.transform().setLocalRotation(euler(gun->aimingRot));
        SceneObject& model = rt.instantiate(*gun->firstPersonTemplate, &aiming);
        model.transform().setLocalPosition(glm::vec3(0));
        const auto* renderer = model.getComponent<Zerk_WeaponRenderer>();
        ASSERT_TRUE(renderer && renderer->muzzleFlash);
        const glm::vec3 muzzle = renderer->muzzleFlash->transform().position();
        EXPECT_NEAR(muzzle.x, 0, 0.01f);
        EXPECT_LT(muzzle.y, 0);
        EXPECT_GT(muzzle.y, -0.1f);
        EXPECT_GT(muzzle.z, 0.3f);
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// A shell is a body on a layer shots and the pickup ray pass through, and it goes by itself.
TEST_F(WeaponModelTest, AShellCasingIsABodyOutOfTheShotsWayThatGoesByItself) {
    SceneObject& shell = place("ShellCasing");
    EXPECT_EQ(shell.layer(), rt.layers().layer("Ignore Raycast"));
    EXPECT_NE(shell.getComponent<Physics::Rigidbody>(), nullptr);
    for (int i = 0; i < 250; ++i)
        rt.step(1.0 / 50);
    EXPECT_TRUE(rt.activeScene().find("ShellCasing") == nullptr);
}

} // namespace
} // namespace Zerk::Testing
