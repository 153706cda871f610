// The league screens: the five visible places, the reveal of the members' gains, the results
// table's order, the division change header and animations, and the division rows' lock state.

#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/clubs/ui/LeagueScreens.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using State = DivisionRowView::State;

// The four numbers are offsets from the player's place to the other four places on view, with the
// player's own 0 left out; -1 is one place up and 1 is one place down. The player sits in the
// middle when at least two places lie on each side, and otherwise the block of five is pushed
// against the edge of the table.
TEST(LeagueScreensTest, TheFivePlacesFollowThePositionInTheTable) {
    struct Case {
        int32_t position, entries;
        std::optional<FivePlaces> places;
    };
    // The label names the visible row, not the rank. Position 6 of 9 shows places 4 to 8 with the
    // player on the 3rd row, and position 7 of 7 shows places 3 to 7 with the player on the 5th.
    // Positions 0 of 5 and 8 of 7 lie outside their tables and give no value.
    const std::vector<Case> cases{
        {1, 3, FivePlaces{"1st", {1, 2, 3, 4}}},      // a table of 3 counts as 5 places
        {2, 9, FivePlaces{"2nd", {-1, 1, 2, 3}}},
        {3, 5, FivePlaces{"3rd", {-2, -1, 1, 2}}},
        {4, 5, FivePlaces{"4th", {-3, -2, -1, 1}}},
        {5, 5, FivePlaces{"5th", {-4, -3, -2, -1}}},
        {7, 7, FivePlaces{"5th", {-4, -3, -2, -1}}},  // entries 2 to 5
        {6, 9, FivePlaces{"3rd", {-2, -1, 1, 2}}},
        {0, 5, std::nullopt},
        {8, 7, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FivePlacesFor(c.position, c.entries), c.places) << c.position << "/" << c.entries;
}

// Delays on a virtual clock the test steps.
struct Timers {
    double now = 0;
    // Absolute due time, id for cancelling, and action, kept in the order of scheduling.
    std::vector<std::tuple<double, int, std::function<void()>>> due;
    int next = 0;
    // The returned callables hold a pointer to this object, so Timers is declared before the
    // screen and outlives it. Cancelling erases the entry by id, which does nothing once the
    // action has run.
    ClubsActivityUpdateScreen::After After() {
        return [this](double seconds, std::function<void()> action) {
            const int id = ++next;
            due.emplace_back(now + seconds, id, std::move(action));
            return std::function<void()>([this, id] { std::erase_if(due, [id](const auto& d) { return std::get<1>(d) == id; }); });
        };
    }
    // The clock jumps to its new time before anything runs, so an action scheduled by another
    // action is timed from the end of the step. With a chain of 0.1 second delays, Advance(1.0)
    // runs one link and not ten.
    void Advance(double seconds) {
        now += seconds;
        for (bool ran = true; ran;) {
            ran = false;
            for (auto it = due.begin(); it != due.end(); ++it) {
                // The small tolerance lets sums of steps such as 0.1 + 0.1 reach a due time
                // despite floating-point rounding.
                if (std::get<0>(*it) <= now + 1e-9) {
                    // The action is copied out and its entry erased before the call, because it
                    // may schedule or cancel others and so change the vector. The iterator is no
                    // longer valid after that, hence the break and the new scan from the front.
                    auto action = std::get<2>(*it);
                    due.erase(it);
                    action();
                    ran = true;
                    break;
                }
            }
        }
    }
};

std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> Gains(std::vector<std::pair<std::string, int64_t>> list) {
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> out;
    for (auto& [name, points] : list) {
        auto m = std::make_shared<Quarn::Clubs::ClubMemberModel>();
        m->QuarnId = base::Guid::NewGuid();
        m->DisplayName = name;
        m->Points = points;
        out.push_back(m);
    }
    return out;
}

TEST(ClubsActivityUpdateTest, GainsAreRevealedOneTenthOfASecondApartAndContinueSkipsTheRest) {
    ClubUiRig rig;
    Timers timers;
    ClubsActivityUpdateScreen screen(rig.Services(), rig.manager.get(), nullptr, timers.After());
    // The list goes in unsorted and adds up to 1 + 5 + 2 + 5 + 3 = 16. The rows come out with the
    // highest gain first, and a and b, equal at 5, stay in the order they were given.
    screen.SetContent(std::any(Gains({{"e", 1}, {"a", 5}, {"d", 2}, {"b", 5}, {"c", 3}})));
    EXPECT_EQ(screen.TotalRepGained(), 16);
    std::vector<std::string> order;
    for (const auto& m : screen.Gains()) order.push_back(*m->DisplayName);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // The first row shows at once, before the clock moves.
    screen.TransitionIn();
    EXPECT_EQ(screen.RowsShown(), (std::vector<bool>{true, false, false, false, false}));
    timers.Advance(0.1);
    EXPECT_EQ(screen.RowsShown(), (std::vector<bool>{true, true, false, false, false}));
    timers.Advance(0.1);
    EXPECT_EQ(screen.RowsShown(), (std::vector<bool>{true, true, true, false, false}));
    // Three of five rows are on view here. A delay still pending would run within the next second,
    // so unchanged rows prove that the reveal was stopped.
    screen.ClickContinue();
    timers.Advance(1.0);
    EXPECT_EQ(screen.RowsShown(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(screen.Skipped());
    EXPECT_TRUE(rig.Saw("screen ClubScreen"));
}

// An opening without a gain list used to animate the player's row from the previous opening's
// total gain; it now starts from 0.
TEST(ClubsActivityUpdateTest, AnOpeningWithoutAGainListStartsFromNoGain) {
    ClubUiRig rig;
    Timers timers;
    ClubsActivityUpdateScreen screen(rig.Services(), rig.manager.get(), nullptr, timers.After());
    // Leaves a total of 40 behind, so that the empty std::any below has something to clear.
    screen.SetContent(std::any(Gains({{"a", 40}})));
    EXPECT_EQ(screen.TotalRepGained(), 40);
    screen.SetContent(std::any());
    EXPECT_EQ(screen.TotalRepGained(), 0);
    EXPECT_TRUE(screen.Gains().empty());
}

// Each tuple is club id, score and whether the entry gets properties. With false the pointer stays
// null, which is what makes the results table drop the entry.
pitlune::QZExhibitionUserResult Result(std::vector<std::tuple<std::string, int64_t, bool>> entries, int32_t division = 5,
                                       int32_t newDivision = 4) {
    pitlune::QZExhibitionUserResult r;
    r.division = division;
    r.newDivision = newDivision;
    std::vector<std::shared_ptr<pitlune::QZExhibitionLeaderboardEntry>> list;
    for (auto& [id, score, props] : entries) {
        auto e = std::make_shared<pitlune::QZExhibitionLeaderboardEntry>();
        e->clubId = id;
        e->score = score;
        if (props) e->clubProperties = std::make_shared<pitlune::QZClubProperties>();
        list.push_back(e);
    }
    r.entries = list;
    return r;
}

TEST(ClubResultsTest, TheTableDropsEntriesWithoutPropertiesAndPutsThePlayerFirstOnEqualScores) {
    // "gone" has the best score, 99, and still drops out. "me", "a" and "c" share 10: the player
    // moves to the front of the three, and the other two keep their given order.
    const auto r = Result({{"a", 10, true}, {"b", 30, true}, {"me", 10, true}, {"gone", 99, false}, {"c", 10, true}});
    std::vector<std::string> ids;
    for (const auto& e : ResultsTable(r, "me")) ids.push_back(*e->clubId);
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "me", "a", "c"}));
}

TEST(ClubResultsTest, ADemotionFromFiveToFourAnimatesBothRowsAndTheHeaderSaysDemoted) {
    // A higher number is the better division, so 5 to 4 is a demotion and 4 to 5 a promotion.
    const auto r = Result({}, 5, 4);
    EXPECT_EQ(DivisionChangeHeader(r), "EXHIBITION_DEMOTED");
    EXPECT_EQ(DivisionChangeHeader(Result({}, 4, 5)), "EXHIBITION_PROMOTED");
    EXPECT_EQ(DivisionChangeHeader(Result({}, 4, 4)), "LEAGUE_END_STAY_IN_DIVISION");
    std::map<int32_t, std::vector<std::string>> triggers;
    // The old division's row animates off and the new one's on; the neighbours 3 and 6 must stay
    // without a trigger.
    for (int32_t d : {3, 4, 5, 6}) {
        DivisionRowView row;
        row.division = d;
        AddResultAnimation(row, r);
        triggers[d] = row.triggers;
    }
    EXPECT_EQ(triggers[5], (std::vector<std::string>{"DemotedOff"}));
    EXPECT_EQ(triggers[4], (std::vector<std::string>{"DemotedOn"}));
    EXPECT_TRUE(triggers[3].empty() && triggers[6].empty());
    // With 4 as both old and new division, one row matches both ends and gets a single NoChange
    // trigger instead of an off and on pair.
    DivisionRowView stay;
    stay.division = 4;
    AddResultAnimation(stay, Result({}, 4, 4));
    EXPECT_EQ(stay.triggers, (std::vector<std::string>{"NoChange"}));
}

TEST(DivisionRowTest, TheUnlockStateFollowsTheExhibitionIndexAndItsEnd) {
    const base::DateTime now(2026, 5, 1, 12, 0, 0, base::DateTimeKind::Utc);
    pitlune::ClubDivisionDataDTO dto;
    dto.index = 3;
    // The division unlocks with exhibition 4, so exhibition 3 is the last one before it: while 3
    // runs the row says "soon", and once its end date has passed the row is unlocked.
    dto.exhibitionUnlockIndex = 4;
    dto.increasedBucksChancePercentage = 15;
    dto.bonusWinFlags = 2;
    dto.clientLoadouts = 3;
    const pitlune::ClubDivisionData d(dto);
    pitlune::QZExhibition running;
    running.index = 3;
    running.endDate = now.AddHours(2);
    pitlune::QZExhibition ended = running;
    ended.endDate = now.AddHours(-1);
    pitlune::QZExhibition later = running;
    later.index = 4;
    pitlune::QZExhibition early = running;
    early.index = 1;

    struct Case {
        const pitlune::QZExhibition* exhibition;
        // Index used when there is no exhibition to look at. It has no end date, so a cached 3
        // already counts as unlocked.
        int32_t cached;
        State state;
        std::vector<std::string> triggers;
    };
    for (const Case& c : {Case{&running, 0, State::UnlockingSoon, {"UnlockSoon"}}, Case{&ended, 0, State::Unlocked, {}},
                          Case{&later, 0, State::Unlocked, {}}, Case{&early, 0, State::Locked, {"Locked"}},
                          Case{nullptr, 3, State::Unlocked, {}}, Case{nullptr, 1, State::Locked, {"Locked"}}}) {
        const auto row = DivisionRow(d, c.exhibition, c.cached, now);
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.triggers, c.triggers);
        if (c.state == State::UnlockingSoon) {
            EXPECT_EQ(row.unlockingUntil, running.endDate);
        }
    }
    const auto row = DivisionRow(d, &running, 0, now);
    EXPECT_EQ(row.bonusBucks, "+15%");
    EXPECT_EQ(row.bonusFlags, "+2");
    EXPECT_EQ(row.loadouts, "3");
    EXPECT_TRUE(row.downArrow);
}

}  // namespace

namespace {

TEST(DivisionChangeTest, TheLadderShowsTheTopDivisionFirstAndAMissingResultIsLogged) {
    using namespace pitlune::clubs_ui;
    ClubUiRig rig;
    pitlune::ClubLeaguesServices ls;
    ls.serverTime = [&rig] { return rig.now; };
    pitlune::ClubLeaderboardManager league(ls);
    std::vector<std::shared_ptr<pitlune::ClubDivisionDataDTO>> records;
    for (int32_t d = 0; d <= 12; ++d) {
        auto dto = std::make_shared<pitlune::ClubDivisionDataDTO>();
        dto->index = d;
        records.push_back(dto);
    }
    // The records run from 0 to 12, yet the ladder's top is 11. A row is 11 minus the division,
    // which puts division 5 on row 6.
    league.SetDivisionDataFromContentLatest(records);
    EXPECT_EQ(LadderTop(), 11);
    EXPECT_EQ(LadderRowOf(11), 0);
    EXPECT_EQ(LadderRowOf(5), 6);

    // Without a result the row is still built, and the gap is only reported as an error.
    auto row = DivisionChangeRow(LadderRowOf(5), league, 0, rig.now, rig.Services());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->division, 5);
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].second, "Missing ExhibitionResults when showing Exhibition Results screen");

    league.ExhibitionResult = std::make_shared<pitlune::QZExhibitionUserResult>();
    league.ExhibitionResult->division = 5;
    league.ExhibitionResult->newDivision = 4;
    EXPECT_EQ(DivisionChangeRow(LadderRowOf(5), league, 0, rig.now, rig.Services())->triggers,
              (std::vector<std::string>{"DemotedOff"}));
    EXPECT_EQ(DivisionChangeRow(LadderRowOf(4), league, 0, rig.now, rig.Services())->triggers,
              (std::vector<std::string>{"DemotedOn"}));
    // Still the one error from before: rows built with a result add none.
    EXPECT_EQ(rig.errors.size(), 1u);
}

// The results screen leads on to the division change screen and claims nothing; leaving the
// change screen claims the result and goes to the clubs screen, and the claim's answer clears
// the result and brings the league's next sync.
TEST(DivisionChangeTest, TheResultsLeadToTheChangeScreenWhoseContinueClaimsTheResult) {
    using namespace pitlune::clubs_ui;
    ClubUiRig rig;
    pitlune::testing::RecordingRequestHandler requests;
    pitlune::ClubLeaguesServices ls;
    ls.serverTime = [&rig] { return rig.now; };
    // The player is in a club and no request is pending, the state in which the claim and the sync
    // are expected to go out.
    ls.isUserInClub = [] { return true; };
    ls.isRequestActiveOrQueued = [](const std::string&) { return false; };
    ls.requestHandler = &requests;
    pitlune::ClubLeaderboardManager league(ls);
    league.ExhibitionResult = std::make_shared<pitlune::QZExhibitionUserResult>();
    league.ExhibitionResultsReady = true;

    // Both screens are temporaries that are gone at the end of their statement, so the answer
    // given further down is handled by the league manager and not by a screen.
    ClubsExhibitionResultsScreen(rig.Services()).ClickContinue();
    EXPECT_TRUE(requests.calls.empty());
    ClubsExhibitionDivisionChangeScreen(rig.Services(), &league).ClickContinue();
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"screen ClubsExhibitionDivisionChangeScreen", "screen ClubScreen"}));
    ASSERT_EQ(requests.calls.size(), 1u);
    EXPECT_EQ(requests.calls[0].Url, "api/game/clubs/player/claimexhibitionresult");
    EXPECT_TRUE(league.ExhibitionResult);  // claimed once the server answers
    // Answers the first recorded call, the claim. Only now are the result and its ready flag
    // cleared, and the sync follows as the second call.
    requests.Succeed(0, std::make_shared<pitlune::ProfileResponse>());
    EXPECT_FALSE(league.ExhibitionResult);
    EXPECT_FALSE(league.ExhibitionResultsReady);
    ASSERT_EQ(requests.calls.size(), 2u);
    EXPECT_EQ(requests.calls[1].Url, "api/game/clubs/player/sync");
}

}  // namespace
