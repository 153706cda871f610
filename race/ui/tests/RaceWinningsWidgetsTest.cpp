// The race-finished and winnings screens' widgets: the standings' team row, the finished screen's
// countdown and continue button, the club bonus flags, the loadout-challenge panels and the pit
// pass marks.

#include <gtest/gtest.h>

#include "race/ui/RaceWinningsWidgets.h"

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// A race of four teams ranked player, AI team 3, rival, safety car, with their live scores.
struct StandingsRig {
    // The lambdas in Services() read these members at call time, so a test can change one after
    // building a row and the next refresh sees the new value. The error list also builds up over
    // the whole test, so a count of one covers each refresh made so far.
    bool race = true;
    int32_t teams = 4;
    // The second number is the team's own index, which differs from its rank: AITeam3 is ranked
    // second but has index 4, and the safety car is ranked last with index 12. The last number is
    // the live score. An entry can be reset to stand for a rank with no team.
    std::vector<std::optional<TeamScrollerTeam>> ranking{
        TeamScrollerTeam{Team::Player, 0, true, false, 25},
        TeamScrollerTeam{Team::AITeam3, 4, false, false, 18},
        TeamScrollerTeam{Team::Rival, 1, false, true, 15},
        TeamScrollerTeam{Team::Safety, 12, false, false, 7},
    };
    // Indexed by team index, not by rank. Left unset, it stands for a race without a finish
    // message.
    std::optional<std::vector<int32_t>> finishScores;
    bool playerPremium = false;
    bool rivalPremium = false;
    std::vector<std::string> errors;

    // The lambdas capture this rig by pointer, so the rig must outlive the rows and lists built
    // from them and must not move. The tests declare the rig first for that reason.
    TeamScrollerServices Services() {
        TeamScrollerServices s;
        s.raceExists = [this] { return race; };
        s.numTeams = [this] { return teams; };
        // Gives nullopt both for a position outside the vector and for an entry that was reset. A
        // row tells the two apart by the team count, so numTeams and the ranking are set
        // separately.
        s.teamAtRank = [this](int32_t position) -> std::optional<TeamScrollerTeam> {
            if (position < 0 || static_cast<size_t>(position) >= ranking.size()) return std::nullopt;
            return ranking[static_cast<size_t>(position)];
        };
        // As the composition reads the race's finish message: none without one or past its end.
        s.finishTeamScore = [this](int32_t index) -> std::optional<int32_t> {
            // The index is checked for being negative before the cast to size_t, as a negative
            // value would otherwise turn into a huge one.
            if (!finishScores || index < 0 || static_cast<size_t>(index) >= finishScores->size()) return std::nullopt;
            return (*finishScores)[static_cast<size_t>(index)];
        };
        s.playerRaceName = [] { return std::string("Ace#1"); };
        s.rivalRaceName = [] { return std::string("Foe#2"); };
        s.playerHasPremiumPass = [this] { return playerPremium; };
        s.rivalHasPremiumPass = [this] { return rivalPremium; };
        // The red channel encodes the team, so a tint can be traced back to it: AITeam3 has the
        // value 4 and gives 0.4. Green stays 0, which makes the plain white tint of an empty row
        // easy to tell apart.
        s.teamColour = [](Team team) { return kiln::Color{0.1f * static_cast<float>(team), 0.0f, 0.0f, 1.0f}; };
        s.teamName = [](Team team) { return "Team " + std::to_string(static_cast<int32_t>(team)); };
        s.logError = [this](std::string_view text) { errors.emplace_back(text); };
        return s;
    }
};

TEST(RaceWinningsWidgetsTest, TeamRowShowsEachKindOfTeamWithItsNameColourPictureAndHighlights) {
    using Picture = UITeamScrollerItem::Picture;
    using C = PlayerNameTextColour;
    struct Case {
        const char* what;
        int32_t position;
        bool playerPremium, rivalPremium, colourChanged;
        std::string name;
        C colour;
        Picture picture;
        bool playerHighlight, rivalHighlight;
    };
    // Gold for a premium pass wins over the black of the highlight: the highlighted player is
    // Black without premium and Golden with it. The AI row sets both premium flags and the
    // highlight and still expects White, so neither side's pass leaks into another team's row.
    const Case cases[] = {
        {"player", 0, false, false, false, "Ace#1", C::White, Picture::PlayerProfile, true, false},
        {"player once highlighted", 0, false, false, true, "Ace#1", C::Black, Picture::PlayerProfile, true, false},
        {"player with premium", 0, true, false, false, "Ace#1", C::Golden, Picture::PlayerProfile, true, false},
        {"player with premium, highlighted", 0, true, false, true, "Ace#1", C::Golden, Picture::PlayerProfile, true,
         false},
        {"AI team", 1, true, true, true, "Team 4", C::White, Picture::TeamIcon, false, false},
        {"rival", 2, false, false, false, "Foe#2", C::White, Picture::RivalProfile, false, true},
        {"rival with premium", 2, false, true, true, "Foe#2", C::Golden, Picture::RivalProfile, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandingsRig rig;
        rig.playerPremium = c.playerPremium;
        rig.rivalPremium = c.rivalPremium;
        UITeamScrollerItem row(rig.Services());
        row.Refresh(c.position);
        // This has to follow Refresh, because the colour change refreshes the row at the position
        // it already holds.
        if (c.colourChanged) row.OnTextShouldChangeColour();
        EXPECT_EQ(row.NameText(), c.name);
        EXPECT_EQ(row.NameColour(), c.colour);
        EXPECT_EQ(row.ShownPicture(), c.picture);
        EXPECT_EQ(row.PlayerHighlighted(), c.playerHighlight);
        EXPECT_EQ(row.RivalHighlighted(), c.rivalHighlight);
        EXPECT_EQ(row.RankText(), std::to_string(c.position + 1));
        // Read from the rig rather than listed in the table, so the picture and tint are checked
        // against the team that really sits at this rank.
        const Team team = rig.ranking[static_cast<size_t>(c.position)]->team;
        EXPECT_EQ(row.PictureTeam(), team);
        EXPECT_FLOAT_EQ(row.IconTint().r, 0.1f * static_cast<float>(team));
        EXPECT_TRUE(row.IconShown());
        // A rank that has a team must not log anything.
        EXPECT_TRUE(rig.errors.empty());
    }
}

TEST(RaceWinningsWidgetsTest, TeamRowPointsComeFromTheFinishMessageOnceTheRaceHoldsOne) {
    struct Case {
        const char* what;
        std::optional<std::vector<int32_t>> finish;
        int32_t position;
        std::string points;
    };
    // Position 1 holds the AI team with index 4, so the message {40, 30, 0, 0, 12} gives 12;
    // looking it up by rank would give 30. The safety car's case has 13 entries so that index 12
    // exists, yet the row must show the live 7 and not 99. With only two entries, index 4 is past
    // the end and the live 18 stays.
    const Case cases[] = {
        {"no finish message: live score", std::nullopt, 0, "25 PTS"},
        {"finish message by team index", std::vector<int32_t>{40, 30, 0, 0, 12}, 0, "40 PTS"},
        {"AI team by its index, not its rank", std::vector<int32_t>{40, 30, 0, 0, 12}, 1, "12 PTS"},
        {"rival", std::vector<int32_t>{40, 30, 0, 0, 12}, 2, "30 PTS"},
        {"the safety car keeps its live score", std::vector<int32_t>(13, 99), 3, "7 PTS"},
        {"a team the message has no score for keeps its live score", std::vector<int32_t>{40, 30}, 1, "18 PTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandingsRig rig;
        rig.finishScores = c.finish;
        UITeamScrollerItem row(rig.Services());
        row.Refresh(c.position);
        EXPECT_EQ(row.PointsText(), c.points);
    }
}

TEST(RaceWinningsWidgetsTest, TeamRowOutsideTheRankingIsEmptyAndAMissingTeamKeepsTheRow) {
    StandingsRig rig;
    UITeamScrollerItem row(rig.Services());
    row.Refresh(2);
    ASSERT_EQ(row.NameText(), "Foe#2");
    // 4 is the first position past the four teams. INT32_MAX also covers the rank arithmetic,
    // since position + 1 would overflow if it were worked out before the range check.
    for (int32_t position : {-1, 4, INT32_MAX}) {
        SCOPED_TRACE(position);
        // Fills the row with the rival again on each pass, so the checks below prove that the
        // second refresh cleared it and not an earlier pass.
        row.Refresh(2);
        row.Refresh(position);
        // The position is stored even when it lies outside the ranking, so a later refresh of the
        // row uses it.
        EXPECT_EQ(row.Position(), position);
        EXPECT_EQ(row.NameText(), "-");
        EXPECT_EQ(row.NameColour(), PlayerNameTextColour::White);
        EXPECT_EQ(row.PointsText(), "-");
        EXPECT_EQ(row.ShownPicture(), UITeamScrollerItem::Picture::Hidden);
        EXPECT_FLOAT_EQ(row.IconTint().r, 1.0f);
        // Green is checked as well because each team colour of the rig has green 0; a tint left
        // over from a team would fail here.
        EXPECT_FLOAT_EQ(row.IconTint().g, 1.0f);
        EXPECT_FALSE(row.PlayerHighlighted());
        EXPECT_FALSE(row.RivalHighlighted());
        // The 3 comes from the refresh at position 2, as ranks are shown counting from one.
        EXPECT_EQ(row.RankText(), "3") << "the rank is left as it was";
    }

    // A position the race counts but the car manager has no team at: one error, the row as it was.
    row.Refresh(2);
    // The team count stays 4, so position 1 is still in range and only the lookup comes back
    // empty.
    rig.ranking[1].reset();
    row.Refresh(1);
    // A size of exactly one also shows that the out-of-range refreshes above logged nothing.
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0], "Trying to show team item for missing team: 1");
    EXPECT_EQ(row.NameText(), "Foe#2");
    EXPECT_EQ(row.RankText(), "3");
    EXPECT_TRUE(row.RivalHighlighted());

    // Without a race nothing changes, not even the position.
    rig.race = false;
    row.Refresh(0);
    // The 1 was stored by the refresh that found no team, which kept the rest of the row but did
    // take the new position. Without a race, Refresh(0) stops before that.
    EXPECT_EQ(row.Position(), 1);
    EXPECT_EQ(row.NameText(), "Foe#2");
}

TEST(RaceWinningsWidgetsTest, TeamRowWithoutAnimatorOrPointsLabelLeavesThemAlone) {
    StandingsRig rig;
    // Both parts are optional. Without the animator the highlight flags stay false even for the
    // player's team, and without the label the points text stays empty instead of becoming a score
    // or a dash.
    UITeamScrollerItem row(rig.Services(), /*hasAnimator=*/false, /*hasPointsLabel=*/false);
    row.Refresh(0);
    EXPECT_FALSE(row.PlayerHighlighted());
    EXPECT_EQ(row.PointsText(), "");
    EXPECT_EQ(row.NameText(), "Ace#1");
    // The empty-row path must skip the absent label too, or the text would become a dash.
    row.Refresh(-1);
    EXPECT_EQ(row.PointsText(), "");
}

TEST(RaceWinningsWidgetsTest, HighlightColourChangeRefreshesTheRowAtItsPosition) {
    StandingsRig rig;
    UITeamScrollerItem row(rig.Services());
    row.Refresh(0);
    EXPECT_EQ(row.NameColour(), PlayerNameTextColour::White);
    // Changed behind the row's back: the new score can reach the label only if the colour change
    // runs a full refresh, not just a recolouring of the name.
    rig.ranking[0]->liveScore = 31;
    row.OnTextShouldChangeColour();
    EXPECT_TRUE(row.ShouldChangeTextColourForHighlight());
    EXPECT_EQ(row.NameColour(), PlayerNameTextColour::Black);
    EXPECT_EQ(row.PointsText(), "31 PTS");
}

TEST(RaceWinningsWidgetsTest, TeamListHasARowPerTeamAtItsPositionAndIsRebuiltEachOpening) {
    StandingsRig rig;
    UITeamScrollerList list(rig.Services());
    // Build makes the rows anew from the current team count, each at the position equal to its
    // index.
    list.Build();
    ASSERT_EQ(list.Rows().size(), 4u);
    const char* names[] = {"Ace#1", "Team 4", "Foe#2", "Team 12"};
    for (size_t i = 0; i < list.Rows().size(); ++i) {
        EXPECT_EQ(list.Rows()[i].Position(), static_cast<int32_t>(i));
        EXPECT_EQ(list.Rows()[i].NameText(), names[i]);
    }

    // The order changes while the tab shows: each row shows the team now at its position.
    std::swap(rig.ranking[0], rig.ranking[2]);
    list.RefreshAll();
    EXPECT_EQ(list.Rows()[0].NameText(), "Foe#2");
    EXPECT_EQ(list.Rows()[2].NameText(), "Ace#1");

    rig.teams = 2;
    list.Build();
    EXPECT_EQ(list.Rows().size(), 2u) << "the old rows go";
    // A negative count must give an empty list; cast to an unsigned size it would ask for a huge
    // number of rows.
    rig.teams = -1;
    list.Build();
    EXPECT_TRUE(list.Rows().empty());
    rig.teams = 4;
    // Filled again first, so that Clear has rows to remove.
    list.Build();
    list.Clear();
    EXPECT_TRUE(list.Rows().empty());
}

// The rankings popup's rows: matched to the team count while kept rows keep their state, and a row
// past the race's teams shown empty until then.
TEST(RaceWinningsWidgetsTest, TeamListMatchKeepsItsRowsAndARowPastTheTeamsShowsEmpty) {
    StandingsRig rig;
    UITeamScrollerList list(rig.Services());
    // On an empty list Match adds a row for each team, so it also serves as the first build.
    list.Match();
    ASSERT_EQ(list.Rows().size(), 4u);
    // Sets a flag held by this one row. It is the marker that shows later whether Match kept the
    // row or replaced it.
    list.Rows()[0].OnTextShouldChangeColour();
    rig.teams = 3;
    // RefreshAll never changes the number of rows. The rig's ranking still has the safety car at
    // position 3, so the dashes expected below show that a row goes by the race's team count and
    // not by whether a team can be found.
    list.RefreshAll();
    ASSERT_EQ(list.Rows().size(), 4u);
    EXPECT_EQ(list.Rows()[3].NameText(), "-");
    EXPECT_EQ(list.Rows()[3].PointsText(), "-");
    EXPECT_FALSE(list.Rows()[3].PlayerHighlighted() || list.Rows()[3].RivalHighlighted());
    list.Match();
    EXPECT_EQ(list.Rows().size(), 3u) << "the surplus row goes from the end";
    EXPECT_EQ(list.Rows()[0].NameColour(), PlayerNameTextColour::Black) << "a kept row keeps its highlight colour";
    rig.teams = 4;
    // The row added back is a new one, already refreshed at position 3, hence its name and a rank
    // of 4.
    list.Match();
    ASSERT_EQ(list.Rows().size(), 4u);
    EXPECT_EQ(list.Rows()[3].NameText(), "Team 12");
    EXPECT_EQ(list.Rows()[3].RankText(), "4");
}

// ---- countdown and continue ----

struct ContinueRig {
    std::vector<float> volumes;
    int stops = 0;
    std::vector<ScreenNames> screens;
    RaceFinishedContinueServices Services() {
        // The order is fixed by the aggregate: ambience volume, ambience stop, then screen change.
        return {[this](float v) { volumes.push_back(v); }, [this] { ++stops; },
                [this](ScreenNames s) { screens.push_back(s); }};
    }
};

TEST(RaceWinningsWidgetsTest, CountdownFadesTheAmbienceThenStopsItAndShowsContinue) {
    ContinueRig rig;
    UIRaceFinishedContinueWidget widget(rig.Services());
    // A step before Begin must neither use up time nor touch the ambience.
    widget.Step(0.25f);
    EXPECT_TRUE(rig.volumes.empty()) << "nothing runs before the screen opens";
    widget.Begin();
    std::vector<std::string> texts;
    // Nine frames of 0.25 s use 2.25 of the 2.5 s, leaving 0.25 s. Quarter seconds are exact in
    // binary floating point, so the tenth step lands on zero without rounding error.
    for (int frame = 0; frame < 9; ++frame) {
        widget.Step(0.25f);
        // Keeps a text only when it differs from the last one. The seconds are rounded up: 2.25
        // shows 3, 2.0 down to 1.25 show 2, and 1.0 down to 0.25 show 1.
        if (texts.empty() || texts.back() != widget.CountdownText()) texts.push_back(widget.CountdownText());
        // Pressed on each frame, so an early press is shown to be dropped rather than remembered
        // until the end.
        widget.ContinueToNextScreen();
    }
    EXPECT_FALSE(widget.ContinueShown());
    EXPECT_EQ(rig.stops, 0);
    EXPECT_TRUE(rig.screens.empty()) << "a press before the end is ignored";
    widget.Step(0.25f);
    texts.push_back(widget.CountdownText());
    EXPECT_TRUE(widget.ContinueShown()) << "shown once 2.5 s of frame time have passed";
    EXPECT_EQ(rig.stops, 1);
    EXPECT_EQ(widget.Timer(), 0.0f);
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "0"}));

    ASSERT_FALSE(rig.volumes.empty());
    // The fade starts from 0.4, not from full volume.
    EXPECT_EQ(rig.volumes.front(), 0.4f);
    for (size_t i = 1; i < rig.volumes.size(); ++i) EXPECT_LT(rig.volumes[i], rig.volumes[i - 1]);
    // 0.064 is 0.4 × 0.4 / 2.5, the level of a linear fade from 0.4 with 0.4 s left; the small
    // margin allows for float rounding.
    EXPECT_GT(rig.volumes.back(), 0.064f - 1e-6f);
    // The quarter-second marks from 2.5 down to 0.5 are the nine above 0.4 s; at 0.25 and 0 no
    // volume is sent.
    EXPECT_EQ(rig.volumes.size(), 9u) << "routed only while more than 0.4 s remain";

    const size_t routed = rig.volumes.size();
    // A step after the end must do nothing, neither routing a volume nor stopping the ambience
    // again.
    widget.Step(0.25f);
    EXPECT_EQ(rig.volumes.size(), routed);
    EXPECT_EQ(rig.stops, 1) << "the ambience stops once";
    widget.ContinueToNextScreen();
    EXPECT_EQ(rig.screens, (std::vector<ScreenNames>{ScreenNames::RaceFinishedTransitionScreen}));

    // The next opening starts over: continue hidden until its own end.
    widget.Begin();
    EXPECT_FALSE(widget.ContinueShown());
    // One long frame that overshoots the 2.5 s must still end the countdown properly, with the
    // text at 0 and not negative.
    widget.Step(3.0f);
    EXPECT_TRUE(widget.ContinueShown());
    EXPECT_EQ(widget.CountdownText(), "0");
    // The rig counts across both openings, so this is one stop for each.
    EXPECT_EQ(rig.stops, 2);
}

// ---- club bonus ----

TEST(RaceWinningsWidgetsTest, FlagDeltasCarryTheirSignAndColour) {
    struct Case {
        int32_t value;
        const char* text;
        ResourceDeltaColour colour;
    };
    // Zero counts as a gain and carries a plus sign. INT32_MIN has no positive counterpart in 32
    // bits, so its text cannot be made by negating the value and putting a minus in front.
    const Case cases[] = {
        {12, "+12", ResourceDeltaColour::Gain},
        {0, "+0", ResourceDeltaColour::Gain},
        {-3, "-3", ResourceDeltaColour::Lose},
        {INT32_MIN, "-2147483648", ResourceDeltaColour::Lose},
        {INT32_MAX, "+2147483647", ResourceDeltaColour::Gain},
    };
    // The widget is a template over the badge type, so a plain struct with an id is enough here.
    struct Badge {
        int id = 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        UIClubBonusFlagsWidget<Badge> widget;
        widget.SetFlagDelta(c.value);
        EXPECT_EQ(widget.FlagDeltaText(), c.text);
        EXPECT_EQ(widget.FlagDeltaColourShown(), c.colour);
    }

    std::vector<int> seen;
    UIClubBonusFlagsWidget<Badge> widget;
    // The middle entry is an empty function, which would throw std::bad_function_call if called.
    // The third records ten times the id, so the result shows which widgets ran and in what order.
    widget.m_clubBadgeWidgets = {[&](const Badge& b) { seen.push_back(b.id); }, nullptr,
                                 [&](const Badge& b) { seen.push_back(b.id * 10); }};
    widget.SetClubBadge(Badge{7});
    EXPECT_EQ(seen, (std::vector<int>{7, 70})) << "every badge widget gets the badge; a missing one is skipped";
}

TEST(RaceWinningsWidgetsTest, ClubBonusGoesToTheWinnerWithAClubOutsideRaceWeekends) {
    using Side = ClubBonusPlan::Side;
    // The end values are where each counter first stops, which is the total less any bonus shown
    // on that side. The count-on side then runs from there to its full total: a player win with a
    // club stops at 280 and goes on to 300.
    struct Case {
        const char* what;
        RaceResult result;
        LastMatchType match;
        bool playerClub, rivalClub;
        bool club, noBonus;
        Side bonusSide;
        int32_t playerEnd, rivalEnd;
        Side countOn;
        int32_t countOnTo;
    };
    // The player's total is 300 with a bonus of 20, the rival's 200 with a bonus of 15.
    const Case cases[] = {
        {"player win with a club", RaceResult::PlayerWon, LastMatchType::OnlineDuel, true, true, true, false,
         Side::Player, 280, 200, Side::Player, 300},
        {"rival win with a rival club", RaceResult::RivalWon, LastMatchType::OnlineDuel, true, true, true, true,
         Side::Rival, 300, 185, Side::Rival, 200},
        {"player win without a club", RaceResult::PlayerWon, LastMatchType::OnlineDuel, false, true, false, true,
         Side::None, 300, 200, Side::None, 0},
        {"rival win without a rival club", RaceResult::RivalWon, LastMatchType::LocalMatch, true, false, false, true,
         Side::None, 300, 200, Side::None, 0},
        {"draw", RaceResult::Draw, LastMatchType::OnlineDuel, true, true, false, true, Side::None, 300, 200,
         Side::None, 0},
        {"race weekend: no bonus shown, the counter runs to the total", RaceResult::PlayerWon,
         LastMatchType::RaceWeekend, true, false, true, true, Side::None, 300, 200, Side::Player, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.RaceResult = c.result;
        payload.LastMatchType = c.match;
        payload.LocalPlayerData.HasClub = c.playerClub;
        payload.LocalPlayerData.FlagsClubDivisionBonus = 20;
        payload.RivalPlayerData.HasClub = c.rivalClub;
        payload.RivalPlayerData.FlagsClubDivisionBonus = 15;
        const ClubBonusPlan plan = PlanClubBonus(payload, 300, 200);
        EXPECT_EQ(plan.club, c.club);
        EXPECT_EQ(plan.noBonus, c.noBonus);
        EXPECT_EQ(plan.bonusSide, c.bonusSide);
        // Derived from the expected side, so a plan without a side must also carry a bonus of 0
        // and not the winner's unused one.
        EXPECT_EQ(plan.bonus, c.bonusSide == Side::Player ? 20 : c.bonusSide == Side::Rival ? 15 : 0);
        EXPECT_EQ(plan.playerEnd, c.playerEnd);
        EXPECT_EQ(plan.rivalEnd, c.rivalEnd);
        EXPECT_EQ(plan.countOnSide, c.countOn);
        EXPECT_EQ(plan.countOnTo, c.countOnTo);
    }

    RaceWinningsScreenPayload extreme;
    extreme.RaceResult = RaceResult::PlayerWon;
    extreme.LocalPlayerData.HasClub = true;
    extreme.LocalPlayerData.FlagsClubDivisionBonus = INT32_MAX;
    // INT32_MIN less INT32_MAX does not fit in 32 bits, and signed overflow is undefined in C++.
    // The result must be held at INT32_MIN.
    EXPECT_EQ(PlanClubBonus(extreme, INT32_MIN, 0).playerEnd, INT32_MIN) << "the first stop stays in 32 bits";
}

// ---- loadout challenge ----

TEST(RaceWinningsWidgetsTest, LoadoutChallengePanelsShowTheFirstRewardOnEachSideThatEarnedIt) {
    struct Case {
        const char* what;
        size_t rewards;
        bool playerEarned, rivalEarned;
        bool playerShown, rivalShown;
    };
    // A panel needs both an earned flag and at least one reward; the fourth and fifth cases each
    // take one of the two away.
    const Case cases[] = {
        {"both earned", 2, true, true, true, true},
        {"player only", 1, true, false, true, false},
        {"rival only", 1, false, true, false, true},
        {"earned without a reward shows nothing", 0, true, true, false, false},
        {"a reward nobody earned", 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls are recorded per side, so the order within a panel is checked but not the order
        // between the two panels.
        std::map<std::string, std::vector<std::string>> calls;
        auto panel = [&calls](std::string side) {
            LoadoutChallengePanelHooks hooks;
            // The side is captured by value because the parameter is gone once the helper returns,
            // while the call log lives until the end of the case.
            hooks.setActive = [&calls, side](bool a) { calls[side].push_back(a ? "on" : "off"); };
            hooks.setUp = [&calls, side](const RewardDataDTO& r) {
                calls[side].push_back("setUp " + std::to_string(r.amount));
            };
            hooks.playAnimation = [&calls, side] { calls[side].push_back("play"); };
            return hooks;
        };
        UIRaceWinningsLoadoutChallenge panels(panel("player"), panel("rival"));
        std::vector<RewardDataDTO> rewards(c.rewards);
        // Different amounts show which reward is used: with two rewards, 100 and 101, both panels
        // must set up 100.
        for (size_t i = 0; i < rewards.size(); ++i) rewards[i].amount = static_cast<int64_t>(100 + i);
        panels.Show(rewards, c.playerEarned, c.rivalEarned);
        // The panel is first switched off, then on, and is active before it is set up and
        // animated. A side that earned nothing gets only the off call, which clears what an
        // earlier showing left.
        const std::vector<std::string> shown{"off", "on", "setUp 100", "play"};
        const std::vector<std::string> hidden{"off"};
        EXPECT_EQ(calls["player"], c.playerShown ? shown : hidden);
        EXPECT_EQ(calls["rival"], c.rivalShown ? shown : hidden);
        EXPECT_EQ(panels.PlayerShown(), c.playerShown);
        EXPECT_EQ(panels.RivalShown(), c.rivalShown);
    }
}

// ---- pit pass marks ----

TEST(RaceWinningsWidgetsTest, PitPassMarksFollowThePassAndEachSidesPremium) {
    struct Case {
        const char* what;
        WinningsPitPassFacts facts;
        bool label, playerMark, rivalMark, banner;
    };
    // The arguments are in the order pass, player premium, rival premium, rival, reminder, best
    // lap, highest series. The remaining facts stay fixed, so the cases differ only in these
    // flags.
    auto facts = [](bool pass, bool playerPremium, bool rivalPremium, bool rival, bool reminder, bool bestLap,
                    bool highest) {
        WinningsPitPassFacts f;
        f.hasPitPass = pass;
        f.playerHasPremium = playerPremium;
        f.rivalHasPremium = rivalPremium;
        f.hasRival = rival;
        f.showPurchaseReminder = reminder;
        f.hasBestLap = bestLap;
        f.hasSeries = true;
        f.isHighestSeries = highest;
        f.theme = "Neon";
        f.clubReputationPercentageIncrease = 15.0f;
        f.passIndex = 6;
        f.bestLapParameter = "{\"n\":1}";
        return f;
    };
    // The first case turns on each fact except the pass, so the pass alone must hide everything.
    // The label needs both a best lap and the highest series, and the rival's mark needs a rival
    // as well as premium.
    const Case cases[] = {
        {"no pass hides everything", facts(false, true, true, true, true, true, true), false, false, false, false},
        {"both premium", facts(true, true, true, true, false, false, true), false, true, true, false},
        {"rival premium without a rival", facts(true, false, true, false, false, false, true), false, false, false,
         false},
        {"best lap in the highest series", facts(true, false, false, true, false, true, true), true, false, false,
         false},
        {"best lap below the highest series", facts(true, false, false, true, false, true, false), false, false,
         false, false},
        {"purchase reminder", facts(true, false, false, true, true, false, false), false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A single log shared by all hooks, so the order across the label, the marks and the
        // banner is checked too.
        std::vector<std::string> calls;
        auto mark = [&calls](std::string side) {
            TeamPrincipalMarkHooks hooks;
            hooks.setActive = [&calls, side](bool a) { calls.push_back(side + (a ? " on" : " off")); };
            hooks.configure = [&calls, side](const std::string& theme, float percentage) {
                // The percentage is cut to a whole number to keep the log text short; 15.0 becomes
                // 15.
                calls.push_back(side + " " + theme + " " + std::to_string(static_cast<int>(percentage)));
            };
            return hooks;
        };
        WinningsPitPassHooks hooks;
        hooks.playerMark = mark("player");
        hooks.rivalMark = mark("rival");
        hooks.setBestLapLabelActive = [&](bool a) { calls.push_back(a ? "label on" : "label off"); };
        hooks.setBestLapLabelParameter = [&](const std::string& p) { calls.push_back("label " + p); };
        hooks.setReminderBannerActive = [&](bool a) { calls.push_back(a ? "banner on" : "banner off"); };
        hooks.pitPassShown = [&](std::string_view source, int32_t index) {
            calls.push_back(std::string(source) + " " + std::to_string(index));
        };
        UIRaceWinningsPitPassMarks marks(hooks);
        marks.Show(c.facts);
        EXPECT_EQ(marks.BestLapLabelShown(), c.label);
        EXPECT_EQ(marks.PlayerMarkShown(), c.playerMark);
        EXPECT_EQ(marks.RivalMarkShown(), c.rivalMark);
        EXPECT_EQ(marks.ReminderBannerShown(), c.banner);

        // Each element is told its state even when it stays hidden, in the order label, player
        // mark, rival mark, banner. The details follow straight after an element's on call and are
        // left out when it is off.
        std::vector<std::string> expected{c.label ? "label on" : "label off"};
        if (c.label) expected.push_back("label {\"n\":1}");
        expected.push_back(c.playerMark ? "player on" : "player off");
        if (c.playerMark) expected.push_back("player Neon 15");
        expected.push_back(c.rivalMark ? "rival on" : "rival off");
        if (c.rivalMark) expected.push_back("rival Neon 15");
        expected.push_back(c.banner ? "banner on" : "banner off");
        // The pass is reported as shown only together with the reminder banner, not for the label
        // or the marks. The 6 is the pass index from the facts.
        if (c.banner) expected.push_back("RaceResultsScreen 6");
        EXPECT_EQ(calls, expected);
    }
}

}  // namespace
}  // namespace pitlune
