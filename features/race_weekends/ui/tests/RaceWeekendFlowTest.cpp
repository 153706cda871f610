// The race weekend tile, screen and results flow: the tile's flags per state as a table, the
// screen's exits, the race button's cases, the board gate on the server clock, the join and
// entry-fee decisions, and the results screen's two presses with the chained next result.

#include "features/race_weekends/ui/RaceWeekendResultsFlow.h"
#include "features/race_weekends/ui/RaceWeekendScreenRules.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using S = ERaceWeekendState;
using P = PlayerDataState;

// Each row gives an event state, the player's state and two facts, then the eight flags and the
// timer key expected. The stage flag follows the event and the passed flags need the player as
// well: in PostQualifying1 a player already InOpening still sees the qualifying stage, with the
// passed flag set and the countdown to the next round.
TEST(RaceWeekendGameModePanel, FlagsPerState) {
    struct Case {
        S state; P player; bool expired, out;
        bool q, o, f, passedQ, passedO, awarding, luck, enabled;
        const char* timer;
    };
    // Rows are filled by position, so their order must match Case. The last two Opening rows show
    // what the extra facts change: an expired event sets prizesAwarding and keeps the button
    // enabled, while a player who is out gets betterLuckNextTime, a disabled button and no timer
    // text.
    const Case cases[] = {
        {S::NotStarted, P::None, false, false, false, false, false, false, false, false, false, true, "RACE_WEEKEND_START_COUNTDOWN"},
        {S::Qualifying1, P::InQualifying, false, false, true, false, false, false, false, false, false, true, "RACE_WEEKEND_END_COUNTDOWN"},
        {S::PostQualifying1, P::InOpening, false, false, true, false, false, true, false, false, false, true, "GP_NEXT_ROUND_IN"},
        {S::Opening, P::InAllOut, false, false, false, true, false, false, true, false, false, true, "RACE_WEEKEND_END_COUNTDOWN"},
        {S::PostOpening, P::InOpening, false, false, false, true, false, false, false, false, false, true, "GP_NEXT_ROUND_IN"},
        {S::AllOut, P::InAllOut, false, false, false, false, true, false, false, false, false, true, "RACE_WEEKEND_END_COUNTDOWN"},
        {S::PostAllOut, P::InAllOut, false, false, false, false, true, false, false, true, false, true, "RACE_WEEKEND_END_COUNTDOWN"},
        {S::Opening, P::InOpening, true, false, false, true, false, false, false, true, false, true, "RACE_WEEKEND_END_COUNTDOWN"},
        {S::Opening, P::Finished, false, true, false, true, false, false, false, false, true, false, ""},
        {S::Finished, P::Finished, false, false, false, false, false, false, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        // The third fact is true in every row of the table. The scheduling check after the loop
        // leaves it at its default, so a new field must not be put in the middle of this
        // positional list.
        GameModePanelFacts facts{true, c.state, true, c.player, c.expired, c.out};
        const auto f = ComputeGameModePanel(facts);
        // Streaming into a Message returns a reference to the temporary, so auto takes a copy that
        // outlives the statement. The label names the failing row, since the checks run in a loop.
        const auto label = ::testing::Message() << "state " << static_cast<int>(c.state) << " player " << static_cast<int>(c.player);
        EXPECT_EQ(f.stateQualifying, c.q) << label;
        EXPECT_EQ(f.stateOpening, c.o) << label;
        EXPECT_EQ(f.stateFinal, c.f) << label;
        EXPECT_EQ(f.isPlayerPassedQualified, c.passedQ) << label;
        EXPECT_EQ(f.isPlayerPassedOpening, c.passedO) << label;
        EXPECT_EQ(f.prizesAwarding, c.awarding) << label;
        EXPECT_EQ(f.betterLuckNextTime, c.luck) << label;
        EXPECT_EQ(f.buttonEnabled, c.enabled) << label;
        EXPECT_EQ(f.timerText, c.timer) << label;
    }
    EXPECT_TRUE(ComputeGameModePanel({}).isNoEvent);
    EXPECT_TRUE(ComputeGameModePanel({true, S::NotStarted}).isScheduling);
}

TEST(RaceWeekendScreen, ExitsButtonAndBoardGate) {
    EXPECT_EQ(RaceWeekendScreenExit({}), "Race weekend is null, exiting race weekend screen");
    // The facts are positional. All five being true still exits, because the fourth says the
    // player failed the last round; the screen stays open below with the fourth false and the
    // other four true.
    EXPECT_EQ(RaceWeekendScreenExit({true, true, true, true, true}),
              "Race weekend player has failed to pass last round, exiting race weekend screen");
    EXPECT_EQ(RaceWeekendScreenExit({true, true, false, false, true}),
              "Race weekend player is not registered, exiting race weekend screen");
    EXPECT_EQ(RaceWeekendScreenExit({true, true, true, false, false}),
              "User isn't in a difficulty tier somehow. exiting race weekend screen");
    EXPECT_FALSE(RaceWeekendScreenExit({true, true, true, false, true}).has_value());

    RaceWeekendRound q2;
    q2.RoundType = ERaceWeekendRoundType::QualifyingRound2;
    q2.NumberOfRaces = 3;
    // All three races are played here, yet the answer is QualifiedEarly and not the "no more
    // races" label that an InQualifying player gets below: being through is decided before the
    // race count.
    const auto early = UpdateRaceButton(&q2, 1, P::InOpening, 3);
    EXPECT_EQ(early.which, RaceButtonCase::QualifiedEarly);
    // One race of three is played, so the next is race 2, counted from 1. At three of three the
    // button keeps a label but cannot be pressed.
    const auto play = UpdateRaceButton(&q2, 1, P::InQualifying, 1);
    EXPECT_EQ(play.label, "RACE_WEEKEND_PLAY_RACE");
    EXPECT_EQ(play.nextRace, 2);
    EXPECT_TRUE(play.interactable);
    const auto done = UpdateRaceButton(&q2, 1, P::InQualifying, 3);
    EXPECT_EQ(done.label, "RACE_WEEKEND_NO_MORE_RACES");
    EXPECT_FALSE(done.interactable);
    // A missing round alone does not mean results are being calculated: the table below passes no
    // round with last entered 3 and gets a countdown to the next timer date instead.
    EXPECT_EQ(UpdateRaceButton(nullptr, 4, P::InAllOut, 0).which, RaceButtonCase::CalculatingResults);
    EXPECT_FALSE(UpdateRaceButton(nullptr, 4, P::InAllOut, 0).buttonShown);
    // The round is the same as in the playable case, but the last entered value is 0 and not 1, so
    // the player is not in this round and is told to come back.
    EXPECT_EQ(UpdateRaceButton(&q2, 0, P::InQualifying, 0).which, RaceButtonCase::ComeBackLater);
    // The come-back panel's countdown per case: a player through early waits for the opening round;
    // between rounds the next timer date; a qualifying round the player has not entered, once
    // through, the round after the last qualifying one; the others show none.
    {
        RaceWeekendRound opening;
        opening.RoundType = ERaceWeekendRoundType::OpeningRound;
        struct Case { const RaceWeekendRound* round; int32_t lastEntered; P state; int32_t played; ComeBackTimer timer; bool panel; };
        // Timer and panel are checked apart because a Hidden timer does not imply a hidden panel.
        // In this table only the second row, where a race can be played, hides the panel.
        const Case cases[] = {
            {&q2, 1, P::InOpening, 3, ComeBackTimer::OpeningRoundStart, true},
            {&q2, 1, P::InQualifying, 1, ComeBackTimer::Hidden, false},
            {nullptr, 4, P::InAllOut, 0, ComeBackTimer::Hidden, true},
            {nullptr, 3, P::InOpening, 0, ComeBackTimer::NextTimerDate, true},
            {&q2, 0, P::InOpening, 0, ComeBackTimer::AfterQualifying3, true},
            {&q2, 0, P::InQualifying, 0, ComeBackTimer::Hidden, true},
            {&opening, 1, P::InOpening, 0, ComeBackTimer::Hidden, true},
        };
        for (const auto& c : cases) {
            const auto b = UpdateRaceButton(c.round, c.lastEntered, c.state, c.played);
            EXPECT_EQ(b.comeBackTimer, c.timer) << static_cast<int>(b.which) << " last entered " << c.lastEntered;
            EXPECT_EQ(b.comeBackPanel, c.panel) << static_cast<int>(b.which);
        }
    }

    // Ten entries take 11 items in the opening round, the extra one being the pass line, and 10 in
    // the all-out round, which has none. A list sized by entries alone would lose its last row in
    // the opening.
    EXPECT_EQ(RaceWeekendBoardItems(10, S::Opening), 11);
    EXPECT_EQ(RaceWeekendBoardItems(10, S::AllOut), 10);

    const base::DateTime t0(2027, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);
    BoardRefreshGate gate;
    EXPECT_FALSE(gate.TryRequest(t0, true));  // not shown yet
    gate.OnShow(t0);
    EXPECT_FALSE(gate.TryRequest(t0, false));
    // The two refusals above start no cool-down, so this request passes at the very same time t0.
    EXPECT_TRUE(gate.TryRequest(t0, true));
    // The cool-down is ten seconds from the last accepted request, with the end included: 9.9
    // seconds is refused and 10 is accepted. The refusals in between do not push it back.
    EXPECT_FALSE(gate.TryRequest(t0 + base::TimeSpan::FromSeconds(9.9), true));
    gate.OnShow(t0 + base::TimeSpan::FromSeconds(5));  // showing again keeps the cool-down
    EXPECT_FALSE(gate.TryRequest(t0 + base::TimeSpan::FromSeconds(6), true));
    EXPECT_TRUE(gate.TryRequest(t0 + base::TimeSpan::FromSeconds(10), true));
}

TEST(RaceWeekendScreen, RoundsTabByState) {
    // The player is already through while the second qualifying round still runs. The colour stays
    // with the event's current stage; the status text and the next round object tell of the
    // player's success.
    const auto q = SetupRoundsTab(S::Qualifying2, P::InOpening);
    EXPECT_TRUE(q.qualifyingObject && q.nextRoundOpening && q.qualifiedObject);
    EXPECT_EQ(q.currentRoundColour, RoundColour::Qualifying);
    EXPECT_EQ(q.qualifiedStatus, "RACE_WEEKEND_DID_QUALIFY");
    const auto o = SetupRoundsTab(S::PostOpening, P::InAllOut);
    EXPECT_TRUE(o.openingObject && o.nextRoundAllOut && !o.qualifyingObject);
    // An absent value and false are different answers here. An empty optional never equals false,
    // so the Finished check below passes only when false is set explicitly.
    EXPECT_FALSE(o.nextRoundParent.has_value());
    EXPECT_EQ(o.currentRoundColour, RoundColour::Opening);
    const auto a = SetupRoundsTab(S::Finished, P::InAllOut);
    EXPECT_TRUE(a.allOutObject);
    EXPECT_EQ(a.nextRoundParent, false);
    // The waiting notice lasts only while a qualifying round is running; it ends with the break
    // after the third one.
    EXPECT_TRUE(QualifiedWaiting(P::InOpening, S::Qualifying3));
    EXPECT_FALSE(QualifiedWaiting(P::InOpening, S::PostQualifying3));
}

TEST(RaceWeekendScreen, JoinEntryFeeAndRules) {
    EXPECT_EQ(JoinPopupEntryFor(S::PostQualifying1, true), JoinPopupEntry::BetweenRounds);
    EXPECT_EQ(JoinPopupEntryFor(S::Qualifying3, true), JoinPopupEntry::Open);
    EXPECT_EQ(JoinPopupEntryFor(S::Opening, false), JoinPopupEntry::RegistrationClosed);

    RaceWeekendRound round;
    round.NumberOfRaces = 3;
    round.Races.resize(3);
    // The number of races played is also the index of the next race: after two races index 2 is
    // the third and last, and after three there is nothing left to pay for.
    EXPECT_EQ(EntryFeeRaceIndex(round, 0), 0);
    EXPECT_EQ(EntryFeeRaceIndex(round, 2), 2);
    EXPECT_FALSE(EntryFeeRaceIndex(round, 3).has_value());  // back to the race weekend screen
    round.NumberOfRaces = 5;                                // a count above the list is not read past
    EXPECT_FALSE(EntryFeeRaceIndex(round, 3).has_value());

    // A page marked true counts only when the second argument is true, which gives three or four
    // pages. The page text takes an index from 0 and shows it from 1.
    const std::vector<bool> pages = {false, false, false, true};
    EXPECT_EQ(RulesPageCount(pages, false), 3);
    EXPECT_EQ(RulesPageCount(pages, true), 4);
    EXPECT_EQ(RulesPageText(0, 3), "1/3");
}

TEST(RaceWeekendResults, TwoPressesThenTheNextResultChains) {
    // The flow's callbacks capture these locals by reference, so they are declared before the flow
    // and must outlive it. That is also how the later change of home reaches it.
    std::vector<std::string> cleared;
    std::vector<std::shared_ptr<const RaceWeekendResultsToShow>> waiting;
    auto second = std::make_shared<RaceWeekendResultsToShow>();
    second->RaceWeekendID = "gp-2";
    waiting.push_back(second);
    bool home = true;
    RaceWeekendResultsFlow flow({[&](const std::string& id) { cleared.push_back(id); },
                                 [&]() -> std::shared_ptr<const RaceWeekendResultsToShow> {
                                     // The lambda states its return type because nullptr and r
                                     // have different types, from which none could be deduced.
                                     if (waiting.empty()) return nullptr;
                                     auto r = waiting.front();
                                     waiting.erase(waiting.begin());
                                     return r;
                                 },
                                 [&] { return home; }});
    // A press before any Show has no result to act on. It also clears no id, since the first id
    // found in cleared at the end is gp-1.
    EXPECT_EQ(flow.Continue(), RaceWeekendResultsFlow::Press::ClosedNoResult);
    auto first = std::make_shared<RaceWeekendResultsData>();
    first->RaceWeekendID = "gp-1";
    flow.Show(first, true);
    EXPECT_EQ(flow.Continue(), RaceWeekendResultsFlow::Press::ShowStanding);
    EXPECT_EQ(flow.Continue(), RaceWeekendResultsFlow::Press::ExitWithCrate);
    // While a result is waiting, Close chains to it before any screen is chosen. Once gp-2 is
    // taken the queue is empty, and the later closes go by the home callback.
    EXPECT_EQ(flow.Close(), RaceWeekendResultsFlow::After::NextResult);
    EXPECT_EQ(flow.Next()->RaceWeekendID, "gp-2");
    flow.Show(std::make_shared<RaceWeekendResultsData>(), false);
    flow.Continue();
    EXPECT_EQ(flow.Continue(), RaceWeekendResultsFlow::Press::ExitNoCrate);
    EXPECT_EQ(flow.Close(), RaceWeekendResultsFlow::After::GameModeScreen);
    home = false;
    flow.Show(std::make_shared<RaceWeekendResultsData>(), false);
    EXPECT_EQ(flow.Close(), RaceWeekendResultsFlow::After::NextBootFlowScreen);
    EXPECT_EQ(cleared.front(), "gp-1");

    std::vector<RaceWeekendLeaderboardEntry> list(3);
    list[1].QuarnID = "me";
    list[1].Rank = 2;
    const auto pos = PlayerResultsPosition(list, "me");
    // The text joins the entry's Rank with the length of the list, 2 of 3, while the snap index
    // counts from 0 and is 1.
    EXPECT_EQ(pos.text, "<b>2/</b>3");
    EXPECT_EQ(pos.snapIndex, 1);
    // An empty board after a failed request: position 1 of 0, snap 0.
    EXPECT_EQ(PlayerResultsPosition({}, "me").text, "<b>1/</b>0");

    using R = ERaceWeekendRoundType;
    // The player state picks the panel: no state at all reads as Failed, whereas None and Finished
    // hide it.
    EXPECT_EQ(NextRoundPanelFor(P::InQualifying, false, R::QualifyingRound1), NextRoundPanel::TryAgain);
    EXPECT_EQ(NextRoundPanelFor(P::InOpening, true, R::QualifyingRound2), NextRoundPanel::Opening);
    EXPECT_EQ(NextRoundPanelFor(P::InAllOut, true, R::OpeningRound), NextRoundPanel::AllOut);
    EXPECT_EQ(NextRoundPanelFor(std::nullopt, false, R::OpeningRound), NextRoundPanel::Failed);
    EXPECT_EQ(NextRoundPanelFor(P::Finished, false, R::AllOutRound), NextRoundPanel::Hidden);
    EXPECT_EQ(NextRoundPanelFor(P::None, true, R::QualifyingRound1), NextRoundPanel::Hidden);
}

}  // namespace
}  // namespace pitlune
