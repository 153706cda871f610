/*
 * Builds the small pieces the race weekend widgets draw: qualifying markers, round flags, race
 * counts, prize rows, boost and bonus labels, and the order of featured assets. The functions keep
 * no state, so a widget can call them again whenever its data changes. The label builders return a
 * text key with its arguments and a parallel list that tells which arguments are keys to localise
 * themselves. An empty optional means there is nothing to show.
 */
#include "features/race_weekends/ui/RaceWeekendWidgets.h"

#include "base/AsciiCase.h"
#include "features/race_weekends/ui/LoadoutChallengePanels.h"
#include "features/race_weekends/ui/RaceWeekendBoardRows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace pitlune {

std::optional<QualifyingMarkers> QualifyingMarkersForState(ERaceWeekendState state) {
    const int s = static_cast<int>(state);
    if (s < static_cast<int>(ERaceWeekendState::Qualifying1) || s > static_cast<int>(ERaceWeekendState::PostQualifying3)) {
        return std::nullopt;
    }
    QualifyingMarkers m;
    m.on = {state == ERaceWeekendState::Qualifying1, state == ERaceWeekendState::Qualifying2,
            state == ERaceWeekendState::Qualifying3};
    // In Qualifying2 the second marker is on and the first is done. The third is done only in
    // PostQualifying3, the last state the range check lets through.
    m.done = {s > static_cast<int>(ERaceWeekendState::Qualifying1), s > static_cast<int>(ERaceWeekendState::Qualifying2),
              state == ERaceWeekendState::PostQualifying3};
    return m;
}

std::optional<QualifyingMarkers> QualifyingMarkersForRound(ERaceWeekendRoundType round) {
    if (round > ERaceWeekendRoundType::QualifyingRound3) return std::nullopt;
    const int r = static_cast<int>(round);
    QualifyingMarkers m;
    m.on = {r == 0, r == 1, r == 2};
    // A round value of 1 lights the second marker and marks the first as done. The third is never
    // done here, because a round alone doesn't tell that it is over.
    m.done = {r >= 1, r == 2, false};
    return m;
}

RoundAnimator RoundAnimatorFor(const RaceWeekendRound* round) {
    if (!round) return {};
    return {round->RoundType <= ERaceWeekendRoundType::QualifyingRound3, round->RoundType == ERaceWeekendRoundType::OpeningRound,
            round->RoundType == ERaceWeekendRoundType::AllOutRound};
}

// The next race number isn't capped: with 10 of 10 played, next is 11 and hasTrack is false, so
// hasTrack has to be checked before the track is looked up.
RaceCountText RaceInfoCount(const RaceWeekendRound& round, size_t racesPlayed) {
    RaceCountText t;
    t.next = static_cast<int32_t>(racesPlayed) + 1;
    t.total = round.NumberOfRaces;
    // The track is read from the round's race list: never past its end.
    t.hasTrack = racesPlayed < static_cast<size_t>(std::max(round.NumberOfRaces, 0)) && racesPlayed < round.Races.size();
    return t;
}

PrizeRowParts PrizeRowFor(int32_t rank, const RaceWeekendPrizeDef& prize) {
    PrizeRowParts p;
    // rank counts from zero, so rank 0 is written as position 1.
    p.position = FormatN0(static_cast<int64_t>(rank) + 1);
    p.coins = prize.Coins >= 1;
    p.reputation = prize.Reputation > 0;
    // The card flags are filled only for a prize with a crate icon. Common cards count in the
    // total but have no flag of their own, so a crate of common cards alone sets cardTotal and
    // neither epic nor rare.
    if (!prize.CrateIcon.empty()) {
        p.cardTotal = prize.NumberOfEpicCards + prize.NumberOfCommonCards + prize.NumberOfRareCards > 0;
        p.epic = prize.NumberOfEpicCards > 0;
        p.rare = prize.NumberOfRareCards > 0;
    }
    p.boostsShown = static_cast<int32_t>(std::min<size_t>(prize.Boosts.size(), 2));
    return p;
}

std::string BoostPercentageText(float percentage) {
    // Rounding to tenths comes before the choice of format: 12.96 becomes 130 tenths and prints
    // "13", where "%.1f" on the raw value would print "13.0". 12.5 stays at 125 tenths and prints
    // "12.5".
    const double tenths = std::round(static_cast<double>(percentage) * 10.0);
    char text[32];
    std::snprintf(text, sizeof text, std::fmod(tenths, 10.0) == 0.0 ? "%.0f" : "%.1f", tenths / 10.0);
    return text;
}

WidgetLabelText StatBoostLabelText(ECarStat stat, float percentage) {
    // The stat's name is a key, so its flag asks for localising, while the percentage goes in as
    // written.
    return {"BOOSTED_SINGLE_STAT_MESSAGE", {BoostPercentageText(percentage), CarStatNameKey(stat)}, {false, true}, {}};
}

WidgetLabelText StatsBoostLabelText(float percentage) { return {"BOOSTED_STATS_MESSAGE", {BoostPercentageText(percentage)}, {false}, {}}; }

// Several stats share one label: boosts of 5 and 5 give the plain message with 5, while 5 and 8
// give the up-to message with 8. The values are compared before rounding.
std::optional<WidgetLabelText> StatBoostLabelText(const std::map<ECarStat, float>& stats) {
    if (stats.empty()) return std::nullopt;
    if (stats.size() == 1) return StatBoostLabelText(stats.begin()->first, stats.begin()->second);
    const float first = stats.begin()->second;
    float highest = first;
    bool allEqual = true;
    for (const auto& [stat, percentage] : stats) {
        allEqual = allEqual && percentage == first;
        highest = std::max(highest, percentage);
    }
    if (allEqual) return WidgetLabelText{"BOOSTED_MULTIPLE_STATS_MESSAGE", {BoostPercentageText(first)}, {false}, {}};
    return WidgetLabelText{"BOOSTED_MULTIPLE_STATS_UPTO_MESSAGE", {BoostPercentageText(highest)}, {false}, {}};
}

WidgetLabelText BonusRewardLabelText(const RewardData& bonus) {
    WidgetLabelText text{"BONUS_REWARD_LABEL", {FormatN0(bonus.Amount), ""}, {false, true}, {}};
    switch (bonus.RewardType) {
        case RewardData::Type::SoftCurrency: text.args[1] = "GENERAL_PRODUCT_SOFT_CURRENCY_SENTENCE_CASE"; break;
        case RewardData::Type::RacePoints: text.args[1] = "PLAYER_STATS_RACE_POINTS"; break;
        case RewardData::Type::Reputation: text.args[1] = "REPUTATION"; break;
        case RewardData::Type::PitPassTrophy: text.args[1] = "REWARD_TYPE_PITPASS_TROPHIES"; break;
        default:
            text.args[1] = "UNKNOWN BONUS";
            // The fallback is plain text and not a key, so its localising flag is cleared to
            // match. The caller learns of the unsupported type from text.error.
            text.localisedArgs[1] = false;
            text.error = "Unsupported Loadout Challenge Bonus Reward Type";
            break;
    }
    return text;
}

// A buff of zero gives no label. Without a team name the featured-drivers message is used, which
// takes the percentage as its sole argument.
std::optional<WidgetLabelText> TeamSeriesLabelText(const std::string& teamName, float buffPercentage) {
    if (buffPercentage == 0.0f) return std::nullopt;
    if (teamName.empty()) return WidgetLabelText{"FEATURED_DRIVERS_EVENT_MESSAGE", {BoostPercentageText(buffPercentage)}, {false}, {}};
    return WidgetLabelText{"TEAM_EVENT_MESSAGE", {teamName, BoostPercentageText(buffPercentage)}, {false, false}, {}};
}

CustomHeaderParts CustomHeaderPartsOf(const RaceWeekendThemeOverrides& overrides) {
    CustomHeaderParts parts;
    // The text key decides for both parts, so an icon set without a text is left out too.
    if (overrides.HeaderTextLocKey.empty()) return parts;
    parts.textKey = overrides.HeaderTextLocKey;
    parts.iconTemplate = overrides.HeaderIconPrefabName;
    return parts;
}

bool SameHeaderIcon(const std::string& spawned, const std::string& wanted) {
    return base::EqualsIgnoreAsciiCase(spawned, wanted);
}

std::string FeaturedAssetPercentageText(float percentage) {
    // Tested first because every comparison with NaN is false, so it would fall through to lround,
    // whose result for NaN is unspecified. Of the other values, 0.4 gives "<1", 1.5 gives "2" and
    // 99.6 gives "100".
    if (std::isnan(percentage)) return "NaN";
    if (percentage > 100.0f) return "100";
    if (percentage <= 0.0f) return "0";
    if (percentage < 1.0f) return "<1";
    return std::to_string(static_cast<int64_t>(std::lround(percentage)));
}

// Returns indexes into assets, drivers first and then components, each group from the highest
// rarity down. A component of rarity 3 followed by drivers of rarity 1 and 2 gives 2, 1, 0. An
// asset that is both counts as a driver, and one that is neither is left out.
std::vector<std::size_t> OrderFeaturedAssets(const std::vector<FeaturedAssetKind>& assets) {
    std::vector<std::size_t> order;
    for (const bool drivers : {true, false}) {
        // Kept as an offset, since push_back may reallocate and invalidate an iterator. Sorting
        // from it leaves the drivers already placed untouched when the components are sorted.
        const auto from = static_cast<std::ptrdiff_t>(order.size());
        for (std::size_t i = 0; i < assets.size(); ++i) {
            if (drivers ? assets[i].driver : assets[i].component && !assets[i].driver) order.push_back(i);
        }
        // The stable sort keeps assets of equal rarity in their input order.
        std::stable_sort(order.begin() + from, order.end(),
                         [&assets](std::size_t a, std::size_t b) { return assets[a].rarity > assets[b].rarity; });
    }
    return order;
}

}  // namespace pitlune
