#pragma once
// One handler per rewarded-ad feature (watch to earn, free boost, crate timer) keeps the
// feature's server state on the client: ads watched in the cap period, the cap, the period and
// the per-stage rewards. It refreshes when a new period starts (periods aligned to the Unix
// epoch, 64-bit seconds), sends the claim and applies the replies; the backend decides and
// grants the reward. The composition root turns the wire's AdRewardDTO into AdRewardState and
// sends the requests. A failed refresh is retried after a delay (a setting, 30 s) instead of
// leaving the handler loading until some later sync.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::ads {

enum class RewardedAdType : int32_t { WatchToEarnAd = 0, BoostAd = 1, CrateTimerAd = 2 };

// A stage reward of the watch-to-earn ladder (the reply's RewardDataDTO, reduced to what the
// client reads).
struct StageReward {
    int32_t rewardType = 0;  // 0 soft currency, 1 hard currency, 2 boost, 3 driver, 4 component, 6 crate
    std::string itemId;
    int32_t amount = 0;
    std::string displayIcon;
};

// One feature's part of a refresh, sync or claim reply.
struct AdRewardState {
    std::optional<int32_t> numAdsWatched;
    struct Config {
        int32_t cooldown = 0;
        int32_t capPeriod = 0;
        int32_t cap = 0;
        std::vector<StageReward> stageRewards;
        int32_t crateTimeReduction = 0;
    };
    std::optional<Config> config;
};

struct AdConfig {
    std::optional<StageReward> stageReward;       // watch to earn
    std::optional<int32_t> crateTimeSecondsReduced;  // crate timer
};

class RewardedAdsHandler;

struct RewardedAdsHandlerServices {
    std::function<int64_t()> serverNow;  // whole Unix seconds
    // GET the refresh path; exactly one of the callbacks runs.
    std::function<void(const std::string& path, std::function<void(const std::optional<AdRewardState>&)> onSuccess,
                       std::function<void(int32_t status)> onFailure)>
        get;
    // POST the claim path with the payload (JSON text) and the change context's reasons
    // "RewardedAds"; exactly one of the callbacks runs, with the reply's part for this feature.
    std::function<void(const std::string& path, const std::string& payload,
                       std::function<void(const std::optional<AdRewardState>&)> onSuccess,
                       std::function<void(int32_t status, const std::string& description)> onFailure)>
        post;
    // Main thread: runs the action after the delay in seconds.
    std::function<void(double, std::function<void()>)> runAfter;
    std::function<void()> advertStateChanged;  // routes AdvertStateChanged
    std::function<void(const std::string&)> log;
    double refreshRetrySeconds = 30;
    // The videos-watched analytics of a claim, as the claim is sent (the handler's state is still
    // that of the ad being claimed).
    std::function<void(const RewardedAdsHandler&)> claimSent;
};

class RewardedAdsHandler {
public:
    static constexpr const char* k_ladderIcons[] = {"Icon_W2E_Cash1", "Icon_W2E_Cash2", "Icon_W2E_Cash3",
                                                    "Icon_W2E_Cash4", "Icon_W2E_Cash5", "Icon_W2E_Cash6"};

    RewardedAdsHandler(RewardedAdType type, RewardedAdsHandlerServices services);

    RewardedAdType Type() const { return m_type; }
    const std::string& AdPlacementName() const { return m_placement; }
    const std::string& RefreshEndpoint() const { return m_adRefreshEndpoint; }
    const std::string& ClaimEndpoint() const { return m_claimEndpoint; }

    int32_t CurrentAdIndex = 0;
    int32_t AdCapPeriod = 0;
    int32_t AdCap = 0;
    int32_t AdCooldown = 0;
    std::vector<AdConfig> Ads;

    // A negative period counts as none.
    int64_t CurrentPeriod() const;
    int64_t TimeOffset() const;
    double TimeRemaining() const;
    bool ShouldRefresh() const { return m_lastUpdatedPeriod < CurrentPeriod(); }
    bool HasAdsAvailable() const { return CurrentAdIndex < AdCap; }
    // The difference in 64 bits, held to the 32-bit range: a reply's cap and count are the
    // server's and may sit at opposite ends of that range.
    int32_t GetNumRemainingAds() const {
        const int64_t remaining = static_cast<int64_t>(AdCap) - CurrentAdIndex;
        return static_cast<int32_t>(std::clamp<int64_t>(remaining, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    }
    const AdConfig* GetCurrentAd() const;
    bool IsLoading() const { return m_isLoading; }

    // Called once per frame by the manager when ShouldRefresh.
    void GetAdProgress();
    // A refresh or sync reply's part for this feature (none: the reply lacked it).
    void OnReceivedAdConfigAndUserProgress(const std::optional<AdRewardState>& part);
    // A claim reply's part: parsed, then AdvertStateChanged.
    void OnClaimReplied(const std::optional<AdRewardState>& part);
    // Sends the claim; a failure is logged and handed on, the state unchanged.
    void ClaimAd(const std::string& payload, std::function<void()> onSuccess,
                 std::function<void(int32_t status, const std::string& description)> onFailure);

private:
    void Parse(const std::optional<AdRewardState>& part);
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }

    RewardedAdType m_type;
    RewardedAdsHandlerServices m_services;
    std::string m_placement, m_adRefreshEndpoint, m_claimEndpoint;
    int64_t m_lastUpdatedPeriod = 0;
    // Starts loading: nothing is sent before the first sync reply brings the configuration.
    bool m_isLoading = true;
    bool m_retryScheduled = false;
};

}  // namespace pitlune::ads
