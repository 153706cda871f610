#pragma once
// When the game asks the player to rate it: moments of success arm the prompt, the home screen
// (or a series unlock) then shows the rate-the-game popup at most once every 7 days and never
// after the player opened the store's review; closing the popup claims the one-time rating
// reward ("api/game/claimratingreward") unless the server's user flag says it was claimed.

#include "platform/social/support/IPlatformSocialAnalytics.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace QuarnPlatform {

// Our own layer over the phone store's in-app review service: both steps complete through
// their callbacks on the main thread.
class IStoreReviewService {
public:
    enum class ReviewErrorCode : int32_t { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2, PlayStoreNotFound = 3 };
    virtual ~IStoreReviewService() = default;
    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, std::string reviewInfo)> done) = 0;
    virtual void LaunchReviewFlow(const std::string& reviewInfo, std::function<void(ReviewErrorCode)> done) = 0;
};

const char* ReviewErrorCodeName(IStoreReviewService::ReviewErrorCode code);

class GooglePlayReview {
public:
    GooglePlayReview(IStoreReviewService& service, std::function<void(const std::string&)> log)
        : m_reviewManager(service), m_log(std::move(log)) {}
    void ShowGoogleInAppReview(std::function<void(bool)> onComplete);

private:
    IStoreReviewService& m_reviewManager;
    std::function<void(const std::string&)> m_log;
    std::optional<std::string> m_playReviewInfo;
};

}  // namespace QuarnPlatform

namespace pitlune::support {

class AppRating {
public:
    enum class TriggerType : int32_t { NotSet = 0, FirstWin = 1, GPEventRewards = 2, NewSeriesUnlock = 3, WeeklyLeaguesPromotion = 4 };
    enum class RaceResult : int32_t { PlayerWon = 0, RivalWon = 1, Draw = 2 };
    static constexpr int k_numberOfDaysCache = 7;
    static constexpr const char* k_currencyChangeReason = "RatingPopup";
    static constexpr const char* k_claimRatingReward = "api/game/claimratingreward";
    static constexpr uint32_t k_hasClaimedRateRewardFlag = 64;

    struct Services {
        // The save's two fields; the local clock in whole seconds.
        std::function<bool()> hasOpenedNativeRating;
        std::function<void(bool)> setHasOpenedNativeRating;
        std::function<std::optional<int64_t>()> lastTimeSeenRatingPopup;
        std::function<void(int64_t)> setLastTimeSeenRatingPopup;
        std::function<int64_t()> localNow;
        std::function<int32_t()> racesWon;    // the analytics collector's counter
        std::function<uint32_t()> userFlags;  // the session's server-side user flag word
        // Sends the claim with the change context's reasons and source set to k_currencyChangeReason.
        std::function<void(const std::string& endpoint, const std::string& reason)> sendClaim;
        std::function<void()> openRateTheGamePopup;
        IPlatformSocialAnalytics* analytics = nullptr;
        std::function<void(const std::string&)> log;
    };

    AppRating(Services services, QuarnPlatform::IStoreReviewService& review);

    static const char* TriggerName(TriggerType type);
    bool ShouldShowPopup() const;
    bool HasShownPopupThisWeek() const;
    bool HasClaimedRatingReward() const;
    TriggerType MostRecentTrigger() const { return m_mostRecentTrigger; }

    void SetToShowRatingPopup(TriggerType type);
    void CheckIfFirstWin(RaceResult result);
    void TryToShowRatePopup();
    void ClaimReward(const std::string& popupCloseAction);
    void AskForReview();

private:
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }
    Services m_services;
    QuarnPlatform::GooglePlayReview m_googlePlayReview;
    bool m_shouldShowRateThisApp = false;
    TriggerType m_mostRecentTrigger = TriggerType::NotSet;
};

}  // namespace pitlune::support
