/*
 * Picks ads from a catalog, rotating them by showing counts kept in the preference store.
 * initialize() has to run first: it decides once whether the catalog holds anything, and until
 * then requests return nothing. Each request then rereads the on/off switch and ends in next(),
 * which chooses an ad and raises its count.
 */
#include "platform/ads/HouseAds.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

namespace Zerk {

namespace {

constexpr const char* kEnabledKey = "adsEnabled";

// An id used in both lists shares one count.
std::string shownKey(const std::string& id) {
    return "ads.shown." + id;
}

} // namespace

void registerAdTypes(TypeRegistry& r) {
    r.record<HouseAdCatalog::Ad>("HouseAd")
        .required("id", &HouseAdCatalog::Ad::id)
        .field("picture", &HouseAdCatalog::Ad::picture)
        .field("text", &HouseAdCatalog::Ad::text);
    r.asset<HouseAdCatalog>("HouseAdCatalog")
        .field("banners", &HouseAdCatalog::banners)
        .field("interstitials", &HouseAdCatalog::interstitials);
}

HouseAds::HouseAds(const HouseAdCatalog* catalog, PrefStore* prefs, Log& log)
    : catalog_(catalog), prefs_(prefs), log_(log) {}

bool HouseAds::enabled(PrefStore* prefs) {
    // A null store or an unset key counts as on.
    return !prefs || prefs->getInt(kEnabledKey, 1) != 0;
}

void HouseAds::setEnabled(PrefStore& prefs, bool on) {
    prefs.setInt(kEnabledKey, on ? 1 : 0);
}

void HouseAds::initialize() {
    if (initialized_)
        return;
    initialized_ = true;
    // One filled list is enough, so showBanner() may still pass next() an empty one and get
    // nothing.
    usable_ = catalog_ && (!catalog_->banners.empty() || !catalog_->interstitials.empty());
    if (!usable_)
        log_.warning("[Ads] No house ads to show: {}",
                     catalog_ ? "the catalog is empty" : "no catalog in the content");
}

bool HouseAds::isReady(AdKind kind) const {
    // usable_ is tested first because it implies a non-null catalog_.
    return usable_ && enabled(prefs_) && kind == AdKind::Interstitial &&
           !catalog_->interstitials.empty();
}

std::optional<AdCreative> HouseAds::showBanner(BannerPosition) {
    if (!usable_ || !enabled(prefs_))
        return std::nullopt;
    return next(catalog_->banners);
}

std::optional<AdCreative> HouseAds::show(AdKind kind) {
    if (!isReady(kind))
        return std::nullopt;
    return next(catalog_->interstitials);
}

int HouseAds::shown(const std::string& id) const {
    return prefs_ ? prefs_->getInt(shownKey(id), 0) : 0;
}

std::optional<AdCreative> HouseAds::next(const std::vector<HouseAdCatalog::Ad>& ads) {
    const HouseAdCatalog::Ad* least = nullptr;
    // The strict comparison keeps the earlier ad on a tie: counts 2, 1, 1 pick the second, then 2,
    // 2, 1 the third. Without a store all counts read 0, so the first ad wins.
    for (const auto& ad : ads)
        if (!least || shown(ad.id) < shown(least->id))
            least = &ad;
    if (!least)
        return std::nullopt;
    if (prefs_)
        prefs_->setInt(shownKey(least->id), shown(least->id) + 1);
    return AdCreative{least->id, least->picture, least->text};
}

} // namespace Zerk
