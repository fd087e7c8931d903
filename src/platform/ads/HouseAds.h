#pragma once

#include "platform/ads/AdService.h"
#include "platform/content/ModuleAsset.h"

#include <vector>

namespace Zerk {

class Log;
class PrefStore;
class TypeRegistry;

// The game's own ads, authored in content: banners and interstitials, each a picture and a line.
class HouseAdCatalog : public ModuleAsset {
public:
    struct Ad {
        std::string id;
        std::string picture;
        std::string text;
    };
    std::vector<Ad> banners;
    std::vector<Ad> interstitials;
};

void registerAdTypes(TypeRegistry& registry);

// The provider that needs no network: it shows the catalog's ads in turn, the least shown first,
// and counts each showing in the preference store ("ads.shown.<id>"); nothing leaves the device.
// Rewarded ads are never ready. Without a catalog, or with ads turned off in the store
// ("adsEnabled" = 0), nothing is ready and nothing shows.
class HouseAds : public AdService {
public:
    HouseAds(const HouseAdCatalog* catalog, PrefStore* prefs, Log& log);

    bool isInitialized() const override { return initialized_; }
    void initialize() override;
    std::optional<AdCreative> showBanner(BannerPosition position) override;
    bool isReady(AdKind kind) const override;
    std::optional<AdCreative> show(AdKind kind) override;

    // How often the ad was shown on this device.
    int shown(const std::string& id) const;

    // The switch the options turn ads off with.
    static bool enabled(PrefStore* prefs);
    static void setEnabled(PrefStore& prefs, bool on);

private:
    std::optional<AdCreative> next(const std::vector<HouseAdCatalog::Ad>& ads);

    const HouseAdCatalog* catalog_;
    PrefStore* prefs_;
    Log& log_;
    bool initialized_ = false;
    bool usable_ = false;
};

} // namespace Zerk
