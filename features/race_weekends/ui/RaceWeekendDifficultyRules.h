#pragma once
// The difficulty screen's decisions: the tier it recommends, the tier it shows (a remembered
// choice that the current event no longer has falls back to the recommendation), the action
// area of a tier, and the positions of the prize bracket rows.

#include "features/race_weekends/RaceWeekendData.h"

#include <cstdint>
#include <vector>

namespace pitlune {

inline constexpr int32_t k_NoDifficultySelectedIndex = -1;
inline constexpr float k_MaxRecommendedGPEntryFeePercentageDefault = 0.75f;

// From the last tier to the first, the first whose division is at most the player's and whose
// fee is at most maxFeeShare of the soft currency; 0 with no coins or no such tier.
int32_t GetRecommendedDifficultyIndex(const RaceWeekendData& event, int64_t softCurrency, Division playerDivision,
                                      float maxFeeShare);

// The tier index to show: the remembered one while the event has it, else the recommendation
// (the first showing, or an event with fewer tiers than the one the choice was made in).
int32_t ResolveSelectedDifficulty(int32_t remembered, const RaceWeekendData& event, int64_t softCurrency,
                                  Division playerDivision, float maxFeeShare);

// The action area under the tier, first matching case.
enum class DifficultyAction : int32_t {
    LockedByDivision = 0,  // locked info with the tier's division name and icon
    StartsIn = 1,          // entry info and the starts-in countdown
    Closed = 2,            // the locked button (registration is over)
    Entry = 3,             // entry info and the entry button
};
DifficultyAction GetDifficultyAction(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier,
                                     Division playerDivision, base::DateTime serverTime);

// The one-based position each bracket row shows: the last position of its bracket. A bracket of
// width 0 keeps the row's previous text (none here).
std::vector<std::optional<int32_t>> PrizeBracketPositions(const std::vector<int32_t>& widths);

// Which difficulty tab layout is shown: 3 or 4 tabs, none for other counts.
inline int32_t DifficultyTabLayout(size_t tiers) { return tiers == 3 || tiers == 4 ? static_cast<int32_t>(tiers) : 0; }

}  // namespace pitlune
