// The season screens' logic: league rows around the zone dividers, the refresh and pre-season
// rules, the track card's weather texts, the series select screen's cells, gates and unlock on
// the frame, the milestone scroll and help pages, and the grand slam panel across its states.

#include "features/season/SeriesList.h"
#include "features/season/ui/GrandSlamPanel.h"
#include "features/season/ui/LeagueBoardRows.h"
#include "features/season/ui/SeasonScoreWidgets.h"
#include "features/season/ui/SeasonScreenRules.h"
#include "features/season/ui/SeriesSelectFlow.h"
#include "foundation/localisation/LocalisationServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

TEST(LeagueBoardRows, TwentyTwoRowsAroundBothDividers) {
    const LeagueZones zones{20, 5, 5};
    ASSERT_EQ(LeagueRowCount(20, zones), 22);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < 22; ++i) {
        const auto row = MapLeagueRow(i, zones);
        const char* kind = row.kind == LeagueRowKind::PromotionDivider    ? "P"
                           : row.kind == LeagueRowKind::RelegationDivider ? "R"
                                                                          : "";
        rows.push_back(kind + std::to_string(row.entryIndex));
    }
    const std::vector<std::string> expected = {"0", "1", "2", "3", "4", "P5", "5", "6", "7", "8", "9",
                                               "10", "11", "12", "13", "14", "R15", "15", "16", "17", "18", "19"};
    EXPECT_EQ(rows, expected);
    // Every entry is shown once outside the dividers.
    EXPECT_EQ(MapLeagueRow(21, zones).entryIndex, 19);
    // A division without zones: rows are entries; without a board there is one row.
    EXPECT_EQ(LeagueRowCount(1, {20, 0, 0}), 1);
    EXPECT_EQ(MapLeagueRow(7, {20, 0, 0}).kind, LeagueRowKind::Entry);
    // Only relegation: its row sits at bucket − slots.
    EXPECT_EQ(MapLeagueRow(15, {20, 0, 5}).kind, LeagueRowKind::RelegationDivider);
    EXPECT_EQ(MapGlobalRow(25).kind, LeagueRowKind::RankDivider);
    EXPECT_EQ(MapGlobalRow(26).entryIndex, 25);
    EXPECT_EQ(GlobalDividerText(25, 1290), "1265 Ranks");
    EXPECT_EQ(LeagueRankShown(0, 4), 5);
}

// The list row a board position is snapped to: the position's own entry row, below the
// dividers above it; nothing for a player off the board or past the list.
TEST(LeagueBoardRows, APositionSnapsToItsOwnEntryRowPastTheDividers) {
    struct Case {
        LeagueZones zones;
        int32_t entries;
        int32_t position;
        int32_t row;
    };
    const std::vector<Case> cases = {
        {{20, 5, 5}, 20, 1, 0},    {{20, 5, 5}, 20, 5, 4},   {{20, 5, 5}, 20, 6, 6},  // past the promotion divider
        {{20, 5, 5}, 20, 15, 15},  {{20, 5, 5}, 20, 16, 17}, {{20, 5, 5}, 20, 20, 21},  // past both
        {{20, 0, 5}, 20, 16, 16},  {{20, 3, 0}, 20, 4, 4},   {{20, 0, 0}, 20, 7, 6},  // one zone, none
        {{0, 0, 0}, 1, 1, 0},                                                          // the friends list without a board
        {{20, 5, 5}, 20, -1, -1},  {{20, 5, 5}, 20, 0, -1},  {{20, 5, 5}, 20, 21, -1},
    };
    for (const Case& c : cases) {
        const int32_t count = LeagueRowCount(c.entries, c.zones);
        const int32_t row = LeagueListRowOfPosition(c.position, count, c.zones);
        EXPECT_EQ(row, c.row) << "position " << c.position << " zones " << c.zones.promotionSlots << "/" << c.zones.relegationSlots;
        if (row >= 0) {
            EXPECT_EQ(MapLeagueRow(row, c.zones).kind, LeagueRowKind::Entry);
            EXPECT_EQ(MapLeagueRow(row, c.zones).entryIndex, c.position - 1);
        }
    }
}

TEST(SeasonScreenRules, RefreshScreensAndPreSeasonSilence) {
    EXPECT_FALSE(SeasonRefreshFieldOfView(1080, 1920).has_value());  // 16:9 keeps the designers' view
    const auto tall = SeasonRefreshFieldOfView(1080, 2340);
    ASSERT_TRUE(tall.has_value());
    EXPECT_NEAR(*tall, 2340.0f / 1080.0f * 22.5f, 1e-4f);
    EXPECT_FALSE(SeasonRefreshFieldOfView(0, 100).has_value());
    EXPECT_EQ(SeasonFullYear(5), 2024);
    EXPECT_EQ(SeasonRefreshConfirm(true, true), SeasonRefreshNext::Home);
    EXPECT_EQ(SeasonRefreshConfirm(false, true), SeasonRefreshNext::RewardScreen);
    EXPECT_EQ(SeasonRefreshConfirm(false, false), SeasonRefreshNext::HomeWithNarrator);
    EXPECT_EQ(CrateReductionText(12.9f), "-12%");
    EXPECT_FALSE(CrateReductionText(0.0f).has_value());
    EXPECT_EQ(CrateReductionSubParams(12.9f, 3).period, 3);
    EXPECT_EQ(CrateReductionSubParams(12.9f, std::nullopt).period, 0);
    EXPECT_EQ(CrateReductionSubParams(12.9f, std::nullopt).percent, 12);

    PreSeasonSilence silence;
    using T = SeasonConfirmPopupPurchaseType;
    EXPECT_TRUE(PreSeasonPopupAsks(T::Cards, silence, 2025));
    ASSERT_TRUE(SilencePreSeasonPopup(T::Cards, silence, 2025));
    EXPECT_FALSE(PreSeasonPopupAsks(T::Cards, silence, 2025));
    EXPECT_TRUE(PreSeasonPopupAsks(T::Coins, silence, 2025));  // per type
    EXPECT_TRUE(PreSeasonPopupAsks(T::Cards, silence, 2026));  // a later year asks again
    EXPECT_FALSE(SilencePreSeasonPopup(T::None, silence, 2026));
    EXPECT_EQ(PreSeasonHelpPage(T::Coins), 3);
    EXPECT_EQ(PreSeasonHelpPage(T::Cards), 0);
}

TEST(SeasonScreenRules, TemperaturesRoundHalfToEvenBeforeConversion) {
    struct Case { float in; int32_t out; };
    for (const auto& c : {Case{20.5f, 20}, Case{21.5f, 22}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{3.49f, 3}, Case{3.51f, 4}}) {
        EXPECT_EQ(RoundHalfToEven(c.in), c.out) << c.in;
    }
    EXPECT_EQ(TrackTemperatureText(18.5f, 25.5f), "18-26\u00B0C");
    // Fahrenheit converts the rounded bounds: 18.5 rounds to 18 (64.4 °F, shown 64), not 65.3.
    LocalisationServices services;
    services.prefersCelsius = [] { return false; };
    LocalisationServices::Install(services);
    EXPECT_EQ(TrackTemperatureText(18.5f, 25.5f), "64-79\u00B0F");
    LocalisationServices::Install({});
    EXPECT_EQ(RainChanceParameter(0.9f, 0.1f), "??");
    EXPECT_EQ(RainChanceParameter(0.0f, 0.0f), "0");
    EXPECT_FALSE(StrongStatsVisible(false, 0, 0));
    EXPECT_TRUE(StrongStatsVisible(false, 0, 1));
}

TEST(SeriesSelect, TheSnapWaitsForTheNewSeriesWhichStaysLocked) {
    EXPECT_EQ(SeriesSnapTarget(4, 3), 0);
    EXPECT_EQ(SeriesSnapTarget(0, 3), 3);
    EXPECT_EQ(SeriesPanelHighest(4, 4), 3);
    EXPECT_EQ(SeriesPanelHighest(0, 4), 4);
}

TEST(SeriesSelect, GatesInOrder) {
    struct Case { SeriesSelectFacts facts; SeriesSelectOutcome outcome; };
    const Case cases[] = {
        {{false, 0, false}, SeriesSelectOutcome::TooQuick},
        {{true, 0, false}, SeriesSelectOutcome::CrateSlotsFull},
        {{true, 2, false}, SeriesSelectOutcome::MiniStore},
        {{true, 2, true}, SeriesSelectOutcome::Matchmaking},
    };
    for (const auto& c : cases) EXPECT_EQ(SelectSeries(c.facts), c.outcome);
    EXPECT_EQ(ContinueAfterCrateSlots(true), SeriesSelectOutcome::Matchmaking);
}

TEST(SeriesSelect, UnlockingSeriesFourOnTheFrame) {
    std::vector<std::string> log;
    SeriesUnlockSequence unlock({[&](int32_t item) { log.push_back("scroll " + std::to_string(item)); },
                                 [&](int32_t s) { log.push_back("unlocked " + std::to_string(s)); },
                                 [&] { log.push_back("seen"); }});
    unlock.Start(4, 3);
    // The game clock is paused: the real-time second still passes.
    for (int i = 0; i < 59; ++i) {
        unlock.Update(1.0f / 60.0f, 0.0f);
        unlock.EndOfFrame();
    }
    EXPECT_EQ(log, std::vector<std::string>{"scroll 3"});
    unlock.Update(0.02f, 0.0f);
    EXPECT_EQ(log.size(), 1u);  // not before the end of the frame
    unlock.EndOfFrame();
    EXPECT_EQ(log.back(), "unlocked 4");
    unlock.Update(1.4f, 1.4f);
    EXPECT_EQ(log.back(), "unlocked 4");
    unlock.Update(0.1f, 0.1f);
    EXPECT_EQ(log.back(), "seen");
    EXPECT_FALSE(unlock.Running());

    const auto top = SeriesTrophiesFor(4, 4, 3, 1, 2);
    EXPECT_TRUE(top.eligible && top.showLoss);
    const auto below = SeriesTrophiesFor(3, 4, 3, 1, 2);
    EXPECT_EQ(below.win, 2);
    EXPECT_FALSE(below.showLoss);
    EXPECT_FALSE(SeriesTrophiesFor(3, 4, 3, 1, 0).eligible);
    EXPECT_FALSE(SeriesTrophiesFor(1, 4, 3, 1, 2).eligible);
    EXPECT_EQ(LossTrophyText(1), "+1");
    EXPECT_EQ(LossTrophyText(0), "0");
    // The number's colour: the designers' 0.3 of the way to the second colour; a blend outside
    // 0..1 is held at its end.
    const SeriesColour red{1.0f, 0.0f, 0.0f, 1.0f}, blue{0.0f, 0.0f, 1.0f, 0.5f};
    const SeriesColour number = SeriesNumberColour(red, blue, 0.3f);
    EXPECT_FLOAT_EQ(number.r, 0.7f);
    EXPECT_FLOAT_EQ(number.b, 0.3f);
    EXPECT_FLOAT_EQ(number.a, 0.85f);
    EXPECT_EQ(SeriesNumberColour(red, blue, -1.0f), red);
    EXPECT_EQ(SeriesNumberColour(red, blue, 2.0f), blue);
    EXPECT_TRUE(SeriesItemFocused(0, 540, 0, 1000, 100, false, true));
    EXPECT_FALSE(SeriesItemFocused(0, 600, 0, 1000, 100, false, true));
}

TEST(SeasonScoreWidgets, MilestoneScrollAndHelpPages) {
    EXPECT_FLOAT_EQ(MilestoneScrollTarget(2, 5), 0.6f);
    EXPECT_FLOAT_EQ(MilestoneScrollTarget(-1, 5), 0.0f);
    EXPECT_FLOAT_EQ(MilestoneScrollTarget(4, 5), 1.0f);

    // Five milestones, the third reached, 45% of the way from 30% to 50%.
    std::vector<MilestoneEntryState> states;
    for (int32_t i = 0; i < 5; ++i) states.push_back(MilestoneEntryFor(i, 2, 0.39f, 0.30f, 0.50f).state);
    EXPECT_EQ(states, (std::vector<MilestoneEntryState>{MilestoneEntryState::Old, MilestoneEntryState::Old,
                                                        MilestoneEntryState::Current, MilestoneEntryState::Next,
                                                        MilestoneEntryState::Locked}));
    EXPECT_NEAR(MilestoneEntryFor(3, 2, 0.39f, 0.30f, 0.50f).fill, 0.45f, 1e-5f);
    EXPECT_NEAR(MilestoneEntryFor(0, -1, 0.05f, 0.0f, 0.10f).fill, 0.5f, 1e-5f);  // none reached
    EXPECT_FLOAT_EQ(MilestoneEntryFor(5, 4, 1.0f, 1.0f, std::nullopt).fill, 1.0f);  // no next milestone
    EXPECT_FLOAT_EQ(MilestoneMarkerX(0.5f), 67.5f);
    EXPECT_TRUE(SeasonScoreButtonFor(0).ccStore);
    EXPECT_TRUE(SeasonScoreButtonFor(1).teaser && !SeasonScoreButtonFor(1).live);
    EXPECT_TRUE(SeasonScoreButtonFor(2).live && SeasonScoreButtonFor(2).progressBool);

    MilestoneScroll scroll;
    scroll.Open(0.6f, true);
    for (int i = 0; i < 59; ++i) scroll.Update(0.02f);  // 1.18 s
    EXPECT_TRUE(scroll.Animating());
    EXPECT_FALSE(scroll.BackInteractable());
    scroll.Update(0.04f);  // past 1.2 s: 0.6 at 0.5 units a second
    EXPECT_FALSE(scroll.Animating());
    EXPECT_FLOAT_EQ(scroll.Position(), 0.6f);
    // A target of 0 ends in the first frame.
    scroll.Open(0.0f, true);
    scroll.Update(0.016f);
    EXPECT_FALSE(scroll.Animating());
    EXPECT_FLOAT_EQ(scroll.Position(), 0.0f);
    scroll.Open(0.6f, false);
    EXPECT_FALSE(scroll.Animating());
    EXPECT_FLOAT_EQ(scroll.Position(), 0.6f);

    HelpPager pager(4);
    pager.Update(0.02f);
    EXPECT_EQ(pager.PageOn(), 0);
    pager.NextPage();
    pager.Update(0.1f);
    pager.NextPage();  // within the hand-over: only the third page comes on
    EXPECT_EQ(pager.PageOn(), -1);
    pager.Update(0.06f);
    EXPECT_EQ(pager.PageOn(), 2);
    pager.ShowPage(9);
    pager.Update(0.15f);
    EXPECT_EQ(pager.PageOn(), 3);
}

// The home button's live part only at ScoreHubOpen, by the stage; its countdown only while the
// next season starts later than the server's now; the reminder's date by the tick.
TEST(SeasonScoreWidgets, ButtonLivePartCountdownsAndReminderDate) {
    const base::DateTime now(2025, 3, 10, 15, 30, 0, base::DateTimeKind::Utc);
    const base::DateTime later = now.AddDays(2);
    const std::string milestone = "M3";
    struct Case {
        int32_t stage;
        base::DateTime nextStart;
        const std::string* current;
        bool shown;
        std::string text;
        std::optional<base::DateTime> countdown;
        std::optional<std::string> currentName;
    };
    const Case cases[] = {
        {0, later, &milestone, false, "", std::nullopt, std::nullopt},  // in progress: the CC store part
        {1, later, &milestone, false, "", std::nullopt, std::nullopt},  // announced: the teaser only
        {2, later, &milestone, true, "45.50%", later, milestone},
        {2, now, nullptr, true, "45.50%", std::nullopt, std::nullopt},   // the start is not later than now
        {2, base::DateTime::MinValue, &milestone, true, "45.50%", std::nullopt, milestone},
    };
    for (const Case& c : cases) {
        const SeasonScoreButtonLive live = SeasonScoreButtonLiveFor(c.stage, 45.5f, c.nextStart, now, c.current);
        EXPECT_EQ(live.shown, c.shown) << c.stage;
        EXPECT_EQ(live.progressText, c.text) << c.stage;
        EXPECT_EQ(live.countdownTo, c.countdown) << c.stage;
        EXPECT_EQ(live.currentMilestone, c.currentName) << c.stage;
    }
    // No progress held yet reads as 0.
    EXPECT_EQ(SeasonScoreButtonLiveFor(2, std::nullopt, later, now, nullptr).progressText, "0.00%");
    EXPECT_EQ(NextSeasonCountdown(later, now), later);
    EXPECT_EQ(NextSeasonCountdown(now, now), std::nullopt);

    // Ticked: never again; unticked: seven days after today's date (the time of day dropped).
    EXPECT_EQ(SeasonChangeReminderDate(true, now), base::DateTime::MaxValue);
    EXPECT_EQ(SeasonChangeReminderDate(false, now), base::DateTime(2025, 3, 17, 0, 0, 0, base::DateTimeKind::Utc));
}

TEST(GrandSlamPanel, AcrossItsBoundariesAndPollingUntilResults) {
    auto state = ChampionsGrandSlamState::ComingSoon;
    bool results = false;
    int fetches = 0;
    GrandSlamPanel panel({[&] { return state; }, [&] { return results; }, [&] { ++fetches; }, [] { return 30.0f; }});
    panel.Refresh();
    EXPECT_FALSE(panel.Current().statesContainer);
    state = ChampionsGrandSlamState::Qualifying;
    panel.Update(0.5f);
    EXPECT_EQ(panel.Current().state, ChampionsGrandSlamState::ComingSoon);
    panel.Update(0.5f);  // the 1 s check sees the new state
    EXPECT_EQ(panel.Current().countdown, GrandSlamPanel::Countdown::QualifyingEnds);
    EXPECT_TRUE(panel.Current().requirements);

    struct Step { ChampionsGrandSlamState next; GrandSlamPanel::Countdown countdown; bool status; };
    for (const auto& s : {Step{ChampionsGrandSlamState::QualifyingComplete, GrandSlamPanel::Countdown::EventBegins, true},
                          Step{ChampionsGrandSlamState::Active, GrandSlamPanel::Countdown::EventEnds, true},
                          Step{ChampionsGrandSlamState::Completed, GrandSlamPanel::Countdown::None, false}}) {
        state = s.next;
        panel.OnCountdownEnded();
        EXPECT_EQ(panel.Current().countdown, s.countdown);
        EXPECT_EQ(panel.Current().qualificationStatus, s.status);
    }
    EXPECT_TRUE(panel.Current().waitingForResults);
    EXPECT_TRUE(panel.Polling());
    for (int i = 0; i < 70; ++i) panel.Update(1.0f);
    EXPECT_EQ(fetches, 3);  // at 0, 30 and 60 s
    results = true;
    panel.OnRemoteConfigFetched(true, true);
    EXPECT_TRUE(panel.Current().leaderboard);
    EXPECT_FALSE(panel.Polling());
    panel.Update(100.0f);
    EXPECT_EQ(fetches, 3);
}

}  // namespace
}  // namespace pitlune
