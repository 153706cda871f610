/*
 * Runs two linked flows: deciding when a rating popup opens, and driving the store's in-app
 * review. A trigger arms a flag, TryToShowRatePopup spends it if the saved time and the
 * native-rating mark allow, and ClaimReward later reports the close and asks for the reward.
 * AskForReview goes through GooglePlayReview, which requests a review info string and then
 * launches with it. The flag and last trigger live only in memory, while the time and the mark go
 * through the Services callbacks, which may be empty.
 */
#include "platform/social/support/AppRating.h"

namespace QuarnPlatform {

const char* ReviewErrorCodeName(IStoreReviewService::ReviewErrorCode code) {
    switch (code) {
        case IStoreReviewService::ReviewErrorCode::NoError: return "NoError";
        case IStoreReviewService::ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case IStoreReviewService::ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case IStoreReviewService::ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    }
    // Reached only by a value outside the four enumerators, such as a cast integer.
    return "Unknown";
}

// Reports exactly one result per path: false if the request or the launch fails, true once the
// launch reports NoError. Both lambdas capture this, so the object must outlive the pending
// callbacks.
void GooglePlayReview::ShowGoogleInAppReview(std::function<void(bool)> onComplete) {
    auto finish = [onComplete](bool ok) {
        if (onComplete) onComplete(ok);
    };
    m_reviewManager.RequestReviewFlow([this, finish](IStoreReviewService::ReviewErrorCode error, std::string info) {
        if (error != IStoreReviewService::ReviewErrorCode::NoError) {
            if (m_log) m_log(std::string("QuarnCore[GooglePlayReview] Request Error: ") + ReviewErrorCodeName(error));
            finish(false);
            return;
        }
        m_playReviewInfo = std::move(info);
        m_reviewManager.LaunchReviewFlow(*m_playReviewInfo, [this, finish](IStoreReviewService::ReviewErrorCode launched) {
            m_playReviewInfo.reset();
            if (launched != IStoreReviewService::ReviewErrorCode::NoError) {
                if (m_log) m_log(std::string("QuarnCore[GooglePlayReview] Launch Error: ") + ReviewErrorCodeName(launched));
                finish(false);
                return;
            }
            finish(true);
        });
    });
}

}  // namespace QuarnPlatform

namespace pitlune::support {

// The log is read from m_services, not from the moved-from parameter, which relies on m_services
// being declared before m_googlePlayReview.
AppRating::AppRating(Services services, QuarnPlatform::IStoreReviewService& review)
    : m_services(std::move(services)), m_googlePlayReview(review, m_services.log) {}

const char* AppRating::TriggerName(TriggerType type) {
    switch (type) {
        case TriggerType::NotSet: return "NotSet";
        case TriggerType::FirstWin: return "FirstWin";
        case TriggerType::GPEventRewards: return "GPEventRewards";
        case TriggerType::NewSeriesUnlock: return "NewSeriesUnlock";
        case TriggerType::WeeklyLeaguesPromotion: return "WeeklyLeaguesPromotion";
    }
    return "NotSet";
}

// Without a saved time or a clock this is false, so the popup is not held back. An age of 604799
// seconds is just under 7 days and gives true; 604800 is exactly 7.0 and gives false.
bool AppRating::HasShownPopupThisWeek() const {
    const std::optional<int64_t> last = m_services.lastTimeSeenRatingPopup ? m_services.lastTimeSeenRatingPopup() : std::nullopt;
    if (!last || !m_services.localNow) return false;
    return static_cast<double>(m_services.localNow() - *last) / 86400.0 < k_numberOfDaysCache;
}

bool AppRating::ShouldShowPopup() const {
    const bool opened = m_services.hasOpenedNativeRating && m_services.hasOpenedNativeRating();
    return m_shouldShowRateThisApp && !opened && !HasShownPopupThisWeek();
}

// Tests one bit of the word: flags 65 & 64 leave 64, so claimed, while 63 & 64 leave 0.
bool AppRating::HasClaimedRatingReward() const {
    return m_services.userFlags && (m_services.userFlags() & k_hasClaimedRateRewardFlag) != 0;
}

void AppRating::SetToShowRatingPopup(TriggerType type) {
    Log(std::string("Set to show Rating Popup because of ") + TriggerName(type));
    m_mostRecentTrigger = type;
    m_shouldShowRateThisApp = true;
}

void AppRating::CheckIfFirstWin(RaceResult result) {
    if (result == RaceResult::PlayerWon && m_services.racesWon && m_services.racesWon() == 2) SetToShowRatingPopup(TriggerType::FirstWin);
}

void AppRating::TryToShowRatePopup() {
    const bool show = ShouldShowPopup();
    Log(std::string("Try to open RateTheGamePopup. Should show: ") + (show ? "True" : "False"));
    if (!show) return;
    // Disarmed before opening, so another call shows nothing until a new trigger arrives.
    m_shouldShowRateThisApp = false;
    if (m_services.setLastTimeSeenRatingPopup && m_services.localNow) m_services.setLastTimeSeenRatingPopup(m_services.localNow());
    if (m_services.analytics) m_services.analytics->ShowRatingPopup(TriggerName(m_mostRecentTrigger));
    if (m_services.openRateTheGamePopup) m_services.openRateTheGamePopup();
}

void AppRating::ClaimReward(const std::string& popupCloseAction) {
    if (m_services.analytics) m_services.analytics->CloseRatingPopup(TriggerName(m_mostRecentTrigger), popupCloseAction);
    // Cleared only after the analytics call above has used it.
    m_mostRecentTrigger = TriggerType::NotSet;
    if (HasClaimedRatingReward()) return;
    if (m_services.sendClaim) m_services.sendClaim(k_claimRatingReward, k_currencyChangeReason);
}

void AppRating::AskForReview() {
    // Marked before the flow starts, so a failed review also stops later popups.
    if (m_services.setHasOpenedNativeRating) m_services.setHasOpenedNativeRating(true);
    m_googlePlayReview.ShowGoogleInAppReview([this](bool ok) {
        Log(std::string("QuarnCore[GooglePlayReview] Returned: ") + (ok ? "True" : "False"));
    });
}

}  // namespace pitlune::support
