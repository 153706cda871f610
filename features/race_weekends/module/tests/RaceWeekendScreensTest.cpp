// The race weekend screens' decisions that need no running game: the difficulty screen's tier tab
// layout by the event's tier count, the race weekend screen's current round header (tint,
// banner, name, text and countdown) through the event's states and the race button's cases, and
// the limits of a tier a card breaks.

#include "features/race_weekends/module/RaceWeekendScreens.h"

#include "features/collection/cards/Card.h"
#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "sim/race/GameRules.h"

#include "features/race_weekends/module/tests/RaceWeekendWidgetsFixture.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using rw_widgets_test::At;

// Drives each decision function with a table of cases and compares every field of the result with
// the row's expected values, so a new situation needs one more row. The layout and card tests call
// a single function for each row, while the header test chains two: the state from
// UpdateRaceButton goes into CurrentRoundHeaderFor. The checks are EXPECTs that print the row's
// label, so a failing row names itself and the rows after it still run.
TEST(RaceWeekendDifficultyTabLayout, TheLayoutAndItsUsedTabsFollowTheTierCount) {
    struct Case {
        std::size_t tiers;
        // Holds the layout's tab count first, then how many of those tabs are used. The second
        // number is the tier count capped at four, so 2 tiers give {4, 2} and 12 tiers give {4,
        // 4}.
        DifficultyTabLayoutChoice choice;
    };
    const Case cases[] = {
        {0, {0, 0}},   // no tiers: neither layout
        {1, {4, 1}},   // the four-tab layout's first tabs
        {2, {4, 2}},
        {3, {3, 3}},   // the three-tab layout, every tab
        {4, {4, 4}},
        {5, {4, 4}},   // more tiers than tabs: the first four
        {12, {4, 4}},
    };
    for (const Case& c : cases) {
        const DifficultyTabLayoutChoice choice = ChooseDifficultyTabLayout(c.tiers);
        EXPECT_EQ(choice.layout, c.choice.layout) << c.tiers << " tiers";
        EXPECT_EQ(choice.tabsUsed, c.choice.tabsUsed) << c.tiers << " tiers";
    }
}

// The fixture's event: qualifying 10:00-12:00, 12:00-14:00, 14:00-14:55, opening 15:00-17:00,
// all-out 17:00-19:00, the event 10:00-19:30, three races a round.
TEST(RaceWeekendCurrentRoundHeader, ItsPartsFollowTheEventsStateAndTheRaceButtonsCase) {
    // The lambda given to the event reads this variable by reference, so assigning it later moves
    // the event's clock too. It is declared before the event so that it outlives the local pointer
    // to it.
    base::DateTime now = At(9, 0);
    const std::shared_ptr<RaceWeekendData> event = rw_widgets_test::Event("E1", [&now] { return now; });
    using Item = Palette::EItemType;
    struct Case {
        const char* what;
        base::DateTime at;
        // Rounds count from zero in time order: 0 to 2 are qualifying, 3 is opening, 4 is all-out,
        // and -1 means none entered. At 13:00 the second round runs, so a value of 0 gives the
        // results text, while 1 with three races played gives the countdown.
        int32_t lastEntered;
        PlayerDataState player;
        int32_t played;
        // A challenge alone does not put a round on the banner: the rows before the event, between
        // rounds and after the all-out round have one and still expect no sprite round.
        bool hasChallenge;
        // What the header shows.
        Item tint;
        std::optional<ERaceWeekendRoundType> spriteRound;
        // Expected in every row, including those that also have a sprite round.
        ERaceWeekendState spriteState;
        const char* nameKey;
        const char* textKey;
        // True in exactly the rows whose text is the end countdown, and false in those with the
        // results text.
        bool countdown;
    };
    // The gaps between rounds keep the look of the round just ended. At 14:57 qualifying closed
    // two minutes ago and opening starts in three, so the tint and name stay qualifying while the
    // text changes to the results one.
    const Case cases[] = {
        {"before the event", At(9, 0), -1, PlayerDataState::InQualifying, 0, true, Item::RaceWeekendRoundQualifying, std::nullopt,
         ERaceWeekendState::NotStarted, "", "GP_CALCULATING_RESULTS", false},
        {"racing the first qualifying round", At(11, 0), 0, PlayerDataState::InQualifying, 1, false, Item::RaceWeekendRoundQualifying,
         std::nullopt, ERaceWeekendState::Qualifying1, "RACE_WEEKEND_QUALIFYING_ROUND", "RACE_WEEKEND_END_COUNTDOWN", true},
        {"the same with a challenge for the round", At(11, 0), 0, PlayerDataState::InQualifying, 1, true, Item::RaceWeekendRoundQualifying,
         ERaceWeekendRoundType::QualifyingRound1, ERaceWeekendState::Qualifying1, "RACE_WEEKEND_QUALIFYING_ROUND", "RACE_WEEKEND_END_COUNTDOWN",
         true},
        {"not entered in the running round", At(13, 0), 0, PlayerDataState::InQualifying, 0, false, Item::RaceWeekendRoundQualifying,
         std::nullopt, ERaceWeekendState::Qualifying2, "RACE_WEEKEND_QUALIFYING_ROUND", "GP_CALCULATING_RESULTS", false},
        {"qualified early in the second round", At(13, 0), 1, PlayerDataState::InOpening, 3, false, Item::RaceWeekendRoundQualifying,
         std::nullopt, ERaceWeekendState::Qualifying2, "RACE_WEEKEND_QUALIFYING_ROUND", "RACE_WEEKEND_END_COUNTDOWN", true},
        {"between the qualifying and opening rounds", At(14, 57), 2, PlayerDataState::InOpening, 3, true, Item::RaceWeekendRoundQualifying,
         std::nullopt, ERaceWeekendState::PostQualifying3, "RACE_WEEKEND_QUALIFYING_ROUND", "GP_CALCULATING_RESULTS", false},
        {"racing the opening round", At(16, 0), 3, PlayerDataState::InOpening, 1, true, Item::RaceWeekendRoundOpening,
         ERaceWeekendRoundType::OpeningRound, ERaceWeekendState::Opening, "RACE_WEEKEND_OPENING_ROUND", "RACE_WEEKEND_END_COUNTDOWN", true},
        {"every opening race played", At(16, 0), 3, PlayerDataState::InOpening, 3, false, Item::RaceWeekendRoundOpening, std::nullopt,
         ERaceWeekendState::Opening, "RACE_WEEKEND_OPENING_ROUND", "RACE_WEEKEND_END_COUNTDOWN", true},
        {"racing the all-out round", At(18, 0), 4, PlayerDataState::InAllOut, 0, true, Item::RaceWeekendRoundAllOut,
         ERaceWeekendRoundType::AllOutRound, ERaceWeekendState::AllOut, "RACE_WEEKEND_ALL_OUT_ROUND", "RACE_WEEKEND_END_COUNTDOWN", true},
        {"after the all-out round", At(19, 10), 4, PlayerDataState::InAllOut, 3, true, Item::RaceWeekendRoundAllOut, std::nullopt,
         ERaceWeekendState::PostAllOut, "RACE_WEEKEND_ALL_OUT_ROUND", "GP_CALCULATING_RESULTS", false},
        {"after the event", At(20, 0), 4, PlayerDataState::Finished, 3, true, Item::RaceWeekendRoundAllOut, std::nullopt,
         ERaceWeekendState::Finished, "RACE_WEEKEND_FINISHED", "GP_CALCULATING_RESULTS", false},
    };
    for (const Case& c : cases) {
        // Must come before the calls below, which take this time as an argument while the event's
        // own clock reads the same variable.
        now = c.at;
        // The button state is computed here, not listed in the table, so a change to
        // UpdateRaceButton can also fail the header checks.
        const RaceButtonState button = UpdateRaceButton(event->GetCurrentRound(now), c.lastEntered, c.player, c.played);
        const CurrentRoundHeader header = CurrentRoundHeaderFor(*event, c.hasChallenge, button, now);
        EXPECT_EQ(header.tint, c.tint) << c.what;
        // An empty optional equals only another empty one, so an unexpected round fails just as a
        // missing one does.
        EXPECT_EQ(header.spriteRound, c.spriteRound) << c.what;
        EXPECT_EQ(header.spriteState, c.spriteState) << c.what;
        EXPECT_EQ(header.roundNameKey, c.nameKey) << c.what;
        EXPECT_EQ(header.textKey, c.textKey) << c.what;
        EXPECT_EQ(header.countdownShown, c.countdown) << c.what;
    }
}

// The flags a card breaks, of those the event's limitation type names: a legendary card is never
// held back by its series, a legendary driver is below its lowest tier, a card of a series above
// the cap breaks it only when the type names the series.
TEST(RaceWeekendCardRestriction, ACardBreaksOnlyTheLimitsTheTypeNames) {
    using L = RaceWeekendLimitationType;
    const GameRules rules;
    // Only rarity, series and minimum tier vary; the other arguments are the same for each driver,
    // so they cannot explain a difference between rows.
    const auto driver = [&rules](Rarity rarity, int32_t series, int32_t minGpTier) {
        return std::make_shared<DriverCard>("d", "Driver", "DRV", 1, 4, rarity, 100, "icon", 1, 1, 1, 1, 1, series, 1, 0, minGpTier, 0, 0, rules);
    };
    const auto part = [&rules](Rarity rarity, int32_t series) {
        return std::make_shared<ComponentCard>("c", "Wing", 1, 4, rarity, 100, ComponentCard::CarpartType::RearWing, 1, 1, 1, 1, 0, 0.0f,
                                               series, 1, "icon", 0, 0, rules);
    };
    // The cap is inclusive: series 5 passes and series 9 breaks it. With the index at 1, a
    // legendary driver of minimum tier 2 is held back and one of tier 1 is not.
    RaceWeekendDifficultyTier tier;
    tier.MaxSeries = 5;
    tier.DifficultyIndex = 1;
    struct Case {
        const char* name;
        std::shared_ptr<Card> card;
        L type;
        // The exact set of flags expected, kept as an integer because a card can break several
        // limits at once.
        int32_t broken;
    };
    const int32_t all = static_cast<int32_t>(L::Series) | static_cast<int32_t>(L::NoLegendaryDrivers) | static_cast<int32_t>(L::MinGPTier);
    // With all three limits named, the legendary driver of series 3 breaks two: its series is
    // under the cap of 5, but its rarity and its minimum tier of 2 both count. The epic driver
    // with the same series and tier breaks none, since those two limits concern legendary drivers.
    const std::vector<Case> cases = {
        {"a legendary part of series 9", part(Rarity::Legendary, 9), L::Series, 0},
        {"an epic part of series 9", part(Rarity::Epic, 9), L::Series, static_cast<int32_t>(L::Series)},
        {"an epic part of series 9, no series limit", part(Rarity::Epic, 9), static_cast<L>(6), 0},
        {"an epic part at the cap", part(Rarity::Epic, 5), L::Series, 0},
        {"a legendary driver of tier 2 in tier 1", driver(Rarity::Legendary, 3, 2), L::MinGPTier, static_cast<int32_t>(L::MinGPTier)},
        {"a legendary driver of tier 1 in tier 1", driver(Rarity::Legendary, 3, 1), L::MinGPTier, 0},
        {"a legendary driver where none may race", driver(Rarity::Legendary, 3, 2), static_cast<L>(all),
         static_cast<int32_t>(L::NoLegendaryDrivers) | static_cast<int32_t>(L::MinGPTier)},
        {"an epic driver of tier 2 in tier 1", driver(Rarity::Epic, 3, 2), static_cast<L>(all), 0},
        {"no limits", part(Rarity::Epic, 9), L::None, 0},
    };
    for (const Case& c : cases) {
        // Compares the whole value, so an extra flag fails the row as surely as a missing one.
        EXPECT_EQ(static_cast<int32_t>(GetCardRestrictionDelegate(*c.card, c.type, tier)), c.broken) << c.name;
    }
}

}  // namespace
}  // namespace pitlune
