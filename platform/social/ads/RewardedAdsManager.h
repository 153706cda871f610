#pragma once
// The one watch routine of every rewarded screen (watch to earn, free boost, the crate timer
// popup, objectives): consent first, then the ad through the facade, then the claim through the
// feature's handler; the backend decides the reward. Every path ends with the loading popup
// closed: a missing facade (a TV) or no ad ready opens the unavailable popup, a display error
// the error popup, and a failed claim closes the loading popup, refreshes the screen and opens
// the error popup with the status, crediting nothing. One watch at a time; one claim per ad.
// A reward the provider reports after the ad closed (the desktop's mock panel does so) is
// still claimed: the watch keeps listening for it until the next watch begins.

#include "platform/social/ads/QuarnAds.h"
#include "platform/social/ads/RewardedAdsHandler.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::ads {

// The placements of the rewarded videos; each must match an ad zone of the facade.
struct AdPlacements {
    static constexpr const char* DefaultRewardedVideo = "DefaultRewardedVideo";  // no feature uses it
    static constexpr const char* rolling_reward = "rolling_reward";              // watch to earn
    static constexpr const char* boost = "boost";                                // free boost
    static constexpr const char* speedup = "speedup";                            // crate timer, objectives
};
// One rewarded-video zone per placement, for a program's facade settings.
std::vector<AdZone> RewardedAdZones();

class RewardedAdsManager {
public:
    struct Services {
        // Runs `continue` after the player answered the consent dialog, or at once.
        std::function<void(std::function<void()>)> confirmTrackingConsent;
        std::function<void()> openLoadingPopup;
        std::function<void()> closeLoadingPopup;
        // The error popup for both the unavailable and the error case.
        std::function<void(int32_t code, const std::string& error)> showAdvertErrorPopup;
        std::function<void(const std::string& placement)> showAdvertUnavailablePopup;
        std::function<void(bool mute)> routeAudio;
        std::function<void()> countAdWatched;  // the save's ads-watched counter, saved
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
        // The local clock in ticks, for the claim history that a failed claim's error lists.
        std::function<int64_t()> localTicks;
        // Each revenue report of the facade, for analytics.
        std::function<void(const RevenueInfo&)> adRevenuePaid;
    };

    // facade: none on a TV.
    RewardedAdsManager(QuarnAds* facade, Services services);
    // The claims of the type so far: (the index of the ad claimed, local ticks), oldest first.
    const std::vector<std::pair<int32_t, int64_t>>& ClaimHistory(RewardedAdType type) const;
    ~RewardedAdsManager();
    RewardedAdsManager(const RewardedAdsManager&) = delete;
    RewardedAdsManager& operator=(const RewardedAdsManager&) = delete;

    void AddHandler(std::shared_ptr<RewardedAdsHandler> handler) { m_handlers[handler->Type()] = std::move(handler); }
    RewardedAdsHandler* Handler(RewardedAdType type) const;

    bool IsWatchingAd() const { return m_isWatchingAd; }
    bool HasAdsRemaining(RewardedAdType type) const;
    bool IsAdReadyToWatch(RewardedAdType type) const;

    // The watch button: payload is the claim's JSON body; onRefresh refreshes the screen after a
    // claim, whether it succeeded or failed; onRewardEarned runs when the reward was earned,
    // before the claim is sent (the stage being claimed is still the current one).
    void WatchAd(RewardedAdType type, std::string payload, std::function<void()> onRefresh,
                 std::function<void()> onRewardEarned = {});

private:
    struct Watch {
        RewardedAdType type;
        std::string payload;
        std::function<void()> onRefresh;
        std::function<void()> onRewardEarned;
        bool closed = false, claiming = false, claimed = false;
        std::vector<base::EventHandle> handles;
    };
    void Begin(RewardedAdType type, std::string payload, std::function<void()> onRefresh, std::function<void()> onRewardEarned);
    void OnIncentive();
    void OnClosed();
    void OnError(const ErrorDescription& description);
    void OnClaimDone(bool ok, int32_t status, const std::string& description);
    void OpenLoading();
    void CloseLoading();
    void Finish();
    void LogClaimFailure(RewardedAdType type) const;
    // Leaves the facade's events: the subscriptions are not released by their handles.
    void Detach();
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }

    QuarnAds* m_facade;
    Services m_services;
    std::map<RewardedAdType, std::shared_ptr<RewardedAdsHandler>> m_handlers;
    std::unique_ptr<Watch> m_watch;
    std::map<RewardedAdType, std::vector<std::pair<int32_t, int64_t>>> m_claimedAdTimestamps;
    base::EventHandle m_revenue;
    bool m_isWatchingAd = false;
    bool m_loadingOpen = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::ads
