#include "GunTestKit.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Template.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "support/Must.h"
#include "support/RoomHarness.h"
#include "weapons/Zerk_WeaponRenderer.h"

namespace Zerk::Testing {
namespace {

// A model template of each kind with a muzzle flash and an ejection port, and a case to eject.
struct GunModels {
    Template fp{"GunFP"};
    Template tp{"GunTP"};
    Template shell{"Shell"};

    GunModels() {
        auto& renderer = fp.root().addComponent<Zerk_WeaponRenderer>();
        renderer.muzzleFlash = Ref<ParticleSystem>(flash(fp.root()));
        renderer.shellEjectTransform = Ref<SceneObject>(fp.root().createChild("Port"));
        auto& tpRenderer = tp.root().addComponent<Zerk_ThirdPersonWeaponRenderer>();
        tpRenderer.muzzleFlash = Ref<ParticleSystem>(flash(tp.root()));
        tpRenderer.shellEjectTransform = Ref<SceneObject>(tp.root().createChild("Port"));
        shell.root().addComponent<Physics::Rigidbody>().setKinematic(true);
    }
    static ParticleSystem* flash(SceneObject& model) {
        auto& p = model.createChild("Flash").addComponent<ParticleSystem>();
        p.playOnAwake = false;
        return &p;
    }
};

// The gun with its models, shells and sounds; the runtime plays into a recording device.
class GunPresentationTest : public GunFixture {
protected:
    GunPresentationTest() {
        auto device = std::make_unique<NullAudioDevice>();
        speakers = device.get();
        rt.setService(std::make_unique<Audio>(rt, &clips, std::move(device)));
        gun.firstPersonTemplate = TemplateRef(&models.fp);
        gun.thirdPersonTemplate = TemplateRef(&models.tp);
        gun.shellEjectionTemplate = TemplateRef(&models.shell);
        gun.shellEjectionTime = 0.1f;
        gun.fireSound = {"gunshot_pistol"};
        gun.fireSoundThirdPerson = {"gunshot_rifle"};
        gun.dryFireSound = {"dryfire"};
        SceneObject& body = rt.createObject("Body", &player().object());
        body.addComponent<AudioSource>();
        auto& model = body.addComponent<Zerk_ThirdPersonPlayerModel>();
        model.fireSoundSource = Ref<AudioSource>(body.getComponent<AudioSource>());
        player().thirdPersonPlayerModel = Ref<Zerk_ThirdPersonPlayerModel>(&model);
        player().weaponsGo = Ref<SceneObject>(rt.createObject("Weapons", &player().object()));
    }
    size_t shells() { return rt.activeScene().findObjectsOfType<Physics::Rigidbody>().size(); }
    static bool flashed(const GunModelParts& parts) {
        return must(parts.muzzleFlash.get(), "the muzzle flash").isEmitting();
    }

    ClipLibrary clips = ClipLibrary::load(RoomHarness::Options::sourceDir() / "content/sounds",
                                          *std::make_unique<Log>("clips"));
    NullAudioDevice* speakers = nullptr;
    GunModels models;
};

// A shot sounds and flashes in first person and ejects its case once its time has come, pushed
// out of the port by a body that is no longer kinematic; an empty magazine clicks instead.
TEST_F(GunPresentationTest, TheShooterSeesAndHearsItsShot) {
    arm(FireMode::Semi);
    ASSERT_TRUE(data().weaponRenderer.renderer);
    pressFor(1, 0.04);
    EXPECT_EQ(speakers->count("gunshot_pistol"), 1u);
    EXPECT_EQ(speakers->count("gunshot_rifle"), 0u);
    EXPECT_TRUE(flashed(data().weaponRenderer));
    EXPECT_EQ(shells(), 0u);
    frame(framesFor(0.1));
    ASSERT_EQ(shells(), 1u);
    EXPECT_FALSE(rt.activeScene().findObjectOfType<Physics::Rigidbody>()->isKinematic());
    data().bulletsLeft = 0;
    data().bulletsLeftToReload = 0;
    pressFor(1, 0.04);
    EXPECT_EQ(speakers->count("dryfire"), 1u);
}

// A remote copy plays the owner's shot on the third-person model: its sound from the body, its
// flash, and its case from the model's port.
TEST_F(GunPresentationTest, ARemoteCopyReplaysTheShotOnItsModel) {
    gun.drawTime = 0;
    game.allWeapons.emplace_back(&gun);
    manager.SetupManagerOthers(player(), spawnData({{0, 0}}));
    // The owner's stream: weapon (0, 0) in hand, not firing.
    Net::Stream state = Net::Stream::reader(
        {int32_t{0}, int32_t{0}, int32_t{-1}, int32_t{-1}, false, false, false});
    manager.OnNetworkSerialize(player(), state, {});
    frameOthers(2);
    auto& others =
        must(runtimeDataAs<WeaponControllerOthersRuntimeData>(anyHand().runtimeData.get()),
             "the remote gun's data");
    ASSERT_TRUE(others.tpWeaponRenderer.tpRenderer);
    manager.NetworkSemiRPCReceived(player());
    EXPECT_EQ(speakers->count("gunshot_rifle"), 1u);
    EXPECT_EQ(speakers->count("gunshot_pistol"), 0u);
    EXPECT_TRUE(flashed(others.tpWeaponRenderer));
    frameOthers(framesFor(0.1) + 1);
    EXPECT_EQ(shells(), 1u);
}

// The third-person shot falls off over its authored metres: heard in full close by, by the curve
// further away, not at all beyond its range.
TEST_F(GunPresentationTest, ARemoteShotFallsOffByItsCurveInMetres) {
    gun.drawTime = 0;
    gun.fireSoundThirdPersonMaxRange = 200;
    gun.fireSoundThirdPersonRolloff = Curve({{0, 1, 0, -0.005f}, {200, 0, -0.005f, 0}});
    game.allWeapons.emplace_back(&gun);
    manager.SetupManagerOthers(player(), spawnData({{0, 0}}));
    SceneObject& ears = rt.createObject("Ears");
    ears.addComponent<AudioListener>();
    for (auto [distance, gain] : {std::pair{0.5f, 1.0f}, {100.0f, 0.5f}, {250.0f, 0.0f}}) {
        ears.transform().setPosition({distance, 0, 0});
        manager.NetworkSemiRPCReceived(player());
        frameOthers();
        ASSERT_FALSE(speakers->played().empty());
        EXPECT_NEAR(speakers->played().back().last.gain, gain, 0.02f) << distance;
    }
}

} // namespace
} // namespace Zerk::Testing
