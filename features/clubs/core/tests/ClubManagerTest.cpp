// The generic club manager with the generic types: its life, the REST operations' requests and
// reply routing, and the club events applied to the user club.

#include "features/clubs/core/ClubManager.h"
#include "features/clubs/core/testing/ClubManagerTesting.h"
#include "features/clubs/socket/testing/ScriptedGameSocket.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Quarn::Clubs;
using namespace Quarn::Clubs::ServerResponses;
using Quarn::Clubs::DTOs::Club;
using Quarn::Clubs::DTOs::ClubMember;
using Quarn::Clubs::testing::ClubEvents;
using Quarn::Clubs::testing::RecordingRequestHandler;
using pitlune::ClubEventCode;
using pitlune::EventRouter;
using Generic = UserClub<ClubModel, ClubMemberModel>;
using Base = ClubManager<Generic, Club, ClubModel, ClubMember, ClubMemberModel>;
using E = ClubEventCode;

int64_t N(E code) { return static_cast<int64_t>(code); }

// A concrete manager whose hooks only count. Its coroutines don't run, its clock stands still
// until a test moves now, and a club sync just raises a counter, so a test decides by itself when
// anything happens.
class TestClubManager final : public Base {
public:
    TestClubManager(CreationKey key, Parts parts) : Base(key, std::move(parts)) {}
    // Disposed here, while the overrides of this class still work: during the base destructor a
    // virtual call would no longer reach them. A test may have disposed the manager already, so
    // Dispose has to stand a second call.
    ~TestClubManager() override { Dispose(); }

    base::Guid self = base::Guid::NewGuid();
    base::DateTime now = base::DateTime(2026, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);
    int started = 0;
    int stopped = 0;
    int syncs = 0;

    // Looked up afresh on each call. The result is null in no club, and also in a club until a
    // member with the id self has been added.
    MemberModelPtr UserClubMemberData() const override { return m_userClub ? m_userClub->Member(self) : nullptr; }
    void UseMemberCache(int seconds) { SetMemberCache(std::make_unique<MemberCache>(seconds)); }

protected:
    // The task is dropped without being run. The handle takes the raised count, so the first one
    // is 1 and not 0.
    kiln::Coroutine StartCoroutine(kiln::Task) override { return kiln::Coroutine{static_cast<uint32_t>(++started), 0}; }
    void StopCoroutine(kiln::Coroutine) override { ++stopped; }
    void OnReceivedUserClubSync(pitlune::EventValue, const pitlune::EventParameter&) override { ++syncs; }
    base::DateTime CurrentServerTime() const override { return now; }
};

std::shared_ptr<Club> ClubRecord(const base::Guid& id, int32_t members = 1) {
    auto club = std::make_shared<Club>();
    club->clubId = id;
    club->name = "Pit Crew";
    club->numMembers = members;
    return club;
}

std::shared_ptr<ClubMember> MemberRecord(const base::Guid& id, int32_t role = 0) {
    auto member = std::make_shared<ClubMember>();
    member->quarnId = id;
    member->role = role;
    member->displayName = "m";
    return member;
}

// Holds one manager together with the parts it talks to: the request recorder, the scripted
// sockets, the event recorder and the list of logged errors. Each test, or each case of a table,
// makes its own rig, so that no club, request or event carries over.
struct ClubManagerRig {
    std::shared_ptr<RecordingRequestHandler> rest = std::make_shared<RecordingRequestHandler>();
    std::shared_ptr<Quarn::SocketNetwork::scripted::ScriptedProvider> sockets =
        std::make_shared<Quarn::SocketNetwork::scripted::ScriptedProvider>();
    ClubEvents events;
    std::vector<std::string> errors;
    ClubManagerLogSink previous;
    std::unique_ptr<TestClubManager> manager;
    base::Guid clubId = base::Guid::NewGuid();
    base::Guid other = base::Guid::NewGuid();

    explicit ClubManagerRig(bool withHandler = true) {
        // Set before the manager is made, so that lines logged during its construction are caught
        // as well. The sink captures this rig, which is why the destructor has to put the previous
        // one back.
        previous = SetClubManagerLogSink([this](const std::string& line) { errors.push_back(line); });
        Base::Parts parts;
        // Without this the part stays null, which gives the manager that has no way to send.
        if (withHandler) parts.networkRequestHandler = rest;
        parts.messageHandlerFactory = std::make_shared<QZClubMessageHandlerFactory>(EventRouter::Global());
        parts.userClubFactory = std::make_unique<UserClubFactory<ClubModel, ClubMemberModel>>();
        parts.clubModelFactory = std::make_unique<ClubModelFactory>();
        parts.memberModelFactory = std::make_unique<ClubMemberModelFactory>();
        parts.gameSocketManager = sockets;
        manager = pitlune::EventSubscriberDisposable::Create<TestClubManager>(std::move(parts));
    }
    ~ClubManagerRig() {
        // The manager goes first, so anything it logs while closing still finds this rig's sink
        // and error list alive. Only then is the previous sink put back.
        manager.reset();
        SetClubManagerLogSink(previous);
    }

    // The player in a club with themself and two more members.
    void InClub() {
        // The count of 3 agrees with the three members added below. Each add also writes the map's
        // size to the model, so the count passes through 1 and 2 and ends at 3 again.
        manager->ReceiveClub(*ClubRecord(clubId, 3));
        auto& club = *manager->UserClub();
        for (const base::Guid& id : {manager->self, a, b}) {
            auto model = std::make_shared<ClubMemberModel>();
            model->QuarnId = id;
            model->Points = 10;
            club.AddMember(model);
        }
        // AddMember doesn't touch the total, so the sum of 3 times 10 points is set by hand to
        // keep the club consistent.
        club.TotalPoints = 30;
        // Receiving the club routes events of its own; they are dropped so that a test sees only
        // what it causes.
        events.Clear();
    }
    // The recorder hears an event after its handlers ran, so what they route comes first; the
    // test's own event is left out of the record.
    void Route(E code, const pitlune::EventParameter& payload = {}) {
        EventRouter::Global().RouteEvent(code, payload);
        // At most one event is dropped, and only from the end. If a handler routes another event
        // with the same code, that one stays in the record.
        if (!events.events.empty() && events.events.back().code == N(code)) events.events.pop_back();
    }

    base::Guid a = base::Guid::NewGuid();
    base::Guid b = base::Guid::NewGuid();
};

TEST(ClubManagerTest, LifeFromConstructionToDispose) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    EXPECT_FALSE(m.IsUserInClub());
    EXPECT_EQ(m.UserClub(), nullptr);
    EXPECT_FALSE(m.UserClubSynced());
    EXPECT_FALSE(m.HasPendingLeaveMessage());
    // The reason reads Kicked although no message is pending, so it means something only together
    // with HasPendingLeaveMessage. Clearing the message turns it into None.
    EXPECT_EQ(m.PendingLeaveMessage(), ClubLeaveReason::Kicked);
    m.ClearPendingLeaveMessage();
    EXPECT_EQ(m.PendingLeaveMessage(), ClubLeaveReason::None);

    // Subscribed from construction on, before Init.
    rig.Route(E::Network_ReceivedUserClub, ClubRecord(rig.clubId));
    EXPECT_TRUE(m.IsUserInClub());
    rig.Route(E::Network_ReceivedUserClubSync);
    EXPECT_EQ(m.syncs, 1);

    // Init starts one coroutine and Dispose stops it; the two counters show that the calls are
    // paired.
    m.Init();
    EXPECT_EQ(m.started, 1);
    m.Dispose();
    EXPECT_EQ(m.stopped, 1);
    // Nothing reaches it any more.
    rig.events.Clear();
    rig.Route(E::Network_ReceivedUserClub);
    rig.Route(E::Network_ReceivedUserClubSync);
    rig.Route(E::Network_ReceivedUserClubPointsPrize, int32_t{5});
    // Dispose ends the subscriptions but keeps the state: the player is still in the club, the
    // sync count stays at 1, and the prize leads to no further event.
    EXPECT_TRUE(m.IsUserInClub());
    EXPECT_EQ(m.syncs, 1);
    EXPECT_TRUE(rig.events.events.empty());
}

TEST(ClubManagerTest, MembershipQueries) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    Generic other;
    other.Club = std::make_shared<ClubModel>();
    other.Club->ClubId = rig.clubId;
    EXPECT_FALSE(m.IsOwnClub(&other));  // in no club
    m.ReceiveClub(*ClubRecord(rig.clubId));
    // The two user clubs are separate objects, so the comparison goes by club id and not by
    // address.
    EXPECT_TRUE(m.IsOwnClub(&other));
    other.Club->ClubId = rig.other;
    EXPECT_FALSE(m.IsOwnClub(&other));
    m.UserClub()->Club.reset();  // a user club without a club model is no club
    EXPECT_FALSE(m.IsUserInClub());
}

TEST(ClubManagerTest, WithoutARequestHandlerEveryOperationLogsAndSendsNothing) {
    ClubManagerRig rig(false);
    TestClubManager& m = *rig.manager;
    // Leaving and kicking send nothing in no club either, so the player is put in one. That leaves
    // the missing handler as the only cause.
    m.ReceiveClub(*ClubRecord(rig.clubId));
    rig.events.Clear();
    auto member = std::make_shared<ClubMemberModel>();
    bool called = false;
    const std::vector<std::function<void()>> operations = {
        [&] { m.NetworkSearchClubs(ClubSearchBuilder("en", 0, 30, false)); },
        [&] { m.NetworkSearchClubById(rig.other, [&](const auto&) { called = true; }, [&](int32_t, const std::string&) { called = true; }); },
        [&] { m.NetworkJoinClub(rig.other); },
        [&] { m.NetworkLeaveClub([&](const auto&) { called = true; }, [&](int32_t, const std::string&) { called = true; }); },
        [&] { m.NetworkKickMember(member); },
        [&] { m.NetworkGetMembers(rig.other); },
        [&] { m.NetworkSendMessage("t", "text"); },
        [&] { m.DebugGetAllClubs("x"); },
    };
    for (const auto& operation : operations) operation();
    // One identical line for each of the eight operations, and no other line, since the whole list
    // is compared.
    EXPECT_EQ(rig.errors, std::vector<std::string>(operations.size(), "Club Manager - NetworkRequestHandler not set!"));
    // Neither the success nor the failure callback runs, so a caller can't wait for one of them
    // when no handler is set.
    EXPECT_FALSE(called);
    // The flag must stay down: nothing was sent, so no reply could come to lower it again.
    EXPECT_FALSE(m.PerformingLeaveClub());
    EXPECT_TRUE(rig.events.events.empty());
}

TEST(ClubManagerTest, RequestsCarryTheirPathsAndPayloads) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    m.ReceiveClub(*ClubRecord(rig.clubId));
    auto member = std::make_shared<ClubMemberModel>();
    member->QuarnId = rig.a;
    ClubModel form;
    // The form carries the id of another club than the player's, so the requests below show which
    // of the two ids each operation sends.
    form.ClubId = rig.other;
    form.Name = "Name";
    form.Description = "Desc";
    form.SetLocale("fr");
    form.JoinType = ClubJoinType::InviteOnly;
    const std::string c = rig.clubId.ToString(), o = rig.other.ToString(), a = rig.a.ToString();
    struct Case {
        std::function<void()> send;
        std::string path;
        std::string body;
        bool quiet;
    };
    // Kicking, promoting, demoting, inviting and leaving send the player's own club id. Editing
    // sends the form's id, here the other club's, and creating sends none. A missing title goes
    // out as an empty string, and InviteOnly as the number 1. Bodies are compared as text, so the
    // order of the keys counts too.
    const std::vector<Case> cases = {
        {[&] { m.NetworkSearchClubById(rig.other, nullptr, nullptr); }, "api/game/club/" + o, "none", true},
        {[&] { m.NetworkJoinClub(rig.other); }, "api/game/clubs/joinclub", R"({"clubId":")" + o + R"("})", false},
        {[&] { m.NetworkKickMember(member); }, "api/game/clubs/kickmember",
         R"({"clubId":")" + c + R"(","quarnId":")" + a + R"("})", false},
        {[&] { m.NetworkPromoteMember(member); }, "api/game/clubs/promotemember",
         R"({"clubId":")" + c + R"(","promoteeId":")" + a + R"("})", false},
        {[&] { m.NetworkDemoteMember(member); }, "api/game/clubs/demotemember",
         R"({"clubId":")" + c + R"(","demoteeId":")" + a + R"("})", false},
        {[&] { m.NetworkInvitePlayerToClub(rig.a); }, "api/game/clubs/invite",
         R"({"clubId":")" + c + R"(","inviteeId":")" + a + R"("})", false},
        {[&] { m.NetworkEditClub(form); }, "api/game/clubs/update",
         R"({"club":{"name":"Name","description":"Desc","locale":"fr","joinType":1,"clubId":")" + o + R"("}})", false},
        {[&] { m.NetworkCreateClub(form, "HardCurrency"); }, "api/game/clubs/create",
         R"({"currencyType":"HardCurrency","club":{"name":"Name","description":"Desc","locale":"fr","joinType":1}})", false},
        {[&] { m.NetworkGetMembers(rig.other); }, "api/game/clubs/getmembers/" + o, "none", false},
        {[&] { m.NetworkGetMembersWithLeaderboardData(rig.other); }, "api/game/clubs/getmembers/" + o + "?leaderboard=true",
         "none", false},
        {[&] { m.NetworkAcceptJoinRequest(rig.a); }, "api/game/clubs/acceptjoinrequest", R"({"messageId":")" + a + R"("})", false},
        {[&] { m.NetworkDeclineJoinRequest(rig.a); }, "api/game/clubs/declinejoinrequest", R"({"messageId":")" + a + R"("})", false},
        {[&] { m.NetworkDeclineInvite(rig.a); }, "api/game/clubs/declineinvite", R"({"messageId":")" + a + R"("})", false},
        {[&] { m.NetworkAcceptClubInvite(rig.a, nullptr, nullptr, nullptr); }, "api/game/clubs/acceptinvite",
         R"({"messageId":")" + a + R"("})", false},
        {[&] { m.NetworkRequestJoin(rig.other); }, "api/game/clubs/joinrequest", R"({"clubId":")" + o + R"("})", false},
        {[&] { m.NetworkSendMessage(std::nullopt, "hello"); }, "api/game/clubs/clubinboxmessage",
         R"({"title":"","text":"hello"})", false},
        {[&] { m.NetworkLeaveClub(nullptr, nullptr); }, "api/game/clubs/leaveclub", R"({"clubId":")" + c + R"("})", false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].send();
        // Stops the test if nothing new was sent: Last() would then return the previous case's
        // request, and the checks below would compare the wrong one.
        ASSERT_EQ(rig.rest->sent.size(), i + 1) << cases[i].path;
        EXPECT_EQ(rig.rest->Last().Url, cases[i].path);
        EXPECT_EQ(rig.rest->LastBody(), cases[i].body) << cases[i].path;
        EXPECT_EQ(rig.rest->Last().IsQuietRequest, cases[i].quiet) << cases[i].path;
    }
    // Leaving is the last case and no request was answered, so the operation is still under way
    // here.
    EXPECT_TRUE(m.PerformingLeaveClub());
}

TEST(ClubManagerTest, PreconditionsThatFailSendNothing) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    auto member = std::make_shared<ClubMemberModel>();
    const base::Guid empty;
    // In no club there is nothing to leave, and neither callback may run; each would report a
    // failure.
    m.NetworkLeaveClub([](const auto&) { ADD_FAILURE(); }, [](int32_t, const std::string&) { ADD_FAILURE(); });
    m.NetworkKickMember(member);  // in no club
    // From here on the player is in a club, so the null members, the empty ids and the empty texts
    // are what stops the calls.
    m.ReceiveClub(*ClubRecord(rig.clubId));
    m.NetworkKickMember(nullptr);
    m.NetworkPromoteMember(nullptr);
    m.NetworkDemoteMember(nullptr);
    m.NetworkInvitePlayerToClub(empty);
    m.NetworkAcceptJoinRequest(empty);
    m.NetworkDeclineJoinRequest(empty);
    m.NetworkDeclineInvite(empty);
    m.NetworkAcceptClubInvite(empty, nullptr, nullptr, nullptr);
    m.NetworkRequestJoin(empty);
    // The title may be missing, as the test of the payloads shows, but a message without text
    // isn't sent, whether the text is empty or absent.
    m.NetworkSendMessage("title", "");
    m.NetworkSendMessage("title", std::nullopt);
    EXPECT_TRUE(rig.rest->sent.empty());
    EXPECT_FALSE(m.PerformingLeaveClub());
}

TEST(ClubManagerTest, JoinRepliesRouteTheirOutcome) {
    struct Case {
        const char* name;
        ClubJoinResult result;
        bool withClub;
        bool transportFails;
        std::vector<int64_t> codes;
    };
    // Club_UserClubJoined comes in each case, so a waiting screen can rely on it. The response
    // event follows only if a reply came at all. A refusal, or a success that brings no club,
    // first routes the error event, and "full" doesn't enter the club although its reply carries
    // one.
    const std::vector<Case> cases = {
        {"full", ClubJoinResult::Full, true, false,
         {N(E::Network_ReceivedJoinClubError), N(E::Club_UserClubJoined), N(E::Network_ReceivedJoinClubResponse)}},
        {"joined", ClubJoinResult::Success, true, false,
         {N(E::Club_UserClubReceived), N(E::Network_ReceivedUserClub), N(E::Club_UserClubJoined),
          N(E::Network_ReceivedJoinClubResponse)}},
        {"success without a club", ClubJoinResult::Success, false, false,
         {N(E::Network_ReceivedJoinClubError), N(E::Club_UserClubJoined), N(E::Network_ReceivedJoinClubResponse)}},
        {"transport failure", ClubJoinResult::Fail, false, true, {N(E::Club_UserClubJoined)}},
    };
    for (const Case& c : cases) {
        ClubManagerRig rig;
        rig.manager->NetworkJoinClub(rig.other);
        if (c.transportFails) {
            rig.rest->FailLast();
        } else {
            auto reply = std::make_shared<JoinClubResponse<Club>>();
            reply->result = c.result;
            if (c.withClub) reply->club = ClubRecord(rig.other);
            rig.rest->AnswerLast(reply);
        }
        EXPECT_EQ(rig.events.Codes(), c.codes) << c.name;
        // Both parts are needed: a Success without a club record leaves the player outside.
        const bool joined = c.result == ClubJoinResult::Success && c.withClub;
        // The payload isn't always the server's result. "full" keeps Full, while a success without
        // a club is reported as Fail, and so is a request lost in transport.
        EXPECT_EQ(rig.events.PayloadAs<ClubJoinResult>(E::Club_UserClubJoined),
                  joined ? ClubJoinResult::Success : (c.withClub ? c.result : ClubJoinResult::Fail))
            << c.name;
        EXPECT_EQ(rig.manager->IsUserInClub(), joined) << c.name;
    }
}

TEST(ClubManagerTest, TransportFailuresOfWaitedOperationsRouteFail) {
    struct Case {
        const char* name;
        std::function<void(TestClubManager&, const base::Guid&)> send;
        E event;
        int32_t value;
    };
    ClubModel form;
    form.Name = "n";
    // Each operation has its own event for the outcome, and in each case a lost request is
    // reported in it with the value -1 of that event's enumeration. The transport's status and
    // message don't appear there.
    const std::vector<Case> cases = {
        {"create", [&](TestClubManager& m, const base::Guid&) { m.NetworkCreateClub(form, "SoftCurrency"); },
         E::Club_UserClubCreated, -1},
        {"edit", [&](TestClubManager& m, const base::Guid&) { m.NetworkEditClub(form); }, E::Club_UserClubEdited, -1},
        {"invite", [](TestClubManager& m, const base::Guid& id) { m.NetworkInvitePlayerToClub(id); }, E::Network_InviteSendFailed, -1},
        {"accept request", [](TestClubManager& m, const base::Guid& id) { m.NetworkAcceptJoinRequest(id); },
         E::Network_JoinRequestAcceptFailed, -1},
        {"decline request", [](TestClubManager& m, const base::Guid& id) { m.NetworkDeclineJoinRequest(id); },
         E::Network_JoinRequestDeclineFailed, -1},
        {"decline invite", [](TestClubManager& m, const base::Guid& id) { m.NetworkDeclineInvite(id); },
         E::Network_InviteDeclineFailed, -1},
        {"request join", [](TestClubManager& m, const base::Guid& id) { m.NetworkRequestJoin(id); },
         E::Network_RequestJoinClubFailed, -1},
        {"message", [](TestClubManager& m, const base::Guid&) { m.NetworkSendMessage("t", "x"); }, E::Network_MessageSendFailed, -1},
    };
    for (const Case& c : cases) {
        ClubManagerRig rig;
        // InClub clears the record at its end, so the single event expected after the failure is
        // the operation's own.
        rig.InClub();
        c.send(*rig.manager, rig.a);
        ASSERT_EQ(rig.rest->sent.size(), 1u) << c.name;
        rig.rest->FailLast(503, "down");
        ASSERT_EQ(rig.events.events.size(), 1u) << c.name;
        EXPECT_EQ(rig.events.events[0].code, N(c.event)) << c.name;
        const std::any& payload = rig.events.events[0].payload;
        // An any_cast matches only the exact type, so at most one of the four lines below takes
        // effect. The starting 0 differs from the expected -1, so a payload of some other type
        // fails the check instead of passing unnoticed.
        int32_t value = 0;
        if (auto* v = std::any_cast<ClubCreationResult>(&payload)) value = static_cast<int32_t>(*v);
        if (auto* v = std::any_cast<ClubUpdateResult>(&payload)) value = static_cast<int32_t>(*v);
        if (auto* v = std::any_cast<ClubInviteStatus>(&payload)) value = static_cast<int32_t>(*v);
        if (auto* v = std::any_cast<SendClubInboxStatus>(&payload)) value = static_cast<int32_t>(*v);
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(ClubManagerTest, CreateEditAndAcceptReplies) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    ClubModel form;
    m.NetworkCreateClub(form, "HardCurrency");
    auto created = std::make_shared<CreateClubResponse<Club>>();
    created->result = ClubCreationResult::ProfanityFailName;
    rig.rest->AnswerLast(created);
    // A refused creation routes the error first and then the outcome with the server's reason, so
    // listeners of either event hear of it.
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Network_ReceivedCreateClubError), N(E::Club_UserClubCreated)}));
    EXPECT_EQ(rig.events.PayloadAs<ClubCreationResult>(E::Club_UserClubCreated), ClubCreationResult::ProfanityFailName);

    rig.events.Clear();
    m.NetworkEditClub(form);
    auto edited = std::make_shared<ClubUpdateResultResponse<Club>>();
    edited->result = ClubUpdateResult::ProfanityFailDesc;
    rig.rest->AnswerLast(edited);
    // A refused edit routes its outcome alone; it has no separate error event as creating has.
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Club_UserClubEdited)}));

    rig.events.Clear();
    int failedCalls = 0;
    m.NetworkAcceptClubInvite(rig.a, nullptr, nullptr, [&](int32_t, const std::string&) { ++failedCalls; });
    rig.rest->FailLast();
    // The callback runs in addition to the routed event, not in place of it.
    EXPECT_EQ(failedCalls, 1);
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Network_InviteAcceptFailed)}));

    rig.events.Clear();
    int accepted = 0;
    m.NetworkAcceptClubInvite(rig.a, [&](const auto&) { ++accepted; }, nullptr, nullptr);
    // A reply with its default status counts as accepted: the success callback runs once and the
    // success event follows.
    rig.rest->AnswerLast(std::make_shared<InboxStatusResponse>());
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Network_InviteAcceptSuccess)}));
}

TEST(ClubManagerTest, OnlyJoinsAndCreatesMoveThePlayerToAnotherClub) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    rig.InClub();
    // The socket's club update (or an edit reply) for another club is not applied.
    rig.Route(E::Network_ReceivedUserClub, ClubRecord(rig.other));
    EXPECT_EQ(m.UserClub()->Club->ClubId, rig.clubId);
    // The refused update isn't silent: it leaves one line in the error log.
    ASSERT_EQ(rig.errors.size(), 1u);
    // The same club replaces the model only: members and points stay.
    auto renamed = ClubRecord(rig.clubId, 3);
    renamed->name = "Renamed";
    rig.Route(E::Network_ReceivedUserClub, renamed);
    EXPECT_EQ(m.UserClub()->Club->Name, "Renamed");
    EXPECT_EQ(m.UserClub()->ClubMembers().size(), 3u);
    EXPECT_EQ(m.UserClub()->TotalPoints, 30);
    // A join reply for another club leaves the old one first.
    rig.events.Clear();
    m.NetworkJoinClub(rig.other);
    auto reply = std::make_shared<JoinClubResponse<Club>>();
    // The result isn't set, so the reply keeps its default, Success. With the club record that is
    // enough to count as a join.
    reply->club = ClubRecord(rig.other);
    rig.rest->AnswerLast(reply);
    EXPECT_EQ(m.UserClub()->Club->ClubId, rig.other);
    // The new club starts with an empty member map. The count of 1 in the record reaches only the
    // club model, so the two differ until the members are loaded.
    EXPECT_EQ(m.UserClub()->ClubMembers().size(), 0u);
    // The old club's leaving is announced before the new club's arrival, so listeners can let go
    // of the one before they take up the other.
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Club_UserClubLeft), N(E::Club_UserClubReceived),
                                                         N(E::Network_ReceivedUserClub), N(E::Club_UserClubJoined),
                                                         N(E::Network_ReceivedJoinClubResponse)}));
    // No club at all: the player leaves.
    rig.events.Clear();
    rig.Route(E::Network_ReceivedUserClub, std::shared_ptr<Club>());
    EXPECT_FALSE(m.IsUserInClub());
    // The leave event must be in the record, since the pointer is used unchecked. It carries no
    // value here, whereas the event for a removed player carries a reason.
    EXPECT_FALSE(rig.events.Payload(E::Club_UserClubLeft)->has_value());
}

TEST(ClubManagerTest, MemberLeaveMessages) {
    struct Case {
        const char* name;
        bool self;
        bool leaving;
        std::vector<int64_t> codes;
        bool pending;
    };
    // A message about another member only shortens the list. One about the player ends the
    // membership, and whether the player had asked to leave decides the rest: an own leave is
    // announced beforehand and leaves no message, while a removal has no such announcement and
    // keeps a message pending.
    const std::vector<Case> cases = {
        {"another member", false, false, {N(E::Club_MembersReceived)}, false},
        {"the player leaving", true, true, {N(E::Club_UserWillLeaveClub), N(E::Club_UserClubLeft)}, false},
        {"the player removed", true, false, {N(E::Club_UserClubLeft)}, true},
    };
    for (const Case& c : cases) {
        ClubManagerRig rig;
        rig.InClub();
        // The request stays unanswered, so the leave is still under way when the message arrives.
        // That is the only difference between the last two cases.
        if (c.leaving) rig.manager->NetworkLeaveClub(nullptr, nullptr);
        auto message = std::make_shared<MemberLeaveClubMessage>();
        message->quarnId = c.self ? rig.manager->self : rig.a;
        rig.Route(E::Network_ReceivedMemberLeaveClub, message);
        auto codes = rig.events.Codes();
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(rig.manager->IsUserInClub(), !c.self) << c.name;
        EXPECT_EQ(rig.manager->HasPendingLeaveMessage(), c.pending) << c.name;
        if (c.pending) {
            EXPECT_EQ(rig.manager->PendingLeaveMessage(), ClubLeaveReason::Kicked);
            EXPECT_EQ(rig.events.PayloadAs<ClubLeaveReason>(E::Club_UserClubLeft), ClubLeaveReason::Kicked);
        }
        // Of the three members one is gone, and the club model's count has followed from 3 to 2.
        if (!c.self) { EXPECT_EQ(rig.manager->UserClub()->Club->NumMembers, 2) << c.name; }
    }
}

TEST(ClubManagerTest, LeaveReplyOnlyForThePlayersClub) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    rig.InClub();
    int succeeded = 0;
    m.NetworkLeaveClub([&](const auto&) { ++succeeded; }, nullptr);
    auto reply = std::make_shared<LeaveClubResponse<Club>>();
    reply->club = ClubRecord(rig.other);
    rig.rest->AnswerLast(reply);
    // The request itself is finished: the callback has run and the flag is down, whichever club
    // the reply names. Only the leaving depends on the club id.
    EXPECT_EQ(succeeded, 1);
    EXPECT_FALSE(m.PerformingLeaveClub());
    EXPECT_TRUE(m.IsUserInClub());  // another club's leave reply changes nothing

    m.NetworkLeaveClub(nullptr, nullptr);
    // The same reply object is used again, now naming the player's club, so the id is all that
    // changes.
    reply->club = ClubRecord(rig.clubId);
    rig.events.Clear();
    rig.rest->AnswerLast(reply);
    EXPECT_FALSE(m.IsUserInClub());
    // The announcement comes first, then the leave itself, and the event for the reply only after
    // the player is out of the club.
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Club_UserWillLeaveClub), N(E::Club_UserClubLeft),
                                                         N(E::Network_ReceivedLeaveClub)}));
    const auto will = rig.events.PayloadAs<std::vector<std::any>>(E::Club_UserWillLeaveClub);
    // The payload is a list read by position, with the reason second. The size is checked first
    // because the next line reads that place directly.
    ASSERT_TRUE(will && will->size() == 2);
    EXPECT_EQ(std::any_cast<ClubLeaveReason>((*will)[1]), ClubLeaveReason::None);
}

TEST(ClubManagerTest, LeaderboardDeltasApplyToThePlayersClubOnly) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    rig.InClub();
    auto deltas = std::make_shared<ClubLeaderboardDeltasMessage>();
    // Everything but the club id is valid, so a change of the total could come only from a missing
    // check of the id.
    deltas->clubId = rig.other;
    deltas->quarnIds = std::vector<base::Guid>{rig.a};
    deltas->scores = std::vector<int64_t>{25};
    rig.Route(E::Network_ReceivedClubLeaderboardDeltas, deltas);
    EXPECT_EQ(m.UserClub()->TotalPoints, 30);
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_NE(rig.errors[0].find("does not correspond to current club id"), std::string::npos);

    deltas->clubId = rig.clubId;
    rig.Route(E::Network_ReceivedClubLeaderboardDeltas, deltas);
    EXPECT_EQ(m.UserClub()->Member(rig.a)->Points, 25);
    // A score is the member's new standing and not an increment: a goes from 10 to 25, not to 35,
    // and the total gains the rise of 15, from 30 to 45.
    EXPECT_EQ(m.UserClub()->TotalPoints, 45);

    rig.events.Clear();
    deltas->quarnIds.reset();
    deltas->scores.reset();
    // A full leaderboard without arrays still counts from the start, so the total drops to 0. Both
    // update events are routed all the same.
    deltas->isFullLeaderboard = true;
    rig.Route(E::Network_ReceivedClubLeaderboardDeltas, deltas);
    EXPECT_EQ(m.UserClub()->TotalPoints, 0);
    EXPECT_EQ(rig.events.Codes(),
              (std::vector<int64_t>{N(E::Club_UserClubPointsUpdated), N(E::Club_MembersLeaderboardUpdated)}));
}

TEST(ClubManagerTest, KickRepliesRemoveTheMember) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    rig.InClub();
    // Held here because the kick takes the model out of the map, and the event is later compared
    // with this very pointer.
    auto member = m.UserClub()->Member(rig.a);
    // No club record first: nothing.
    rig.Route(E::Network_ReceivedKickMember, std::vector<std::any>{std::shared_ptr<Club>(), member});
    EXPECT_NE(m.UserClub()->Member(rig.a), nullptr);
    // Another club's record: the member goes, the club model stays the player's.
    rig.Route(E::Network_ReceivedKickMember, std::vector<std::any>{ClubRecord(rig.other), member});
    EXPECT_EQ(m.UserClub()->Member(rig.a), nullptr);
    EXPECT_EQ(m.UserClub()->Club->ClubId, rig.clubId);
    EXPECT_EQ(rig.events.PayloadAs<std::shared_ptr<ClubMemberModel>>(E::Club_MemberKicked), member);
    // Through the REST reply: a refused kick routes its status only.
    rig.events.Clear();
    // From here on the kick goes through a request and its reply, where the status decides; the
    // routed events above stood for kicks already done.
    m.NetworkKickMember(m.UserClub()->Member(rig.b));
    auto refused = std::make_shared<KickMemberResponse<Club>>();
    refused->kickMemberStatus = KickMemberStatus::InsufficientRights;
    rig.rest->AnswerLast(refused);
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Network_ReceivedKickMemberFailed)}));
    // A kick lost in transport routes nothing: only the caller's failure callback hears it.
    rig.events.Clear();
    std::vector<int32_t> failures;
    m.NetworkKickMember(m.UserClub()->Member(rig.b), [&failures](int32_t status, const std::string&) { failures.push_back(status); });
    rig.rest->FailLast(503, "down");
    EXPECT_EQ(failures, std::vector<int32_t>{503});
    EXPECT_TRUE(rig.events.events.empty());
    // After a refused and a lost kick b is still held, so a member isn't removed ahead of the
    // server's consent.
    EXPECT_NE(m.UserClub()->Member(rig.b), nullptr);
}

TEST(ClubManagerTest, RoleChanges) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    rig.InClub();
    // A promotion reply for a member not held routes 49 then 55 with none.
    rig.Route(E::Network_ReceivedPromoteMember, std::vector<std::any>{MemberRecord(rig.other, 2)});
    EXPECT_EQ(rig.events.Codes(), (std::vector<int64_t>{N(E::Club_MembersReceived), N(E::Club_MemberRoleChanged)}));
    // An empty optional doesn't compare equal to nullptr, so this proves both that the event came
    // with a member pointer and that the pointer is null.
    EXPECT_EQ(rig.events.PayloadAs<std::shared_ptr<ClubMemberModel>>(E::Club_MemberRoleChanged), nullptr);
    rig.Route(E::Network_ReceivedDemoteMember, std::vector<std::any>{MemberRecord(rig.a, 1)});
    // The role is copied from the record as it stands, without regard to the direction: this
    // demotion takes a from 0 to 1.
    EXPECT_EQ(m.UserClub()->Member(rig.a)->Role, 1);
    // A socket role change for a member not held routes nothing further.
    rig.events.Clear();
    auto change = std::make_shared<MemberRoleChangedMessage<ClubMember>>();
    change->clubMember = MemberRecord(rig.other, 3);
    rig.Route(E::Network_ReceivedMemberRoleChanged, change);
    // The socket's message stays silent about an unknown member, while the promotion reply above
    // still routed both of its events.
    EXPECT_TRUE(rig.events.events.empty());
    change->clubMember = MemberRecord(rig.b, 3);
    rig.Route(E::Network_ReceivedMemberRoleChanged, change);
    EXPECT_EQ(m.UserClub()->Member(rig.b)->Role, 3);
    // A join adds the member and counts it.
    auto join = std::make_shared<MemberJoinMessage<ClubMember>>();
    join->clubMember = MemberRecord(rig.other);
    rig.Route(E::Network_ReceivedMemberJoin, join);
    // The new member wasn't held before, so the three from InClub become four.
    EXPECT_EQ(m.UserClub()->Club->NumMembers, 4);
}

TEST(ClubManagerTest, PointsPrizes) {
    struct Case {
        const char* name;
        pitlune::EventParameter prize;
        int64_t added;
    };
    // Only positive integers count, in 32 or 64 bits. Zero and negative prizes are ignored, and
    // the text "5" isn't parsed.
    const std::vector<Case> cases = {
        {"zero", int32_t{0}, 0},
        {"negative", int32_t{-3}, 0},
        {"int32", int32_t{5}, 5},
        {"int64", int64_t{5}, 5},
        {"text", std::string("5"), 0},
    };
    for (const Case& c : cases) {
        ClubManagerRig rig;
        rig.InClub();
        rig.Route(E::Network_ReceivedUserClubPointsPrize, c.prize);
        EXPECT_EQ(rig.manager->UserClub()->TotalPoints, 30 + c.added) << c.name;
        // The prize goes to the player's own member as well as to the total, 10 + 5 next to 30 +
        // 5, so the total stays the sum of the members. A prize that is ignored routes no event.
        EXPECT_EQ(rig.manager->UserClubMemberData()->Points, 10 + c.added) << c.name;
        EXPECT_EQ(rig.events.events.size(), c.added ? 2u : 0u) << c.name;
    }
}

TEST(ClubManagerTest, OtherClubsMembersComeFromTheCacheWhileFresh) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    m.UseMemberCache(30);
    m.GetMembers(rig.other, true);
    ASSERT_EQ(rig.rest->sent.size(), 1u);
    auto reply = std::make_shared<GetMembersWithLeaderboardDataResponse<ClubMember>>();
    reply->clubMembers = std::vector<std::shared_ptr<ClubMember>>{MemberRecord(rig.a), MemberRecord(rig.b)};
    // The maps are read in order and a later one wins, so a ends at 9 and not at 7 or 16. The
    // missing map is skipped, the 99 belongs to an id outside the member list and adds nobody, and
    // b, who is in none of them, has 0.
    reply->leaderboard = std::vector<std::optional<std::map<base::Guid, int64_t>>>{
        std::map<base::Guid, int64_t>{{rig.a, 7}, {rig.other, 99}}, std::nullopt, std::map<base::Guid, int64_t>{{rig.a, 9}}};
    rig.rest->AnswerLast(reply);
    auto first = rig.events.PayloadAs<std::vector<std::shared_ptr<ClubMemberModel>>>(E::OtherClub_MembersReceived);
    ASSERT_TRUE(first && first->size() == 2);
    EXPECT_EQ((*first)[0]->Points, 9);  // the later map's points
    EXPECT_EQ((*first)[1]->Points, 0);

    rig.events.Clear();
    m.now = m.now + base::TimeSpan::FromSeconds(29);
    // The list was fetched with leaderboard data and now serves a request without it, so the cache
    // doesn't tell the two forms apart here.
    m.GetMembers(rig.other, false);  // fresh: no request, the same array at once
    EXPECT_EQ(rig.rest->sent.size(), 1u);
    EXPECT_EQ(rig.events.PayloadAs<std::vector<std::shared_ptr<ClubMemberModel>>>(E::OtherClub_MembersReceived)->at(0),
              (*first)[0]);
    // This makes exactly 30 seconds, the cache's limit. The entry has expired at that age, so the
    // server is asked again.
    m.now = m.now + base::TimeSpan::FromSeconds(1);
    m.GetMembers(rig.other, false);
    EXPECT_EQ(rig.rest->sent.size(), 2u);
    EXPECT_EQ(rig.rest->Last().Url, "api/game/clubs/getmembers/" + rig.other.ToString());
    rig.events.Clear();
    rig.rest->FailLast();
    // A failed refresh answers with an empty list and doesn't fall back on the expired members.
    EXPECT_TRUE(rig.events.PayloadAs<std::vector<std::shared_ptr<ClubMemberModel>>>(E::OtherClub_MembersReceived)->empty());
}

// A members reply without its list (or none at all) answers the waiting screen with no members
// and is not cached: the next look-up asks the server again.
TEST(ClubManagerTest, AMembersReplyWithoutItsListRoutesNoMembersAndIsNotCached) {
    using Members = std::vector<std::shared_ptr<ClubMemberModel>>;
    struct Case {
        const char* name;
        bool withLeaderboard;
        bool nullReply;
    };
    // Both forms of the request are tried with a reply that lacks its list and with no reply
    // object, since each form has its own reply type.
    for (const Case& c : {Case{"plain, no list", false, false}, Case{"plain, no reply", false, true},
                          Case{"with leaderboard, no list", true, false}, Case{"with leaderboard, no reply", true, true}}) {
        ClubManagerRig rig;
        TestClubManager& m = *rig.manager;
        // The cache has to be on, or the second request at the end would be sent in any case and
        // prove nothing.
        m.UseMemberCache(30);
        m.GetMembers(rig.other, c.withLeaderboard);
        ASSERT_EQ(rig.rest->sent.size(), 1u) << c.name;
        if (c.withLeaderboard) {
            using Reply = GetMembersWithLeaderboardDataResponse<ClubMember>;
            rig.rest->AnswerLast(c.nullReply ? std::shared_ptr<Reply>() : std::make_shared<Reply>());
        } else {
            using Reply = GetMembersResponse<ClubMember>;
            rig.rest->AnswerLast(c.nullReply ? std::shared_ptr<Reply>() : std::make_shared<Reply>());
        }
        const auto members = rig.events.PayloadAs<Members>(E::OtherClub_MembersReceived);
        // An event with an empty list differs from no event at all; without this check a screen
        // left waiting would go unnoticed.
        ASSERT_TRUE(members.has_value()) << c.name;
        EXPECT_TRUE(members->empty()) << c.name;
        EXPECT_FALSE(rig.errors.empty()) << c.name;
        m.GetMembers(rig.other, c.withLeaderboard);
        EXPECT_EQ(rig.rest->sent.size(), 2u) << c.name << ": the empty answer was cached";
    }
}

TEST(ClubManagerTest, SearchRepliesBecomeListings) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    m.NetworkSearchClubs(ClubSearchBuilder("en", 0, 30, false));
    EXPECT_TRUE(rig.rest->Last().IsQuietRequest);
    auto reply = std::make_shared<SearchClubsResponse<Club>>();
    reply->clubs = std::vector<std::shared_ptr<Club>>{ClubRecord(rig.a), ClubRecord(rig.b), ClubRecord(rig.other)};
    rig.rest->AnswerLast(reply);
    auto listing = rig.events.PayloadAs<std::vector<std::shared_ptr<ClubModel>>>(E::Club_SearchReceived);
    ASSERT_TRUE(listing && listing->size() == 3);
    // The listing keeps the order of the reply: the third record becomes the third model.
    EXPECT_EQ((*listing)[2]->ClubId, rig.other);

    rig.events.Clear();
    m.NetworkSearchClubs(ClubSearchBuilder("en", 0, 30, false));
    rig.rest->FailLast(500, "oops");
    // A failed search still answers, with an empty listing, so whoever waits for the event isn't
    // left hanging. The status and the message appear only in the error line.
    EXPECT_TRUE(rig.events.PayloadAs<std::vector<std::shared_ptr<ClubModel>>>(E::Club_SearchReceived)->empty());
    EXPECT_EQ(rig.errors.back(), "Club search error! 500 - oops");
}

TEST(ClubManagerTest, RepliesReadFromTheWire) {
    auto join = base::ReadWire<JoinClubResponse<QZ::Clubs::QZClub>>(R"({"serverTime":"t","club":null})", "JoinClubResponse");
    ASSERT_TRUE(join);
    // No result on the wire leaves the default, Success. A join therefore can't be judged by its
    // result alone; the club record has to be there too.
    EXPECT_EQ(join->result, ClubJoinResult::Success);
    EXPECT_EQ(join->club, nullptr);
    // An enumeration is read from its name or its number, and both bodies give the same value.
    for (const char* body : {R"({"result":"ClubNotFound"})", R"({"result":5})"}) {
        auto read = base::ReadWire<JoinClubResponse<Club>>(body, "JoinClubResponse");
        ASSERT_TRUE(read) << body;
        EXPECT_EQ(read->result, ClubJoinResult::ClubNotFound) << body;
    }
    auto kick = base::ReadWire<KickMemberResponse<QZ::Clubs::QZClub>>("null", "KickMemberResponse");
    // A JSON null gives no reply object rather than one filled with defaults, so callers have to
    // check for it.
    EXPECT_FALSE(kick);
    const std::string id = base::Guid::NewGuid().ToString();
    // The nested extra value is skipped whole, arrays and objects included, and the fields after
    // it are still read. The leaderboard is a list of maps from member id to points.
    auto members = base::ReadWire<GetMembersWithLeaderboardDataResponse<QZ::Clubs::QZClubMember>>(
        R"({"extra":{"a":[1,{"b":2}]},"clubMembers":[{"quarnId":")" + id + R"("}],"leaderboard":[{")" + id + R"(":4}]})",
        "GetMembersWithLeaderboardDataResponse");
    ASSERT_TRUE(members && members->leaderboard && members->clubMembers);
    EXPECT_EQ(members->leaderboard->at(0)->begin()->second, 4);
    auto status = base::ReadWire<InboxStatusResponse>(R"({"clubInviteStatus":"ClosedClub"})", "InboxStatusResponse");
    EXPECT_EQ(status->clubInviteStatus, ClubInviteStatus::ClosedClub);
}

TEST(ClubManagerTest, LeavingClosesTheClubSocket) {
    ClubManagerRig rig;
    TestClubManager& m = *rig.manager;
    rig.InClub();
    m.OpenSocketConnection();
    // The scripted socket gets on only through these updates, so a few are needed before the
    // connection stands, and again below before it has closed.
    for (int i = 0; i < 5; ++i) m.SocketNetworkUpdate(0.1f);
    ASSERT_TRUE(rig.sockets->current);
    EXPECT_FALSE(m.SocketClosed());
    // Leaving is the only call made on the manager between the two loops, so it is what closes the
    // socket; the reason is kept as the pending message.
    m.LeaveClub(ClubLeaveReason::Disbanded);
    for (int i = 0; i < 5; ++i) m.SocketNetworkUpdate(0.1f);
    EXPECT_TRUE(m.SocketClosed());
    EXPECT_EQ(m.PendingLeaveMessage(), ClubLeaveReason::Disbanded);
}

}  // namespace
