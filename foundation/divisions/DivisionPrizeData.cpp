/*
 * Turns backend division records into runs of leaderboard positions with their rewards, and finds
 * the crate a position wins. The record's data version decides how the bracket list is laid out;
 * the lookup then walks that list in order and asks the first bracket holding the position.
 * DivisionData adds values of its own that stay when it takes over another division's prizes.
 */
#include "foundation/divisions/DivisionPrizeData.h"

#include <algorithm>
#include <climits>

#include "foundation/localisation/LocalisationServices.h"

namespace pitlune {

namespace {

// An absent crate still makes a prize, with an empty id.
std::shared_ptr<RewardData> CratePrize(const base::WireText& crate) {
    return std::make_shared<RewardData>(RewardData::Type::Crate, crate.value_or(""), 1);
}

}  // namespace

std::string DivisionExtensions::LocalizedName(Division division) {
    // The key uses the number, so Champion gives DIVISION_10_NAME and renumbering Division changes
    // the keys looked up.
    const std::string key = "DIVISION_" + std::to_string(static_cast<int32_t>(division)) + "_NAME";
    const LocalisationServices& services = LocalisationServices::Current();
    return services.localiseText ? services.localiseText(key) : key;
}

DivisionPrizeBracketData::DivisionPrizeBracketData(int32_t start, int32_t length,
                                                   std::vector<std::shared_ptr<RewardData>> prizes)
    : BracketLength(length) {
    // Leaving here keeps the start at -1, which IsEmpty tests, and Prizes null; BracketLength
    // still holds the length given.
    if (length < 1) return;
    BracketStartIndex = start;
    // Widths come from the backend: a sum past the largest position stops there.
    BracketEndIndex = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + length - 1, INT32_MAX));
    Prizes = std::make_shared<std::vector<std::shared_ptr<RewardData>>>(std::move(prizes));
}

std::optional<std::string> DivisionPrizeBracketData::GetCrateID() const {
    if (!Prizes) return std::nullopt;
    for (const auto& prize : *Prizes) {
        if (prize && prize->RewardType == RewardData::Type::Crate) return prize->ItemGuid;
    }
    return std::nullopt;
}

DivisionPrizeData::DivisionPrizeData(const DivisionPrizeDataDTO& record)
    : m_index(record.index),
      m_dataVersion(record.dataVersion),
      m_divisionID(static_cast<Division>(record.index)),
      m_name(record.name.value_or("")),
      m_promotionSlots(record.promotionThreshold),
      m_relegationSlots(record.demotionThreshold) {
    auto& brackets = *m_prizeBracketData;
    if (record.dataVersion < 4) {
        brackets.emplace_back(0, 1, std::vector{CratePrize(record.firstPlaceCrate)});
        brackets.emplace_back(1, 1, std::vector{CratePrize(record.secondPlaceCrate)});
        brackets.emplace_back(2, 1, std::vector{CratePrize(record.thirdPlaceCrate)});
        // A size of 7 covers positions 3 to 9.
        brackets.emplace_back(3, record.rewardBracketSize.value_or(0), std::vector{CratePrize(record.rewardBracketCrate)});
        return;
    }
    if (!record.prizeTiers) return;
    // Widths 2, 0 and 3 give positions 0 to 1, an empty bracket, then 2 to 4.
    int32_t start = 0;
    for (const auto& tier : *record.prizeTiers) {
        if (!tier) continue;  // a null tier holds no positions
        std::vector<std::shared_ptr<RewardData>> prizes;
        if (tier->prizes) {
            for (const auto& prize : *tier->prizes) {
                if (prize) prizes.push_back(std::make_shared<RewardData>(*prize));
            }
        }
        brackets.emplace_back(start, tier->width, std::move(prizes));
        // An empty bracket's width still moves the start; a negative one never moves it back.
        start = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + std::max(tier->width, 0), INT32_MAX));
    }
}

std::optional<std::string> DivisionPrizeData::GetCrateRewardForLeaderboardPosition(int32_t index) const {
    for (const DivisionPrizeBracketData& bracket : *m_prizeBracketData) {
        if (!bracket.IsEmpty() && bracket.BracketStartIndex <= index && index <= bracket.BracketEndIndex) {
            // The first bracket holding the position settles the answer, even when it has no
            // crate.
            return bracket.GetCrateID();
        }
    }
    return std::nullopt;
}

DivisionData::DivisionData(const DivisionDataDTO& record)
    : DivisionPrizeData(record), m_version(record.version), m_cardDropMultiplier(record.bonusCardMultiplier) {}

void DivisionData::ApplyDivisionPrizeData(const DivisionPrizeData& prizeData) {
    const int32_t version = m_version;
    const float multiplier = m_cardDropMultiplier;
    // Assigning through the base reference replaces the index, data version, name and slots along
    // with the brackets.
    static_cast<DivisionPrizeData&>(*this) = prizeData;
    m_version = version;
    m_cardDropMultiplier = multiplier;
}

}  // namespace pitlune
