/*
 * Keeps the spinner's prize definitions, ticket counts and next-use times, and runs spins and gold
 * ticket purchases through replaceable service functions. Definitions arrive from content and are
 * sorted into a fixed order, from which the wheel's display layout is derived. Each server reply
 * passes its spinner info through ParseSpinnerValuesFromResponse, which stores the values and
 * announces a change. Reply callbacks hold a weak reference to m_alive, so a reply that arrives
 * after this object is gone is dropped before it touches a member.
 */
#include "features/store/spin/SpinnerState.h"

#include "base/AsciiCase.h"
#include "app/QZEventCode.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/DebugMessages.h"
#include "wire/core/messages/OfferRecords.h"
#include "pitlune_config/DebugTools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace pitlune::store {
namespace {

// The game's culture (en-US) orders text by letters first, ignoring case, and puts the
// lower-case form of one word before its upper-case form.
int CompareCultureText(const std::string& a, const std::string& b) {
    // The first pass compares letters without case over the shared length and decides at the first
    // difference: "crate_a" comes before "Crate_B".
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Going through unsigned char keeps bytes above 127 positive, so they sort after ASCII and
        // not before it.
        const int la = static_cast<unsigned char>(base::AsciiLower(a[i]));
        const int lb = static_cast<unsigned char>(base::AsciiLower(b[i]));
        if (la != lb) return la < lb ? -1 : 1;
    }
    // With equal letters so far the shorter text comes first, so "crate" precedes "crate_1".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached only for texts that differ in case at most. The first position with a different case
    // decides: "gold" comes before "Gold".
    for (size_t i = 0; i < n; ++i) {
        const bool ua = std::isupper(static_cast<unsigned char>(a[i])) != 0;
        const bool ub = std::isupper(static_cast<unsigned char>(b[i])) != 0;
        if (ua != ub) return ua ? 1 : -1;
    }
    return 0;
}

// Position on the wheel to index in the sorted prizes: the first place shows sorted prize 7 and
// the last shows sorted prize 0. Each index from 0 to 11 must appear exactly once, or a prize
// would be shown twice and another not at all.
constexpr std::array<size_t, 12> kDisplayOrder{7, 6, 9, 1, 3, 10, 4, 8, 2, 11, 5, 0};

// A slot counts only when both its chance and its prize are present. Otherwise an empty slot is
// returned, not skipped, so the number of slots still matches the content.
SpinnerSlotReward MakeSlot(const std::shared_ptr<SpinnerSlotRewardDTO>& slot) {
    SpinnerSlotReward out;
    if (slot && slot->rollChanceShares && slot->reward) {
        out.ChanceOfReward = *slot->rollChanceShares;
        out.Reward = std::make_shared<RewardData>(*slot->reward);
    }
    return out;
}

}  // namespace

// Orders by reward type, then item id, then amount. The wheel's layout is built on this order, so
// a change here moves prizes to other places on the wheel. Equal slots must give false both ways,
// as the sort requires; two slots without a prize do so too.
bool SpinnerSlotLess(const SpinnerSlotReward& a, const SpinnerSlotReward& b) {
    // A slot without a prize sorts first; content is expected to give every slot one.
    if (!a.Reward || !b.Reward) return !a.Reward && b.Reward;
    const auto ta = static_cast<int32_t>(a.Reward->RewardType);
    const auto tb = static_cast<int32_t>(b.Reward->RewardType);
    if (ta != tb) return ta < tb;
    if (a.Reward->ItemGuid != b.Reward->ItemGuid) return CompareCultureText(a.Reward->ItemGuid, b.Reward->ItemGuid) < 0;
    return a.Reward->Amount < b.Reward->Amount;
}

SpinnerDefinition::SpinnerDefinition(const SpinnerDefinitionDTO& dto)
    : SpinnerName(dto.name.value_or("")), SpinnerSeries(dto.series), SpinnerIAPName(dto.iap) {
    if (dto.slots) {
        for (const auto& slot : *dto.slots) {
            auto made = MakeSlot(slot);
            // Both lists get the same slot, and the copies share one RewardData. A change made to
            // a prize through one list shows in the other.
            SpinnerSlotRewardsUnsorted.push_back(made);
            SpinnerSlotRewards.push_back(std::move(made));
        }
    }
    // The stable sort leaves slots that compare equal in the order of the content, so the layout
    // is the same on every load.
    std::stable_sort(SpinnerSlotRewards.begin(), SpinnerSlotRewards.end(), SpinnerSlotLess);
}

// Nothing here is random: the same definition always gives the same layout.
std::vector<SpinnerSlotReward> SpinnerDefinition::GetSpinnerSlotRewardsShuffled(ILogger& logger) const {
    // The display order fits 12 prizes only. With any other count the error is logged and the
    // prizes come back in sorted order, so the caller still has something to show.
    if (SpinnerSlotRewards.size() != kDisplayOrder.size()) {
        logger.LogError("Not 12 prizes in spinner def.");
        return SpinnerSlotRewards;
    }
    std::vector<SpinnerSlotReward> shuffled;
    shuffled.reserve(kDisplayOrder.size());
    for (const size_t index : kDisplayOrder) shuffled.push_back(SpinnerSlotRewards[index]);
    return shuffled;
}

// Binds the two services to real backend requests. The logger and usesChanged stay unset, for
// which SpinnerState has its own defaults. The value returned by Execute is what SpinnerState
// reads as "the request was queued".
SpinnerServices BackendSpinnerServices() {
    SpinnerServices services;
    services.spin = [](Payload payload, std::shared_ptr<const ChangeContext> context, SpinnerServices::SpinReply onReply,
                       FailureCallbackFn onFailure) {
        return Request<SpinGameResponse>::Builder(EndPoints::k_SpinnerPlayEndPoint)
            .WithPayload(std::move(payload))
            .WithChangeContext(std::move(context))
            .WithSuccessCallback(std::move(onReply))
            .WithFailureCallback(std::move(onFailure))
            .Build()
            ->Execute();
    };
    // Unlike a spin, the ticket purchase carries no change context.
    services.goldTicket = [](Payload payload, SpinnerServices::TicketReply onReply, FailureCallbackFn onFailure) {
        return Request<PurchaseGoldSpinTicketResponse>::Builder(EndPoints::k_SpinnerGoldTicketPurchasedURL)
            .WithPayload(std::move(payload))
            .WithSuccessCallback(std::move(onReply))
            .WithFailureCallback(std::move(onFailure))
            .Build()
            ->Execute();
    };
    return services;
}

SpinnerState::SpinnerState(SpinnerServices services) : m_services(std::move(services)) {
    // GetSpinDefinition uses the logger without a null test, so one has to exist from the start.
    if (!m_services.logger) m_services.logger = std::make_shared<QZLogger>(kSpinnerLogSection);
}

void SpinnerState::RouteUsesChanged() {
    // A given usesChanged replaces the global event; the two are never both raised.
    if (m_services.usesChanged) {
        m_services.usesChanged();
    } else {
        EventRouter::Global().RouteEvent(QZEventCode::SpinnerUsesChanged);
    }
}

void SpinnerState::GetRewardsFromContentLatest(const base::WireRecordArray<SpinnerDefinitionDTO>& spinnerDefs) {
    // The old definitions go even when the new content is null, after which no wheel can be found
    // until content arrives again.
    SpinnerDefinitions.clear();
    if (!spinnerDefs) return;
    for (const auto& def : *spinnerDefs) {
        if (def) SpinnerDefinitions.emplace_back(*def);
    }
}

// Takes over only the values the reply contains and keeps the others: a reply with just
// freeSpinTickets = 2 leaves the gold count and both times as they were.
void SpinnerState::ParseSpinnerValuesFromResponse(const std::shared_ptr<SpinnerInfoDTO>& spinnerInfo) {
    if (!spinnerInfo) return;
    bool changed = false;
    if (spinnerInfo->freeSpinTickets) {
        NumFreeSpinTickets = *spinnerInfo->freeSpinTickets;
        changed = true;
    }
    if (spinnerInfo->goldSpinTickets) {
        NumGoldSpinTickets = *spinnerInfo->goldSpinTickets;
        changed = true;
    }
    if (spinnerInfo->nextAvailableFreeSpinUse) {
        m_nextFreeSpinUse = *spinnerInfo->nextAvailableFreeSpinUse;
        changed = true;
    }
    if (spinnerInfo->nextAvailableGoldSpinUse) {
        m_nextGoldSpinUse = *spinnerInfo->nextAvailableGoldSpinUse;
        changed = true;
    }
    // One announcement after all values are stored, so listeners see the complete new state. It is
    // also sent when a value was present but equal to the old one.
    if (changed) RouteUsesChanged();
}

// Returns a copy, which stays valid when GetRewardsFromContentLatest replaces the list. With no
// match the error is logged and an empty definition is returned, recognisable by its lack of
// slots.
SpinnerDefinition SpinnerState::GetSpinDefinition(bool isGoldSpin, int32_t series) const {
    for (const auto& def : SpinnerDefinitions) {
        if (def.IsGoldSpinner() == isGoldSpin && def.SpinnerSeries == series) return def;
    }
    m_services.logger->LogError("Could not find a series " + std::to_string(series) + (isGoldSpin ? " Gold" : " Free") +
                                " spin in spin definitions");
    return {};
}

bool SpinnerState::IsSpinnerIAPCode(const std::string& productCode) const {
    if (productCode == kGoldSpinInAppProduct) return true;
    return std::any_of(SpinnerDefinitions.begin(), SpinnerDefinitions.end(),
                       [&](const SpinnerDefinition& def) { return def.SpinnerIAPName == productCode; });
}

int32_t SpinnerState::GetLiveryIndex(int32_t numLiveries, base::DateTime serverTime) {
    // No liveries (or a count below one) has nothing to cycle through: the first.
    if (numLiveries <= 0) return 0;
    // Whole days by integer division, so the index moves on at midnight of serverTime. With 7
    // liveries, day 738000 gives 738000 % 7 = 4 and the next day 5.
    const int64_t days = serverTime.Ticks() / base::TimeSpan::TicksPerDay;
    // The remainder is taken in 64 bits and is smaller than numLiveries, so the narrowing loses
    // nothing.
    return static_cast<int32_t>(days % numLiveries);
}

bool SpinnerState::IsFreeSpinAvailable(base::DateTime serverTime) const {
    // Either is enough: the time has come, the exact moment included, or a ticket is held.
    return m_nextFreeSpinUse <= serverTime || NumFreeSpinTickets > 0;
}

bool SpinnerState::IsGoldSpinAvailable(base::DateTime serverTime) const {
    return m_nextGoldSpinUse <= serverTime || NumGoldSpinTickets > 0;
}

// Sends the spin and leaves the result to HandleSpinReply. Ticket counts and times are not touched
// here; they change only with what the reply reports.
void SpinnerState::MakeFreeOrTicketedSpin(const std::string& spinType, bool isGoldSpin, int32_t spinSeries,
                                          SpinSuccess onSuccess, Failure onFailure) {
    Payload payload = {{"rollType", spinType}};
    const std::string rewardSource = isGoldSpin ? "GoldSpinner" : "FreeSpinner";
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason("Spinner")
                       .WithCurrencyDecreaseReason("Spinner")
                       .WithRewardSource(rewardSource)
                       .WithSource("Spinner")
                       .WithSourceInfo(rewardSource)
                       .Build();
    std::weak_ptr<bool> alive = m_alive;
    auto onReply = [this, alive, spinType, isGoldSpin, spinSeries, onSuccess](const std::shared_ptr<SpinGameResponse>& reply) {
        // The expiry test has to come first, because HandleSpinReply works on members of this
        // object.
        if (alive.expired() || !reply) return;
        HandleSpinReply(*reply, spinType, isGoldSpin, spinSeries, onSuccess);
    };
    // The failure callback is copied, not moved, because the refusal below may still need it.
    const bool queued = m_services.spin(std::move(payload), std::move(context), std::move(onReply), onFailure);
    // A refused request never calls back: the screen would wait on its spin for ever.
    if (!queued && onFailure) onFailure(kRequestRefusedStatus, "The spin request was not sent.");
}

// Collects the prize and any crate contents, updates the ticket values, and then hands everything
// to the screen in one callback.
void SpinnerState::HandleSpinReply(const SpinGameResponse& reply, const std::string& spinType, bool isGoldSpin,
                                   int32_t spinSeries, const SpinSuccess& onSuccess) {
    std::shared_ptr<RewardData> won;
    // Only the first reward counts as the prize. It is copied, and won stays null when the reply
    // has none, so onSuccess must cope with a null prize.
    if (reply.rewards && !reply.rewards->empty() && reply.rewards->front()) {
        won = std::make_shared<RewardData>(*reply.rewards->front());
    }
    std::vector<std::shared_ptr<RewardData>> crateContents;
    // Crate contents are gathered only when the prize itself is a crate; for other prizes the
    // screen gets an empty list.
    if (won && won->RewardType == RewardData::Type::Crate && reply.crateRewards) {
        auto datas = std::make_shared<std::vector<std::shared_ptr<CrateRewardsData>>>();
        for (const auto& entry : *reply.crateRewards) {
            if (!entry) continue;
            auto data = std::make_shared<CrateRewardsData>();
            data->GUID = entry->crateId.value_or("");
            data->Rewards = std::make_shared<std::vector<std::shared_ptr<RewardData>>>();
            if (entry->rewards) {
                for (const auto& r : *entry->rewards) {
                    if (r) data->Rewards->push_back(std::make_shared<RewardData>(*r));
                }
            }
            data->RareCardCount = entry->rareCardCount;
            data->EpicCardCount = entry->epicCardCount;
            datas->push_back(std::move(data));
        }
        // The crates are matched by the id of the prize. A null result leaves the contents empty.
        if (auto rewards = RewardData::GetCrateRewardsFromServerResponse(datas, won->ItemGuid, 1)) {
            crateContents = *rewards;
        }
    }
    // The wheel is looked up before the ticket values change.
    const SpinnerDefinition wheel = GetSpinDefinition(isGoldSpin, spinSeries);
    // Comes before the test for onSuccess, so the new counts and times are kept even when nobody
    // waits for the result.
    ParseSpinnerValuesFromResponse(reply.spinnerInfo);
    if (!onSuccess) return;
    // An empty wheel has already been logged by the lookup; asking it for its layout would only
    // log a second error about the prize count.
    const std::vector<SpinnerSlotReward> slots =
        wheel.SpinnerSlotRewards.empty() ? std::vector<SpinnerSlotReward>{} : wheel.GetSpinnerSlotRewardsShuffled(*m_services.logger);
    onSuccess(spinType, slots, won, crateContents);
}

// Reports a bought gold ticket to the server with the caller's payload and takes over the spinner
// info in the reply.
void SpinnerState::SpinnerIAPPurchased(const std::string& /*productId*/, Payload payload, std::function<void()> onSuccess,
                                       Failure onFailure) {
    std::weak_ptr<bool> alive = m_alive;
    auto onReply = [this, alive, onSuccess](const std::shared_ptr<PurchaseGoldSpinTicketResponse>& reply) {
        if (alive.expired()) return;
        // The counts are updated before onSuccess runs, so the callback already sees the new
        // ticket.
        if (reply) ParseSpinnerValuesFromResponse(reply->spinnerInfo);
        if (onSuccess) onSuccess();
    };
    const bool queued = m_services.goldTicket(std::move(payload), std::move(onReply), onFailure);
    // Covers a request that was not queued, so the caller still gets an answer.
    if (!queued && onFailure) onFailure(kRequestRefusedStatus, "The gold ticket request was not sent.");
}

// Writes month/day/year and a 12-hour clock without depending on the device's locale. Month, day
// and hour have no leading zero, while minutes and seconds have two digits.
std::string SpinnerState::FormatGeneralDateTime(base::DateTime time) {
    const int hour = time.Hour();
    // Hours 0 and 12 both show as 12: hour 0 gives 12 AM, 12 gives 12 PM and 15 gives 3 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", time.Month(), time.Day(), time.Year(), hour12,
                  time.Minute(), time.Second(), hour < 12 ? "AM" : "PM");
    return text;
}

#ifdef PITLUNE_DEBUG_TOOLS
// Sets the time without a request and announces it, as a normal reply would.
void SpinnerState::DebugSetNextFreeSpinUseFromResponse(base::DateTime next) {
    m_nextFreeSpinUse = next;
    RouteUsesChanged();
}

void SpinnerState::DebugSetNextGoldSpinUseFromResponse(base::DateTime next) {
    m_nextGoldSpinUse = next;
    RouteUsesChanged();
}

// Sends the current UTC time as the new value, but stores the time the server replies with. Until
// that reply arrives the local state does not change.
void SpinnerState::Debug_ResetNextFreeSpin() {
    std::weak_ptr<bool> alive = m_alive;
    Request<DebugResetFreeSpinResponse>::Builder(EndPoints::k_DebugSpinnerResetState)
        .WithPayload(Payload{{"propertyName", kSpinnerNextFreeSpin_ResponseKey},
                             {"value", FormatGeneralDateTime(base::DateTime::UtcNow())}})
        .WithSuccessCallback([this, alive](const std::shared_ptr<DebugResetFreeSpinResponse>& reply) {
            if (!alive.expired() && reply) DebugSetNextFreeSpinUseFromResponse(reply->nextAvailableFreeSpinUse);
        })
        .Build()
        ->Execute();
}

// The gold counterpart: same endpoint, told apart by the property name in the payload.
void SpinnerState::Debug_ResetNextGoldSpin() {
    std::weak_ptr<bool> alive = m_alive;
    Request<DebugResetGoldSpinResponse>::Builder(EndPoints::k_DebugSpinnerResetState)
        .WithPayload(Payload{{"propertyName", kSpinnerNextGoldSpin_ResponseKey},
                             {"value", FormatGeneralDateTime(base::DateTime::UtcNow())}})
        .WithSuccessCallback([this, alive](const std::shared_ptr<DebugResetGoldSpinResponse>& reply) {
            if (!alive.expired() && reply) DebugSetNextGoldSpinUseFromResponse(reply->nextAvailableGoldSpinUse);
        })
        .Build()
        ->Execute();
}

// The number is a delta, not a new total: with 2 tickets held, 3 gives 5.
void SpinnerState::Debug_AddFreeSpinTicket(int32_t desiredNumber) {
    std::weak_ptr<bool> alive = m_alive;
    Request<ProfileResponse>::Builder(EndPoints::k_updateStats)
        .WithPayload(Payload{{"stats", {kSpinnerFreeTickets_ResponseKey}}, {"deltas", {desiredNumber}}})
        .WithSuccessCallback([this, alive, desiredNumber](const std::shared_ptr<ProfileResponse>&) {
            if (alive.expired()) return;
            // The reply's contents are not read; its arrival is the sign to add the same delta
            // locally.
            NumFreeSpinTickets += desiredNumber;
            RouteUsesChanged();
        })
        .Build()
        ->Execute();
}

// Works like the free ticket version on the gold count, and waits for the reply in the same way
// before adding.
void SpinnerState::Debug_AddGoldSpinTicket(int32_t desiredNumber) {
    std::weak_ptr<bool> alive = m_alive;
    Request<ProfileResponse>::Builder(EndPoints::k_updateStats)
        .WithPayload(Payload{{"stats", {kSpinnerGoldTickets_ResponseKey}}, {"deltas", {desiredNumber}}})
        .WithSuccessCallback([this, alive, desiredNumber](const std::shared_ptr<ProfileResponse>&) {
            if (alive.expired()) return;
            NumGoldSpinTickets += desiredNumber;
            RouteUsesChanged();
        })
        .Build()
        ->Execute();
}
#endif

}  // namespace pitlune::store
