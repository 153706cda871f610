// Club roles: the permission table, the member action rules (viewer's role by member's role),
// the role-change confirmation with its kick answer, and the leave confirmation, whose leave
// keeps the club socket until the leave succeeds.

#include "features/clubs/ui/MemberActions.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using R = QZ::Clubs::QZClubRole;
using P = QZClubPermissions;
using E = pitlune::ClubEventCode;

// Each row lists its answers in the numeric order of the roles, 0 to 3, because the loop casts the
// index straight to a role. A new permission needs its own row here to be covered.
TEST(MemberActionsTest, EachPermissionBelongsToTheRolesOfItsRow) {
    // Member, ViceCaptain, Captain, President.
    const std::vector<std::pair<P, std::array<bool, 4>>> table{
        {P::KickMember, {false, true, true, true}},
        {P::KickViceCaptain, {false, false, true, true}},
        {P::KickCaptain, {false, false, false, true}},
        {P::PromoteMemberToViceCaptain, {false, false, true, true}},
        {P::PromoteViceCaptainToCaptain, {false, false, true, true}},
        {P::PromoteCaptainToPresident, {false, false, false, true}},
        {P::DemoteViceCaptainToMember, {false, false, true, true}},
        {P::DemoteCaptainToViceCaptain, {false, false, false, true}},
        {P::SendMessages, {false, false, true, true}},
        {P::AcceptJoinRequests, {false, true, true, true}},
        {P::SendInvites, {false, true, true, true}},
        {P::EditClubSettings, {false, false, true, true}},
        {P::EditClubName, {false, false, false, true}},
    };
    for (const auto& [permission, roles] : table) {
        for (int32_t r = 0; r < 4; ++r)
            EXPECT_EQ(HasPermission(static_cast<R>(r), permission), roles[static_cast<std::size_t>(r)])
                << static_cast<int>(permission) << " role " << r;
        // Having no role grants nothing, whatever the permission.
        EXPECT_FALSE(HasPermission(R::None, permission));
    }
    // Values outside the 13 rows are refused even to the President, who holds every permission in
    // the table.
    EXPECT_FALSE(HasPermission(R::President, static_cast<P>(13)));
    EXPECT_FALSE(HasPermission(R::President, static_cast<P>(-1)));
}

TEST(MemberActionsTest, TheViewerAndMemberRolesGiveTheButtonsPopupsAndKeys) {
    // Each target pairs the popup to open with the text key of its message. The same popup serves
    // two promotions, and another serves two demotions, so the key is what tells them apart.
    const RoleChangeTarget kick{names::ClubPopup_KickMember, "KICK_MESSAGE"};
    const RoleChangeTarget toVice{names::ClubPopup_PromoteMember, "PROMOTE_VICECAPTAIN"};
    const RoleChangeTarget toCaptain{names::ClubPopup_PromoteMember, "PROMOTE_CAPTAIN"};
    const RoleChangeTarget toPresident{names::ClubPopup_NewPresident, "NEW_PRESIDENT_BODY"};
    const RoleChangeTarget toMember{names::ClubPopup_DemoteMember, "DEMOTE_MEMBER"};
    const RoleChangeTarget backToVice{names::ClubPopup_DemoteMember, "DEMOTE_VICECAPTAIN"};
    using T = std::optional<RoleChangeTarget>;
    // The viewer must rank above the member to get any button; equal or lower rank leaves all of
    // them off. A vice captain may only kick a plain member, and a plain member can be promoted
    // but not demoted. A button that is off has an empty target.
    struct Case {
        R viewer, member;
        bool kick, promote, demote, isAdmin;
        T kickTo, promoteTo, demoteTo;
    };
    const std::vector<Case> cases{
        {R::Member, R::Member, false, false, false, false, {}, {}, {}},
        {R::ViceCaptain, R::Member, true, false, false, true, kick, {}, {}},
        {R::ViceCaptain, R::ViceCaptain, false, false, false, false, {}, {}, {}},
        {R::ViceCaptain, R::Captain, false, false, false, false, {}, {}, {}},
        {R::Captain, R::Member, true, true, false, true, kick, toVice, {}},
        {R::Captain, R::ViceCaptain, true, true, true, true, kick, toCaptain, toMember},
        {R::Captain, R::Captain, false, false, false, false, {}, {}, {}},
        {R::Captain, R::President, false, false, false, false, {}, {}, {}},
        {R::President, R::Member, true, true, false, true, kick, toVice, {}},
        {R::President, R::ViceCaptain, true, true, true, true, kick, toCaptain, toMember},
        {R::President, R::Captain, true, true, true, true, kick, toPresident, backToVice},
        {R::President, R::President, false, false, false, false, {}, {}, {}},  // the own profile
    };
    for (const Case& c : cases) {
        // The third field is true here and gives the member buttons; the next test passes false,
        // which leaves the invite as the only button possible.
        const auto b = MemberActions({c.viewer, true, true, c.member});
        const std::string at = std::to_string(static_cast<int>(c.viewer)) + " on " + std::to_string(static_cast<int>(c.member));
        EXPECT_EQ(b.kick, c.kick) << at;
        EXPECT_EQ(b.promote, c.promote) << at;
        EXPECT_EQ(b.demote, c.demote) << at;
        EXPECT_EQ(b.isAdmin, c.isAdmin) << at;
        EXPECT_FALSE(b.invite) << at;
        EXPECT_EQ(b.kickTarget, c.kickTo) << at;
        EXPECT_EQ(b.promoteTarget, c.promoteTo) << at;
        EXPECT_EQ(b.demoteTarget, c.demoteTo) << at;
    }
}

TEST(MemberActionsTest, OutsideTheClubOnlyTheInviteShowsAndAMemberWithoutRoleKeepsItsButtons) {
    struct Case {
        std::optional<R> viewer;
        bool inClub, invite;
    };
    // The invite needs both a club and a role that may send invites: the vice captain gets it, the
    // plain member and the viewer without a role do not, and neither does a president outside a
    // club.
    for (const Case& c : {Case{R::ViceCaptain, true, true}, Case{R::Member, true, false}, Case{std::nullopt, true, false},
                          Case{R::President, false, false}}) {
        const auto b = MemberActions({c.viewer, c.inClub, false, R::Member});
        EXPECT_EQ(b.invite, c.invite);
        EXPECT_FALSE(b.kick || b.promote || b.demote || b.isAdmin);
    }
    // The second argument is the previous set of buttons. For a member whose role is None it comes
    // back unchanged, so the kick set here survives.
    MemberActionButtons before;
    before.kick = true;
    EXPECT_EQ(MemberActions({R::President, true, true, R::None}, before), before);
}

// The player is a captain and "amy" a plain member, a pairing in which the kick is allowed. The
// target id is initialised before the constructor body uses it to build the member.
struct KickRig : ClubUiRig {
    base::Guid target = base::Guid::NewGuid();
    KickRig() { JoinByMembers(R::Captain, {ClubUiRig::Member(target, R::Member, "amy", 4)}); }
    // Looks the member up anew on each call, so the result is null once a kick has removed the
    // target.
    QZClubManager::MemberPtr Target() { return manager->UserClub()->Member(target); }
};

TEST(MemberActionsTest, AKickClosesBothPopupsAndARefusalShowsItsPopupOnce) {
    using S = Quarn::Clubs::KickMemberStatus;
    // Each refusal status has its own notice, so the loop builds a new rig and popup for each.
    for (const auto& [status, line] : std::vector<std::pair<S, std::string>>{
             {S::InsufficientRights, "notice ClubInsufficientRights"}, {S::Fail, "notice ClubMemberAlreadyKicked"}}) {
        KickRig rig;
        ClubChangeMemberRolePopup popup(rig.Services(), rig.manager.get(), rig.Target(), "KICK_MESSAGE");
        popup.TransitionIn();
        EXPECT_EQ(popup.ConfirmationMessage(), (LocText{"KICK_MESSAGE", {"amy"}}));
        EXPECT_EQ(popup.MemberMakingChanges(), rig.manager->UserClubMemberData());
        popup.KickMember(names::ClubPopup_KickMember);
        popup.KickMember(names::ClubPopup_KickMember);  // pressed twice: still one answer
        EXPECT_EQ(rig.Paths().back(), "api/game/clubs/kickmember");
        EXPECT_TRUE(rig.Saw("close ClubPopup_KickMember"));
        EXPECT_TRUE(rig.Saw("close PlayerProfilePopup"));
        // Drops the two close entries, so that the exact comparison below sees nothing but the
        // refusal. A second subscription from the second press would put the notice in the list
        // twice.
        rig.ui.clear();
        pitlune::EventRouter::Global().RouteEvent(E::Network_ReceivedKickMemberFailed, pitlune::EventParameter(status));
        EXPECT_EQ(rig.ui, (std::vector<std::string>{line}));
        EXPECT_FALSE(popup.ListeningForKickAnswer());
    }
}

TEST(MemberActionsTest, ASuccessfulKickDropsItsSubscriptionSoALaterRefusalShowsOnePopup) {
    KickRig rig;
    // A second member gives the later popup a target of its own.
    auto second = base::Guid::NewGuid();
    rig.manager->UserClub()->AddMember(
        QZClubMemberModel::MakeFromDTO(*ClubUiRig::Member(second, R::Member, "bob", 1)));
    ClubChangeMemberRolePopup first(rig.Services(), rig.manager.get(), rig.Target(), "KICK_MESSAGE");
    first.TransitionIn();
    first.KickMember(names::ClubPopup_KickMember);
    // The club manager's success: the member goes and Club_MemberKicked names it.
    pitlune::EventRouter::Global().RouteEvent(E::Club_MemberKicked, pitlune::EventParameter(rig.Target()));
    EXPECT_FALSE(first.ListeningForKickAnswer());

    ClubChangeMemberRolePopup next(rig.Services(), rig.manager.get(), rig.manager->UserClub()->Member(second),
                                   "KICK_MESSAGE");
    next.TransitionIn();
    next.KickMember(names::ClubPopup_KickMember);
    rig.ui.clear();
    // The router is global and reaches every live subscription. The first popup is still alive
    // here, so if it were still listening the count would be 2.
    pitlune::EventRouter::Global().RouteEvent(E::Network_ReceivedKickMemberFailed,
                                              pitlune::EventParameter(Quarn::Clubs::KickMemberStatus::InsufficientRights));
    EXPECT_EQ(rig.Count("notice ClubInsufficientRights"), 1u);
}

// A kick lost in transport routes nothing on the router: the popup's answer used to stay
// subscribed, so a later refusal showed its notice once more per lost kick.
TEST(MemberActionsTest, AKickLostInTransportDropsItsAnswerWithoutANotice) {
    KickRig rig;
    ClubChangeMemberRolePopup popup(rig.Services(), rig.manager.get(), rig.Target(), "KICK_MESSAGE");
    popup.TransitionIn();
    popup.KickMember(names::ClubPopup_KickMember);
    ASSERT_EQ(rig.Paths().back(), "api/game/clubs/kickmember");
    // The request must carry the id of the member being kicked.
    EXPECT_NE(rig.rest->LastBody().find(rig.target.ToString()), std::string::npos) << rig.rest->LastBody();
    rig.ui.clear();
    // Fails the request itself instead of routing an event, so the popup can only learn of it
    // through the request's own failure callback.
    rig.rest->FailLast(0, "transport");
    EXPECT_FALSE(popup.ListeningForKickAnswer());
    EXPECT_TRUE(rig.ui.empty()) << "the central error handling reports a transport failure";

    // A failure that arrives after the popup is gone touches nothing.
    auto gone = std::make_unique<ClubChangeMemberRolePopup>(rig.Services(), rig.manager.get(), rig.Target(), "KICK_MESSAGE");
    // The popup is destroyed while its request is in flight, so the callback must not reach into
    // it when the failure arrives.
    gone->KickMember(names::ClubPopup_KickMember);
    gone.reset();
    rig.rest->FailLast(0, "transport");

    // The replies still route the generic events: success removes the member.
    ClubChangeMemberRolePopup again(rig.Services(), rig.manager.get(), rig.Target(), "KICK_MESSAGE");
    again.KickMember(names::ClubPopup_KickMember);
    auto reply = std::make_shared<Quarn::Clubs::ServerResponses::KickMemberResponse<QZ::Clubs::QZClub>>();
    reply->club = std::make_shared<QZ::Clubs::QZClub>();
    // The reply names the player's club. The manager then removes the target and the kick event
    // reaches the popup, which stops listening.
    reply->club->clubId = rig.clubId;
    rig.rest->AnswerLast(reply);
    EXPECT_FALSE(again.ListeningForKickAnswer());
    EXPECT_EQ(rig.manager->UserClub()->Member(rig.target), nullptr);
}

TEST(MemberActionsTest, PromoteAndDemoteSendAndClose) {
    KickRig rig;
    ClubChangeMemberRolePopup popup(rig.Services(), rig.manager.get(), rig.Target(), "PROMOTE_VICECAPTAIN");
    // The name passed in decides which popup is closed; the message key given to the constructor
    // plays no part in it. The exact path list also shows that each press sends one request.
    popup.PromoteMember(names::ClubPopup_PromoteMember);
    popup.DemoteMember(names::ClubPopup_DemoteMember);
    EXPECT_EQ(rig.Paths(), (std::vector<std::string>{"api/game/clubs/promotemember", "api/game/clubs/demotemember"}));
    EXPECT_TRUE(rig.Saw("close ClubPopup_PromoteMember"));
    EXPECT_TRUE(rig.Saw("close ClubPopup_DemoteMember"));
}

TEST(ClubLeavePopupTest, TheLastMemberIsWarnedAndOthersAreNot) {
    // With no others in the list the player is the club's only member, which turns on the warning
    // and changes the button's key to the delete text.
    for (const bool alone : {true, false}) {
        ClubUiRig rig;
        std::vector<std::shared_ptr<QZ::Clubs::QZClubMember>> others;
        if (!alone) others.push_back(ClubUiRig::Member(base::Guid::NewGuid(), R::Member, "x", 5));
        rig.JoinByMembers(R::Member, others, 25, 7);
        // The text is the player's points over the club's total: 7 from the join and 30 from here
        // give "7/30".
        rig.manager->UserClub()->TotalPoints = 30;
        ClubLeavePopup popup(rig.Services(), rig.manager.get());
        popup.TransitionIn();
        EXPECT_EQ(popup.ViewState().clubName, (LocText{"LEAVE_CLUB_WILL_KEEP", {"Pit Crew"}}));
        EXPECT_EQ(popup.ViewState().repToLose, "7/30");
        EXPECT_EQ(popup.ViewState().lastMemberWarning, alone);
        EXPECT_EQ(popup.ViewState().leaveButtonKey, alone ? "CLUB_LEAVE_BUTTON_DELETE" : "CLUB_LEAVE_BUTTON_ACCEPT");
    }
}

// A refused leave used to close the club socket first, leaving the player in the club without
// live updates; the socket now closes only when the club manager drops the club.
TEST(ClubLeavePopupTest, AFailedLeaveKeepsTheSocketAndClosesTheLoadingPopup) {
    ClubUiRig rig;
    rig.JoinByMembers(R::Member, {ClubUiRig::Member(base::Guid::NewGuid(), R::President, "p", 5)});
    rig.manager->OpenSocketConnection();
    // The connection opens over several updates, and the test is only meaningful once the socket
    // is open, hence the assertion that follows.
    for (int i = 0; i < 5; ++i) rig.manager->SocketNetworkUpdate(0.1f);
    ASSERT_FALSE(rig.manager->SocketClosed());
    ClubLeavePopup popup(rig.Services(), rig.manager.get());
    popup.TransitionIn();
    popup.LeaveClub();
    // The order counts: the leave popup closes before the loading popup opens.
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"close ClubPopup_LeaveClub", "open LoadingPopup"}));
    EXPECT_EQ(rig.Paths().back(), "api/game/clubs/leaveclub");
    // The request is still unanswered, so the player is still in the club and keeps its live
    // updates.
    EXPECT_FALSE(rig.manager->SocketClosed());
    rig.rest->FailLast(0, "transport");
    EXPECT_EQ(rig.ui.back(), "close LoadingPopup");
    EXPECT_TRUE(rig.manager->IsUserInClub());
    // More updates, so that a close set off by the failure would have time to show.
    for (int i = 0; i < 5; ++i) rig.manager->SocketNetworkUpdate(0.1f);
    EXPECT_FALSE(rig.manager->SocketClosed());

    // A custom leave action runs instead of the plain request.
    int custom = 0;
    ClubLeavePopup invited(rig.Services(), rig.manager.get(), [&custom] { ++custom; });
    // The earlier leave is already in the list, so the count is compared with this value and not
    // with zero.
    const std::size_t sent = rig.rest->sent.size();
    invited.LeaveClub();
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(rig.rest->sent.size(), sent);
}

// The leave through the club manager: a success drops the club, closes the socket and the
// loading popup; a reply that names no club drops nothing and still closes the loading popup.
TEST(ClubLeavePopupTest, ASuccessfulLeaveDropsTheClubAndAnEmptyReplyKeepsIt) {
    // Both replies count as answers from the server; only the one that carries a club changes the
    // membership.
    for (const bool named : {true, false}) {
        ClubUiRig rig;
        rig.JoinByMembers(R::Member, {ClubUiRig::Member(base::Guid::NewGuid(), R::President, "p", 5)});
        rig.manager->OpenSocketConnection();
        for (int i = 0; i < 5; ++i) rig.manager->SocketNetworkUpdate(0.1f);
        ClubLeavePopup popup(rig.Services(), rig.manager.get());
        popup.TransitionIn();
        popup.LeaveClub();
        auto reply = std::make_shared<Quarn::Clubs::ServerResponses::LeaveClubResponse<QZ::Clubs::QZClub>>();
        if (named) {
            reply->club = std::make_shared<QZ::Clubs::QZClub>();
            reply->club->clubId = rig.clubId;
        }
        rig.rest->AnswerLast(reply);
        EXPECT_EQ(rig.ui.back(), "close LoadingPopup") << named;
        // Exactly one close: the popup must not react both to the reply and to the club being
        // dropped.
        EXPECT_EQ(rig.Count("close LoadingPopup"), 1u) << named;
        EXPECT_EQ(rig.manager->IsUserInClub(), !named);
        // The socket's state is read after a few updates, as the close is carried out by the
        // manager while it is being updated. It must be closed exactly when the club was dropped.
        for (int i = 0; i < 5; ++i) rig.manager->SocketNetworkUpdate(0.1f);
        EXPECT_EQ(rig.manager->SocketClosed(), named);
    }
}

TEST(ClubLeavePopupTest, TheManagersLeaveReportsEachOutcomeOnce) {
    ClubUiRig rig;
    int left = 0, failed = 0;
    auto onLeft = [&left] { ++left; };
    auto onFailed = [&failed](int32_t, const std::string&) { ++failed; };
    // The failure callback runs at once, so a caller waiting for an outcome gets one even though
    // no request goes out.
    rig.manager->LeaveUserClub(onLeft, onFailed);  // in no club: nothing sent
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(rig.rest->sent.empty());
    rig.JoinByMembers(R::Member, {});
    rig.manager->LeaveUserClub(onLeft, onFailed);
    rig.rest->FailLast(0, "transport");
    EXPECT_EQ(failed, 2);
    // Answers the same request a second time. The callback has already been used up, so the count
    // stays at 2.
    rig.rest->FailLast(0, "transport");  // a repeated failure answers nothing more
    EXPECT_EQ(failed, 2);
    EXPECT_TRUE(rig.manager->IsUserInClub());
    EXPECT_EQ(left, 0);
}

}  // namespace
