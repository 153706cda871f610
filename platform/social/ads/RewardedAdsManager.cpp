/*
 * Runs a rewarded ad from the button press to the claim's result as a chain of callbacks around
 * one Watch record. WatchAd raises the busy flag and passes consent, Begin checks availability,
 * subscribes to the facade's events and shows the ad, and the reward event sends the claim. Reward
 * and close may arrive in either order, so the handlers of close, error and claim result each
 * record their part and call Finish, which ends the watch when its conditions are met.
 */
#include "platform/social/ads/RewardedAdsManager.h"

namespace pitlune::ads {

// IsAdReadyToWatch asks the facade by a handler's placement, so a placement missing from this list
// would leave its feature without an ad zone.
std::vector<AdZone> RewardedAdZones() {
    std::vector<AdZone> zones;
    for (const char* placement : {AdPlacements::DefaultRewardedVideo, AdPlacements::rolling_reward, AdPlacements::boost,
                                  AdPlacements::speedup}) {
        zones.push_back(AdZone{placement, AdType::k_rewardedVideo, placement, {}, {}, {}, {}});
    }
    return zones;
}

namespace {
const char* TypeName(RewardedAdType type) {
    switch (type) {
        case RewardedAdType::WatchToEarnAd: return "WatchToEarnAd";
        case RewardedAdType::BoostAd: return "BoostAd";
        case RewardedAdType::CrateTimerAd: return "CrateTimerAd";
    }
    return "Unknown";
}
}  // namespace

RewardedAdsManager::RewardedAdsManager(QuarnAds* facade, Services services) : m_facade(facade), m_services(std::move(services)) {
    for (RewardedAdType type : {RewardedAdType::BoostAd, RewardedAdType::CrateTimerAd, RewardedAdType::WatchToEarnAd}) {
        m_claimedAdTimestamps[type];
    }
    if (m_facade != nullptr) {
        // Held apart from a watch's handles: revenue is reported for as long as the manager lives,
        // and Detach leaves this subscription alone.
        m_revenue = m_facade->Events().RevenuePaid.Subscribe([this](const RevenueInfo& revenue) {
            if (m_services.adRevenuePaid) m_services.adRevenuePaid(revenue);
        });
    }
}

RewardedAdsManager::~RewardedAdsManager() {
    // The event callbacks capture this, so they must be gone before the members are destroyed.
    Detach();
    m_revenue.Unsubscribe();
}

const std::vector<std::pair<int32_t, int64_t>>& RewardedAdsManager::ClaimHistory(RewardedAdType type) const {
    static const std::vector<std::pair<int32_t, int64_t>> none;
    const auto found = m_claimedAdTimestamps.find(type);
    return found == m_claimedAdTimestamps.end() ? none : found->second;
}

void RewardedAdsManager::Detach() {
    if (!m_watch) return;
    for (base::EventHandle& handle : m_watch->handles) handle.Unsubscribe();
    m_watch->handles.clear();
}

RewardedAdsHandler* RewardedAdsManager::Handler(RewardedAdType type) const {
    const auto found = m_handlers.find(type);
    return found == m_handlers.end() ? nullptr : found->second.get();
}

bool RewardedAdsManager::HasAdsRemaining(RewardedAdType type) const {
    const RewardedAdsHandler* handler = Handler(type);
    return handler && handler->HasAdsAvailable();
}

bool RewardedAdsManager::IsAdReadyToWatch(RewardedAdType type) const {
    const RewardedAdsHandler* handler = Handler(type);
    return m_facade && handler && m_facade->IsAdZoneAvailable(handler->AdPlacementName());
}

void RewardedAdsManager::WatchAd(RewardedAdType type, std::string payload, std::function<void()> onRefresh,
                                 std::function<void()> onRewardEarned) {
    if (m_isWatchingAd) {
        Log("Ad is already being watched");
        return;
    }
    m_isWatchingAd = true;  // held through the consent dialog too: a second press does nothing
    // Single use: it moves its captures on into Begin. The busy flag is lowered only in Begin and
    // Finish, so the consent step has to run this for another watch to become possible.
    auto begin = [this, type, payload = std::move(payload), onRefresh = std::move(onRefresh),
                  onRewardEarned = std::move(onRewardEarned)]() mutable {
        Begin(type, std::move(payload), std::move(onRefresh), std::move(onRewardEarned));
    };
    if (m_services.confirmTrackingConsent) m_services.confirmTrackingConsent(std::move(begin));
    else begin();
}

void RewardedAdsManager::Begin(RewardedAdType type, std::string payload, std::function<void()> onRefresh,
                               std::function<void()> onRewardEarned) {
    RewardedAdsHandler* handler = Handler(type);
    const std::string placement = handler ? handler->AdPlacementName() : std::string();
    // Checked after consent, as the state may have changed while the dialog was open. Passing also
    // proves that the facade and the handler exist, which the code below relies on. With a cap of
    // 5 and 5 ads watched, HasAdsRemaining is false and the popup opens.
    if (!HasAdsRemaining(type) || !IsAdReadyToWatch(type)) {
        Log("No ads available to watch!");
        m_isWatchingAd = false;
        if (m_services.showAdvertUnavailablePopup) m_services.showAdvertUnavailablePopup(placement);
        return;
    }
    Detach();  // a previous ad's late reward is no longer awaited
    m_watch = std::make_unique<Watch>(Watch{type, std::move(payload), std::move(onRefresh), std::move(onRewardEarned), false, false, false, {}});
    OpenLoading();
    if (m_services.routeAudio) m_services.routeAudio(true);
    AdsEvents& events = m_facade->Events();
    // Subscribed before the show call, so that an event raised during it is not missed.
    m_watch->handles.push_back(events.IncentivePerformed.Subscribe([this](const std::string&, int32_t) { OnIncentive(); }));
    m_watch->handles.push_back(events.AdClosed.Subscribe([this] { OnClosed(); }));
    m_watch->handles.push_back(events.ErrorOccured.Subscribe([this](ShowAdResult, const ErrorDescription& d) { OnError(d); }));
    m_facade->ShowRewardedVideo(placement.empty() ? std::nullopt : std::optional<std::string>(placement));
}

void RewardedAdsManager::OnIncentive() {
    if (!m_watch || m_watch->claiming || m_watch->claimed) return;  // one claim per ad
    m_watch->claiming = true;
    m_isWatchingAd = true;  // a reward after the close: no new watch while its claim runs
    if (m_services.countAdWatched) m_services.countAdWatched();
    // When the reward comes before the close, the popup is still open and this does nothing; after
    // a close it opens the popup again.
    OpenLoading();
    if (m_watch->onRewardEarned) m_watch->onRewardEarned();
    // The reply may come after this routine was replaced (a new facade): it then changes nothing here.
    const std::weak_ptr<bool> alive = m_alive;
    const RewardedAdType type = m_watch->type;
    // Not null here: a watch exists only once Begin has found the handler, and AddHandler can
    // replace an entry but not remove it.
    RewardedAdsHandler* handler = Handler(type);
    // The index is read before the reply arrives: it is the index of the ad being claimed.
    m_claimedAdTimestamps[type].emplace_back(handler->CurrentAdIndex, m_services.localTicks ? m_services.localTicks() : 0);
    handler->ClaimAd(
        m_watch->payload,
        [this, alive] {
            if (!alive.expired()) OnClaimDone(true, 0, {});
        },
        [this, alive, type](int32_t status, const std::string& description) {
            if (alive.expired()) return;
            LogClaimFailure(type);
            OnClaimDone(false, status, description);
        });
}

void RewardedAdsManager::OnClosed() {
    if (!m_watch || m_watch->closed) return;
    m_watch->closed = true;
    if (m_services.routeAudio) m_services.routeAudio(false);
    // A claim under way keeps the popup up until OnClaimDone closes it.
    if (!m_watch->claiming) CloseLoading();
    Finish();
}

void RewardedAdsManager::OnError(const ErrorDescription& description) {
    if (!m_watch || (m_watch->closed && !m_watch->claiming)) return;  // the ad is gone already
    const bool claiming = m_watch->claiming;
    // After a close the sound is back already; otherwise the error stands in for the close event.
    if (!m_watch->closed && m_services.routeAudio) m_services.routeAudio(false);
    m_watch->closed = true;
    if (!claiming) CloseLoading();
    if (m_services.showAdvertErrorPopup) m_services.showAdvertErrorPopup(description.ErrorCode, description.Description);
    Finish();
}

void RewardedAdsManager::OnClaimDone(bool ok, int32_t status, const std::string& description) {
    if (!m_watch) return;
    m_watch->claiming = false;
    // Set on failure as well, so a repeated reward event cannot claim the same ad twice.
    m_watch->claimed = true;
    const RewardedAdType type = m_watch->type;
    const std::function<void()> refresh = m_watch->onRefresh;
    CloseLoading();
    if (refresh) refresh();
    if (!ok) {
        if (m_services.showAdvertErrorPopup) m_services.showAdvertErrorPopup(status, description);
    } else if (HasAdsRemaining(type) && m_facade) {
        // The handler has applied the reply by now: with a cap of 5, a count that went from 4 to 5
        // loads nothing more.
        m_facade->TryCacheAd(AdType::k_rewardedVideo);
    }
    Finish();
}

void RewardedAdsManager::OpenLoading() {
    // The flag pairs each open with one close, since several paths may ask for either.
    if (m_loadingOpen) return;
    m_loadingOpen = true;
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
}

void RewardedAdsManager::CloseLoading() {
    if (!m_loadingOpen) return;
    m_loadingOpen = false;
    if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
}

// The watch ends once the ad is off screen and no claim is outstanding. Until it claimed, it
// stays subscribed for a reward reported late.
void RewardedAdsManager::Finish() {
    if (!m_watch || !m_watch->closed || m_watch->claiming) return;
    // Lowered even with no reward yet, so the player can start another ad while this watch still
    // listens.
    m_isWatchingAd = false;
    if (!m_watch->claimed) return;
    Detach();
    m_watch.reset();
}

}  // namespace pitlune::ads

namespace pitlune::ads {

void RewardedAdsManager::LogClaimFailure(RewardedAdType type) const {
    if (!m_services.logError) return;
    std::string text = std::string("Error on watching Ads for ") + TypeName(type) + "\nNow: " +
                       std::to_string(m_services.localTicks ? m_services.localTicks() : 0) + "\n";
    // OnIncentive records a claim before sending it, so the failed one is in the list too; index 2
    // claimed at tick 900 reads "Ad #2: 900".
    const auto& history = ClaimHistory(type);
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (i > 0) text += "\n";
        text += "Ad #" + std::to_string(history[i].first) + ": " + std::to_string(history[i].second);
    }
    m_services.logError(text);
}

}  // namespace pitlune::ads
