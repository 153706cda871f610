#pragma once
// The difficulty screen's decisions: the tier it recommends, the tier it shows (a remembered
// choice that the current event no longer has falls back to the recommendation), the action
// area of a tier, and the positions of the prize bracket rows.

#include "features/race_weekends/RaceWeekendData.h"

#include <cstdint>
#include <optional>
#include <utility>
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

// Whether the player can take part as the tier asks (the series limit, the recommended score).
enum class ParticipationState : int32_t { Available = 0, NotAvailable = 1 };

// The series limit row: none (hidden) for a tier of division 10 or above, or one without a
// series cap (the cap the loadout checks read, so the row never shows a limit they do not
// apply); else NotAvailable when the loadout's highest series is above the cap.
std::optional<ParticipationState> SeriesLimitState(const RaceWeekendDifficultyTier& tier, int32_t loadoutMaxSeries);

// The recommended-score banner: none without a recommendation (0 or less); NotAvailable when the
// best team the player could field scores below it.
std::optional<ParticipationState> RecommendedScoreState(int32_t recommended, int64_t bestPossiblePower);

// The legendary-driver label's text: allowed; not allowed with a legendary driver equipped
// (restricted, in the restricted colour); not allowed otherwise.
enum class LegendaryDriverLabel : int32_t { Available = 0, NotAvailable = 1, NotAvailableRestricted = 2 };
LegendaryDriverLabel GetLegendaryDriverLabel(bool legendaryDriversAllowed, bool legendaryDriverEquipped);

// The best team score the player's cards allow: per part type the strongest owned component
// (the pairs are part type and unbuffed power), plus the two strongest owned drivers.
int64_t BestPossibleLoadoutPower(const std::vector<std::pair<int32_t, int32_t>>& componentPowers, std::vector<int32_t> driverPowers);

// The join button's first tap for a tier with a loadout challenge in the displayed round (none
// shown: the first qualifying round) goes to the challenges first, until the player has seen them.
bool JoinRedirectsToLoadoutChallenges(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier, bool viewedLoadoutChallengeInfo);

// Whether the difficulty screen stays when the race weekend changes: only while the event has a
// current round, the player's event data has not expired and names a tier; else it goes back to
// the game-mode screen, with no message.
struct DifficultyScreenEventFacts {
    bool hasEvent = false;
    bool hasCurrentRound = false;
    bool playerDataExpired = false;
    bool hasPlayerTier = false;
};
inline bool DifficultyScreenStaysOnEventChange(const DifficultyScreenEventFacts& facts) {
    return facts.hasEvent && facts.hasCurrentRound && !facts.playerDataExpired && facts.hasPlayerTier;
}

// Which difficulty tab layout is shown: 3 or 4 tabs, none for other counts.
inline int32_t DifficultyTabLayout(size_t tiers) { return tiers == 3 || tiers == 4 ? static_cast<int32_t>(tiers) : 0; }

}  // namespace pitlune
