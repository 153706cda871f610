/*
 * Turns the popup's payload into the entries the opening sequence plays. The reputation filter
 * runs first, then crates and looks are paired by index, so the filter must keep the list's length
 * and order.
 */
#include "features/crates/ui/OpenCratePayload.h"

#include <algorithm>

namespace pitlune {

CrateRewardsList FilterRepRewards(const CrateRewardsList& crates, bool clubExhibitionRunning) {
    const bool anyReputation =
        std::any_of(crates.begin(), crates.end(), [](const auto& crate) { return crate && crate->ContainsReputationReward(); });
    if (!anyReputation || clubExhibitionRunning) return crates;
    CrateRewardsList filtered;
    filtered.reserve(crates.size());
    for (const auto& crate : crates) {
        if (!crate) {
            // A null crate keeps its place, or the looks of the crates after it would shift.
            filtered.push_back(nullptr);
            continue;
        }
        auto copy = crate->CreateCopy();
        // Null rewards pass through here; RefreshData drops them.
        std::erase_if(*copy->Rewards, [](const std::shared_ptr<RewardData>& reward) {
            return reward && reward->RewardType == RewardData::Type::Reputation;
        });
        filtered.push_back(std::move(copy));
    }
    return filtered;
}

std::vector<OpenCrateEntry> OpenCrateEntriesOf(const UIOpenCratePopup::Data& data, bool clubExhibitionRunning) {
    const CrateRewardsList crates = FilterRepRewards(data.Rewards(), clubExhibitionRunning);
    std::vector<OpenCrateEntry> entries;
    entries.reserve(crates.size());
    for (std::size_t i = 0; i < crates.size(); ++i) {
        OpenCrateEntry entry;
        // A null crate still gives an entry, with no rewards and the default bonus flag.
        if (const auto& crate = crates[i]) {
            if (crate->Rewards) entry.rewards = *crate->Rewards;
            entry.hasDivisionBonus = crate->HasDivisionBonus;
        }
        // There may be fewer looks than crates: with two looks, a third crate gets None and so
        // plays as Standard.
        const CrateType look = i < data.Visuals().size() ? data.Visuals()[i].Type() : CrateType::None;
        entry.visual = look == CrateType::None ? CrateType::Standard : look;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace pitlune
