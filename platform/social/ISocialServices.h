#pragma once
// Interface header: what the composition root calls of notifications, rewarded ads, consent and the rating prompt.
// The platform social services implement these (and may widen them); until they are built
// the rows that hold them stay empty.

#include <functional>

namespace pitlune {

// Local and push notifications (a scene component found below the game object, inactive
// until the boot activates it).
class INotificationManager {
public:
    virtual ~INotificationManager() = default;
};

// Rewarded ads (a scene component found below the game object).
class IRewardedAdsManager {
public:
    virtual ~IRewardedAdsManager() = default;
    // Per-frame ad progress.
    virtual void UpdateAdProgress() = 0;
};

class IPersonalisedAdsConsentManager {
public:
    virtual ~IPersonalisedAdsConsentManager() = default;
    virtual bool HasRequestedConsentInThePast() const = 0;
    virtual bool ShouldRequestConsentOnBoot() const = 0;
    // Shows the consent dialog when the strategy can, else calls the callback at once.
    virtual void ConfirmTrackingConsent(std::function<void()> onAcceptOrReject) = 0;
};

class IAppRating {
public:
    virtual ~IAppRating() = default;
};

}  // namespace pitlune
