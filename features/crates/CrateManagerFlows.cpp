// The crate manager's server flows: unlocking, opening slot, free, race and first-run crates,
// and the hand-off of opened rewards to OpenCratePopup that every feature granting crates uses.

#include "features/crates/CrateManager.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "features/crates/UIOpenCratePopup.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace pitlune {

namespace {

// Sends the requests that unlock and open crates, brings the slots up to date from the replies and
// hands the rewards to the open-crate popup. Slot, free and race opens meet in HandleOpenReply,
// while the first-run crate is claimed on its own path that ends in FinishFTUEOpen. Both paths,
// and features that already hold rewards, go through OpenCrateRewardsFromServerResponse, which
// filters the rewards, reports them to analytics and opens the popup. Callbacks carry a weak copy
// of m_alive and return once it has expired, because a reply may arrive after the manager is gone.
// ForceOpenCratesWalk chains unlocks and opens through their completion callbacks.
constexpr std::string_view kCrateManagerFlowsSection = CrateManager::k_logSectionName;

// A null array stays null instead of becoming an empty list; OrderAndFilter later makes sure that
// callers get a real list.
std::shared_ptr<RewardList> RewardsOf(const base::WireRecordArray<RewardDataDTO>& dtos) {
    if (!dtos) return nullptr;
    auto rewards = std::make_shared<RewardList>();
    rewards->reserve(dtos->size());
    for (const auto& dto : *dtos) {
        // Null entries are dropped, so three DTOs with one null among them give a list of two
        // rewards.
        if (dto) rewards->push_back(std::make_shared<RewardData>(*dto));
    }
    return rewards;
}

// Analytics takes plain strings, so a text that was not set on the context is reported as an empty
// one.
std::string TextOf(const ChangeContext::Text& text) { return text.value_or(std::string()); }

}  // namespace

// ---- change contexts ----

std::shared_ptr<const ChangeContext> CrateManager::MakeSlotCrateChangeContext(const CrateRecord& record) const {
    // Read only when the lookup below returns true; for an ordinary slot crate the value plays no
    // part in the context.
    int32_t division = 0;
    const bool raceWeekend = TryGetRaceWeekendCrateDivision(record.GUID(), division);
    const std::string source = raceWeekend ? "GPRace" : "Slots";
    std::string sourceInfo = "Slots";
    if (raceWeekend) {
        // The service decides the wording when it is set. Without it the text is the type name, an
        // underscore and the division, so division 3 ends in "_3".
        sourceInfo = m_services.raceWeekendSourceInfo
                         ? m_services.raceWeekendSourceInfo(record.Type(), division)
                         : CrateTypeExtensions::Name(record.Type()) + "_" + std::to_string(division);
    }
    // One context names a reason for both directions of currency change, since a single premium
    // open can spend currency on the skip and also grant some as a reward.
    return ChangeContext::Builder()
        .WithCurrencyIncreaseReason("CratePrize")
        .WithCurrencyDecreaseReason("CrateCooldownSkip")
        .WithRewardType("CratePrize")
        .WithRewardSource(source)
        .WithSource(source)
        .WithSourceInfo(sourceInfo)
        .Build();
}

// The returned handler keeps the pointer in what and formats it only when the failure happens, so
// callers must pass text that outlives the request. The callers here pass string literals.
CrateManager::Failure CrateManager::FailurePath(Failure onFailure, const char* what) {
    std::weak_ptr<bool> alive = m_alive;
    return [this, alive, onFailure = std::move(onFailure), what](int32_t status, const std::string& message) {
        // This test has to come first: everything after it may touch members through this, which
        // is no longer valid once the manager is destroyed.
        if (alive.expired()) return;
        QZLogUtil::LogWarning(kCrateManagerFlowsSection, fmt::format("{0} failed ({1}): {2}. The crate slots are unchanged.", what, status, message));
        // The loading popup goes away before the caller's handler runs, so a handler that starts
        // another request does not have its new loading popup closed here.
        ClosePopup(PopupNames::LoadingPopup);
        if (onFailure) onFailure(status, message);
    };
}

// ---- unlocking ----

void CrateManager::UnlockCrate(const RecordPtr& crateRecord, Action onComplete, Failure onFailure) {
    // Rejected before any event or popup, so there is nothing to undo. Status 0 marks a bad
    // argument, as opposed to -1 for a request that was not sent.
    if (!crateRecord) {
        QZLogUtil::LogError(kCrateManagerFlowsSection, "Cannot unlock a null crate record.");
        if (onFailure) onFailure(0, "Cannot unlock a null crate record.");
        return;
    }
    // Routed before the outcome is known, for first-run and server crates alike, so a listener
    // must not take it as proof that the unlock succeeded.
    RouteEvent(kBeginUnlockingCrate, EventParameter(crateRecord->SlotIndex()));
    if (crateRecord->IsFTUECrate()) {
        // The first-run crate is local until opened: its unlock only sets an expiry.
        const base::TimeSpan duration = m_ftueCrate ? m_ftueCrate->OpeningDuration() : base::TimeSpan();
        // Without m_ftueCrate the duration is zero and the expiry equals the current server time,
        // which makes the record count as unlocked at once.
        crateRecord->SetExpiryDate(ServerTime() + duration);
        if (onComplete) onComplete();
        // No server reply follows on this branch, so the slot change is announced here, after
        // onComplete has run.
        RouteEvent(QZEventCode::CrateSlotsChanged);
        return;
    }
    OpenPopup(PopupNames::LoadingPopup);
    Payload payload = Payload::object();
    payload["crateRecordId"] = crateRecord->GUID();
    // The same handler serves a failed reply and a request that was never sent. It takes over
    // onFailure, which must not be used below this point.
    auto failure = FailurePath(std::move(onFailure), "Unlocking a crate");
    std::weak_ptr<bool> alive = m_alive;
    auto request = Request<CrateRecordChangeResponse>::Builder(EndPoints::k_UnlockCrateEndPoint)
                       .WithPayload(std::move(payload))
                       .WithSuccessCallback([this, alive, onComplete](const std::shared_ptr<CrateRecordChangeResponse>& reply) {
                           if (alive.expired()) return;
                           // The slots are refreshed before onComplete runs. ForceOpenCratesWalk
                           // depends on this order: its callback scans m_slots again and has to
                           // find the new state there.
                           SetCrateRecordFromServerRecordAndRefreshSlots(reply ? reply->crateRecord : nullptr);
                           ClosePopup(PopupNames::LoadingPopup);
                           if (onComplete) onComplete();
                       })
                       .WithFailureCallback(failure)
                       .Build();
    // When the request cannot be sent the handler is run by hand with status -1; otherwise the
    // loading popup would stay open and the caller would hear nothing.
    if (!request->Execute()) failure(-1, "The request was not sent");
}

// ---- opening ----

void CrateManager::OpenCrate(const RecordPtr& crateRecord, bool usePremium, Action onComplete, Action onOpenCratePopupClosed,
                             Failure onFailure) {
    if (!crateRecord) {
        QZLogUtil::LogError(kCrateManagerFlowsSection, "Cannot open a null crate record.");
        if (onFailure) onFailure(0, "Cannot open a null crate record.");
        return;
    }
    OpenPopup(PopupNames::LoadingPopup);
    // The first-run crate has its own endpoint and ignores usePremium. The loading popup opened
    // above is closed by FinishFTUEOpen.
    if (crateRecord->IsFTUECrate()) {
        OpenFTUECrate(crateRecord);
        return;
    }
    // Built while the record is at hand, then used twice: attached to the request and captured for
    // the reward hand-off when the reply arrives.
    auto context = MakeSlotCrateChangeContext(*crateRecord);
    // The cost is read before sending, because it depends on the time left and on a record that
    // the reply may replace. Nothing is reported for a record the manager does not hold, or when
    // RushCost has no value because the crate is not found.
    if (usePremium && m_services.analytics && GetCrateRecord(crateRecord->GUID())) {
        if (const auto cost = crateRecord->RushCost()) m_services.analytics->CurrencySpent(*cost, "CrateCooldownSkip");
    }
    Payload payload = Payload::object();
    payload["crateId"] = crateRecord->CrateID();
    payload["recordId"] = crateRecord->GUID();
    payload["usePremium"] = usePremium;
    auto failure = FailurePath(std::move(onFailure), "Opening a crate");
    std::weak_ptr<bool> alive = m_alive;
    // The ids are copied into the callback, so handling the reply does not depend on the record
    // still being in its slot.
    auto request =
        Request<OpenCrateResponse>::Builder(EndPoints::k_OpenCrateEndPoint)
            .WithPayload(std::move(payload))
            .WithChangeContext(context)
            .WithSuccessCallback([this, alive, crateId = crateRecord->CrateID(), recordId = crateRecord->GUID(), context,
                                  onComplete, onOpenCratePopupClosed](const std::shared_ptr<OpenCrateResponse>& reply) {
                if (alive.expired()) return;
                HandleOpenReply(reply, crateId, recordId, context, onComplete, onOpenCratePopupClosed);
            })
            .WithFailureCallback(failure)
            .Build();
    if (!request->Execute()) failure(-1, "The request was not sent");
}

void CrateManager::OpenFreeCrate(Action onResponseReceived, Action onCratePopupClosed, Failure onFailure) {
    OpenPopup(PopupNames::LoadingPopup);
    Payload payload = Payload::object();
    // The free crate shares the endpoint of the slot crates. Null in both ids, sent explicitly,
    // sets this request apart from one that opens a slot.
    payload["crateId"] = nullptr;
    payload["recordId"] = nullptr;
    payload["usePremium"] = false;
    auto failure = FailurePath(std::move(onFailure), "Opening the free crate");
    std::weak_ptr<bool> alive = m_alive;
    auto request = Request<OpenCrateResponse>::Builder(EndPoints::k_OpenCrateEndPoint)
                       .WithPayload(std::move(payload))
                       .WithSuccessCallback([this, alive, onResponseReceived, onCratePopupClosed](
                                                const std::shared_ptr<OpenCrateResponse>& reply) {
                           if (alive.expired()) return;
                           auto context = ChangeContext::Builder().WithRewardType("CratePrize").WithSource("FreeCrate").Build();
                           // The crate id is asked for when the reply arrives, not when the
                           // request is sent. The record id is empty because a free crate occupies
                           // no slot record.
                           HandleOpenReply(reply, FreeCrateId(), std::string(), context, onResponseReceived, onCratePopupClosed);
                       })
                       .WithFailureCallback(failure)
                       .Build();
    if (!request->Execute()) failure(-1, "The request was not sent");
}

// Uses a dedicated endpoint and sends no payload, since nothing has to be chosen. Its reply has
// the same type as the other opens and so takes the same route through HandleOpenReply.
void CrateManager::OpenRaceCrate(Action onResponseReceived, Action onCratePopupClosed, Failure onFailure) {
    OpenPopup(PopupNames::LoadingPopup);
    auto failure = FailurePath(std::move(onFailure), "Opening the race crate");
    std::weak_ptr<bool> alive = m_alive;
    auto request = Request<OpenCrateResponse>::Builder(EndPoints::k_openRaceCrateEndPoint)
                       .WithSuccessCallback([this, alive, onResponseReceived, onCratePopupClosed](
                                                const std::shared_ptr<OpenCrateResponse>& reply) {
                           if (alive.expired()) return;
                           // Only a source is set here, and no source info or reward type.
                           auto context = ChangeContext::Builder().WithSource("RaceCrate").Build();
                           HandleOpenReply(reply, RaceCrateId(), std::string(), context, onResponseReceived, onCratePopupClosed);
                       })
                       .WithFailureCallback(failure)
                       .Build();
    if (!request->Execute()) failure(-1, "The request was not sent");
}

// The order matters: rewards are handed off, slots replaced, the loading popup closed, and only
// then is the caller told. A missing reply is handled as one without rewards, so the reward popup
// is still opened, with an empty list.
void CrateManager::HandleOpenReply(const std::shared_ptr<OpenCrateResponse>& reply, const std::string& crateId,
                                   const std::string& recordId, std::shared_ptr<const ChangeContext> changeContext,
                                   const Action& onResponse, Action onPopupClosed) {
    // A named empty value lets the conditional below yield a reference in both cases, without
    // copying the array or binding to a temporary.
    static const base::WireRecordArray<RewardDataDTO> kNoRewards;
    const auto& rewards = reply ? reply->crateRewards : kNoRewards;
    OpenCrateRewardsFromServerResponse(crateId, rewards, reply ? reply->hardCurrencyIncreasedChance : std::nullopt,
                                       std::move(changeContext), recordId, std::move(onPopupClosed));
    if (reply && reply->crates) {
        SetRecordsFromServer(*reply->crates);
    } else {
        // Only a list, even an empty one, says what the slots hold now.
        QZLogUtil::LogWarning(kCrateManagerFlowsSection, "The open reply carries no \"crates\": the crate slots are kept until the next sync.");
    }
    // Must stay ahead of onResponse. A forced walk starts its next request inside that callback
    // and opens the loading popup again; closing it afterwards would hide the popup of the new
    // request.
    ClosePopup(PopupNames::LoadingPopup);
    if (onResponse) onResponse();
}

// ---- the first-run crate ----

void CrateManager::OpenFTUECrate(const RecordPtr& record) {
    std::weak_ptr<bool> alive = m_alive;
    auto request =
        Request<ClaimFTUECrateResponse>::Builder(EndPoints::k_openFTUECrate)
            .WithQuietRequest(true)
            .WithSuccessCallback([this, alive, record](const std::shared_ptr<ClaimFTUECrateResponse>& reply) {
                if (alive.expired()) return;
                static const base::WireRecordArray<RewardDataDTO> kNoRewards;
                // A success without a body still counts as a claim, one with no rewards. Only a
                // null pointer means failure, which is why the address of an empty array is passed
                // here.
                FinishFTUEOpen(record, reply ? &reply->crateRewards : &kNoRewards);
            })
            .WithFailureCallback([this, alive, record](int32_t status, const std::string& message) {
                if (alive.expired()) return;
                QZLogUtil::LogError("BackendAPI", fmt::format("Failed to open FTUE Crate. Error code: {0}. Description: {1}.",
                                                              status, message));
                QZLogUtil::LogError(kCrateManagerFlowsSection, "Error opening FTUE Crate!");
                // Null tells FinishFTUEOpen that nothing was claimed, so it leaves the slot alone.
                FinishFTUEOpen(record, nullptr);
            })
            .Build();
    // Runs the request's own failure callback, so an unsent claim takes the same path as a
    // rejected one, including the closing of the loading popup.
    if (!request->Execute()) request->FailureCallback(-1, "The request was not sent");
}

// The rewards pointer has two levels: null means the claim failed, while a pointer to a null array
// means it succeeded and brought nothing.
void CrateManager::FinishFTUEOpen(const RecordPtr& record, const base::WireRecordArray<RewardDataDTO>* rewards) {
    // Closed first, so that each outcome below, including the early return, leaves no loading
    // popup behind.
    ClosePopup(PopupNames::LoadingPopup);
    if (!record) {
        QZLogUtil::LogError(kCrateManagerFlowsSection, fmt::format("No FTUE crate to find for user season {0}",
                                                  m_services.userSeason ? m_services.userSeason() : 0));
        return;
    }
    if (rewards != nullptr) {
        for (auto& slot : m_slots) {
            // Compared by GUID and not by pointer, so the slot is also cleared when it holds a
            // different object for the same record.
            if (slot && slot->GUID() == record->GUID()) slot = nullptr;
        }
        RouteEvent(QZEventCode::CrateSlotsChanged);
        auto context = ChangeContext::Builder().WithSource("FTUE").WithSourceInfo("FTUECrate").Build();
        OpenCrateRewardsFromServerResponse(record->GUID(), *rewards, std::nullopt, context, std::string(), nullptr);
        RouteEvent(QZEventCode::ProfileDataChanged);
    } else {
        // The claim failed: the crate stays in its slot so that the next open claims its rewards.
        QZLogUtil::LogWarning(kCrateManagerFlowsSection, "The FTUE crate stays in its slot until its rewards are claimed.");
    }
    // Routed after a claim and after a failure alike, so whatever waits for this event is not held
    // up by a failed request.
    RouteEvent(MultiplayerEventCode::FTUENext);
}

// ---- the reward hand-off ----

std::shared_ptr<RewardList> CrateManager::OrderAndFilter(std::shared_ptr<RewardList> rewards) const {
    auto ordered = RewardData::GetCrateRewardsFromServerResponse(rewards);
    // From here on the list is never null. ReportClaimed relies on that when it loops over the
    // rewards without a check.
    if (!ordered) ordered = std::make_shared<RewardList>();
    // Without the service the answer counts as no, and Reputation rewards are removed. A list of
    // soft currency and Reputation then shows and reports soft currency alone.
    const bool keepReputation = m_services.isInClubDuringExhibition && m_services.isInClubDuringExhibition();
    if (!keepReputation) {
        std::erase_if(*ordered, [](const std::shared_ptr<RewardData>& reward) {
            // Null entries do not match and stay in the list, so later loops over the rewards need
            // their own null check.
            return reward && reward->RewardType == RewardData::Type::Reputation;
        });
    }
    return ordered;
}

// Works on the list after filtering, so removed rewards are not reported. The crate and the
// context may both be null: the source texts are then empty and the crate's hard-currency chance
// is 0.
void CrateManager::ReportClaimed(const Crate* crate, const crates::CrateRewardsData& data, const ChangeContext* context,
                                 const std::string& recordId, std::optional<int64_t> increasedChance) const {
    if (!m_services.analytics) return;
    const std::string source = context ? TextOf(context->Source()) : std::string();
    const std::string sourceInfo = context ? TextOf(context->SourceInfo()) : std::string();
    m_services.analytics->CrateClaimed(crate, data, source, sourceInfo, true, recordId);
    // Soft and hard currency get an event of their own on top of the claim event; other reward
    // types are covered by the claim event alone.
    for (const auto& reward : *data.Rewards) {
        if (!reward) continue;
        if (reward->RewardType == RewardData::Type::SoftCurrency) {
            m_services.analytics->CurrencyGiven(RewardData::Type::SoftCurrency, reward->Amount, "CratePrize", sourceInfo);
        } else if (reward->RewardType == RewardData::Type::HardCurrency) {
            const int32_t chance = crate ? static_cast<int32_t>(crate->HardCurrencyChance()) : 0;
            m_services.analytics->CashCurrencyGivenBuffedRate(reward->Amount, "CratePrize", sourceInfo, chance,
                                                              increasedChance.value_or(0));
        }
    }
}

// Every hand-off of a single crate ends here. The crate id is used for the lookup that supplies
// visuals and chance, while the record id goes only to analytics.
void CrateManager::OpenCrateRewardsFromServerResponse(const std::string& crateId,
                                                      const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                                      std::optional<int64_t> hardCurrencyIncreasedChance,
                                                      std::shared_ptr<const ChangeContext> changeContext,
                                                      const std::string& crateRecordId, Action onCratePopupClosed) {
    auto rewards = OrderAndFilter(RewardsOf(crateRewards));
    const auto crate = crateId.empty() ? nullptr : GetCrate(crateId);
    // The flag is false only for a crate that is found and is the first-run crate. With no crate
    // the inner test is false, so the flag is true.
    auto data = std::make_shared<crates::CrateRewardsData>(rewards, !(crate && crate->IsFTUECrate()));
    ReportClaimed(crate.get(), *data, changeContext.get(), crateRecordId, hardCurrencyIncreasedChance);
    const CrateVisualInformation visual = crate ? crate->VisualInformation() : CrateVisualInformation::None();
    auto payload = std::make_shared<UIOpenCratePopup::Data>(data, visual,
                                                            hardCurrencyIncreasedChance.value_or(0),
                                                            std::move(onCratePopupClosed));
    // An injected opener takes precedence over the global screen manager, and exactly one of the
    // two receives the payload.
    if (m_services.openPopupWithData) {
        m_services.openPopupWithData(PopupNames::OpenCratePopup, payload);
    } else {
        QuarnScreenManager::OpenPopup(PopupNames::OpenCratePopup, payload);
    }
}

// All rewards are shown under the first id: for ids A and B the popup uses A's visuals and B is
// ignored. An empty list becomes an empty id, which skips the crate lookup.
void CrateManager::OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                                      const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                                      std::optional<int64_t> hardCurrencyIncreasedChance,
                                                      std::shared_ptr<const ChangeContext> changeContext,
                                                      const std::string& crateRecordId, Action onCratePopupClosed) {
    OpenCrateRewardsFromServerResponse(crateIds.empty() ? std::string() : crateIds.front(), crateRewards,
                                       hardCurrencyIncreasedChance, std::move(changeContext), crateRecordId,
                                       std::move(onCratePopupClosed));
}

// Shows several crates in one popup. The ids decide how many crates appear and in which order; the
// reward entries are only searched for matches.
void CrateManager::OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                                      const base::WireRecordArray<CrateRewardsDataDTO>& crateRewards,
                                                      std::shared_ptr<const ChangeContext> changeContext,
                                                      std::optional<int64_t> hardCurrencyIncreasedChance,
                                                      bool fireAnalyticsEvents, Action onCratePopupClosed) {
    std::vector<std::shared_ptr<crates::CrateRewardsData>> entries;
    if (crateRewards) {
        for (const auto& dto : *crateRewards) {
            if (dto) entries.push_back(std::make_shared<crates::CrateRewardsData>(*dto));
        }
    }
    std::vector<std::shared_ptr<crates::CrateRewardsData>> shown;
    std::vector<CrateVisualInformation> visuals;
    std::map<std::string, int32_t> seen;
    for (const auto& id : crateIds) {
        // A new id starts at 0 in the map, so its first occurrence gives 1. For ids A, B, A the
        // values are 1, 1, 2.
        const int32_t n = ++seen[id];
        // The n-th crate of an id takes the n-th entry of that id (entries without an id skipped).
        std::shared_ptr<RewardList> rewards;
        int32_t count = 0;
        for (const auto& entry : entries) {
            // Because entries without an id are passed over, an empty crate id matches nothing and
            // ends up with no rewards.
            if (entry->GUID.empty() || entry->GUID != id) continue;
            // With entries A1, B1, A2 the second A has n = 2: A1 raises count to 1, B1 is skipped,
            // and A2 raises it to 2 and is taken.
            if (++count == n) {
                // Copied, because OrderAndFilter erases from the list it works on and the entry's
                // own list should not change with it.
                rewards = std::make_shared<RewardList>(*entry->Rewards);
                break;
            }
        }
        // An id without a matching entry is still shown, with an empty list. Two A ids and a
        // single A entry give one filled and one empty crate.
        rewards = OrderAndFilter(rewards ? rewards : std::make_shared<RewardList>());
        const auto crate = id.empty() ? nullptr : GetCrate(id);
        auto data = std::make_shared<crates::CrateRewardsData>(rewards, !(crate && crate->IsFTUECrate()));
        if (fireAnalyticsEvents) ReportClaimed(crate.get(), *data, changeContext.get(), std::string(), hardCurrencyIncreasedChance);
        // Each pass adds one element to shown and one to visuals, which keeps both lists the same
        // length and index i in both on the same crate. The data is moved only after it has been
        // reported.
        shown.push_back(std::move(data));
        visuals.push_back(crate ? crate->VisualInformation() : CrateVisualInformation::None());
    }
    // This happens only when crateIds is empty, since each id adds an element even if it has no
    // rewards.
    if (shown.empty()) {
        QZLogUtil::LogWarning(kCrateManagerFlowsSection, "Trying to show crate rewards without rewards in the response");
        return;
    }
    auto payload = std::make_shared<UIOpenCratePopup::Data>(std::move(shown), std::move(visuals),
                                                            hardCurrencyIncreasedChance.value_or(0),
                                                            std::move(onCratePopupClosed));
    if (m_services.openPopupWithData) {
        m_services.openPopupWithData(PopupNames::OpenCratePopup, payload);
    } else {
        QuarnScreenManager::OpenPopup(PopupNames::OpenCratePopup, payload);
    }
}

// Short form for callers that have no record id and do not need to know when the popup closes.
void CrateManager::OpenCrateRewardsFromServerResponse(const std::string& crateId,
                                                      const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                                      std::optional<int64_t> hardCurrencyIncreasedChance,
                                                      std::shared_ptr<const ChangeContext> changeContext) {
    OpenCrateRewardsFromServerResponse(crateId, crateRewards, hardCurrencyIncreasedChance, std::move(changeContext),
                                       std::string(), nullptr);
}

// Short form that always reports to analytics. Here the context comes before the chance, the
// reverse of the overloads that take plain rewards.
void CrateManager::OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                                      const base::WireRecordArray<CrateRewardsDataDTO>& crateRewards,
                                                      std::shared_ptr<const ChangeContext> changeContext,
                                                      std::optional<int64_t> hardCurrencyIncreasedChance) {
    OpenCrateRewardsFromServerResponse(crateIds, crateRewards, std::move(changeContext), hardCurrencyIncreasedChance, true,
                                       nullptr);
}

}  // namespace pitlune

namespace pitlune {

// The budget covers one unlock and one open for each slot; with 4 slots, for example, it would be
// 8 steps.
void CrateManager::ForceOpenCrates() { ForceOpenCratesWalk(2 * k_numberOfSlots, false); }

// Each crate takes at most two steps (unlock, open): a reply that leaves its slot as it was
// cannot keep the walk sending requests. The walk that follows one of its own replies runs
// inside that reply, while the backend client still counts the request as under way: only the
// first walk waits for the unlock and open requests in flight.
void CrateManager::ForceOpenCratesWalk(int32_t walksLeft, bool afterOwnReply) {
    if (walksLeft <= 0) return;
    const auto pending = [this](const PostEndpoint& endpoint) {
        // Without the service nothing counts as pending, and the walk goes ahead.
        return m_services.isRequestActiveOrQueued && m_services.isRequestActiveOrQueued(endpoint.Url());
    };
    if (!afterOwnReply && (pending(EndPoints::k_UnlockCrateEndPoint) || pending(EndPoints::k_OpenCrateEndPoint))) return;
    if (NumCrates() == 0) return;
    const bool anotherUnlocking = NumUnlocking() > 0;
    std::weak_ptr<bool> alive = m_alive;
    // One pass starts at most one request and then returns; its callback scans again from the
    // first slot. A first-run unlock runs that callback before UnlockCrate returns, so the loop
    // must not continue over slots that may have changed meanwhile.
    for (const RecordPtr& record : m_slots) {
        if (!record) continue;
        const CrateUnlockState state = record->GetCrateUnlockState();
        // Type, slot and cost are copied for the log now, because record refers into m_slots and
        // the slots are updated before the callback runs.
        const std::string type = CrateTypeExtensions::Name(record->Type());
        const int32_t slot = record->SlotIndex();
        if (state == CrateUnlockState::IsUnlocking || state == CrateUnlockState::Unlocked) {
            const int64_t cost = record->RushCost().value_or(0);
            // No failure handler is passed, so a failed request ends the walk instead of trying
            // the next slot.
            OpenCrate(record, true, [this, alive, type, slot, cost, walksLeft] {
                if (alive.expired()) return;
                QZLogUtil::Log(kCrateManagerFlowsSection, fmt::format("{0} in {1} unlocked for {2}", type, slot, cost));
                ForceOpenCratesWalk(walksLeft - 1, true);
            }, nullptr);
            return;
        }
        // While another crate is unlocking, a crate that has not started is passed over and the
        // loop looks for the running one. If slot 0 has not started and slot 1 is unlocking, slot
        // 1 is opened first and slot 0 is left to a later walk.
        if (!anotherUnlocking) {
            UnlockCrate(record, [this, alive, type, slot, walksLeft] {
                if (alive.expired()) return;
                QZLogUtil::Log(kCrateManagerFlowsSection, fmt::format("Unlocking {0} in {1}", type, slot));
                ForceOpenCratesWalk(walksLeft - 1, true);
            });
            return;
        }
    }
}

}  // namespace pitlune
