/*
 * Turns received reward records into RewardData items, picks and orders the rewards of one crate
 * for display, and extracts currency bonuses. A missing list is logged; the crate lookups then
 * return null, while GetCurrencyBonuses returns an empty vector. Ordered lists are new vectors
 * that share their reward objects with the input.
 */
#include "wire/core/messages/RewardData.h"

#include "base/Exceptions.h"
#include "engine/Log.h"

#include <algorithm>

namespace pitlune {

namespace {

using RewardList = std::vector<std::shared_ptr<RewardData>>;

constexpr const char* kNoCrateRewards = "Trying to parse server response rewards but no crateRewards exists";

// Null entries rank with ordinary rewards, so sorting never dereferences them and they stay in the
// result for the caller to handle.
int DisplayRank(const std::shared_ptr<RewardData>& reward) {
    if (!reward) return 2;
    if (reward->RewardType == RewardData::Type::Medal) return 0;
    if (reward->RewardType == RewardData::Type::Reputation) return 1;
    return 2;
}

std::shared_ptr<RewardList> InDisplayOrder(const RewardList& rewards) {
    auto ordered = std::make_shared<RewardList>(rewards);
    // Stability keeps the received order within a rank: coins, reputation, card, medal becomes
    // medal, reputation, coins, card.
    std::stable_sort(ordered->begin(), ordered->end(),
                     [](const auto& a, const auto& b) { return DisplayRank(a) < DisplayRank(b); });
    return ordered;
}

}  // namespace

RewardData::RewardData(const std::shared_ptr<const RewardDataDTO>& data) {
    if (!data) throw base::ArgumentNullException("data");
    SetData(*data);
}

RewardData::RewardData(Type type, std::string itemGuid, int64_t amount)
    : RewardType(type), ItemGuid(std::move(itemGuid)), Amount(amount) {}

void RewardData::SetData(const RewardDataDTO& dto) {
    // The number is cast unchecked, so RewardType can hold a value without a matching enumerator;
    // DisplayRank gives it rank 2.
    RewardType = static_cast<Type>(dto.type);
    ItemGuid = dto.itemGUID.value_or(std::string());
    Amount = dto.amount;
    DisplayIcon = dto.displayIcon;
}

const std::shared_ptr<const RewardData>& RewardData::kDummyRewardData() {
    // Built once on first use and shared by all callers, hence const.
    static const std::shared_ptr<const RewardData> dummy =
        std::make_shared<const RewardData>(Type::None, "00000000-0000-0000-0000-000000000000", 0);
    return dummy;
}

std::shared_ptr<RewardList> RewardData::GetCrateRewardsFromServerResponse(
    const std::shared_ptr<RewardList>& crateRewards) {
    if (!crateRewards) {
        kiln::Debug::LogWarning(kNoCrateRewards);
        return nullptr;
    }
    return InDisplayOrder(*crateRewards);
}

// Picks the crateCount-th entry with this GUID, counting from 1, since the same crate can appear
// several times. For entries A, B, A, asking for A with count 2 gives the third entry.
std::shared_ptr<RewardList> RewardData::GetCrateRewardsFromServerResponse(
    const std::shared_ptr<std::vector<std::shared_ptr<CrateRewardsData>>>& crateRewardsDatas,
    const std::string& crateId, int32_t crateCount) {
    if (!crateRewardsDatas) {
        kiln::Debug::LogWarning(kNoCrateRewards);
        return nullptr;
    }
    int32_t seen = 0;
    for (const auto& entry : *crateRewardsDatas) {
        // Entries without a GUID are passed over first, so an empty crateId matches nothing.
        if (!entry || entry->GUID.empty() || entry->GUID != crateId) continue;
        if (++seen == crateCount) return InDisplayOrder(entry->Rewards ? *entry->Rewards : RewardList{});
    }
    // Reached when too few entries match, or when crateCount is 0 or less; unlike a missing input
    // list, this is not logged.
    return std::make_shared<RewardList>();
}

std::optional<ChangeContext::CurrencyBonus> RewardDataDTOExtensions::GetCurrencyBonus(
    const RewardDataDTO& rewardDataDto) {
    switch (rewardDataDto.type) {
    case 0: return ChangeContext::CurrencyBonus{QZCurrencyType::SoftCurrency, rewardDataDto.amount};
    case 1: return ChangeContext::CurrencyBonus{QZCurrencyType::HardCurrency, rewardDataDto.amount};
    // Other reward types are not currency and give no bonus; GetCurrencyBonuses leaves them out
    // without a warning.
    default: return std::nullopt;
    }
}

std::vector<ChangeContext::CurrencyBonus> RewardDataDTOExtensions::GetCurrencyBonuses(
    const base::WireRecordArray<RewardDataDTO>& rewardDataDtos) {
    std::vector<ChangeContext::CurrencyBonus> bonuses;
    if (!rewardDataDtos) {
        kiln::Debug::LogWarning("Currency bonuses asked of a missing reward list");
        return bonuses;
    }
    for (const auto& reward : *rewardDataDtos) {
        if (!reward) {
            kiln::Debug::LogWarning("Currency bonuses skip a null reward");
            continue;
        }
        // Bonuses are not merged: soft rewards of 100 and 50 give two entries, in list order.
        if (auto bonus = GetCurrencyBonus(*reward)) bonuses.push_back(*bonus);
    }
    return bonuses;
}

}  // namespace pitlune
