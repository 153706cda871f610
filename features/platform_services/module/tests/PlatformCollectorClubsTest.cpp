// The club manager's joins, foundings, leaves, member changes and join requests reach the
// game's collector as its club events, with the values the events carry.
#include "features/clubs/core/testing/ClubManagerTesting.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/socket/testing/ScriptedGameSocket.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/platform_services/module/tests/PlatformCollectorFixture.h"

namespace pitlune::test {
namespace {

using PlatformCollectorClubsTest = PlatformCollectorFixture;
using QZ::Clubs::QZClubManager;

// The game's club manager over recorded requests and scripted sockets, the player in a club
// of division 4 ("ChallengerI"), its founding fee 500.
struct ClubWorld {
    // The hooks are set before Init and before the config and the club arrive, so nothing the
    // manager reports afterwards can miss them.
    explicit ClubWorld(CollectorLookup collector) {
        QZ::Clubs::QZClubManagerServices services;
        // The services read the player's id through this object. It therefore has to stay in place
        // as long as the manager lives.
        services.playerId = [this] { return self; };
        services.serverTime = [] { return base::DateTime(2027, 3, 1, 11, 0, 0, base::DateTimeKind::Utc); };
        manager = EventSubscriberDisposable::Create<QZClubManager>(std::make_shared<Quarn::SocketNetwork::scripted::ScriptedProvider>(),
                                                                  std::make_shared<Quarn::Clubs::testing::RecordingRequestHandler>(),
                                                                  services);
        manager->SetAnalyticsHooks(MakeClubAnalytics(std::move(collector)));
        manager->Init();
        auto config = std::make_shared<QZ::Clubs::ClubsConfigObject>();
        // The founding event carries no price, so the fee reported as spent comes from this
        // setting.
        config->clubCreationCost = 500;
        manager->ReceiveClubsConfig(config);
        auto club = std::make_shared<QZ::Clubs::QZClub>();
        club->clubId = clubId;
        club->name = "Night Shift";
        club->clubDivision = 4;
        club->numMembers = 3;
        // Feeding the club in as a server response gives the manager a current club, which the
        // leave events below take their model from.
        manager->ProcessClubServerResponse(club);
    }
    // Events travel through a global router that outlives this struct, so the manager is disposed
    // before its memory is released.
    ~ClubWorld() { manager->Dispose(); }
    static void Route(ClubEventCode code, const EventParameter& payload) { EventRouter::Global().RouteEvent(code, payload); }

    // The ids are new for each world, so a check has to compare with these members and never with
    // a literal.
    base::Guid self = base::Guid::NewGuid();
    base::Guid clubId = base::Guid::NewGuid();
    std::unique_ptr<QZClubManager> manager;
};

TEST_F(PlatformCollectorClubsTest, JoiningFoundingAndLeavingAClubReachTheCollector) {
    ClubWorld clubs(Lookup());
    // The source is stored before the join and shows up as JoinSource once the join succeeds.
    clubs.manager->SetJoinSource("ClubScreen");
    ClubWorld::Route(ClubEventCode::Club_UserClubJoined, Quarn::Clubs::ClubJoinResult::Fail);  // a refusal reports nothing
    ClubWorld::Route(ClubEventCode::Club_UserClubJoined, Quarn::Clubs::ClubJoinResult::Success);
    // One founding makes two events, the creation itself and the currency spent on its fee.
    ClubWorld::Route(ClubEventCode::Club_UserClubCreated, Quarn::Clubs::ClubCreationResult::Success);
    // The payload is a list of untyped values, the club and then the reason. The club pointer is
    // converted explicitly because a std::any gives its value back only under the exact type that
    // was stored.
    ClubWorld::Route(ClubEventCode::Club_UserWillLeaveClub,
                     std::vector<std::any>{std::shared_ptr<QZClubModel>(clubs.manager->UserClub()->Club), Quarn::Clubs::ClubLeaveReason::Kicked});
    ClubWorld::Route(ClubEventCode::Club_UserWillLeaveClub,
                     std::vector<std::any>{std::shared_ptr<QZClubModel>(clubs.manager->UserClub()->Club)});

    // Five routed events give five reports: the refusal gives none, the founding two, and the join
    // and both leaves one each.
    EXPECT_EQ(EventNames(), (Strings{"Club.Join", "Club.Create", "Currency.Spent", "Club.Leave", "Club.Leave"}));
    ASSERT_EQ(Named("Club.Join").size(), 1u);
    EXPECT_EQ(Named("Club.Join")[0]["JoinSource"].get<std::string>(), "ClubScreen");
    EventParameters fee = Named("Currency.Spent").at(0);
    EXPECT_EQ(fee["Amount"].get<int64_t>(), 500);
    EXPECT_EQ(fee["PurchaseType"].get<std::string>(), "ClubCreationFee");
    EXPECT_EQ(fee["CurrencyType"].get<std::string>(), "Cash");  // the collector's name of hard currency
    auto leaves = Named("Club.Leave");
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0]["Reason"].get<std::string>(), "Kicked");
    EXPECT_EQ(leaves[1]["Reason"].get<std::string>(), "None");  // the event carried no reason
}

// The hooks are called directly, without a manager, so this pins how their arguments are turned
// into event values and nothing about when they fire.
TEST_F(PlatformCollectorClubsTest, MemberChangesReputationAndJoinRequestsCarryTheirValues) {
    const QZ::Clubs::QZClubAnalyticsHooks hooks = MakeClubAnalytics(Lookup());
    const base::Guid member = base::Guid::NewGuid();
    hooks.memberKicked(member, 1234);
    hooks.memberPromoted(member, QZ::Clubs::QZClubRole::ViceCaptain);
    hooks.memberDemoted(member, QZ::Clubs::QZClubRole::Member);
    // The 40 and the 20 are reported under separate keys and not added together. The optional last
    // argument is what ends up as the reward source, in place of "Duels".
    hooks.reputationGained(40, "Duels", 20, std::string("Series_3"));
    QZClubModel club;
    club.ClubId = base::Guid::NewGuid();
    club.Name = "Night Shift";
    club.NumMembers = 7;
    club.ClubDivision = 4;
    hooks.joinRequestSent(club);
    // The same club object is changed and sent again. The first report keeps its own division
    // because its values were taken when it was sent.
    club.ClubDivision = 40;  // outside the names: the number
    hooks.joinRequestSent(club);

    EXPECT_EQ(EventNames(), (Strings{"Club.Member.Kicked", "Club.RankChange", "Club.RankChange", "Clubs.Reputation.Gained",
                                     "Club.SendJoinRequest", "Club.SendJoinRequest"}));
    auto kicked = Named("Club.Member.Kicked").at(0);
    EXPECT_EQ(kicked["KickedUserId"].get<std::string>(), member.ToString());
    EXPECT_EQ(kicked["KickedReputation"].get<int64_t>(), 1234);
    // Promotion and demotion share one event name, so ChangeType and the order of the calls tell
    // them apart.
    auto ranks = Named("Club.RankChange");
    EXPECT_EQ(ranks.at(0)["NewRank"].get<std::string>(), "ViceCaptain");
    EXPECT_EQ(ranks.at(0)["ChangeType"].get<std::string>(), "Promoted");
    EXPECT_EQ(ranks.at(1)["NewRank"].get<std::string>(), "Member");
    EXPECT_EQ(ranks.at(1)["ChangeType"].get<std::string>(), "Demoted");
    auto rep = Named("Clubs.Reputation.Gained").at(0);
    EXPECT_EQ(rep["ReputationAwarded"].get<int64_t>(), 40);
    EXPECT_EQ(rep["PowerUpReputationAwarded"].get<int64_t>(), 20);
    EXPECT_EQ(rep["RewardSource"].get<std::string>(), "Series_3");
    // The key is left out altogether here, not sent empty.
    EXPECT_FALSE(rep.contains("GpName"));
    auto requests = Named("Club.SendJoinRequest");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["RequestedClubName"].get<std::string>(), "Night Shift");
    EXPECT_EQ(requests[0]["RequestedClubMembers"].get<int64_t>(), 7);
    // Division 4 is sent by name, while 40 has no name and is sent as its digits. Both are
    // strings, so the value's type does not change with the division.
    EXPECT_EQ(requests[0]["RequestedClubDivision"].get<std::string>(), "ChallengerI");
    EXPECT_EQ(requests[1]["RequestedClubDivision"].get<std::string>(), "40");
}

TEST_F(PlatformCollectorClubsTest, WithoutACollectorTheReportsAreDropped) {
    // The lookup can be called but yields null, so each hook has to check its result every time
    // before sending.
    const QZ::Clubs::QZClubAnalyticsHooks hooks = MakeClubAnalytics([] { return nullptr; });
    hooks.clubJoined("Inbox");
    hooks.clubLeft(Quarn::Clubs::ClubLeaveReason::Disbanded);
    hooks.clubCreated();
    // The whole event list is checked, not single names, so an event of any kind sent by these
    // three hooks would fail the test.
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace pitlune::test
