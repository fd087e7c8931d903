#include "platform/ads/HouseAds.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "shell/StartScreen.h"
#include "shell/Zerk_AdsManager.h"
#include "support/Must.h"
#include "support/TempDir.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// The house ads of a client: a scene with the ad widgets, the preference store, a catalog.
class Ads : public ::testing::Test {
protected:
    Ads() {
        runtime.log().setConsole(false);
        prefs = &runtime.setService(std::make_unique<PrefStore>(dir / "prefs.db", runtime.log()));
        catalog.banners = {{"a", "pic_a", "Banner A"}, {"b", "pic_b", "Banner B"}};
        catalog.interstitials = {{"i", "pic_i", "Interstitial"}};
    }
    adsmanager& place(const HouseAdCatalog* with) {
        Scene& scene = runtime.activeScene();
        // Built inactive: the manager wakes with its fields set, as from content.
        SceneObject& root = scene.createObject("Ads");
        root.setActive(false);
        auto make = [&](const char* name) -> SceneObject& {
            return scene.createObject(name, &root);
        };
        SceneObject& banner = make("banner");
        SceneObject& inter = make("interstitial");
        auto& ads = root.addComponent<adsmanager>();
        ads.catalog = AssetRef<HouseAdCatalog>(with);
        ads.banner = Ref<SceneObject>(&banner);
        ads.bannerText = Ref<Text>(&banner.addComponent<Text>());
        ads.interstitial = Ref<SceneObject>(&inter);
        ads.interstitialText = Ref<Text>(&inter.addComponent<Text>());
        ads.interstitialOnReturn = false;
        root.setActive(true);
        runtime.step(1.0 / 60.0);
        return ads;
    }

    TempDir dir;
    Runtime runtime;
    PrefStore* prefs = nullptr;
    HouseAdCatalog catalog;
};

// Banners take turns, the least shown first, and every showing is counted on the device; the
// interstitial shows when ready and the rewarded one (never ready) shows nothing.
TEST_F(Ads, HouseAdsTakeTurnsAndCountWhatWasShown) {
    adsmanager& ads = place(&catalog);
    ASSERT_TRUE(ads.banner->activeSelf());
    EXPECT_EQ(ads.bannerText->text(), "Banner A");
    ads.ShowBannerAds();
    EXPECT_EQ(ads.bannerText->text(), "Banner B");
    ads.ShowBannerAds();
    EXPECT_EQ(ads.bannerText->text(), "Banner A");
    EXPECT_EQ(prefs->getInt("ads.shown.a"), 2);
    EXPECT_EQ(prefs->getInt("ads.shown.b"), 1);

    ads.ShowInterstitalAds();
    EXPECT_TRUE(ads.interstitial->activeSelf());
    EXPECT_EQ(ads.interstitialText->text(), "Interstitial");
    ads.CloseInterstitial();
    AdService& service = must(runtime.service<AdService>(), "the ad service");
    EXPECT_FALSE(service.isReady(AdKind::Rewarded));
    ads.ShowRewardedAds();
    EXPECT_FALSE(ads.interstitial->activeSelf());

    // A second manager finds the service set up and does not set it up again.
    adsmanager& second = place(&catalog);
    EXPECT_EQ(runtime.service<AdService>(), &service);
    EXPECT_EQ(second.bannerText->text(), "Banner B");
}

// Ads turned off show nothing, now and at the next start; a catalog that is missing or empty
// leaves the screens as they are with one warning.
TEST_F(Ads, TurnedOffOrWithoutAnythingToShowNothingShows) {
    adsmanager& ads = place(&catalog);
    ads.ToggleAds();
    EXPECT_FALSE(ads.banner->activeSelf());
    ads.ShowBannerAds();
    ads.ShowInterstitalAds();
    EXPECT_FALSE(ads.banner->activeSelf());
    EXPECT_FALSE(ads.interstitial->activeSelf());
    EXPECT_EQ(prefs->getInt("adsEnabled", 1), 0);

    for (const HouseAdCatalog* with : {static_cast<const HouseAdCatalog*>(nullptr),
                                       static_cast<const HouseAdCatalog*>(&catalog)}) {
        HouseAdCatalog empty;
        LogCapture log(runtime.log(), LogLevel::Warning);
        HouseAds house(with ? &empty : nullptr, prefs, runtime.log());
        HouseAds::setEnabled(*prefs, true);
        house.initialize();
        house.initialize();
        EXPECT_FALSE(house.showBanner(BannerPosition::Bottom));
        EXPECT_FALSE(house.isReady(AdKind::Interstitial));
        EXPECT_EQ(log.count("[Ads] No house ads to show"), 1u);
    }
}

// The billboard keeps its mirrored x scale while it turns to face the camera every frame.
TEST(Billboard, FacesTheMainCameraMirroredOnX) {
    Runtime runtime;
    runtime.log().setConsole(false);
    Scene& scene = runtime.activeScene();
    SceneObject& camera = scene.createObject("Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    camera.transform().setPosition({0, 0, 10});
    SceneObject& board = scene.createObject("Board");
    board.addComponent<LookAtCamera>();
    for (const glm::vec3 at : {glm::vec3(0, 0, 10), glm::vec3(10, 0, 0), glm::vec3(-3, 4, -5)}) {
        camera.transform().setPosition(at);
        runtime.step(1.0 / 60.0);
        EXPECT_EQ(board.transform().localScale(), glm::vec3(-1, 1, 1));
        const glm::vec3 forward = board.transform().rotation() * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::dot(forward, glm::normalize(at)), 1.0f, 1e-4f);
    }
}

} // namespace
} // namespace Zerk::Testing
