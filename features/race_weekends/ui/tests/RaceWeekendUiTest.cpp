// The race weekend screens' logic over the event model: the scoreboard grid for every race
// count, the scoreboard popup's tabs and its one past-score request, the leaderboard rows around
// the pass line, the tie-break texts, and the difficulty screen's tier choice and brackets.

#include "features/race_weekends/ui/RaceWeekendBoardRows.h"
#include "features/race_weekends/ui/RaceWeekendDifficultyRules.h"
#include "features/race_weekends/ui/RaceWeekendScoreGrid.h"
#include "features/race_weekends/ui/RaceWeekendScoreboardPopupModel.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Every time in these tests falls on one UTC day, so the hour and minute alone give the order of
// events.
base::DateTime At(int hour, int minute) { return base::DateTime(2027, 3, 1, hour, minute, 0, base::DateTimeKind::Utc); }

// Builds one round as the wire carries it. The type is a plain number, which EventWith gives as 0
// for qualifying, 1 for opening and 2 for all-out, and the number of tracks is what sets the
// round's race count.
std::shared_ptr<RaceWeekendRoundDTO> Round(int32_t type, base::DateTime start, base::DateTime end, int32_t races) {
    auto r = std::make_shared<RaceWeekendRoundDTO>();
    r->roundType = type;
    r->startDate = start;
    r->endDate = end;
    r->bucketSize = 20;
    // The track list is optional and must be created before it is dereferenced in the loop. With
    // zero races it stays present but empty.
    r->tracks.emplace();
    for (int32_t i = 0; i < races; ++i) {
        auto t = std::make_shared<RaceWeekendTrackConfigDTO>();
        t->id = "track-" + std::to_string(i);
        t->lapCount = 5;
        r->tracks->push_back(t);
    }
    return r;
}

// An event on 2027-03-01 from 10:00 to 19:30 (Q1 10-12, Q2 12-14, Q3 14-14:55, opening 15-17,
// all-out 17-19) whose qualifying rounds have `qualifyingRaces` races and later rounds
// `laterRaces`; four tiers with fees 1000 to 4000 requiring divisions 0, 3, 6 and 9.
std::shared_ptr<RaceWeekendData> EventWith(int32_t qualifyingRaces, int32_t laterRaces, base::DateTime now,
                                           bool withAllOut = true) {
    RaceWeekendDTO dto;
    dto.id = "gp-1";
    dto.name = "Spring Cup";
    dto.startDate = At(10, 0);
    dto.endDate = At(19, 30);
    dto.advertiseFrom = At(8, 0);
    dto.rounds.emplace();
    // All three qualifying rounds carry type 0, so the type alone cannot tell them apart. Keep
    // them in time order and ahead of the later rounds.
    dto.rounds->push_back(Round(0, At(10, 0), At(12, 0), qualifyingRaces));
    dto.rounds->push_back(Round(0, At(12, 0), At(14, 0), qualifyingRaces));
    dto.rounds->push_back(Round(0, At(14, 0), At(14, 55), qualifyingRaces));
    dto.rounds->push_back(Round(1, At(15, 0), At(17, 0), laterRaces));
    if (withAllOut) dto.rounds->push_back(Round(2, At(17, 0), At(19, 0), laterRaces));
    dto.difficultyTiers.emplace();
    for (int32_t i = 0; i < 4; ++i) {
        auto t = std::make_shared<RaceWeekendDifficultyTierDTO>();
        t->index = i;
        // The index i drives the whole tier: i = 2 gives an entry fee of 3000, division 6 and card
        // series 3. The recommendation and action tests rely on these numbers.
        t->eventEntryFee = 1000 * (i + 1);
        t->raceEntryFee = 250;
        t->divisionRequired = 3 * i;
        t->cardPrizeSeries = i + 1;
        dto.difficultyTiers->push_back(t);
    }
    // The clock captures now by value, so it stays valid after this function returns and the
    // event's time never moves during a test.
    return std::make_shared<RaceWeekendData>(dto, [now] { return now; });
}

// Reduces a layout to the number of cells in each row, so a test can compare the grid's shape
// without its texts.
std::vector<size_t> RowLengths(const ScoreGridLayout& layout) {
    std::vector<size_t> lengths;
    for (const auto& row : layout.rows) lengths.push_back(row.size());
    return lengths;
}

TEST(RaceWeekendScoreGrid, EveryRaceHasACellAndCountsInTheTotal) {
    struct Case { int32_t races; std::vector<size_t> rows; };
    // Up to six races fit in one row. Beyond that the cells are spread over rows whose lengths
    // fall only at the end: 7 gives 4 and 3, 13 gives 5, 5 and 3. Zero races give no row at all.
    const Case cases[] = {{5, {5}}, {6, {6}}, {7, {4, 3}}, {10, {5, 5}}, {12, {6, 6}}, {13, {5, 5, 3}}, {0, {}}};
    for (const auto& c : cases) {
        // Every race scores 2, so the total is twice the race count, 26 for 13 races. A race
        // dropped at a row break would show up as a smaller total.
        std::vector<int64_t> scores(static_cast<size_t>(c.races), 2);
        const auto layout = LayoutScoreGrid(c.races, scores);
        EXPECT_EQ(RowLengths(layout), c.rows) << c.races << " races";
        EXPECT_EQ(layout.total, 2 * c.races) << c.races << " races";
        // Calling back() on an empty list is undefined, so the last cell is looked at only when
        // there are races. With every race scored the last one is the latest, hence lit.
        if (c.races > 0) {
            EXPECT_EQ(layout.rows.back().back().raceNumber, c.races);
            EXPECT_TRUE(layout.rows.back().back().highlighted);
        }
    }
}

TEST(RaceWeekendScoreGrid, RacesNotRunShowADashAndTheLatestIsLit) {
    // Four scores for ten races: the total is 7 + 11 + 3 + 20 = 41, races 5 to 10 show a dash, and
    // only race 4 is lit. The loop reads row by row, so the texts come out in race order.
    const auto layout = LayoutScoreGrid(10, {7, 11, 3, 20});
    ASSERT_EQ(RowLengths(layout), (std::vector<size_t>{5, 5}));
    std::vector<std::string> texts;
    std::vector<int32_t> lit;
    for (const auto& row : layout.rows) {
        for (const auto& cell : row) {
            texts.push_back(cell.scoreText);
            if (cell.highlighted) lit.push_back(cell.raceNumber);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"7", "11", "3", "20", "-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(lit, std::vector<int32_t>{4});
    EXPECT_EQ(layout.total, 41);
    // Scores beyond the race count are neither shown nor counted.
    EXPECT_EQ(LayoutScoreGrid(2, {5, 6, 100}).total, 11);
    EXPECT_FLOAT_EQ(ScoreGridSpinnerHeight(7), 330.0f);
}

// The callbacks capture this, so a fixture must not be copied or moved once built. The counters
// stand before the popup because members are initialised in order. The request callback only
// counts; the test delivers the reply itself through OnPastScores, which lets it look at the
// waiting state in between.
struct PopupFixture {
    std::vector<std::string> errors;
    int requests = 0;
    RaceWeekendScoreboardPopupModel popup{[this](const std::string&, const RaceWeekendLeaderboardEntry&) { ++requests; },
                                          [this](const std::string& e) { errors.push_back(e); }};
};

// The scores given here belong to the round the entry is opened for. The popup shows them
// directly, without a request.
RaceWeekendLeaderboardEntry EntryWith(std::vector<int64_t> scores) {
    RaceWeekendLeaderboardEntry entry;
    entry.DisplayName = "Rival";
    entry.RaceScores = std::move(scores);
    return entry;
}

TEST(RaceWeekendScoreboardPopup, AllOutEntryFetchesPastScoresOnceAndFallsBackToRoundTwo) {
    PopupFixture f;
    auto event = EventWith(5, 7, At(18, 0));
    // At 18:00 the all-out round is running. Its seven races give rows of 4 and 3, and the three
    // scores of 9 give 27.
    f.popup.Open(event, EntryWith({9, 9, 9}), ERaceWeekendRoundType::AllOutRound);
    EXPECT_TRUE(f.popup.TabEnabled(RaceWeekendScoreboardPopupModel::StageTab::Qualifying));
    EXPECT_TRUE(f.popup.TabEnabled(RaceWeekendScoreboardPopupModel::StageTab::AllOut));
    EXPECT_EQ(RowLengths(f.popup.Grid()), (std::vector<size_t>{4, 3}));
    EXPECT_EQ(f.popup.Grid().total, 27);

    // An earlier stage is not in the entry, so the first visit sends the one request and shows the
    // spinner until the reply comes.
    f.popup.ShowQualifying();
    EXPECT_TRUE(f.popup.SpinnerShown());
    EXPECT_FALSE(f.popup.ScoresShown());
    EXPECT_EQ(f.requests, 1);
    f.popup.ShowOpening();  // a second earlier stage while the first request is out: no new request
    EXPECT_EQ(f.requests, 1);
    // Back to the qualifying tab before the reply, because the checks after it read the grid of
    // the tab that is selected.
    f.popup.ShowQualifying();

    RaceWeekendScoreboardPopupModel::PastScores past;
    // The reply has no third qualifying round, so the qualifying tab falls back to the second one:
    // 4 + 5 = 9, laid out over that round's five races.
    past[ERaceWeekendRoundType::QualifyingRound2].Scores = {4, 5};
    past[ERaceWeekendRoundType::OpeningRound].Scores = {1, 1, 1, 1, 1, 1, 1};
    f.popup.OnPastScores(past);
    ASSERT_TRUE(f.popup.ScoresShown());
    EXPECT_EQ(f.popup.Grid().total, 9);
    EXPECT_EQ(RowLengths(f.popup.Grid()), std::vector<size_t>{5});

    // Both switches are served from what is already held: seven scores of 1 from the stored reply,
    // then 27 from the entry itself. The request count therefore stays at 1.
    f.popup.ShowOpening();
    EXPECT_EQ(f.popup.Grid().total, 7);
    f.popup.ShowAllOut();
    EXPECT_EQ(f.popup.Grid().total, 27);
    EXPECT_EQ(f.requests, 1);

    // A new opening forgets the stored reply.
    f.popup.Open(event, EntryWith({1}), ERaceWeekendRoundType::AllOutRound);
    f.popup.ShowOpening();
    EXPECT_EQ(f.requests, 2);
}

TEST(RaceWeekendScoreboardPopup, QualifyingEntryHasOnlyItsTabAndAMissingRoundKeepsTheCount) {
    PopupFixture f;
    // The entry's round decides which tabs can be used: a second qualifying round leaves only the
    // qualifying tab, as the later stages have nothing to show yet.
    f.popup.Open(EventWith(6, 6, At(11, 0)), EntryWith({3}), ERaceWeekendRoundType::QualifyingRound2);
    EXPECT_TRUE(f.popup.TabEnabled(RaceWeekendScoreboardPopupModel::StageTab::Qualifying));
    EXPECT_FALSE(f.popup.TabEnabled(RaceWeekendScoreboardPopupModel::StageTab::Opening));
    EXPECT_FALSE(f.popup.TabEnabled(RaceWeekendScoreboardPopupModel::StageTab::AllOut));
    EXPECT_EQ(f.popup.NumberOfRaces(), 6);

    // A second fixture, so the count of six set by the first popup cannot carry over. This event
    // has no all-out round, so opening on it logs an error and the popup stays at 10 races, not
    // the event's six.
    PopupFixture g;
    g.popup.Open(EventWith(6, 6, At(11, 0), false), EntryWith({3}), ERaceWeekendRoundType::AllOutRound);
    EXPECT_EQ(g.errors, std::vector<std::string>{"current race weekend round is unable to get data"});
    EXPECT_EQ(g.popup.NumberOfRaces(), 10);
    // A reply without the round leaves the spinner.
    g.popup.ShowOpening();
    g.popup.OnPastScores({});
    EXPECT_TRUE(g.popup.SpinnerShown());
}

TEST(RaceWeekendBoardRows, PassLineSitsAtTheThreshold) {
    // Ten entries and a threshold of 3 make 11 rows. Rows 0 to 2 are entries 0 to 2, row 3 is the
    // line, and each later row shows the entry one below its own number, so row 10 is entry 9.
    EXPECT_EQ(BoardRowCount(10, true, 3), 11);
    std::vector<int32_t> shown;
    for (int32_t row = 0; row < 11; ++row) {
        const auto slot = ResolveBoardRow(row, 10, true, 3);
        ASSERT_TRUE(slot.valid);
        // The test's own marker for the line is -2, a value no entry index can take.
        shown.push_back(slot.passLine ? -2 : slot.entryIndex);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, -2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(ResolveBoardRow(11, 10, true, 3).valid);
    // The all-out round has no pass line.
    EXPECT_FALSE(RoundHasPassLine(ERaceWeekendRoundType::AllOutRound));
    // With the pass line off the threshold has no effect: row 3 is entry 3 again and row 10 is
    // already past the end.
    EXPECT_EQ(BoardRowCount(10, false, 3), 10);
    EXPECT_EQ(ResolveBoardRow(3, 10, false, 3).entryIndex, 3);
    EXPECT_FALSE(ResolveBoardRow(10, 10, false, 3).valid);
}

TEST(RaceWeekendBoardRows, RowTextsAndTieBreaks) {
    // Three scores make the races column read 3. The points come from CurrentRoundScore and not
    // from the sum of those scores, which would be 60.
    RaceWeekendLeaderboardEntry entry = EntryWith({10, 20, 30});
    entry.Rank = 4;
    entry.CurrentRoundScore = 1234567;
    const auto texts = EntryRowTexts(entry, "Rival");
    EXPECT_EQ(texts.position, "4");
    EXPECT_EQ(texts.races, "3");
    EXPECT_EQ(texts.points, "1,234,567PTS");
    EXPECT_EQ(PassLineRowTexts().name, "----");
    EXPECT_EQ(FormatN0(-1000), "-1,000");

    // Lap times are in milliseconds: 83456 is 1 minute, 23 seconds and 456 thousandths, shown as
    // 01.23.456. It is also the shorter of the two laps given.
    entry.BestLapTimes = {90000, 83456};
    auto tie = TieBreakValuesOf(entry, ERaceWeekendState::Qualifying2);
    EXPECT_EQ(tie.currentRoundFastestLap, "01.23.456");
    EXPECT_EQ(tie.previousRoundFastestLap, "00.00.000");
    EXPECT_FALSE(tie.showAllRoundsRules);
    EXPECT_TRUE(TieBreakValuesOf(entry, ERaceWeekendState::Opening).showAllRoundsRules);
}

TEST(RaceWeekendBoardRows, ScoreTableTabs) {
    auto event = EventWith(13, 6, At(18, 0));
    std::vector<RaceWeekendHistoricalScoreData> scores(1);
    scores[0].Scores = {1, 2, 3};
    scores[0].RoundScore = 6;
    // A tab needs a stored record at its index, so with one record tab 0 opens and tab 1 does not.
    // Tab 3 is selectable even with no records, while 7 is refused although three exist.
    EXPECT_TRUE(GPScoreTabSelectable(0, scores.size()));
    EXPECT_FALSE(GPScoreTabSelectable(1, scores.size()));
    EXPECT_TRUE(GPScoreTabSelectable(3, 0));
    EXPECT_FALSE(GPScoreTabSelectable(7, 3));
    // The shape comes from the event's 13 qualifying races and the total from the record, 1 + 2 +
    // 3 = 6, so the ten races without a score add nothing.
    const auto q = PopulateScoresTable(GPScoreTab::Qualifying, scores, event.get());
    EXPECT_EQ(RowLengths(q), (std::vector<size_t>{5, 5, 3}));
    EXPECT_EQ(q.total, 6);
    // A tab without a record shows the empty score; an event without the round gives six races.
    const auto o = PopulateScoresTable(GPScoreTab::Opening, scores, nullptr);
    EXPECT_EQ(RowLengths(o), std::vector<size_t>{6});
    EXPECT_EQ(o.total, 0);
    EXPECT_EQ(o.rows[0][0].scoreText, "-");
}

TEST(RaceWeekendDifficulty, RecommendedTierAndAStaleChoice) {
    auto event = EventWith(3, 3, At(11, 0));  // tiers: fees 1000..4000, divisions 0, 3, 6, 9
    for (auto& tier : event->DifficultyTiers) tier->EntryFee /= 4;  // 250, 500, 750, 1000
    // The last argument limits the fee to a share of the balance: 1000 at 0.75 allows 750, which
    // just reaches tier 2. ProspectIII holds the same balance down to tier 1, since tier 2 needs
    // division 6. When even the cheapest fee is too high, as with 100, the answer is still tier 0.
    EXPECT_EQ(GetRecommendedDifficultyIndex(*event, 0, Division::Legend, 0.75f), 0);
    EXPECT_EQ(GetRecommendedDifficultyIndex(*event, 1000, Division::Legend, 0.75f), 2);
    EXPECT_EQ(GetRecommendedDifficultyIndex(*event, 1000, Division::ProspectIII, 0.75f), 1);
    EXPECT_EQ(GetRecommendedDifficultyIndex(*event, 100, Division::Legend, 0.75f), 0);

    // A tier picked in a four-tier event outlives it; the next event has two tiers.
    EXPECT_EQ(ResolveSelectedDifficulty(3, *event, 1000, Division::Legend, 0.75f), 3);
    event->DifficultyTiers.resize(2);
    // Index 3 no longer exists among two tiers, and using it would read past the list. The answer
    // is 1, the last tier and also the one recommended for this balance. While four tiers existed
    // the choice of 3 was kept, although the recommendation was 2.
    EXPECT_EQ(ResolveSelectedDifficulty(3, *event, 1000, Division::Legend, 0.75f), 1);
    EXPECT_EQ(ResolveSelectedDifficulty(k_NoDifficultySelectedIndex, *event, 0, Division::Legend, 0.75f), 0);
    EXPECT_EQ(DifficultyTabLayout(2), 0);
    EXPECT_EQ(DifficultyTabLayout(4), 4);
}

TEST(RaceWeekendDifficulty, ActionAreaByDivisionAndTime) {
    struct Case { base::DateTime now; Division player; DifficultyAction action; };
    // The tier tested is index 2, which requires division 6. A Beginner is locked at 9:00 and at
    // 16:00 alike, so the division is judged before the time. For the others, entry is open from
    // the start through the third qualifying round and closed once the opening round runs.
    const Case cases[] = {
        {At(9, 0), Division::Legend, DifficultyAction::StartsIn},
        {At(11, 0), Division::Legend, DifficultyAction::Entry},
        {At(14, 30), Division::Legend, DifficultyAction::Entry},
        {At(16, 0), Division::Legend, DifficultyAction::Closed},
        {At(16, 0), Division::Beginner, DifficultyAction::LockedByDivision},
        {At(9, 0), Division::Beginner, DifficultyAction::LockedByDivision},
    };
    for (const auto& c : cases) {
        auto event = EventWith(3, 3, c.now);
        EXPECT_EQ(GetDifficultyAction(*event, *event->DifficultyTiers[2], c.player, c.now), c.action)
            << c.now.ToString();
    }
    // Each position is the running sum of the bracket sizes, that is the last rank the bracket
    // covers: 1, then 1 + 2 = 3, then 3 + 7 = 10. An empty bracket covers no rank and gets no
    // value.
    const auto positions = PrizeBracketPositions({1, 2, 7, 0});
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[1], 3);
    EXPECT_EQ(positions[2], 10);
    EXPECT_FALSE(positions[3].has_value());
}

// The difficulty screen's banners: the series limit row (hidden at division 10 and above and for
// a tier without a cap), the recommended score against the best team the cards allow, and the
// legendary-driver label.
TEST(RaceWeekendDifficulty, BannersBySeriesScoreAndLegendaryDrivers) {
    RaceWeekendDifficultyTier tier;
    tier.Division = static_cast<Division>(3);
    tier.MaxSeries = 4;
    // The cap itself is allowed: with a limit of 4, series 4 passes and series 5 does not.
    EXPECT_EQ(SeriesLimitState(tier, 4), ParticipationState::Available);
    EXPECT_EQ(SeriesLimitState(tier, 5), ParticipationState::NotAvailable);
    EXPECT_EQ(SeriesLimitState(tier, 0), ParticipationState::Available) << "an empty loadout breaks no cap";
    tier.MaxSeries = -1;
    EXPECT_FALSE(SeriesLimitState(tier, 12).has_value()) << "no cap: the row would show a limit nothing applies";
    tier.MaxSeries = 4;
    // Series 5 is over the cap of 4 here too, yet there is no state at all: at division 10 the row
    // is hidden before the cap is compared.
    tier.Division = static_cast<Division>(10);
    EXPECT_FALSE(SeriesLimitState(tier, 5).has_value());

    // A recommended score of zero or less means there is nothing to compare, so the banner is
    // hidden whatever the team's score. Otherwise reaching the score exactly is enough: 900 passes
    // and 899 does not.
    EXPECT_FALSE(RecommendedScoreState(0, 100).has_value());
    EXPECT_FALSE(RecommendedScoreState(-5, 0).has_value());
    EXPECT_EQ(RecommendedScoreState(900, 899), ParticipationState::NotAvailable);
    EXPECT_EQ(RecommendedScoreState(900, 900), ParticipationState::Available);

    EXPECT_EQ(GetLegendaryDriverLabel(true, true), LegendaryDriverLabel::Available);
    // Once the first flag is false, the second one chooses between the restricted label and the
    // plain unavailable one.
    EXPECT_EQ(GetLegendaryDriverLabel(false, true), LegendaryDriverLabel::NotAvailableRestricted);
    EXPECT_EQ(GetLegendaryDriverLabel(false, false), LegendaryDriverLabel::NotAvailable);

    // The best of each part type (two engines, one wing) and the two best of three drivers; a
    // single driver counts alone, no cards count nothing.
    EXPECT_EQ(BestPossibleLoadoutPower({{1, 40}, {1, 55}, {2, 30}}, {70, 90, 80}), 55 + 30 + 90 + 80);
    EXPECT_EQ(BestPossibleLoadoutPower({}, {60}), 60);
    EXPECT_EQ(BestPossibleLoadoutPower({}, {}), 0);
}

// The join button goes to the loadout challenges first when the displayed round has one for the
// tier and the player has not seen them; the first qualifying round stands in before the start.
TEST(RaceWeekendDifficulty, JoinRedirectsToAChallengeOfTheDisplayedRoundUntilSeen) {
    struct Case { base::DateTime now; bool qualifyingChallenge, openingChallenge, viewed, redirects; };
    const Case cases[] = {
        {At(11, 0), true, false, false, true},
        {At(11, 0), false, true, false, false},   // the opening round's challenge is not this round's
        {At(15, 30), false, true, false, true},
        {At(11, 0), true, false, true, false},    // seen: the join popup
        {At(9, 0), true, false, false, true},     // before the start: the first qualifying round
    };
    for (const auto& c : cases) {
        // Each case builds its own event, so challenges set on one tier cannot leak into the next
        // case. The tier is a reference into that event and is valid only as long as it lives.
        auto event = EventWith(3, 3, c.now);
        RaceWeekendDifficultyTier& tier = *event->DifficultyTiers[0];
        // The slots go by stage, 0 for qualifying and 1 for opening, and start as null pointers. A
        // slot left null means the stage has no challenge, which is how the opening challenge at
        // 11:00 leads to no redirect.
        std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> challenges(2);
        if (c.qualifyingChallenge) challenges[0] = std::make_shared<RaceWeekendLoadoutChallenge>();
        if (c.openingChallenge) challenges[1] = std::make_shared<RaceWeekendLoadoutChallenge>();
        tier.SetLoadoutChallenges(challenges);
        EXPECT_EQ(JoinRedirectsToLoadoutChallenges(*event, tier, c.viewed), c.redirects) << c.now.ToString();
    }
}

}  // namespace
}  // namespace pitlune
