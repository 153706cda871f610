/*
 * Converts between minimum series and tier types, reports when a bounded window closes, and orders
 * the tiers of a race. The tier order's constructor fills two lists: one in the order added,
 * without repeats, and a sorted copy. Positions come from the sorted copy, which is also searched
 * from its back for the highest tier a series reaches.
 */
#include "features/race_events/feature_races/FeatureRaceTiers.h"

#include <algorithm>

namespace pitlune {

FeatureRaceDifficultyType FeatureRaceDifficultyRules::GetDifficultyTypeFromMinSeries(int32_t minSeries) {
    if (minSeries >= 9) return FeatureRaceDifficultyType::Champion;
    if (minSeries >= 6) return FeatureRaceDifficultyType::Contender;
    if (minSeries >= 3) return FeatureRaceDifficultyType::Challenger;
    if (minSeries >= 0) return FeatureRaceDifficultyType::Junior;
    return FeatureRaceDifficultyType::Open;
}

// Not a full inverse of the function above: Challenger, Contender and Champion give 3, 6 and 9 and
// map back to themselves, but Open gives 0, which maps back to Junior.
int32_t FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(FeatureRaceDifficultyType type) {
    switch (type) {
        case FeatureRaceDifficultyType::Challenger:
        case FeatureRaceDifficultyType::Contender:
        case FeatureRaceDifficultyType::Champion:
            return 3 * static_cast<int32_t>(type);
        default:
            return 0;
    }
}

bool BoundedAvailabilityWindow::TryGetEndTime(base::DateTime now, base::DateTime& end) const {
    if (IsAvailable(now)) {
        end = m_end;
        return true;
    }
    end = base::DateTime::MinValue;
    return false;
}

FeatureRaceTierOrder::FeatureRaceTierOrder(const std::vector<FeatureRaceDifficultyType>& added,
                                           const std::function<void(const std::string&)>& logError) {
    for (const auto type : added) {
        // Has searches m_added while it is being filled, so the first of two equal types keeps its
        // place.
        if (Has(type)) {
            if (logError) {
                logError("Duplicate difficulty with tier: " + std::to_string(static_cast<int32_t>(type)) +
                         " - ignoring entry...");
            }
            continue;
        }
        m_added.push_back(type);
    }
    m_display = m_added;
    // Open has the highest enum value, 4, so it is ranked -1 to come first: Champion, Open, Junior
    // is displayed as Open, Junior, Champion.
    auto rank = [](FeatureRaceDifficultyType t) {
        return t == FeatureRaceDifficultyType::Open ? -1 : static_cast<int32_t>(t);
    };
    std::sort(m_display.begin(), m_display.end(), [&](auto a, auto b) { return rank(a) < rank(b); });
}

bool FeatureRaceTierOrder::Has(FeatureRaceDifficultyType type) const {
    return std::find(m_added.begin(), m_added.end(), type) != m_added.end();
}

int32_t FeatureRaceTierOrder::IndexOfDifficulty(FeatureRaceDifficultyType type) const {
    const auto it = std::find(m_display.begin(), m_display.end(), type);
    return it == m_display.end() ? -1 : static_cast<int32_t>(it - m_display.begin());
}

bool FeatureRaceTierOrder::TryGetHighestDifficultyAvailableAtSeries(int32_t series,
                                                                    std::optional<FeatureRaceDifficultyType>& tier) const {
    // The display order ascends by minimum series, so the first match from the back is the
    // highest: with Open, Junior and Contender, series 7 gives Contender (6) and series 4 gives
    // Junior (0).
    for (auto it = m_display.rbegin(); it != m_display.rend(); ++it) {
        if (series >= FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(*it)) {
            tier = *it;
            return true;
        }
    }
    // Junior and Open need only series 0, so Junior is handed back here just for a negative
    // series; a race with neither tier gives no tier.
    tier = Has(FeatureRaceDifficultyType::Junior) ? std::optional(FeatureRaceDifficultyType::Junior) : std::nullopt;
    return false;
}

}  // namespace pitlune
