#pragma once

#include <optional>
#include <string>

namespace Zerk {

enum class AdKind { Interstitial, Rewarded };
enum class BannerPosition { Bottom };

// What to show for one ad: a picture (a sprite name) and a line of text.
struct AdCreative {
    std::string id;
    std::string picture;
    std::string text;
};

// The advertising service as the game calls it. Which provider serves it is the program's
// choice; a provider that cannot serve reports nothing ready and shows nothing. No reward is ever
// granted by the game for a rewarded ad.
class AdService {
public:
    virtual ~AdService() = default;

    virtual bool isInitialized() const = 0;
    virtual void initialize() = 0;
    // The banner to show at `position` (counted as shown), or none.
    virtual std::optional<AdCreative> showBanner(BannerPosition position) = 0;
    virtual bool isReady(AdKind kind) const = 0;
    // The ad to show now (counted as shown), or none when none is ready.
    virtual std::optional<AdCreative> show(AdKind kind) = 0;
};

} // namespace Zerk
