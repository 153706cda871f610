#pragma once
// The race weekend widgets' decisions: the three qualifying round markers for an event state or a
// result's round, the race info's race count and round animator, a prize bracket row's parts,
// the stat boost and team series labels' texts and the custom header's parts.

#include "features/race_weekends/RaceWeekendData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct QualifyingMarkers {
    std::array<bool, 3> on{};
    std::array<bool, 3> done{};
};
// States Qualifying1 to PostQualifying3 only; others leave the markers as they were (none).
std::optional<QualifyingMarkers> QualifyingMarkersForState(ERaceWeekendState state);
// QualifyingRound1 to QualifyingRound3 only.
std::optional<QualifyingMarkers> QualifyingMarkersForRound(ERaceWeekendRoundType round);

struct RoundAnimator {
    bool qualifying = false, opening = false, final = false;
};
RoundAnimator RoundAnimatorFor(const RaceWeekendRound* round);

// The race info's race count {0}/{1}: the next race of the round, or none once every race is played.
struct RaceCountText {
    int32_t next = 0;
    int32_t total = 0;
    bool hasTrack = false;  // a next race exists (its track's country is shown)
};
RaceCountText RaceInfoCount(const RaceWeekendRound& round, size_t racesPlayed);

struct PrizeRowParts {
    std::string position;
    bool coins = false;
    bool reputation = false;
    bool cardTotal = false, epic = false, rare = false;
    int32_t boostsShown = 0;  // 0, 1 or 2
};
PrizeRowParts PrizeRowFor(int32_t rank, const RaceWeekendPrizeDef& prize);

// A label's text before localisation: its key and arguments. An argument flagged in
// `localisedArgs` is itself a key to localise (a stat's or a reward type's name).
struct WidgetLabelText {
    std::string key;
    std::vector<std::string> args;
    std::vector<bool> localisedArgs;
    std::string error;  // logged by the widget; empty when none
    bool operator==(const WidgetLabelText&) const = default;
};
// A percentage with no decimals when whole, else one ("5", "7.5").
std::string BoostPercentageText(float percentage);
// The stat boost label: one stat names it; several give the shared percentage, or "up to" the
// highest; an empty map changes nothing (none).
std::optional<WidgetLabelText> StatBoostLabelText(const std::map<ECarStat, float>& stats);
WidgetLabelText StatBoostLabelText(ECarStat stat, float percentage);
WidgetLabelText StatsBoostLabelText(float percentage);
// A bonus reward: its amount ("N0") and its type's name; an unsupported type is logged and named
// "UNKNOWN BONUS".
WidgetLabelText BonusRewardLabelText(const RewardData& bonus);
// The team series label: none (hidden) for a boost of 0; the featured drivers without a team.
std::optional<WidgetLabelText> TeamSeriesLabelText(const std::string& teamName, float buffPercentage);

// The custom header inside a header template, from the event's theme overrides: the text shown
// (its key, else none) and the icon template wanted (empty: none; only with a text).
struct CustomHeaderParts {
    std::optional<std::string> textKey;
    std::string iconTemplate;
};
CustomHeaderParts CustomHeaderPartsOf(const RaceWeekendThemeOverrides& overrides);
// Whether a spawned icon of that name is the one wanted (ordinal, ignoring case).
bool SameHeaderIcon(const std::string& spawned, const std::string& wanted);

// The boost a featured card of the event shows before its "%": "100" above 100, "NaN" for no
// number, "0" at or below 0, "<1" below 1, else the whole number (halves away from zero).
std::string FeaturedAssetPercentageText(float percentage);
// The featured cards' order on the banner: the drivers, then the components, each rarest first
// (equal rarities keep their order); any other card is left out. Gives the indices kept, in order.
struct FeaturedAssetKind {
    bool driver = false;
    bool component = false;
    int32_t rarity = 0;  // higher is rarer
};
std::vector<std::size_t> OrderFeaturedAssets(const std::vector<FeaturedAssetKind>& assets);

}  // namespace pitlune
