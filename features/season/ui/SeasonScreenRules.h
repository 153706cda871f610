#pragma once
// The season refresh screens' and pre-season popup's decisions, and the series track preview's
// weather texts: what each shows and where each goes, on the values the save and the session hold.

#include <cstdint>
#include <optional>
#include <string>

namespace pitlune {

// The season's full year: 2019 + the player's season.
inline int32_t SeasonFullYear(int32_t userSeason) { return 2019 + userSeason; }

// The virtual camera's vertical field of view: height / width × 22.5 above 1.778 (taller
// screens widen the view); 16:9 and wider keep the designers' value (none).
std::optional<float> SeasonRefreshFieldOfView(float screenWidth, float screenHeight);

// Where the season refresh complete screen's confirm goes.
enum class SeasonRefreshNext : int32_t { Home = 0, RewardScreen = 1, HomeWithNarrator = 2 };
SeasonRefreshNext SeasonRefreshConfirm(bool openedFromSettingsReplay, bool milestoneReached);

// The crate time reduction row's timer text "-{0}%", the reduction truncated; none when hidden.
std::optional<std::string> CrateReductionText(float reduction);
// The row's sub-text parameters: the whole reduction and the reached milestone's reduction
// period; a reduction without a reached milestone shows period 0 instead of reading a milestone.
struct CrateReductionParams {
    int64_t percent = 0;
    int32_t period = 0;
};
CrateReductionParams CrateReductionSubParams(float reduction, std::optional<int32_t> milestonePeriod);

// The pre-season confirm popup, silenced per purchase type for one announced season year.
enum class SeasonConfirmPopupPurchaseType : int32_t { None = 0, Cards = 1, Coins = 2 };
struct PreSeasonSilence {
    int32_t cardsShownYear = 0;  // the save's m_preSeasonConfirmCardsPopupShown
    int32_t coinsShownYear = 0;  // the save's m_preSeasonConfirmCoinsPopupShown
};
// Whether the popup asks before a purchase of that type: until the player silenced it for the
// announced year; it asks again once a later year is announced.
bool PreSeasonPopupAsks(SeasonConfirmPopupPurchaseType type, const PreSeasonSilence& silence, int32_t announcedYear);
// Confirm with "do not show again": the announced year is stored for that type only. False for
// another type (nothing stored).
bool SilencePreSeasonPopup(SeasonConfirmPopupPurchaseType type, PreSeasonSilence& silence, int32_t announcedYear);
// The help page the popup's help button opens: SeasonScore (0) for cards, Coins (3) for coins.
int32_t PreSeasonHelpPage(SeasonConfirmPopupPurchaseType type);

// A whole number with halves to the even neighbour (20.5 gives 20, 21.5 gives 22).
int32_t RoundHalfToEven(float value);
// The track card's temperature "{low}-{high}<symbol>": both bounds rounded, then converted to
// the player's unit.
std::string TrackTemperatureText(float minCelsius, float maxCelsius);
// The rain chance parameter: the chance × 100 truncated, "??" when the factors are inverted.
std::string RainChanceParameter(float minFactor, float maxFactor);

// Strong stats show from the second series on, or for players with earlier cards or progress.
inline bool StrongStatsVisible(bool hasCardsFromPreviousSeason, int32_t highestSeriesReached, int32_t seriesIndex) {
    return hasCardsFromPreviousSeason || highestSeriesReached >= 1 || seriesIndex >= 1;
}

}  // namespace pitlune
