/*
 * Decides what the difficulty screen offers a player: which tier is preselected, which action a
 * tier allows, and which limits and hints appear beside it. ResolveSelectedDifficulty is the entry
 * point for the selection and falls back to GetRecommendedDifficultyIndex. Everything is computed
 * from the arguments, with the server time passed in. Several checks compare enum values, so the
 * order of divisions and event states matters.
 */
#include "features/race_weekends/ui/RaceWeekendDifficultyRules.h"

#include <algorithm>
#include <functional>
#include <map>

namespace pitlune {

int32_t GetRecommendedDifficultyIndex(const RaceWeekendData& event, int64_t softCurrency, Division playerDivision,
                                      float maxFeeShare) {
    // Also protects the division by softCurrency below.
    if (softCurrency <= 0) return 0;
    const auto& tiers = event.DifficultyTiers;
    // Searches from the last tier down, skipping null tiers and those above the player's division.
    // With 1000 coins, a share of 0.75 and fees of 100, 500 and 800, index 2 needs 0.8 and is
    // passed over; index 1 needs 0.5 and is returned.
    for (auto i = static_cast<int32_t>(tiers.size()) - 1; i >= 0; --i) {
        const auto& tier = tiers[static_cast<size_t>(i)];
        if (!tier || tier->Division > playerDivision) continue;
        const double share = static_cast<double>(tier->EntryFee) / static_cast<double>(softCurrency);
        if (share <= static_cast<double>(maxFeeShare)) return i;
    }
    return 0;
}

int32_t ResolveSelectedDifficulty(int32_t remembered, const RaceWeekendData& event, int64_t softCurrency,
                                  Division playerDivision, float maxFeeShare) {
    // A remembered tier is kept without rechecking its fee or division; GetDifficultyAction
    // handles a locked one. The -1 of no selection fails the first test and leads to the
    // recommendation.
    if (remembered >= 0 && static_cast<size_t>(remembered) < event.DifficultyTiers.size() &&
        event.DifficultyTiers[static_cast<size_t>(remembered)]) {
        return remembered;
    }
    return GetRecommendedDifficultyIndex(event, softCurrency, playerDivision, maxFeeShare);
}

DifficultyAction GetDifficultyAction(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier,
                                     Division playerDivision, base::DateTime serverTime) {
    // The division lock is tested first, so a locked tier shows as locked even before the event
    // starts or after qualifying ends.
    if (playerDivision < tier.Division) return DifficultyAction::LockedByDivision;
    if (event.StartDate > serverTime) return DifficultyAction::StartsIn;
    const auto state = event.GetState(serverTime);
    if (state < ERaceWeekendState::Qualifying1 || state > ERaceWeekendState::Qualifying3) return DifficultyAction::Closed;
    return DifficultyAction::Entry;
}

std::vector<std::optional<int32_t>> PrizeBracketPositions(const std::vector<int32_t>& widths) {
    std::vector<std::optional<int32_t>> out;
    int32_t before = 0;
    for (int32_t w : widths) {
        if (w > 0) {
            out.emplace_back(before + w);
        } else {
            out.emplace_back(std::nullopt);
        }
        // Running total of the widths so far. Widths 1, 2, 0, 5 give positions 1, 3, none, 8.
        before += w > 0 ? w : 0;
    }
    return out;
}

std::optional<ParticipationState> SeriesLimitState(const RaceWeekendDifficultyTier& tier, int32_t loadoutMaxSeries) {
    if (static_cast<int32_t>(tier.Division) >= 10 || !tier.HasMaxSeriesLimitation()) return std::nullopt;
    // The cap is inclusive: a loadout whose highest series equals MaxSeries is still available.
    return loadoutMaxSeries > tier.MaxSeries ? ParticipationState::NotAvailable : ParticipationState::Available;
}

std::optional<ParticipationState> RecommendedScoreState(int32_t recommended, int64_t bestPossiblePower) {
    if (recommended <= 0) return std::nullopt;
    return bestPossiblePower < recommended ? ParticipationState::NotAvailable : ParticipationState::Available;
}

LegendaryDriverLabel GetLegendaryDriverLabel(bool legendaryDriversAllowed, bool legendaryDriverEquipped) {
    if (legendaryDriversAllowed) return LegendaryDriverLabel::Available;
    return legendaryDriverEquipped ? LegendaryDriverLabel::NotAvailableRestricted : LegendaryDriverLabel::NotAvailable;
}

// Takes driverPowers by value because it sorts them. Components (1, 50), (1, 70), (2, 40) and
// drivers 30, 90, 60 give 70 + 40 + 90 + 60 = 260.
int64_t BestPossibleLoadoutPower(const std::vector<std::pair<int32_t, int32_t>>& componentPowers, std::vector<int32_t> driverPowers) {
    std::map<int32_t, int32_t> bestByType;
    for (const auto& [type, power] : componentPowers) {
        // emplace leaves an existing entry untouched, so a repeated part type needs the explicit
        // max.
        auto [it, added] = bestByType.emplace(type, power);
        if (!added) it->second = std::max(it->second, power);
    }
    int64_t total = 0;
    for (const auto& [type, power] : bestByType) total += power;
    std::sort(driverPowers.begin(), driverPowers.end(), std::greater<>());
    // The size check lets a player with fewer than two drivers still get a total.
    for (size_t i = 0; i < driverPowers.size() && i < 2; ++i) total += driverPowers[i];
    return total;
}

bool JoinRedirectsToLoadoutChallenges(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier, bool viewedLoadoutChallengeInfo) {
    if (viewedLoadoutChallengeInfo) return false;
    const RaceWeekendRound* round = event.TryGetRoundToDisplay();
    const ERaceWeekendRoundType type = round != nullptr ? round->RoundType : ERaceWeekendRoundType::QualifyingRound1;
    return tier.HasLoadoutChallengeForRound(type);
}

}  // namespace pitlune
