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
    // Asks the backend for a pit pass sync; false when one is already on its way. None: the
    // manager's own request through `requests`, its reply applied here.
    std::function<bool()> requestPitPassSync;
    // Sends the finish request of the given pass. None: the manager's own (FinishActivePitPass).
    std::function<void(const std::string& passId)> finishPitPass;
    std::function<void(PitPassEventCodes, int32_t payload)> raise;
    // Where the claim, skip, bank and redeem requests go (none: the process-wide handler).
    pitlune::IRequestHandler* requests = nullptr;
    // A claimed milestone's crates: one item id per crate to open, with the reply (its crate
    // rewards) and the change context ("Milestone Free"/"Milestone Premium", "Milestone N") for
    // the crate opening.
    std::function<void(const std::vector<std::string>& crateIds, const std::shared_ptr<ClaimPitPassPrizeResponse>&,
                       const std::shared_ptr<const pitlune::ChangeContext>& context)>
        openCrates;
    // A claimed milestone's rewards when none is a crate (the reward popup shows them).
    std::function<void(const std::vector<pitlune::RewardData>& rewards)> prizeAwarded;
    // A claim's card records, for the card collection (its card events follow).
    std::function<void(const std::vector<std::shared_ptr<pitlune::CardRecordDTO>>& records)> updateCardRecords;
    // The livery database: marks a livery owned (false when the client does not know it) and
    // counts the locked liveries the player has looked at.
    std::function<bool(const std::string& liveryId)> markLiveryOwned;
    std::function<int64_t()> lockedLiveriesSeen;
    // Once a claim unlocked liveries (the game's new-livery event).
    std::function<void()> newLiveryAvailable;
    // The player profile's premium pit pass flag.
    std::function<void(bool hasCurrentPremiumPitPass)> setHasCurrentPremiumPitPass;
    // Whether the game's current pass is offered (not in maintenance, feature on and unlocked);
    // none: the manager's own current pass and feature check.
    std::function<bool()> currentPitPassOffered;
    // The boost's localisation key; none when the card is no boost.
    std::function<std::optional<std::string>(const std::string& cardGuid)> boostLocKey;
    // Starts the store purchase of the store item with this in-app product id; false when the
    // store has no such item. The store redeems a completed purchase (RedeemPitPassPurchase).
    std::function<bool(const std::string& iapCode, std::function<void()> onSuccess, std::function<void()> onFailure)>
        purchaseStoreItem;
    // The crate slots: one record replaced (and the slots refreshed), all records set, and a
    // record's place in the unlock queue (-1 when not queued).
    std::function<void(const std::shared_ptr<pitlune::CrateRecordDTO>& record)> setCrateRecord;
    std::function<void(const std::vector<std::shared_ptr<pitlune::CrateRecordDTO>>& records)> setCrateRecords;
    std::function<int32_t(const std::string& crateRecordId)> crateQueuePosition;
    // Whether the pit pass milestone screen is the screen shown, and the way home: an ended pass
    // with nothing left to claim is finished and its milestone screen left for home; while
    // rewards are left the screen stays for the claims.
    std::function<bool()> milestoneScreenShown;
    std::function<void()> goToHomeScreen;
    // The trophies power-up's doubling undone from a gain; none while the power-up is off.
    std::function<std::optional<int64_t>(int64_t buffedTrophies)> deBuffTrophies;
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
    // "PitPass.Milestone.Claimed": a claimed track with the reply's first reward.
    std::function<void(int32_t milestoneIndex, bool isPremium, int32_t pitPassIndex, bool hasPremium, int32_t trophyCost,
                       const pitlune::RewardData& reward, bool milestoneSkipped)>
        rewardClaimed;
    // "Card.Get" of a claim's card record, and "Boost.Gained" for a boost.
    std::function<void(const std::string& cardGuid, int64_t amount, const std::string& source)> cardAwarded;
    std::function<void(const std::string& boostLocKey, int64_t amount, const std::string& source)> boostGained;
    std::function<void(const std::string& liveryGuid, const std::string& source, const std::string& sourceInfo,
                       int64_t lockedLiveriesSeen)>
        liveryAwarded;
    // "Trophies.Gained": after a skip (source "SkippedMilestone") or a race's round-up.
    std::function<void(int64_t trophies, const std::string& source, int32_t nextMilestoneIndex,
                       int32_t nextMilestonePoints, int32_t pitPassIndex, int32_t powerUpAmount)>
        trophiesGained;
    // A crate record put into or taken out of the unlock queue, with its place in it.
    std::function<void(const std::string& crateRecordId, int32_t queuePosition)> crateAddedToQueue;
    std::function<void(const std::string& crateRecordId, int32_t queuePosition)> crateRemovedFromQueue;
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
    // A race's round-up with a pit pass part: the active pass's record first (its player data),
    // then the whole part as a sync, then "Trophies.Gained" for what the race earned: the new
    // trophies less the loadout challenge's bonus, from `raceSource` (the race weekend's event
    // type, or "Duel" outside race weekends), with the trophies power-up's share (its doubling
    // undone) outside race weekends.
    void ProcessPitPassRaceRoundupResponse(const PitPassSyncResponse* response, const std::optional<std::string>& raceWeekendSource,
                                           int32_t loadoutChallengeBonusTrophies);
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

    // Buys the current pass's premium track through the store (the store item whose product id
    // is the pass's IAP code); without such an item the failure action runs, logged.
    void PurchasePremiumPitPass(std::function<void()> onSuccess, std::function<void()> onFailure);
    // Asks for a pit pass sync (the requestPitPassSync service, else the network handler, whose
    // reply is applied here; a reply without its pass list is asked for again 30 s later);
    // false when one is already on its way.
    bool PitPassSync();
    // Sends the finish of the active pass; on success the player leaves it (the cache is
    // dropped) and a pit pass sync follows.
    void FinishActivePitPass();
    // The crate information popup's queue: a record put into the unlock queue or taken out.
    // On success the crate slots take the reply's records, then the caller's action runs; a
    // failure is logged and the action does not run.
    void QueueUpCrate(const std::string& crateRecordId, std::function<void()> onSuccess);
    void DequeueCrate(const std::string& crateRecordId, std::function<void()> onSuccess);

    int32_t RoutineSyncRequests() const { return m_routineSyncRequests; }

private:
    void SetPitPasses(std::vector<std::pair<std::shared_ptr<PitPass>, std::shared_ptr<PitPassDTO>>> passes);
    void HandleSync();
    void CacheNewPitPass(const PitPass& pass);
    void CheckActivePassEnded();
    void CheckFuturePassStarted();
    // The current pass's first milestone still behind the calendar is watched every frame: once
    // its unlock time has passed, PitPass_MilestoneCalendarUnlocked is raised with its index (the
    // milestone screen and the home button listen) and the next one is watched.
    void CheckMilestoneCalendarUnlock();
    int32_t FirstCalendarRestrictedMilestone() const;
    bool RoutineSync();
    void Raise(PitPassEventCodes code, int32_t payload = 0) const;
    base::DateTime Now() const;

    // One reached milestone's events, when the pass's trophies afford it.
    void ReportMilestoneReached(const PitPass& pass, int32_t milestoneIndex, bool milestoneSkipped) const;
    void OnClaimPrizeSuccess(PitPass& pass, int32_t milestoneIndex, bool isPremium,
                             const std::shared_ptr<ClaimPitPassPrizeResponse>& reply);
    void ReportClaimedCards(const PitPass& pass, int32_t milestoneIndex, bool isPremium,
                            const ClaimPitPassPrizeResponse& reply) const;
    void UnlockClaimedLiveries(int32_t milestoneIndex, bool isPremium, const ClaimPitPassPrizeResponse& reply) const;
    void UpdatePremiumFlag() const;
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
    std::optional<base::DateTime> m_syncRetryAt;
    // A finish that failed goes out again once this time has passed.
    std::optional<base::DateTime> m_finishRetryAt;
    // The pass and the milestone the calendar check watches (-1: none is behind the calendar).
    std::optional<base::Guid> m_calendarPassId;  // compared every frame: kept as the GUID, no text made
    int32_t m_calendarMilestone = -1;
    bool m_routineSyncPending = false;
    int32_t m_routineSyncRequests = 0;
};

}  // namespace QZ::PitPass
