// A tap on a club row of the tournament boards: the player's own club, a club known to be gone,
// a lookup answered with the club, with nothing, or failed, a second tap while a lookup is under
// way, and rows without a model or of a fake club. The answers are routed on a router of the
// test's own, as the club manager routes them.

#include "features/club_chat/tournaments/ClubTournamentClubTap.h"

#include "app/QZEventCode.h"
#include "features/clubs/IClubServices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/club_chat/tournaments/tests/TournamentTestSupport.h"

namespace QZ::ClubTournaments {
namespace {

using testing::ClubRow;
using testing::Id;

struct ClubTournamentClubTapRig {
    pitlune::EventRouter router;
    std::set<std::string> deleted;
    int32_t results = 0;
    std::vector<std::string> calls;
    ClubTournamentClubTap tap{Services()};

    ClubTapServices Services() {
        ClubTapServices s;
        s.playerClubId = [] { return std::optional(Id(3)); };
        s.openOwnClubProfile = [this] { calls.push_back("own profile"); };
        s.isRecentlyDeleted = [this](const base::Guid& id) { return deleted.count(id.ToString()) > 0; };
        s.addToRecentlyDeleted = [this](const base::Guid& id) {
            deleted.insert(id.ToString());
            calls.push_back("gone " + id.ToString().substr(34));
        };
        s.showClubNotFound = [this] { calls.push_back("not found"); };
        s.openLoadingPopup = [this] { calls.push_back("loading"); };
        s.closeLoadingPopup = [this] { calls.push_back("loaded"); };
        s.searchClubById = [this](const base::Guid& id) { calls.push_back("search " + id.ToString().substr(34)); };
        s.searchResultCount = [this] { return results; };
        s.openFirstSearchResultProfile = [this] { calls.push_back("profile"); };
        s.resetSearchResults = [this] { calls.push_back("reset"); };
        s.router = &router;
        s.warning = [this](const std::string& line) { calls.push_back("warning: " + line); };
        s.error = [this](const std::string& line) { calls.push_back("error: " + line); };
        return s;
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

ClubTournamentClubLeaderboardEntryModel Club(int club, bool fake = false) {
    ClubTournamentClubLeaderboardEntryModel row(*ClubRow(club, 100));
    row.ClubProperties.ClubId = Id(club);
    row.IsFake = fake;
    return row;
}

TEST(ClubTournamentClubTapTest, TheOwnClubAndAGoneClubAnswerAtOnceWithoutARequest) {
    ClubTournamentClubTapRig rig;
    const auto own = Club(3);
    rig.tap.OnClubPressed(&own);
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"own profile"}));

    rig.deleted.insert(Id(9).ToString());
    const auto gone = Club(9);
    rig.tap.OnClubPressed(&gone);
    rig.tap.OnClubPressed(&gone);
    const std::vector<std::string> once = {"warning: Can't show club details, club is recently deleted", "not found"};
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{once[0], once[1], once[0], once[1]}));
    EXPECT_FALSE(rig.tap.Waiting());
}

// Each answer closes the loading popup and ends the lookup; an empty answer or a failure marks
// the club as gone, so the next tap shows the not-found popup without a request.
TEST(ClubTournamentClubTapTest, ALookupsAnswerOpensTheProfileOrMarksTheClubGone) {
    struct Case {
        const char* name;
        pitlune::EventValue answer;
        int32_t results;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"found", pitlune::ClubEventCode::Club_SearchReceived, 1, {"loaded", "profile", "reset"}},
        {"empty", pitlune::ClubEventCode::Club_SearchReceived, 0,
         {"loaded", "error: Can't show club details, club search results are empty", "not found", "gone 05", "reset"}},
        {"failed", pitlune::QZEventCode::ReceiveClubSearchListingsFailed, 0, {"loaded", "not found", "gone 05", "reset"}},
    };
    for (const auto& c : cases) {
        ClubTournamentClubTapRig rig;
        const auto other = Club(5);
        rig.tap.OnClubPressed(&other);
        EXPECT_EQ(rig.Take(), (std::vector<std::string>{"loading", "search 05"})) << c.name;
        EXPECT_TRUE(rig.tap.Waiting()) << c.name;
        rig.results = c.results;
        rig.router.RouteEvent(c.answer);
        EXPECT_EQ(rig.Take(), c.after) << c.name;
        EXPECT_FALSE(rig.tap.Waiting()) << c.name;
        rig.router.RouteEvent(c.answer);  // a later answer belongs to another lookup
        EXPECT_TRUE(rig.Take().empty()) << c.name;

        rig.tap.OnClubPressed(&other);
        const std::vector<std::string> again =
            c.results == 0 ? std::vector<std::string>{"warning: Can't show club details, club is recently deleted", "not found"}
                           : std::vector<std::string>{"loading", "search 05"};
        EXPECT_EQ(rig.Take(), again) << c.name;
    }
}

// A second tap while the lookup runs asks again but subscribes nothing new: one answer, once.
// A row disabled meanwhile hears no answer.
TEST(ClubTournamentClubTapTest, ASecondTapSharesTheLookupAndADisabledRowHearsNoAnswer) {
    ClubTournamentClubTapRig rig;
    rig.results = 1;
    const auto other = Club(5);
    rig.tap.OnClubPressed(&other);
    rig.tap.OnClubPressed(&other);
    rig.Take();
    rig.router.RouteEvent(pitlune::ClubEventCode::Club_SearchReceived);
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"loaded", "profile", "reset"}));

    rig.tap.OnClubPressed(&other);
    rig.Take();
    rig.tap.Dispose();
    rig.router.RouteEvent(pitlune::QZEventCode::ReceiveClubSearchListingsFailed);
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_TRUE(rig.deleted.empty());
}

TEST(ClubTournamentClubTapTest, NoModelOrAFakeClubIsLoggedAndAsksNothing) {
    ClubTournamentClubTapRig rig;
    rig.tap.OnClubPressed(static_cast<const ClubTournamentClubLeaderboardEntryModel*>(nullptr));
    rig.tap.OnClubPressed(static_cast<const ClubTournamentGlobalLeaderboardEntryModel*>(nullptr));
    const auto fake = Club(5, true);
    rig.tap.OnClubPressed(&fake);
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"error: Can't show club details, leaderboard entry is null",
                                                    "error: Can't show club details, leaderboard entry is null",
                                                    "warning: Can't show club details, club is fake"}));
    EXPECT_FALSE(rig.tap.Waiting());
}

}  // namespace
}  // namespace QZ::ClubTournaments
