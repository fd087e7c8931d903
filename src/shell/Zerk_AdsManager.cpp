/*
 * Shows and hides the scene's banner and interstitial objects, filled with what the client's ad
 * service returns. onCreate makes sure that a service exists and is initialized, which the later
 * calls rely on without testing it again. start then hides both objects and shows those its two
 * flags call for. When the service returns no ad, the screen stays as it was. The on/off choice is
 * kept in the preference store and not in the component, so the switch label is redrawn from
 * there.
 */
#include "shell/Zerk_AdsManager.h"

#include "menu/MenuWidgets.h"
#include "menu/Zerk_MenuLogin.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

namespace {

void fill(const Ref<Image>& image, const Ref<Text>& text, const AdCreative& ad) {
    if (image)
        image->sprite = ad.picture;
    if (text)
        text->setText(ad.text);
}

template <class F>
void bind(const Ref<Button>& button, adsmanager& owner, F action) {
    if (!button)
        return;
    Ref<adsmanager> self(&owner);
    button->onClick.subscribe([self, action] {
        if (self)
            action(*self);
    });
}

} // namespace

// Covers the Ref members only; catalog is an AssetRef and is left out.
void adsmanager::remapRefs(const RefRemap& remap) {
    remap(banner);
    remap(bannerImage);
    remap(bannerText);
    remap(interstitial);
    remap(interstitialImage);
    remap(interstitialText);
    remap(interstitialClose);
    remap(adsSwitch);
    remap(adsSwitchLabel);
}

AdService* adsmanager::service() const {
    return runtime().service<AdService>();
}

void adsmanager::onCreate() {
    // The runtime holds the service, so a manager that finds one already there leaves its own
    // catalog unused.
    if (!service())
        runtime().setService<AdService>(
            std::make_unique<HouseAds>(catalog.get(), runtime().service<PrefStore>(), log()));
    if (!service()->isInitialized())
        service()->initialize();
    bind(interstitialClose, *this, [](adsmanager& a) { a.CloseInterstitial(); });
    bind(adsSwitch, *this, [](adsmanager& a) { a.ToggleAds(); });
}

void adsmanager::start() {
    // Whatever state the two objects were authored in, neither shows until an ad has been
    // obtained.
    show(banner, false);
    show(interstitial, false);
    refreshSwitch();
    if (bannerOnStart)
        ShowBannerAds();
    // Back in the menu after a match: the login happened before this visit.
    if (interstitialOnReturn && Zerk_LoginSimple::alreadyLoggedIn(runtime()))
        ShowInterstitalAds();
}

void adsmanager::ShowBannerAds() {
    const std::optional<AdCreative> ad = service()->showBanner(BannerPosition::Bottom);
    if (!ad)
        return;
    fill(bannerImage, bannerText, *ad);
    show(banner, true);
}

void adsmanager::ShowInterstitalAds() {
    if (!service()->isReady(AdKind::Interstitial))
        return;
    // The service can still return nothing after isReady said yes, so the result is tested too.
    const std::optional<AdCreative> ad = service()->show(AdKind::Interstitial);
    if (!ad)
        return;
    fill(interstitialImage, interstitialText, *ad);
    show(interstitial, true);
}

void adsmanager::ShowRewardedAds() {
    // Shown when one is ready; the game grants nothing for it.
    if (service()->isReady(AdKind::Rewarded))
        service()->show(AdKind::Rewarded);
}

void adsmanager::CloseInterstitial() {
    show(interstitial, false);
}

void adsmanager::ToggleAds() {
    PrefStore* prefs = runtime().service<PrefStore>();
    if (!prefs)
        return;
    const bool on = !HouseAds::enabled(prefs);
    // Stored before refreshSwitch reads the setting back; the other order would leave the old
    // label.
    HouseAds::setEnabled(*prefs, on);
    log().info("[Ads] Ads turned {}", on ? "on" : "off");
    if (on) {
        // Turning ads on asks for a banner even when bannerOnStart is false; an interstitial waits
        // for its next call.
        ShowBannerAds();
    } else {
        show(banner, false);
        show(interstitial, false);
    }
    refreshSwitch();
}

void adsmanager::refreshSwitch() {
    if (adsSwitchLabel)
        adsSwitchLabel->setText(HouseAds::enabled(runtime().service<PrefStore>()) ? "Ads: on"
                                                                                  : "Ads: off");
}

} // namespace Zerk
