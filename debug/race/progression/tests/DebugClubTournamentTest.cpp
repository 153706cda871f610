/*
 * Tests the fake club tournament models and the debug section that puts them into the tournament
 * manager. The first group builds models from seeded inputs and checks their ordering, prizes and
 * ranges. The second presses the section's buttons, answers the captured requests by hand and
 * looks at the manager, the routed models and the log. An assignment counter in the manager
 * separates replacing the event model from changing it in place. Time is fixed for the models,
 * while coroutine delays advance only through the test world's frames.
 */
#include "debug/race/progression/DebugClubTournament.h"

#include "backend/api/testing/ApiRig.h"
#include "debug/meta/progression/testing/SectionRig.h"
#include "engine/testing/TestWorld.h"
#include "foundation/QZStaticCoroutine.h"
#include "wire/core/messages/DebugMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace pitlune::testing {
namespace {

using namespace QZ::ClubTournaments;
using InfoPtr = std::shared_ptr<ClubTournamentInfoModel>;

// The single reference time for the fakes and the time provider, so whether an event is running
// does not depend on the day of the test run.
const base::DateTime kNow = *base::DateTime::TryParseIso("2025-03-10T12:00:00Z");
const base::Guid kPlayer = base::Guid::Parse("00000000-0000-4000-8000-00000000aaaa");
const base::Guid kClub = base::Guid::Parse("00000000-0000-4000-8000-00000000cccc");

struct FixedTime : ICurrentTimeProvider {
    base::DateTime Now() const override { return kNow; }
};

// A manager that keeps what the section gives it (the real one's scheduling is its own tests').
class KeepingManager : public DummyClubTournamentManagerImpl {
public:
    std::shared_ptr<ClubTournamentInfoModel> EventModel() const override { return model; }
    // Counts assignments, because comparing models alone would not show that the same pointer had
    // been set again.
    void SetEventModel(std::shared_ptr<ClubTournamentInfoModel> m) override {
        model = std::move(m);
        ++assigned;
    }
    std::optional<ClubTournamentPersistentModel> PersistentModel() const override { return persistent; }
    void SetPersistentModel(const std::optional<ClubTournamentPersistentModel>& m) override { persistent = m; }

    InfoPtr model;
    std::optional<ClubTournamentPersistentModel> persistent;
    int assigned = 0;
};

// Fakes with seeded random values and GUIDs counted up, so every run makes the same models.
ClubTournamentFakeInputs Inputs(std::function<int32_t(int32_t, int32_t)> random = nullptr) {
    // The counter and the random engine are shared pointers, so copies of these callbacks go on
    // with one sequence. Held by value, each copy would start again and repeat the same GUIDs.
    auto counter = std::make_shared<int>(0);
    auto engine = std::make_shared<std::mt19937>(7);
    ClubTournamentFakeInputs in;
    in.utcNow = [] { return kNow; };
    // The upper bound is exclusive, but the standard distribution includes both ends, hence hi -
    // 1: a range of 10 to 50 gives 10 to 49. The distribution's results can differ between
    // standard libraries, so tests check ranges and order, not exact draws.
    in.randomRange = random ? std::move(random) : [engine](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi - 1)(*engine);
    };
    in.newGuid = [counter] {
        char text[40];
        // The counter is raised before use and padded to twelve digits, so the first id ends in
        // 000000000001 and later ones compare as greater.
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", ++*counter);
        return base::Guid::Parse(text);
    };
    in.playerId = [] { return kPlayer; };
    in.time = std::make_shared<FixedTime>();
    return in;
}

template <class Row>
void ExpectOrderedByScore(const std::vector<std::shared_ptr<Row>>& rows, size_t count) {
    // A failed size check leaves only this helper, not the calling test; it keeps the loop from
    // running on a list of the wrong length. Equal neighbours are accepted.
    ASSERT_EQ(rows.size(), count);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1]->Score(), rows[i]->Score()) << i;
}

TEST(ClubTournamentFakesTest, TheFakeEventHoldsOrderedLeaderboardsAndThirteenPrizes) {
    const ClubTournamentFakes fakes(Inputs());
    const auto event = fakes.MakeFakeEventModel();
    ExpectOrderedByScore(event->ClubLeaderboardEntries, 20);
    ExpectOrderedByScore(event->MemberLeaderboardEntries, 20);
    ExpectOrderedByScore(event->GlobalLeaderboardEntries, 20);
    EXPECT_TRUE(event->IsParticipating());
    EXPECT_TRUE(event->IsEventRunning());
    EXPECT_EQ(event->AllEventData.size(), 3u);
    EXPECT_EQ(event->RegistrationStatus, ClubTournamentRegistrationResult::Success);
    EXPECT_EQ(event->PrizeStatus, ClubTournamentResultStatus::Awarding);
    ASSERT_EQ(event->ClubTournament->PrizeDefinitions.size(), 13u);
    // Index 12 is the thirteenth prize, and its thresholds are 13 times 100 for the club and 13
    // times 20 for the member.
    const auto& last = *event->ClubTournament->PrizeDefinitions[12];
    EXPECT_EQ(last.Name, "Fake Division Prize 12");
    EXPECT_EQ(last.MinClubRewardReputation, 1300);
    EXPECT_EQ(last.MinMemberRewardReputation, 260);
    EXPECT_EQ(last.ClubRewards.size(), 5u);
    EXPECT_EQ(last.MemberRewards.size(), 5u);
    const auto& club = *event->ClubLeaderboardEntries.front();
    // In the 36-character form of a GUID, position 31 leaves the last five characters: an id
    // ending in 000000000007 gives "Fake Club 00007". Member names start at position 32 and keep
    // four, as in "FMember 0007".
    EXPECT_EQ(club.ClubProperties.ClubName, "Fake Club " + club.ClubProperties.ClubId.ToString().substr(31));
    EXPECT_GE(club.NumMembers, 10);
    EXPECT_LT(club.NumMembers, 50);
    const auto& member = *event->MemberLeaderboardEntries.front();
    EXPECT_EQ(member.SocialName, "FMember " + member.QuarnId.ToString().substr(32));
    // Two builds never share a row: each press gets its own models.
    EXPECT_NE(fakes.MakeFakeEventModel()->ClubLeaderboardEntries.front(), event->ClubLeaderboardEntries.front());
}

TEST(ClubTournamentFakesTest, EqualScoresKeepTheirOrderOfCreation) {
    // Drawing the lowest value each time makes all the scores equal, so only the sort's treatment
    // of ties decides the order. Ids count up as rows are made, so strictly rising ids prove that
    // creation order was kept.
    const ClubTournamentFakes fakes(Inputs([](int32_t lo, int32_t) { return lo; }));
    const auto event = fakes.MakeFakeEventModel();
    for (size_t i = 1; i < event->ClubLeaderboardEntries.size(); ++i)
        EXPECT_LT(event->ClubLeaderboardEntries[i - 1]->ClubId, event->ClubLeaderboardEntries[i]->ClubId) << i;
}

TEST(ClubTournamentFakesTest, PendingPrizesZoneTheFirstFiveAndGiveTheFirstClubCrate) {
    const ClubTournamentFakes fakes(Inputs());
    const auto result = fakes.MakeFakeMemberResultModelBothRewards();
    ASSERT_TRUE(result->HasClubPrize());
    ASSERT_TRUE(result->HasMemberPrize());
    // A generic lambda, because the club and member prizes are checked by the same rules whatever
    // their types.
    const auto check = [](const auto& prize) {
        ExpectOrderedByScore(prize.ContextLeaderboard->Top, 20);
        const auto& zone = prize.ContextLeaderboard->PlayerZone;
        ASSERT_EQ(zone.size(), 5u);
        // Compares pointers: the player's zone has to hold the same row objects as the top list,
        // not copies.
        for (size_t i = 0; i < zone.size(); ++i) EXPECT_EQ(zone[i], prize.ContextLeaderboard->Top[i]);
        EXPECT_EQ(prize.UserId, kPlayer);
        ASSERT_EQ(prize.Prizes.size(), 1u);
        EXPECT_EQ(prize.Prizes[0], ClubTournamentFakes::PredefinedClubRewards()[0]);
        EXPECT_GE(prize.NumEntrants, 20);
        EXPECT_LT(prize.NumEntrants, 50);
    };
    check(*result->ClubPrize);
    check(*result->MemberPrize);  // from the club list too
    EXPECT_EQ(ClubTournamentFakes::PredefinedMemberRewards()[2]->Amount, 15);
    EXPECT_EQ(ClubTournamentFakes::PredefinedMemberRewards()[1]->ItemGuid, base::Guid().ToString());
}

// Opens the section over a recording request handler and a manager that stores what it is given.
// Tests steer it through inClub, the manager's model and onRoute.
class DebugClubTournamentTest : public ::testing::Test {
protected:
    DebugClubTournamentTest() {
        // The handler is a process-wide pointer into this fixture's rig, so it is set before any
        // button can send and cleared again in the destructor.
        RequestHandlerWrapper::GlobalRequestHandler = &rig.requests;
        DebugClubTournamentServices s;
        s.manager = &manager;
        s.featureEnabled = [] { return true; };
        s.isUserInClub = [this] { return inClub; };
        s.clubId = [] { return kClub; };
        s.routeEventInfoModelChanged = [this](const InfoPtr& model) {
            routed.push_back(model);
            // Runs during routing, so a test can read values that the section puts back as soon as
            // the route returns.
            if (onRoute) onRoute(model);
        };
        s.fakes = Inputs();
        section = std::make_unique<DebugClubTournament>(rig.gui, s);
        rig.Open(*section);
    }
    ~DebugClubTournamentTest() override {
        // Stopped while the section, manager and rig still exist, since members are destroyed only
        // after this body; a delayed coroutine left behind could otherwise resume on destroyed
        // objects.
        QZStaticCoroutine::ImmediatelyStopAllCoroutines();
        RequestHandlerWrapper::GlobalRequestHandler = nullptr;
    }
    // A running event the player has not registered to (no tournament data).
    InfoPtr RunningUnregistered() {
        auto event = section->Fakes().MakeFakeEventModel();
        // Removing only this data leaves the event running, which is the state in which the
        // section offers "Register".
        event->ClubTournamentData = nullptr;
        return event;
    }

    kiln::testing::TestWorld world;
    HubRecorder hub;
    SectionRig rig;
    KeepingManager manager;
    bool inClub = true;
    std::vector<InfoPtr> routed;
    std::function<void(const InfoPtr&)> onRoute;
    std::unique_ptr<DebugClubTournament> section;
};

TEST_F(DebugClubTournamentTest, EachReplacementAssignsItsPhase) {
    struct Case {
        const char* caption;
        bool running, ended;
        size_t results;
        bool clubPrize, memberPrize;
    };
    // The rows follow an event's life, from not started through running to finished with no
    // reward, a club reward or both. One section handles them in turn, so each press also replaces
    // the model of the row before.
    const Case cases[] = {
        {"Replace with fake not started event", false, false, 0, false, false},
        {"Replace with fake running event", true, false, 0, false, false},
        {"Replace with fake finished event. No rewards", false, true, 0, false, false},
        {"Replace with fake finished event. Club reward", false, true, 1, true, false},
        {"Replace with fake finished event. Both rewards", false, true, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(rig.Press(c.caption));
        ASSERT_TRUE(manager.model);
        EXPECT_EQ(manager.model->IsEventRunning(), c.running);
        EXPECT_EQ(manager.model->HasEventEnded(), c.ended);
        // Asserted rather than expected, because the checks below read the first result.
        ASSERT_EQ(manager.model->Results.size(), c.results);
        if (c.results) {
            EXPECT_EQ(manager.model->Results[0]->HasClubPrize(), c.clubPrize);
            EXPECT_EQ(manager.model->Results[0]->HasMemberPrize(), c.memberPrize);
        }
        // Participating in every phase; the networking buttons only while it runs.
        EXPECT_TRUE(rig.Has("Simulate reputation change on home screen"));
        EXPECT_FALSE(rig.Has("Register"));
        EXPECT_EQ(rig.Has("Add pending prizes"), c.running);
    }
    // One assignment for each of the five rows; a press that set the model twice would show here.
    EXPECT_EQ(manager.assigned, 5);
}

TEST_F(DebugClubTournamentTest, RegisterOnlyInAClubAndPendingPrizesInOrOutOfOne) {
    // Membership and participation vary separately: "Register" needs a club and an unregistered
    // event, while "Add pending prizes" needs participation and ignores the club.
    manager.model = RunningUnregistered();
    EXPECT_TRUE(rig.Has("Register"));
    EXPECT_FALSE(rig.Has("Add pending prizes"));
    EXPECT_FALSE(rig.Has("Simulate reputation change on home screen"));
    inClub = false;
    EXPECT_FALSE(rig.Has("Register"));
    manager.model = section->Fakes().MakeFakeEventModel();
    EXPECT_TRUE(rig.Has("Add pending prizes"));
    inClub = true;
    EXPECT_TRUE(rig.Has("Add pending prizes"));
    EXPECT_FALSE(rig.Has("Register"));
}

// Success and AlreadyRegistered both apply the reply to the model; NotEnoughMembers logs the
// reason and leaves the model as it was.
TEST_F(DebugClubTournamentTest, RegistrationRepliesByStatus) {
    struct Case {
        ClubTournamentRegistrationResult status;
        bool applied;
        const char* logged;
    };
    const Case cases[] = {
        {ClubTournamentRegistrationResult::Success, true, "Log|DebugClubTournament|Registered to club tournament"},
        {ClubTournamentRegistrationResult::AlreadyRegistered, true, "Log|DebugClubTournament|Registered to club tournament"},
        {ClubTournamentRegistrationResult::NotEnoughMembers, false,
         "LogError|DebugClubTournament|Failed to register to club tournament. Reason: NotEnoughMembers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::WireEnumName(c.status));
        // A new unregistered event for each status, because an applied reply would leave the
        // player registered and remove the button.
        manager.model = RunningUnregistered();
        const int assignedBefore = manager.assigned;
        ASSERT_TRUE(rig.Press("Register"));
        const auto& call = rig.requests.Last();
        EXPECT_EQ(call.Url, "debug/api/game/clubtournaments/register");
        // The payload is compared as text, so the order of its keys is checked along with the
        // values.
        EXPECT_EQ(call.Payload->dump(), R"({"eventId":")" + base::Guid().ToString() + R"(","clubId":")" +
                                            kClub.ToString() + R"(","bypassRegistrationCriteria":true})");
        auto reply = std::make_shared<DebugManualRegistrationResponse>();
        reply->status = c.status;
        reply->tournament = std::make_shared<ClubTournamentDTO>();
        reply->tournament->name = "Registered";
        reply->tournament->endDate = kNow + base::TimeSpan::FromDays(1);
        reply->clubData = std::make_shared<ClubTournamentDataDTO>();
        // The fake event has division 0 and 20 club rows, so a 4 and a single row can only come
        // from the reply. A list that was extended instead of replaced would hold 21.
        reply->bucketDivision = 4;
        reply->clubLeaderboardEntries.emplace();
        reply->clubLeaderboardEntries->push_back(std::make_shared<ClubTournamentClubLeaderboardEntryDTO>());
        // Requests pile up over the rounds, so the newest one is the last index, not 0.
        rig.requests.Succeed(rig.requests.calls.size() - 1, reply);
        EXPECT_EQ(manager.assigned - assignedBefore, c.applied ? 1 : 0);
        EXPECT_EQ(manager.model->ClubTournament->Name == "Registered", c.applied);
        EXPECT_EQ(manager.model->BucketDivisionIndex, c.applied ? 4 : 0);
        EXPECT_EQ(manager.model->ClubLeaderboardEntries.size(), c.applied ? 1u : 20u);
        EXPECT_EQ(hub.hub->Calls().back(), c.logged);
    }
    // Answers the last request a second time, now with an error, to reach the transport failure
    // path without another press. This path logs code and text, unlike a refused status.
    rig.requests.Fail(rig.requests.calls.size() - 1, 503, "Service Unavailable");
    EXPECT_EQ(hub.hub->Calls().back(), "LogError|DebugClubTournament|Failed to register to club tournament: 503 - Service Unavailable");
}

TEST_F(DebugClubTournamentTest, PendingPrizesFillTheResultsAndRouteWithoutAssigning) {
    manager.model = section->Fakes().MakeFakeEventModel();
    // Two different indexes, so the payload check would notice if the club and member values were
    // swapped.
    section->_clubPrizeIndex = 2;
    section->_memberPrizeIndex = 3;
    ASSERT_TRUE(rig.Press("Add pending prizes"));
    EXPECT_EQ(rig.requests.Last().Url, "debug/api/game/clubtournaments/addpendingresult");
    EXPECT_EQ(rig.requests.Last().Payload->dump(),
              R"({"clubPrizeIndex":2,"memberPrizeIndex":3,"bypassRewardingCriteria":true})");
    auto reply = std::make_shared<DebugAddPrizesPendingResponse>();
    reply->pendingUserResult = std::make_shared<ClubTournamentMemberResultDTO>();
    reply->pendingUserResult->eventName = "Won";
    rig.requests.Succeed(0, reply);
    ASSERT_EQ(manager.model->Results.size(), 1u);
    EXPECT_EQ(manager.model->Results[0]->EventName, "Won");
    ASSERT_EQ(routed.size(), 1u);
    // The routed pointer is the manager's own model, and the counter below stays at 0: the result
    // was added in place and listeners were told by the route alone.
    EXPECT_EQ(routed[0], manager.model);
    EXPECT_EQ(manager.assigned, 0);
    rig.requests.Fail(0, 500, "Internal Server Error");
    EXPECT_EQ(hub.hub->Calls().back(), "LogError|DebugClubTournament|Failed to add pending prizes: : 500 - Internal Server Error");
}

TEST_F(DebugClubTournamentTest, SimulatedReputationShowsTheGainForTwoSecondsThenRestores) {
    // Runs once with the player in the member leaderboard and once without, because the simulated
    // member score can only be shown on a row that exists.
    for (const bool memberListed : {true, false}) {
        SCOPED_TRACE(memberListed);
        routed.clear();
        auto event = section->Fakes().MakeFakeEventModel();
        // Gives the fourth row the id of the player's club, so that the section can find it; the
        // score is noted first to check the later restore.
        event->ClubLeaderboardEntries[3]->ClubId = kClub;
        const int64_t clubScore = event->ClubLeaderboardEntries[3]->m_score;
        if (memberListed) event->MemberLeaderboardEntries[1]->QuarnId = kPlayer;
        const int64_t memberScore = event->MemberLeaderboardEntries[1]->m_score;
        manager.model = event;
        manager.persistent.emplace();
        // Nonzero starting values make the reset to 0 visible after the press.
        manager.persistent->LastSeenClubReputation = 500;
        manager.persistent->LastSeenMemberReputation = 80;
        int64_t seenClub = 0, seenMember = 0;
        // The scores are copied at the moment of routing, as by the time the test looks at the
        // model again they have been restored.
        onRoute = [&](const InfoPtr& model) {
            seenClub = model->ClubLeaderboardEntries[3]->m_score;
            seenMember = model->MemberLeaderboardEntries[1]->m_score;
        };
        // The press in the first round hides the panel, so the second has to open it again. The
        // title is pressed only if the button is not already showing, since a section may still be
        // unfolded.
        if (!rig.panel->IsVisible()) {
            ASSERT_TRUE(rig.Press("Open Debug"));
        }
        if (!rig.Has("Simulate reputation change on home screen")) {
            ASSERT_TRUE(rig.Press(section->Title()));
        }
        ASSERT_TRUE(rig.Press("Simulate reputation change on home screen"));
        EXPECT_FALSE(rig.panel->IsVisible());
        EXPECT_EQ(manager.persistent->LastSeenClubReputation, 0);
        EXPECT_EQ(manager.persistent->LastSeenMemberReputation, 0);
        // The simulated score is in the model straight after the press; only the route and the
        // restore wait for the delay.
        EXPECT_EQ(event->ClubLeaderboardEntries[3]->m_score, DebugClubTournament::k_simulatedReputation);
        world.RunFrames(55);  // 1.8 s
        EXPECT_TRUE(routed.empty());
        // Ten more frames make 65, about 2.2 seconds at the same rate, so the two-second mark
        // falls between the two checks.
        world.RunFrames(10);
        ASSERT_EQ(routed.size(), 1u);
        EXPECT_EQ(routed[0], event);
        EXPECT_EQ(seenClub, DebugClubTournament::k_simulatedReputation);
        // An unlisted player's row must not be touched, so the second round expects its original
        // score even during the route.
        EXPECT_EQ(seenMember, memberListed ? DebugClubTournament::k_simulatedReputation : memberScore);
        // Both scores are back once the route is over, so the simulation leaves no lasting change
        // in the leaderboards.
        EXPECT_EQ(event->ClubLeaderboardEntries[3]->m_score, clubScore);
        EXPECT_EQ(event->MemberLeaderboardEntries[1]->m_score, memberScore);
    }
}

}  // namespace
}  // namespace pitlune::testing
