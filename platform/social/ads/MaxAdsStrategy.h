#pragma once
// The provider strategy that serves ads through the mediation SDK: one unit per ad type,
// rewarded videos and interstitials loaded as soon as the SDK is ready and after each show,
// failed loads retried with a capped exponential back-off, and the SDK's callbacks turned into
// the facade's events. Every SDK callback, whatever thread it arrives on, is posted to the main
// thread and handled there in arrival order: the screens that react to the events write the save.

#include "platform/social/ads/IAdProviderStrategy.h"
#include "platform/social/ads/IMediationSdk.h"

#include <functional>
#include <map>
#include <memory>

namespace QuarnPlatform {

using namespace pitlune::ads;

class MaxAdsStrategy final : public IAdProviderStrategy {
public:
    struct Services {
        // Any thread: hands the action to the main thread (the main-thread executor's Append).
        std::function<void(std::function<void()>)> postToMainThread;
        // Main thread: runs the action after the delay in seconds (the retry helper's task).
        std::function<void(double, std::function<void()>)> runAfter;
        AdsLog log;
    };

    static constexpr int32_t k_loadRetriesUntilError = 4;

    MaxAdsStrategy(IMediationSdk& sdk, AdsEvents& events, Services services);
    ~MaxAdsStrategy() override;

    // The wait after the n-th consecutive failed load (n from 1): 2^min(6, n) seconds.
    static double RetryDelaySeconds(int32_t failures);

    bool IsShowingAd() const override { return m_isShowingAd; }
    void SetIsShowingAd(bool showing) override { m_isShowingAd = showing; }
    void Initialize(const Configuration& configuration) override;
    void Shutdown() override;
    ShowAdResult ShowAd(const std::string& placement, AdType type) override;
    ShowAdResult ShowAd(AdType type) override { return ShowAd(std::string(), type); }
    bool IsAdTypeAvailable(AdType type) override;
    bool IsAdZoneAvailable(const std::string& placement) override;
    void CacheAd(AdType type) override;
    void SetGDPRConsent(GDPRConsent consent) override;
    GDPRConsent GetGDPRConsent() const override;
    void SetDoNotSellData(bool flag) override;
    void SetAgeRestricted(bool) override {}
    void OptOutOfPersonalizedAds(bool optOut) override;
    void SetUserId(const std::string& id) override;
    bool HideAd(AdType type) override;
    void OnApplicationPause(bool) override {}
    void ShowMediationDebugger() override { m_sdk.ShowMediationDebugger(); }

    bool IsSdkInitialized() const { return m_sdkInitialized; }
    int32_t RewardedVideoRetryAttempt() const { return m_rewardedVideoRetryAttempt; }
    int32_t InterstitialRetryAttempt() const { return m_interstitialRetryAttempt; }

private:
    class Listener;
    friend class Listener;

    const std::string* UnitFor(AdType type) const;
    void OnSdkInitialized(const SdkConfiguration& configuration);
    void LoadRewardedAd();
    void LoadInterstitial();
    void ScheduleRetry(int32_t failures, void (MaxAdsStrategy::*load)());
    void ReportError(const SdkErrorInfo& error, const SdkAdInfo* info);
    void ReportRevenue(AdType type, const SdkAdInfo& info);

    void OnLoaded(SdkAdFormat format);
    void OnLoadFailed(SdkAdFormat format, const SdkErrorInfo& error);
    void OnDisplayFailed(SdkAdFormat format, const SdkErrorInfo& error, const SdkAdInfo& info);
    void OnHidden(SdkAdFormat format);
    void OnReward(const SdkReward& reward, const SdkAdInfo& info);
    void OnRevenue(SdkAdFormat format, const SdkAdInfo& info);

    IMediationSdk& m_sdk;
    AdsEvents& m_events;
    Services m_services;
    std::unique_ptr<Listener> m_listener;
    // Cleared by Shutdown and the destructor: actions posted before then find it false and do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::vector<AdZone> m_adZones;
    std::map<AdType, std::string> m_adUnits;
    bool m_optOutOfPersonalizedAds = false;
    int32_t m_rewardedVideoRetryAttempt = 0;
    int32_t m_interstitialRetryAttempt = 0;
    bool m_isBannerShowing = false;
    bool m_isShowingAd = false;
    bool m_sdkInitialized = false;
    std::string m_countryCode;
};

}  // namespace QuarnPlatform
