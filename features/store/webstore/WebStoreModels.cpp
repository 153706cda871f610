/*
 * Turns the backend's purchase records into client objects, works out the free gift's times and
 * passes claimed rewards on to analytics callbacks. Both SetData methods share Fill and ParseInto,
 * so absent reward lists, null rewards and unreadable times are handled alike for unclaimed and
 * claimed purchases. PurchaseClaimed walks a reply's lists through the same Entries helper, so an
 * absent list counts as empty there too. The enum helpers stand alone and keep no state.
 */
#include "features/store/webstore/WebStoreModels.h"

namespace pitlune::store {

namespace {

// Lets callers loop without testing for an absent list. The result refers to the caller's array or
// to one shared empty vector per T, so the array must outlive its use.
template <class T>
const std::vector<std::shared_ptr<T>>& Entries(const base::WireRecordArray<T>& array) {
    static const std::vector<std::shared_ptr<T>> none;
    return array ? *array : none;
}

// Replaces the whole list, so a second SetData does not pile up rewards. Null entries are dropped,
// so indexes can differ from those in the record: [A, null, B] becomes [A, B].
void Fill(std::vector<std::shared_ptr<RewardData>>& into, const base::WireRecordArray<RewardDataDTO>& from) {
    into.clear();
    for (const auto& reward : Entries(from)) {
        if (reward) into.push_back(std::make_shared<RewardData>(*reward));
    }
}

// A time with or without an offset; unreadable text keeps the previous value.
void ParseInto(base::DateTime& into, const base::WireText& text) {
    if (!text || text->empty()) return;
    if (auto parsed = base::DateTime::TryParseIso(*text)) into = parsed->ToUniversalTime();
}

}  // namespace

// The mask test needs the whole context, not just an overlap: 1 against 3 gives 1 & 3 = 1 and
// passes, while 3 against 1 gives 1, not 3, and fails. The zero tests matter because 0 & a == 0
// would otherwise let None through.
bool IsPopupAllowed(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed) {
    const auto c = static_cast<int32_t>(current);
    const auto a = static_cast<int32_t>(allowed);
    return c != 0 && a != 0 && (c & a) == c;
}

const char* ContextName(WebStoreAuthenticateContext context) {
    switch (context) {
        case WebStoreAuthenticateContext::None: return "None";
        case WebStoreAuthenticateContext::Boot: return "Boot";
        case WebStoreAuthenticateContext::InSession: return "InSession";
        case WebStoreAuthenticateContext::All: return "All";
    }
    return "Unknown";
}

const char* TargetPageName(WebStoreTargetPage page) {
    switch (page) {
        case WebStoreTargetPage::HOME: return "HOME";
        case WebStoreTargetPage::STORE: return "STORE";
        case WebStoreTargetPage::UNKNOWN: break;
    }
    return "UNKNOWN";
}

void WebStoreUnclaimedPurchase::SetData(const WebStoreUnclaimedPurchaseDTO& dto) {
    Id = dto.id.value_or(std::string());
    ReceiptId = dto.receiptId.value_or(std::string());
    ReceiptPurchaseIndex = dto.receiptPrizeIndex;
    Fill(Rewards, dto.rewards);
    Fill(BonusRewards, dto.bonusRewards);
    ParseInto(ReceivedAt, dto.receivedAt);
}

// Id and ReceiptId stay empty and the index stays 0, since only the time and the rewards are set.
std::shared_ptr<WebStoreUnclaimedPurchase> WebStoreUnclaimedPurchase::CreateFake(std::vector<std::shared_ptr<RewardData>> rewards,
                                                                                 std::vector<std::shared_ptr<RewardData>> bonusRewards,
                                                                                 base::DateTime now) {
    auto fake = std::make_shared<WebStoreUnclaimedPurchase>();
    fake->ReceivedAt = now;
    fake->Rewards = std::move(rewards);
    fake->BonusRewards = std::move(bonusRewards);
    return fake;
}

void WebStoreClaimedPurchase::SetData(const WebStoreClaimedPurchaseDTO& dto) {
    Id = dto.id.value_or(std::string());
    ReceiptId = dto.receiptId.value_or(std::string());
    ReceiptPrizeIndex = dto.receiptPrizeIndex;
    Fill(Rewards, dto.rewards);
    Fill(BonusRewards, dto.bonusRewards);
    ParseInto(ReceivedAt, dto.receivedAt);
    ParseInto(ClaimedAt, dto.claimedAt);
}

std::shared_ptr<WebStoreClaimedPurchase> WebStoreClaimedPurchase::CreateFake(std::vector<std::shared_ptr<RewardData>> rewards,
                                                                             std::vector<std::shared_ptr<RewardData>> bonusRewards,
                                                                             base::DateTime now) {
    auto fake = std::make_shared<WebStoreClaimedPurchase>();
    fake->ReceivedAt = now;
    fake->ClaimedAt = now.AddDays(-1);
    fake->Rewards = std::move(rewards);
    fake->BonusRewards = std::move(bonusRewards);
    return fake;
}

// Say the local date is the 10th and unlockSecondsPastMidnight is 3600: the two refreshes fall on
// the 10th and the 11th at 01:00. At 02:00 UTC on the 11th the first branch moves on a day, giving
// a refresh on the 11th and the next unlock on the 12th, both at 01:00.
FreeGiftMetadata FreeGiftMetadata::Compute(base::DateTime lastClaimed, base::DateTime utcNow, base::DateTime localMidnightAsUtc,
                                           int32_t unlockSecondsPastMidnight) {
    const base::DateTime todayRefresh = localMidnightAsUtc.AddSeconds(unlockSecondsPastMidnight);
    const base::DateTime tomorrowRefresh = todayRefresh.AddDays(1);
    FreeGiftMetadata gift;
    if (utcNow >= tomorrowRefresh) {
        // The device's local date is behind the UTC date.
        gift.TodayRefreshTime = tomorrowRefresh;
        gift.NewUnlockTime = tomorrowRefresh.AddDays(1);
    } else {
        gift.TodayRefreshTime = todayRefresh;
        gift.NewUnlockTime = tomorrowRefresh;
    }
    // A claim at exactly the refresh time counts towards the period it opens.
    gift.IsFreeGiftClaimed = lastClaimed >= gift.TodayRefreshTime;
    gift.LastClaimedTime = lastClaimed;
    return gift;
}

void WebStoreUsingQuarnAnalytics::InboxViewed() {
    if (m_services.logEvent) m_services.logEvent(Event_InboxViewed, {});
}

void WebStoreUsingQuarnAnalytics::PreAuthLinkUsed(const std::string& source) {
    const std::map<std::string, std::string> parameters{{"Source", source}};
    if (m_services.logEvent) m_services.logEvent(Event_Link, parameters);
    if (m_services.logEngagementEvent) m_services.logEngagementEvent(Event_Link, parameters);
}

// Callbacks are tested before use and null entries are passed over, so one gap does not stop the
// rest of the reply being reported.
void WebStoreUsingQuarnAnalytics::PurchaseClaimed(const WebStoreClaimPurchaseResponse& reply) {
    for (const auto& dto : Entries(reply.rewards)) {
        if (!dto) continue;
        const RewardData reward(*dto);
        if (reward.RewardType != RewardData::Type::Boost || !m_services.boostLocKey) continue;
        // A boost for which the lookup returns no key is skipped without an event.
        if (auto key = m_services.boostLocKey(reward.ItemGuid); key && m_services.boostGained) {
            m_services.boostGained(*key, reward.Amount, Parameter_Source, "None");
        }
    }
    for (const auto& card : Entries(reply.cardRecords)) {
        if (card && m_services.awardCard) m_services.awardCard(card->cardId.value_or(std::string()), card->amount, Parameter_Source);
    }
    for (const auto& crate : Entries(reply.crateRewards)) {
        if (crate && m_services.crateClaimed) m_services.crateClaimed(*crate);
    }
}

}  // namespace pitlune::store
