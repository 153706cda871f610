/*
 * Turns server replies into one feature's ad progress and asks for fresh progress or a claim
 * through the injected services. Refresh and claim replies that carry this feature's part go
 * through Parse, which clears the loading flag, updates the counters and records the period they
 * belong to. ShouldRefresh compares that period with the clock's, and GetAdProgress keeps at most
 * one refresh under way. A failed claim leaves the progress untouched.
 */
#include "platform/social/ads/RewardedAdsHandler.h"

namespace pitlune::ads {

RewardedAdsHandler::RewardedAdsHandler(RewardedAdType type, RewardedAdsHandlerServices services)
    : m_type(type), m_services(std::move(services)) {
    // The placements equal the AdPlacements strings that RewardedAdZones builds its zones from, so
    // the manager's readiness check can find them.
    switch (type) {
        case RewardedAdType::WatchToEarnAd:
            m_placement = "rolling_reward";
            m_adRefreshEndpoint = "api/user/adprogress_v2";
            m_claimEndpoint = "api/game/claimad_v2";
            break;
        case RewardedAdType::BoostAd:
            m_placement = "boost";
            m_adRefreshEndpoint = "api/user/adprogressboost_v2";
            m_claimEndpoint = "api/game/claimfreeboostad_v2";
            break;
        case RewardedAdType::CrateTimerAd:
            m_placement = "speedup";
            m_adRefreshEndpoint = "api/user/adprogresscratetimereduction_v2";
            m_claimEndpoint = "api/game/claimcratetimereductionad_v2";
            break;
    }
}

int64_t RewardedAdsHandler::CurrentPeriod() const {
    if (AdCapPeriod <= 0 || !m_services.serverNow) return 0;
    // Whole periods since the epoch: with a period of 86400 and a clock of 1000000 this is 11,
    // TimeOffset is 49600 and TimeRemaining is 36800.
    return m_services.serverNow() / AdCapPeriod;
}

int64_t RewardedAdsHandler::TimeOffset() const {
    if (AdCapPeriod <= 0 || !m_services.serverNow) return 0;
    return m_services.serverNow() % AdCapPeriod;
}

double RewardedAdsHandler::TimeRemaining() const {
    if (AdCapPeriod <= 0) return 0;
    return static_cast<double>(AdCapPeriod - TimeOffset());
}

const AdConfig* RewardedAdsHandler::GetCurrentAd() const {
    if (m_type == RewardedAdType::CrateTimerAd) return Ads.empty() ? nullptr : &Ads.front();
    // The watched count doubles as the index: after 2 ads the third entry is current, and once the
    // count reaches the size of the list there is no entry.
    if (CurrentAdIndex < 0 || static_cast<std::size_t>(CurrentAdIndex) >= Ads.size()) return nullptr;
    return &Ads[static_cast<std::size_t>(CurrentAdIndex)];
}

void RewardedAdsHandler::GetAdProgress() {
    // Called on every frame while a refresh is due, so a request in flight or a waiting retry must
    // swallow the repeats.
    if (m_isLoading || m_retryScheduled || !m_services.get) return;
    m_isLoading = true;
    m_services.get(
        m_adRefreshEndpoint, [this](const std::optional<AdRewardState>& part) { OnReceivedAdConfigAndUserProgress(part); },
        [this](int32_t status) {
            // Not left loading: the next period's refresh, or this retry, asks again.
            m_isLoading = false;
            Log("[RewardedAdsManager] Refresh of " + m_adRefreshEndpoint + " failed with status " + std::to_string(status) +
                "; retrying later");
            if (!m_services.runAfter) return;
            m_retryScheduled = true;
            m_services.runAfter(m_services.refreshRetrySeconds, [this] {
                // Cleared first, or the guard at the top of GetAdProgress would drop this retry;
                // another failure schedules the next one.
                m_retryScheduled = false;
                GetAdProgress();
            });
        });
}

void RewardedAdsHandler::OnReceivedAdConfigAndUserProgress(const std::optional<AdRewardState>& part) {
    Log("[RewardedAdsManager] Update ads from server");
    if (part) Parse(part);
    if (m_services.advertStateChanged) m_services.advertStateChanged();
}

void RewardedAdsHandler::OnClaimReplied(const std::optional<AdRewardState>& part) {
    if (part) Parse(part);
    if (m_services.advertStateChanged) m_services.advertStateChanged();
}

void RewardedAdsHandler::ClaimAd(const std::string& payload, std::function<void()> onSuccess,
                                 std::function<void(int32_t, const std::string&)> onFailure) {
    if (!m_services.post) {
        if (onFailure) onFailure(0, "no backend");
        return;
    }
    if (m_services.claimSent) m_services.claimSent(*this);
    m_services.post(
        m_claimEndpoint, payload,
        [this, onSuccess](const std::optional<AdRewardState>& part) {
            // Applied before onSuccess, so the manager's check for remaining ads already sees the
            // new count.
            OnClaimReplied(part);
            if (onSuccess) onSuccess();
        },
        [this, onFailure](int32_t status, const std::string& description) {
            Log("Failed to claim ad. Error code: " + std::to_string(status) + ". Description: " + description + ".");
            if (onFailure) onFailure(status, description);
        });
}

void RewardedAdsHandler::Parse(const std::optional<AdRewardState>& part) {
    m_isLoading = false;
    if (part->numAdsWatched) CurrentAdIndex = *part->numAdsWatched;
    if (const auto& config = part->config) {
        AdCapPeriod = config->capPeriod;
        AdCap = config->cap;
        if (m_type == RewardedAdType::WatchToEarnAd) {
            AdCooldown = config->cooldown;
            Ads.clear();
            for (std::size_t stage = 0; stage < config->stageRewards.size(); ++stage) {
                StageReward reward = config->stageRewards[stage];
                // Only this icon name is swapped, by position: stage 0 gets Icon_W2E_Cash1 and
                // stage 5 Icon_W2E_Cash6, while from stage 6 on the server's icon stays.
                if (reward.displayIcon == "GoldStore01" && stage < std::size(k_ladderIcons)) reward.displayIcon = k_ladderIcons[stage];
                Ads.push_back(AdConfig{reward, std::nullopt});
            }
        } else if (m_type == RewardedAdType::CrateTimerAd) {
            Ads.push_back(AdConfig{std::nullopt, config->crateTimeReduction});
        }
    }
    // Must follow the new AdCapPeriod: computed from the initial period of 0 it would record 0,
    // and ShouldRefresh would ask again at once.
    m_lastUpdatedPeriod = CurrentPeriod();
}

}  // namespace pitlune::ads
