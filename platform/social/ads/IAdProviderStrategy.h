#pragma once
// What the ads facade forwards to: one provider strategy chosen at initialisation, and the
// facade's events that a strategy raises (on the main thread) and the game's screens subscribe to.

#include "platform/social/ads/AdTypes.h"

#include "base/Event.h"

#include <functional>
#include <string>

namespace pitlune::ads {

struct AdsEvents {
    base::Event<const std::string&, int32_t> IncentivePerformed;
    base::Event<> InterstitialClosed;
    base::Event<> AdClosed;
    base::Event<AdType, bool> AdAvailabilityChanged;
    base::Event<ShowAdResult, const ErrorDescription&> ErrorOccured;
    base::Event<> UpdateVideoDetails;
    base::Event<const RevenueInfo&> RevenuePaid;
};

// Log lines of the ads layer; each member may stay empty.
struct AdsLog {
    std::function<void(const std::string&)> info;
    std::function<void(const std::string&)> warning;
    std::function<void(const std::string&)> error;

    void Info(const std::string& line) const { if (info) info(line); }
    void Warning(const std::string& line) const { if (warning) warning(line); }
    void Error(const std::string& line) const { if (error) error(line); }
};

class IAdProviderStrategy {
public:
    virtual ~IAdProviderStrategy() = default;
    virtual bool IsShowingAd() const = 0;
    virtual void SetIsShowingAd(bool showing) = 0;
    virtual void Initialize(const Configuration& configuration) = 0;
    virtual void Shutdown() = 0;
    virtual ShowAdResult ShowAd(const std::string& placement, AdType type) = 0;
    virtual ShowAdResult ShowAd(AdType type) = 0;
    virtual bool IsAdTypeAvailable(AdType type) = 0;
    virtual bool IsAdZoneAvailable(const std::string& placement) = 0;
    virtual void CacheAd(AdType type) = 0;
    virtual void SetGDPRConsent(GDPRConsent consent) = 0;
    virtual GDPRConsent GetGDPRConsent() const = 0;
    virtual void SetDoNotSellData(bool flag) = 0;
    virtual void SetAgeRestricted(bool flag) = 0;
    virtual void OptOutOfPersonalizedAds(bool optOut) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual bool HideAd(AdType type) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    // The mediation SDK's own debugger screen (the debug panel's); nothing without an SDK.
    virtual void ShowMediationDebugger() {}
};

// The strategy when ads must not be served (an age-restricted player): nothing is ever loaded.
class NoAdProviderStrategy final : public IAdProviderStrategy {
public:
    bool IsShowingAd() const override { return false; }
    // Not supported: nothing of this strategy is ever on screen.
    void SetIsShowingAd(bool showing) override;
    void Initialize(const Configuration&) override {}
    void Shutdown() override {}
    ShowAdResult ShowAd(const std::string&, AdType) override { return ShowAdResult::NoCachedAd; }
    ShowAdResult ShowAd(AdType) override { return ShowAdResult::NoCachedAd; }
    bool IsAdTypeAvailable(AdType) override { return false; }
    bool IsAdZoneAvailable(const std::string&) override { return false; }
    void CacheAd(AdType) override {}
    void SetGDPRConsent(GDPRConsent) override {}
    GDPRConsent GetGDPRConsent() const override { return GDPRConsent::Unknown; }
    void SetDoNotSellData(bool) override {}
    void SetAgeRestricted(bool) override {}
    void OptOutOfPersonalizedAds(bool) override {}
    void SetUserId(const std::string&) override {}
    bool HideAd(AdType) override { return false; }
    void OnApplicationPause(bool) override {}
};

}  // namespace pitlune::ads
