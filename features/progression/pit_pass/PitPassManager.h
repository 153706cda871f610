#pragma once
// The client's single owner of pit pass state: sorts the passes a sync sends into the future,
// current and previous pass, keeps which pass the player is on (the save's info cache), applies
// new player data, and watches the ends and starts of passes from the frame loop. Requests go
// out through the callbacks it is given; their replies come back through the Process/Update
// operations. Main thread only.

#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/pit_pass/PitPassNetworkHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZ::PitPass {

using pitlune::PitPassEventCodes;

struct PitPassManagerServices {
    std::function<base::DateTime()> serverTime;
    std::function<bool()> trophiesPowerUpActive;
    std::function<bool()> featureEnabled;   // the pit pass feature flag
    std::function<bool()> featureUnlocked;  // the save's feature-unlocked flag
    // The save's pit pass info cache text; the manager reads it once and writes it on each change
    // (empty text for none) and the save file is written with it.
    std::function<std::string()> loadInfoCacheText;
    std::function<void(const std::string&)> storeInfoCacheText;
    // Asks the backend for a pit pass sync; false when one is already on its way.
    std::function<bool()> requestPitPassSync;
    // Sends the finish request of the given pass.
    std::function<void(const std::string& passId)> finishPitPass;
    std::function<void(PitPassEventCodes, int32_t payload)> raise;
    // Where the claim, skip, bank and redeem requests go (none: the process-wide handler).
    pitlune::IRequestHandler* requests = nullptr;
    // A claimed milestone's crates: one item id per crate to open, with the reply (its crate
    // rewards) for the crate opening.
    std::function<void(const std::vector<std::string>& crateIds, const std::shared_ptr<ClaimPitPassPrizeResponse>&)>
        openCrates;
    // A claimed milestone's rewards when none is a crate (the reward popup shows them).
    std::function<void(const std::vector<pitlune::RewardData>& rewards)> prizeAwarded;
};

// What the pit pass reports to the game's analytics, installed by the composition once the
// collector exists; each member may stay empty.
struct PitPassAnalyticsHooks {
    // "Bucks.Deposited": the bank's new amount, the trophies now held and the pass's index.
    std::function<void(int32_t bucks, int32_t trophyBalance, int32_t pitPassIndex)> bucksDeposited;
    // "PitPass.Milestone.Reached", once per track: the milestone, its track ("Free" or
    // "Premium"), the pass's index, whether premium was bought, the milestone's trophy cost,
    // the track's first reward and whether it was reached through a skip.
    std::function<void(int32_t milestoneIndex, const std::string& claimType, int32_t pitPassIndex, bool hasPremium,
                       int32_t trophyCost, const pitlune::RewardData& reward, bool milestoneSkipped)>
        milestoneReached;
};

class PitPassManager final : public pitlune::IPitPassManager {
public:
    static constexpr const char* k_logSectionName = "PitPassManager";
    // Routine syncs (an ended pass with rewards left, a future pass starting) keep this far apart.
    static constexpr double k_defaultPitPassRequestDelay = 30.0;

    explicit PitPassManager(PitPassManagerServices services);
    void SetAnalyticsHooks(PitPassAnalyticsHooks hooks) { m_analytics = std::move(hooks); }
    PitPassManager(const PitPassManager&) = delete;
    PitPassManager& operator=(const PitPassManager&) = delete;

    // pitlune::IPitPassManager
    bool IsFeatureEnabledAndUnlocked() const override;
    std::shared_ptr<PitPassDTO> CurrentPitPass() const override { return m_currentRecord; }

    const std::shared_ptr<PitPass>& Current() const { return m_current; }
    const std::shared_ptr<PitPass>& Previous() const { return m_previous; }
    const std::shared_ptr<PitPass>& Future() const { return m_future; }
    std::shared_ptr<PitPass> GetActivePitPass() const;
    bool HasCurrentPitPass(const std::string& pitPassId) const;
    bool IsPitPassProductId(const std::string& productId) const;
    bool TryGetActivePitPassTrophiesForWinning(int64_t& trophies) const;
    PitPassThemeCache& Themes() { return m_themes; }
    bool BonusBankUnlockTriggered = false;

    PitPassInfoCache* InfoCache() { return m_infoCache ? &*m_infoCache : nullptr; }
    void SavePitPassInfoCache(const std::optional<PitPassInfoCache>& cache);
    void SaveCurrentInfoCache() { SavePitPassInfoCache(m_infoCache); }
    void DropPitPassCache() { SavePitPassInfoCache(std::nullopt); }
    std::shared_ptr<const PitPassEnvironment> Environment() const { return m_env; }

    // A sync's pit pass part (the full sync, the pit pass sync, a round-up).
    void ProcessPitPassServerResponse(const PitPassSyncResponse* response);
    // New player data for a pass; data of another pass is logged and dropped.
    void UpdatePitPassPlayerData(PitPass& pass, const PitPassPlayerDataDTO& dto, bool milestoneSkipped);
    // After the finish request succeeded: the cache is dropped and the next sync starts the
    // player on the current pass.
    void OnActivePitPassFinished();

    // Called from the frame loop: the end of the active pass and the start of a future one.
    void Update();

    // ---- claims (PitPassClaims.cpp) ----
    // Claims one track of a milestone. On success PitPass_ClaimedReward (payload: the index) is
    // raised and the reply's player data applied, then its crates are opened or its rewards
    // awarded. A refusal changes nothing and calls onFailure.
    void ClaimPrize(const std::shared_ptr<PitPass>& pass, int32_t milestoneIndex, bool isPremium,
                    std::function<void()> onFailure);
    // Buys the current pass's milestone with bucks at the cost the caller computed
    // (GetCostToSkipMilestone); the new player data is applied as skipped and the index recorded
    // in the info cache. The failure action lets the caller close what it showed meanwhile.
    void SkipMilestone(int32_t milestoneIndex, int32_t skipCost, std::function<void()> onSuccess,
                       std::function<void()> onFailure = {});
    // Collects the active pass's bonus bank.
    void ClaimBonusBankDeposit(const std::shared_ptr<PitPass>& activePitPass, std::function<void()> onSuccess,
                               std::function<void()> onFailure = {});
    // After a store purchase of the current pass's product: the store's payload is forwarded;
    // on success the premium player data is applied and PitPass_PremiumPurchased raised.
    void RedeemPitPassPurchase(pitlune::Payload payload, std::function<void()> onSuccess,
                               std::function<void(int32_t status, const std::string& message)> onFailure);

    int32_t RoutineSyncRequests() const { return m_routineSyncRequests; }

private:
    void SetPitPasses(std::vector<std::pair<std::shared_ptr<PitPass>, std::shared_ptr<PitPassDTO>>> passes);
    void HandleSync();
    void CacheNewPitPass(const PitPass& pass);
    void CheckActivePassEnded();
    void CheckFuturePassStarted();
    bool RoutineSync();
    void Raise(PitPassEventCodes code, int32_t payload = 0) const;
    base::DateTime Now() const;

    // One reached milestone's events, when the pass's trophies afford it.
    void ReportMilestoneReached(const PitPass& pass, int32_t milestoneIndex, bool milestoneSkipped) const;
    void OnClaimPrizeSuccess(PitPass& pass, int32_t milestoneIndex, bool isPremium,
                             const std::shared_ptr<ClaimPitPassPrizeResponse>& reply);
    PitPassNetworkHandler Network() const { return PitPassNetworkHandler(m_services.requests); }

    PitPassManagerServices m_services;
    PitPassAnalyticsHooks m_analytics;
    std::optional<PitPassInfoCache> m_infoCache;
    std::shared_ptr<PitPassEnvironment> m_env;
    PitPassThemeCache m_themes;
    std::shared_ptr<PitPass> m_current, m_previous, m_future;
    std::shared_ptr<PitPassDTO> m_currentRecord;

    // Each ended pass asks for one sync and each future pass for one; a finish goes out once.
    std::string m_endSyncAskedFor;
    std::string m_futureSyncAskedFor;
    std::string m_finishSentFor;
    std::optional<base::DateTime> m_lastRoutineSync;
    bool m_routineSyncPending = false;
    int32_t m_routineSyncRequests = 0;
};

}  // namespace QZ::PitPass
