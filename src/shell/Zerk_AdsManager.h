#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zerk {

class AdService;
class Button;
class HouseAdCatalog;
class Image;
class SceneObject;
class Text;

// The calls that show ads, for buttons and scene events: a banner at the bottom of the screen,
// an interstitial or a rewarded ad when the service has one ready (nothing otherwise, and nothing
// later). The first one of a client sets the service up (the house ads of `catalog`); later ones
// find it set up. Its switch turns every ad off, stored with the player's preferences.
class adsmanager : public Cloneable<adsmanager> {
public:
    AssetRef<HouseAdCatalog> catalog;
    Ref<SceneObject> banner;
    Ref<Image> bannerImage;
    Ref<Text> bannerText;
    Ref<SceneObject> interstitial;
    Ref<Image> interstitialImage;
    Ref<Text> interstitialText;
    Ref<Button> interstitialClose;
    Ref<Button> adsSwitch;
    Ref<Text> adsSwitchLabel;
    bool bannerOnStart = true;
    // An interstitial when the menu opens again after a match.
    bool interstitialOnReturn = true;

    void ShowBannerAds();
    void ShowInterstitalAds();
    void ShowRewardedAds();
    void CloseInterstitial();
    void ToggleAds();

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
    void start() override;

private:
    AdService* service() const;
    void refreshSwitch();
};

} // namespace Zerk
