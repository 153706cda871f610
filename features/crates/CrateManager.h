#pragma once
// The one owner of what the client knows about crates: the definitions of the current content
// with their two lookups, the four slots with their records, the unlock queue derived from the
// records, the free-crate timer, race-crate progress, the first-run crate, and the way through
// to race-weekend crate storage and drop rates. The server calls that unlock and open crates
// and the hand-off of opened rewards to OpenCratePopup live here too (CrateManagerFlows.cpp).
//
// Every unlock and open request has a failure path: the loading popup closes, the slots stay
// as they were and the caller's onFailure runs (the central error handling still shows its
// popup for requests that are not quiet). Main thread only.

#include "app/QZEventCode.h"
#include "backend/api/BackendAPIServices.h"
#include "base/DateTime.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateDropRates.h"
#include "features/crates/CrateRecord.h"
#include "features/crates/CrateRewardsData.h"
#include "features/crates/ICrateServices.h"
#include "foundation/EventSubscriberDisposable.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/OfferRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pitlune {

using crates::RewardList;

enum class FreeCrateState : int32_t { None = 0, One = 1, Two = 2 };

// Event codes of the shared enumerations that the crate feature raises; their numbers are the
// ones every listener is written against.
inline constexpr QZEventCode kFreeCratesStateChanged = static_cast<QZEventCode>(76);
inline constexpr MultiplayerEventCode kBeginUnlockingCrate = static_cast<MultiplayerEventCode>(25);

// What the analytics collector is told of crates.
class ICrateAnalytics {
public:
    virtual ~ICrateAnalytics() = default;
    virtual void CrateClaimed(const Crate* crate, const crates::CrateRewardsData& rewards, const std::string& openSource,
                              const std::string& openSourceInfo, bool shouldFireCrateCardEvents,
                              const std::string& crateRecordId) = 0;
    virtual void CurrencyGiven(RewardData::Type currency, int64_t amount, const std::string& rewardType,
                               const std::string& rewardSource) = 0;
    virtual void CashCurrencyGivenBuffedRate(int64_t amount, const std::string& rewardType, const std::string& rewardSource,
                                             int32_t baseProbability, int64_t additionalProbability) = 0;
    virtual void CurrencySpent(int64_t premiumAmount, const std::string& purchaseType) = 0;
};

struct CrateManagerServices {
    std::function<base::DateTime()> serverTime;          // Game::ServerTime; the device's UTC time when empty
    std::function<int32_t()> highestSeriesReached;       // the save's m_highestSeriesReached (0 when empty)
    std::function<int32_t()> racePoints;                 // the session state's race points
    std::function<int32_t()> userSeason;                 // the session state's user season
    std::function<bool()> hasActiveCrateTimeReduction;   // Game::HasActiveCrateTimeReduction
    std::function<float()> crateTimeReductionPercent;    // the buffed percentage of the session state's reduction
    std::function<bool()> isInClubDuringExhibition;      // in a club while its league runs an exhibition
    // Popups by name (the screen manager's when empty).
    std::function<void(PopupNames)> openPopup;
    std::function<void(PopupNames)> closePopup;
    std::function<void(PopupNames, std::shared_ptr<QuarnPopupData>)> openPopupWithData;
    // Race-weekend crate storage by record id: the division when it holds the record.
    std::function<std::optional<int32_t>(const std::string& recordId)> raceWeekendDivision;
    std::function<void(const std::string& recordId, int32_t division)> addRaceWeekendCrate;
    std::function<void(const std::string& recordId)> removeRaceWeekendCrate;
    // AnalyticsSourceInfo.GPRaceCrate: "<type>_<division>" when empty.
    std::function<std::string(CrateType, int32_t division)> raceWeekendSourceInfo;
    // The offers manager's flat list of store offers (GetOffersListDelegate).
    std::function<std::vector<std::shared_ptr<OfferDTO>>()> offers;
    // Whether the backend client has a request to this address under way or queued (none: never).
    std::function<bool(const std::string& url)> isRequestActiveOrQueued;
    ICrateAnalytics* analytics = nullptr;
    EventRouter* router = nullptr;  // the global router when empty
};

class CrateManager : public EventSubscriberDisposable,
                     public ICrateManager,
                     public ICrateReceiver,
                     public CrateRecordContext {
public:
    static constexpr int32_t k_numberOfSlots = 4;
    static constexpr double k_secondsPerFreeCrate = 14400.0;
    static constexpr int32_t k_racePointsForCrate = 100;
    static constexpr std::string_view k_logSectionName = "CrateManager";

    using Action = std::function<void()>;
    using Failure = std::function<void(int32_t status, const std::string& message)>;
    using RecordPtr = std::shared_ptr<CrateRecord>;

    CrateManager(CreationKey key, std::shared_ptr<CrateDropRatesManager> dropRates, CrateManagerServices services);
    ~CrateManager() override;

    // The analytics collector's crate reports, installed by the composition once the game's
    // collector exists; the manager keeps it alive and reports claims, rushes and prizes to it.
    void SetAnalytics(std::shared_ptr<ICrateAnalytics> analytics) {
        m_heldAnalytics = std::move(analytics);
        m_services.analytics = m_heldAnalytics.get();
    }
    // The crate reports of the game's collector (none before the composition installed them);
    // the spinner's crate prizes report their claims through it.
    ICrateAnalytics* Analytics() const { return m_services.analytics; }

    // ---- state ----
    const std::array<RecordPtr, k_numberOfSlots>& CrateRecords() const { return m_slots; }
    const std::vector<std::shared_ptr<Crate>>& Crates() const { return m_crates; }
    bool HasServerData() const { return m_hasServerData; }
    FreeCrateState CurrentFreeCrateState() const { return m_freeCrateState; }
    int32_t NumCrates() const;
    int32_t SlotsFree() const { return k_numberOfSlots - NumCrates(); }
    int32_t NumUnlocking() const;
    int32_t NumCratesUnlockNotStarted() const;
    int32_t RaceCrateProgress() const;
    bool IsRaceCrateAvailable() const { return RaceCrateProgress() > 99; }
    std::string RaceCrateId() const;
    std::string FreeCrateId() const;
    double SecondsSinceLastFreeCrate() const;
    double SecondsUntilNextFreeCrate() const { return k_secondsPerFreeCrate - SecondsSinceLastFreeCrate(); }
    base::DateTime NextFreeCrateDate() const;
    bool IsFreeCrateAvailable() const override { return SecondsSinceLastFreeCrate() >= k_secondsPerFreeCrate; }
    bool AreTwoFreeCratesAvailable() const { return SecondsSinceLastFreeCrate() >= 2 * k_secondsPerFreeCrate; }

    // ---- from the server ----
    void SetDataFromServer(const base::WireRecordArray<CrateDTO>& crates);
    void SetRecordsFromServer(const std::vector<std::shared_ptr<CrateRecordDTO>>& records) override;
    void SetCrateRecordFromServerRecordAndRefreshSlots(const std::shared_ptr<CrateRecordDTO>& record) override;
    std::vector<RecordPtr> GetDiffCratesFromResponse(const base::WireRecordArray<CrateRecordDTO>& crateRecordDTOs) const;
    void UpdateFreeCrateTimeFromServer(base::DateTime claimTime) override;
    // The form "yyyy-MM-dd'T'HH:mm:ss.fff'Z'"; any other text is logged and ignored.
    void UpdateFreeCrateTimeFromServer(const std::string& claimTime);
    void CheckForFreeCratesAvailability();

    // ---- lookups ----
    std::shared_ptr<Crate> GetCrate(const std::string& crateId) const;
    bool DoesCrateExist(const std::string& crateId) const { return GetCrate(crateId) != nullptr; }
    // The series is a 0-based index: the key is (series + 1, type).
    std::shared_ptr<Crate> GetCrate(CrateType type, int32_t series) const;
    std::shared_ptr<Crate> GetCrateForPlayerCurrentSeries(CrateType type) const;
    RecordPtr GetCrateRecordInSlot(int32_t slotIndex) const;
    RecordPtr GetCrateRecord(const std::string& recordId) const;
    bool IsCrateRecordInUnlockQueue(const CrateRecord* record) const override;
    RecordPtr GetCurrentlyUnlockingCrateRecord() const;
    int32_t GetCrateRecordQueuePositionIndex(const CrateRecord* record) const;
    int32_t GetCrateQueueLength() const;

    // ---- first run ----
    RecordPtr GetFTUECrateRecord() const;
    void AddFTUECrate();

    // ---- race weekends ----
    bool IsRaceWeekendCrate(const std::string& recordId) const;
    bool TryGetRaceWeekendCrateDivision(const std::string& recordId, int32_t& division) const;
    void AddRaceWeekendCrate(const std::string& recordId, int32_t division);
    void RemoveRaceWeekendCrate(const std::string& recordId);

    // ---- drop rates ----
    bool TryGetCachedDropRates(const Crate* crate, std::shared_ptr<CrateDropRates>& rates) const;
    bool TryGetCachedDropRates(const base::Guid& guid, std::shared_ptr<CrateDropRates>& rates) const;
    void GetDropRates(const Crate* crate, DropRatesSuccess onSuccess, DropRatesFailure onFailure);
    void GetDropRates(const CrateRecord* record, DropRatesSuccess onSuccess, DropRatesFailure onFailure);
    void GetDropRates(const base::Guid& guid, DropRatesSuccess onSuccess, DropRatesFailure onFailure);
    void GetDropRates(const std::vector<base::Guid>& crateIds, DropRatesListSuccess onSuccess, DropRatesFailure onFailure);
    CrateDropRatesManager& DropRatesManager() { return *m_dropRates; }

    // ---- unlocking and opening (CrateManagerFlows.cpp) ----
    void UnlockCrate(const RecordPtr& crateRecord, Action onComplete, Failure onFailure = {});
    void OpenCrate(const RecordPtr& crateRecord, bool usePremium, Action onComplete, Action onOpenCratePopupClosed,
                   Failure onFailure = {});
    void OpenFreeCrate(Action onResponseReceived, Action onCratePopupClosed, Failure onFailure = {});
    void OpenRaceCrate(Action onResponseReceived, Action onCratePopupClosed, Failure onFailure = {});
    void OpenCrateRewardsFromServerResponse(const std::string& crateId, const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                            std::optional<int64_t> hardCurrencyIncreasedChance,
                                            std::shared_ptr<const ChangeContext> changeContext,
                                            const std::string& crateRecordId, Action onCratePopupClosed);
    void OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                            const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                            std::optional<int64_t> hardCurrencyIncreasedChance,
                                            std::shared_ptr<const ChangeContext> changeContext,
                                            const std::string& crateRecordId, Action onCratePopupClosed);
    void OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                            const base::WireRecordArray<CrateRewardsDataDTO>& crateRewards,
                                            std::shared_ptr<const ChangeContext> changeContext,
                                            std::optional<int64_t> hardCurrencyIncreasedChance, bool fireAnalyticsEvents,
                                            Action onCratePopupClosed);
    // The debug panel's "open every slot": unless an unlock or open request is under way or
    // queued, one request for the first slot that can move (an unlocking or unlocked crate
    // opened with premium currency; a not-started one unlocked while none unlocks); each
    // success logs and walks the slots again, until none is left to move.
    void ForceOpenCrates();
    // The change context of opening a slot crate (race-weekend crates name their division).
    std::shared_ptr<const ChangeContext> MakeSlotCrateChangeContext(const CrateRecord& record) const;

    // ---- the backend facade's receiver ----
    std::optional<int64_t> RushCostOfRecord(const std::string& crateRecordId) const override;
    void OpenCrateRewardsFromServerResponse(const std::string& crateId, const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                            std::optional<int64_t> hardCurrencyIncreasedChance,
                                            std::shared_ptr<const ChangeContext> changeContext) override;
    void OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                            const base::WireRecordArray<CrateRewardsDataDTO>& crateRewards,
                                            std::shared_ptr<const ChangeContext> changeContext,
                                            std::optional<int64_t> hardCurrencyIncreasedChance) override;

    // ---- the record context ----
    const Crate* FindCrate(const std::string& crateId) const override { return GetCrate(crateId).get(); }
    uint64_t ContentGeneration() const override { return m_contentGeneration; }
    base::DateTime ServerTime() const override;
    bool HasActiveCrateTimeReduction() const override;
    float CrateTimeReductionPercent() const override;

    void Dispose() override;

protected:
    void Subscribe() override;

private:
    void RouteEvent(EventValue code, const EventParameter& payload = {}) const;
    void OpenPopup(PopupNames name) const;
    void ClosePopup(PopupNames name) const;
    // Stores a record at its slot; false (logged) for a slot outside 0..3.
    bool PutInSlot(const RecordPtr& record);
    void HandleOpenReply(const std::shared_ptr<OpenCrateResponse>& reply, const std::string& crateId,
                         const std::string& recordId, std::shared_ptr<const ChangeContext> changeContext,
                         const Action& onResponse, Action onPopupClosed);
    void OpenFTUECrate(const RecordPtr& record);
    void FinishFTUEOpen(const RecordPtr& record, const base::WireRecordArray<RewardDataDTO>* rewards);
    std::shared_ptr<RewardList> OrderAndFilter(std::shared_ptr<RewardList> rewards) const;
    void ReportClaimed(const Crate* crate, const crates::CrateRewardsData& data, const ChangeContext* context,
                       const std::string& recordId, std::optional<int64_t> increasedChance) const;
    Failure FailurePath(Failure onFailure, const char* what);
    void OnOffersChanged();

    std::shared_ptr<CrateDropRatesManager> m_dropRates;
    CrateManagerServices m_services;
    std::shared_ptr<ICrateAnalytics> m_heldAnalytics;
    bool m_hasServerData = false;
    base::DateTime m_freeCrateClaimTime;  // the zero date-time until the server sends one
    std::vector<std::shared_ptr<Crate>> m_crates;
    std::shared_ptr<Crate> m_ftueCrate;
    std::array<RecordPtr, k_numberOfSlots> m_slots;
    std::unordered_map<std::string, std::shared_ptr<Crate>> m_byId;
    std::map<std::pair<int32_t, CrateType>, std::shared_ptr<Crate>> m_bySeries;
    FreeCrateState m_freeCrateState = FreeCrateState::None;
    uint64_t m_contentGeneration = 0;
    void ForceOpenCratesWalk(int32_t walksLeft, bool afterOwnReply);
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
