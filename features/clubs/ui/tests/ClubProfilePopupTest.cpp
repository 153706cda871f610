// The club profile popup over the game's club manager: the join-button table, the join flow by
// join type, pending invite, membership and role, the result popups of every refusal, the join
// one frame after the leave, the own club's controls and the message cool-down, and the
// transport failures that once left the loading popup open, and the join request's analytics
// report; a member row of the popup's list opens the player profile popup by whose club it is.

#include "features/clubs/ui/ClubProfilePopup.h"
#include "features/clubs/ui/JoinCreate.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include "app/QZEventCode.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using Quarn::Clubs::ClubJoinType;
using QZ::Clubs::QZClubRole;
using E = pitlune::ClubEventCode;

// Runs the club profile popup over a club manager whose services are recorded by the rig. A tap
// goes from the popup through the manager to a recorded request; the answer comes back either as
// an event sent through this helper or as a failed request, and the tests then read the popups
// opened and closed, the notices, the view flags and the request paths. Events go through one
// global router, so they reach whatever is subscribed at that moment, and the tests check that
// finished requests and closed popups no longer listen. TransitionIn comes before a tap on the
// profile popup, and recorded lists are cleared between steps to isolate one reaction.
void Route(E code, const std::any& payload) { pitlune::EventRouter::Global().RouteEvent(code, pitlune::EventParameter(payload)); }

TEST(ClubProfilePopupTest, TheJoinButtonFollowsTheJoinTypeAndAPendingInvite) {
    struct Case {
        ClubJoinType type;
        bool invite;
        JoinButton button;
    };
    // A pending invite outranks the join type: even a closed club then gets the active JOIN_CLUB
    // button. Without an invite, invite-only changes the text to a request, and closed keeps the
    // JOIN_CLUB text but turns the flag off.
    for (const Case& c : {Case{ClubJoinType::Open, false, {true, "JOIN_CLUB"}},
                          Case{ClubJoinType::Open, true, {true, "JOIN_CLUB"}},
                          Case{ClubJoinType::InviteOnly, true, {true, "JOIN_CLUB"}},
                          Case{ClubJoinType::InviteOnly, false, {true, "CLUBS_REQUEST_TO_JOIN"}},
                          Case{ClubJoinType::Closed, true, {true, "JOIN_CLUB"}},
                          Case{ClubJoinType::Closed, false, {false, "JOIN_CLUB"}}}) {
        EXPECT_EQ(JoinButtonFor(c.type, c.invite), c.button) << static_cast<int>(c.type) << " " << c.invite;
    }
}

TEST(ClubProfilePopupTest, TheJoinTapDependsOnTypeInviteMembershipAndRole) {
    struct Case {
        const char* name;
        ClubJoinType type;
        bool invite;
        std::optional<QZClubRole> selfRole;  // none: in no club
        bool alone;
        int32_t members, minDivision;
        std::vector<std::string> ui;  // after the tap
        std::vector<std::string> paths;  // requests after the member fetch
    };
    // The table also fixes which check wins. In the full and division cases the player is a member
    // of another club, yet the tap ends in a notice and not in the leave confirmation, so the
    // target club's limits come before the question of leaving. The last case shows that a mere
    // join request needs no leaving first.
    const std::vector<Case> cases{
        {"open, no club", ClubJoinType::Open, false, {}, false, 5, 0, {"open LoadingPopup"}, {"api/game/clubs/joinclub"}},
        {"invite only", ClubJoinType::InviteOnly, false, {}, false, 5, 0, {"open LoadingPopup"}, {"api/game/clubs/joinrequest"}},
        {"invite only, invited", ClubJoinType::InviteOnly, true, {}, false, 5, 0, {"open LoadingPopup"},
         {"api/game/clubs/acceptinvite"}},
        {"closed, invited", ClubJoinType::Closed, true, {}, false, 5, 0, {"open LoadingPopup"}, {"api/game/clubs/acceptinvite"}},
        {"closed", ClubJoinType::Closed, false, {}, false, 5, 0, {}, {}},
        {"open, in a club", ClubJoinType::Open, false, QZClubRole::Member, false, 5, 0, {"open ClubPopup_LeaveClub"}, {}},
        {"open, president", ClubJoinType::Open, false, QZClubRole::President, false, 5, 0, {"open ClubPopup_TransferofPower"}, {}},
        {"open, president alone", ClubJoinType::Open, false, QZClubRole::President, true, 5, 0, {"open ClubPopup_LeaveClub"}, {}},
        {"open, full", ClubJoinType::Open, false, QZClubRole::Member, false, 25, 0,
         {"close LoadingPopup", "notice ClubJoinFailClubIsFull"}, {}},
        {"open, division", ClubJoinType::Open, false, QZClubRole::Member, false, 5, 11,
         {"close LoadingPopup", "notice ClubDivisionNotMet"}, {}},
        {"invite only, in a club", ClubJoinType::InviteOnly, false, QZClubRole::Member, false, 5, 0, {"open LoadingPopup"},
         {"api/game/clubs/joinrequest"}},
    };
    for (const Case& c : cases) {
        ClubUiRig rig;
        if (c.selfRole) {
            std::vector<std::shared_ptr<QZ::Clubs::QZClubMember>> others;
            // Another member is what makes a president transfer power first. A president who is
            // alone has nobody to hand over to and gets the ordinary leave popup.
            if (!c.alone) others.push_back(ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Member, "x", 1));
            rig.JoinByMembers(*c.selfRole, others);
        }
        auto club = ClubUiRig::OtherClub(c.type, c.members, c.minDivision);
        // The invite is keyed by the target club's id and is in place before the popup is built,
        // so the popup can find it from the start.
        if (c.invite) rig.invites[club->Club->ClubId] = base::Guid::NewGuid();
        ClubProfilePopup popup(rig.Services(), rig.manager.get(), club);
        popup.TransitionIn();
        EXPECT_EQ(popup.State(), ClubProfilePopup::PopupState::NonMember) << c.name;
        const std::size_t fetched = rig.rest->sent.size();
        // This has to be an ASSERT: the path comparison below starts at begin() + 1 and would run
        // past the end if no request had been sent.
        ASSERT_EQ(fetched, 1u) << c.name;  // the other club's members, with leaderboard data
        EXPECT_EQ(rig.Paths()[0], "api/game/clubs/getmembers/" + club->Club->ClubId.ToString() + "?leaderboard=true");
        // Drops whatever opening the popup recorded, so the next comparison sees the tap alone.
        rig.ui.clear();
        popup.OnClickJoinClub();
        EXPECT_EQ(rig.ui, c.ui) << c.name;
        const auto paths = rig.Paths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + 1, paths.end()), c.paths) << c.name;
        // A closed club without an invite gives the player no popup and sends no request, so the
        // logged error is the one trace of the tap.
        if (c.type == ClubJoinType::Closed && !c.invite) {
            ASSERT_EQ(rig.errors.size(), 1u);
            EXPECT_EQ(rig.errors[0].second, "User requested to join a club, but the club type is closed");
        }
    }
}

TEST(ClubProfilePopupTest, EveryJoinRefusalShowsItsResultPopupAndClosesThePopup) {
    using R = Quarn::Clubs::ClubJoinResult;
    struct Case {
        R result;
        std::vector<std::string> ui;
    };
    // These are the entries up to and including the notice. The two closing entries that all
    // refusals share are added in the loop.
    const std::vector<Case> cases{
        {R::Full, {"close LoadingPopup", "notice ClubJoinFailClubIsFull"}},
        {R::AlreadyJoinedAnother, {"close LoadingPopup", "notice YouAreAlreadyInAnotherClub"}},
        {R::CriteriaFail, {"close LoadingPopup", "notice ClubIneligibleToJoin"}},
        {R::PreviouslyKicked, {"close LoadingPopup", "open JoinClubFailedPreviouslyKickedPopup"}},
        {R::ClubNotFound, {"close LoadingPopup", "notice ClubJoinFailClubNoLongerExists"}},
        {R::InviteOnlyClub, {"close LoadingPopup", "notice ClubJoinFailClubIsInviteOnly"}},
        {R::ClosedClub, {"close LoadingPopup", "notice ClubJoinRequestErrorClosedClub"}},
        {R::Fail, {"close LoadingPopup", "notice ClubGenericRequestError"}},
    };
    for (const Case& c : cases) {
        ClubUiRig rig;
        ClubProfilePopup popup(rig.Services(), rig.manager.get(), ClubUiRig::OtherClub(ClubJoinType::Open));
        popup.TransitionIn();
        popup.OnClickJoinClub();
        // Removes the "open LoadingPopup" entry left by the tap.
        rig.ui.clear();
        // The club manager's order for a refusal: the error, then the joined event with the result.
        Route(E::Network_ReceivedJoinClubError, c.result);
        Route(E::Club_UserClubJoined, c.result);
        auto expected = c.ui;
        // The loading popup is closed twice. For Full the whole list is close loading, notice,
        // close loading, close profile, so closing it when it is already closed has to be
        // harmless.
        expected.insert(expected.end(), {"close LoadingPopup", "close ClubProfilePopup"});
        EXPECT_EQ(rig.ui, expected) << static_cast<int>(c.result);
    }
}

TEST(ClubProfilePopupTest, JoinRequestAndInviteStatusesPickTheirPopups) {
    using S = Quarn::Clubs::ClubInviteStatus;
    struct Case {
        S status;
        std::optional<ClubNotice> notice;
    };
    // Fail maps to no notice at all. That is why a transport failure, which arrives as Fail,
    // closes the loading popup without telling the player a reason.
    for (const Case& c : {Case{S::Full, ClubNotice::ClubJoinFailClubIsFull},
                          Case{S::MessageAlreadyExists, ClubNotice::ClubAlreadySentJoinRequest},
                          Case{S::IneligibleToJoin, ClubNotice::ClubIneligibleToJoin},
                          Case{S::ClubNotFound, ClubNotice::ClubJoinFailClubNoLongerExists},
                          Case{S::ClosedClub, ClubNotice::ClubJoinRequestErrorClosedClub},
                          Case{S::InsufficientRights, ClubNotice::ClubJoinRequestFailed},
                          Case{S::Fail, std::nullopt}}) {
        EXPECT_EQ(InviteStatusNotice(c.status), c.notice) << static_cast<int>(c.status);
    }
}

// Each request that fails in transport: the club manager routes the failure with Fail (-1),
// and the popup closes its loading popup on it.
TEST(ClubProfilePopupTest, ATransportFailureClosesTheLoadingPopup) {
    struct Case {
        const char* name;
        ClubJoinType type;
        bool invite;
        std::vector<std::string> after;
    };
    // Only the direct join also closes the profile popup. After a failed request or invite accept
    // it stays open.
    for (const Case& c : {Case{"join", ClubJoinType::Open, false, {"close LoadingPopup", "close ClubProfilePopup"}},
                          Case{"join request", ClubJoinType::InviteOnly, false, {"close LoadingPopup"}},
                          Case{"invite accept", ClubJoinType::InviteOnly, true, {"close LoadingPopup"}}}) {
        ClubUiRig rig;
        auto club = ClubUiRig::OtherClub(c.type);
        if (c.invite) rig.invites[club->Club->ClubId] = base::Guid::NewGuid();
        ClubProfilePopup popup(rig.Services(), rig.manager.get(), club);
        popup.TransitionIn();
        popup.OnClickJoinClub();
        ASSERT_EQ(rig.ui.back(), "open LoadingPopup") << c.name;
        rig.ui.clear();
        // The failure enters at the request itself, not through Route, so the manager's own
        // handling of it is covered as well.
        rig.rest->FailLast(0, "transport");
        EXPECT_EQ(rig.ui, c.after) << c.name;
        // The request's subscriptions are gone: a late event shows nothing.
        rig.ui.clear();
        // Full would show a notice if anything were still subscribed, as the status table above
        // has it. The popup is still alive here, so the silence comes from dropped subscriptions
        // and not from its destruction.
        Route(E::Network_RequestJoinClubFailed, Quarn::Clubs::ClubInviteStatus::Full);
        Route(E::Network_InviteAcceptFailed, Quarn::Clubs::ClubInviteStatus::Full);
        EXPECT_TRUE(rig.ui.empty()) << c.name;
    }
}

TEST(ClubProfilePopupTest, AJoinFromInsideAClubIsSentOneFrameAfterTheLeaveReplyAndNeverAfterACancel) {
    ClubUiRig rig;
    rig.JoinByMembers(QZClubRole::Member, {ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::President, "p", 1)});
    auto club = ClubUiRig::OtherClub(ClubJoinType::Open);
    {
        // Cancelled: the leave confirmation closes without a leave; the popup goes, nothing is sent.
        ClubProfilePopup popup(rig.Services(), rig.manager.get(), club);
        popup.TransitionIn();
        popup.OnClickJoinClub();
        // The first tap already subscribed to the leave reply. A second subscription could outlive
        // the release on closing or send the join twice.
        popup.OnClickJoinClub();  // a second tap keeps one leave subscription
        EXPECT_TRUE(popup.HasLeaveSubscription());
        // Closing the popup is what cancels the pending join, so the subscription must be gone
        // right after this call, before the popup object is destroyed.
        popup.TransitionOut();
        EXPECT_FALSE(popup.HasLeaveSubscription());
    }
    // A leave reply can still arrive later for another reason. The payload is a typed null
    // pointer, not an empty std::any.
    Route(E::Network_ReceivedLeaveClub, std::shared_ptr<QZ::Clubs::QZClub>());
    // The join would go out one frame after the reply, so three frames leave ample room for a
    // wrongly kept one to show up.
    rig.frames.Step(3);
    for (const auto& path : rig.Paths()) EXPECT_NE(path, "api/game/clubs/joinclub");

    ClubProfilePopup popup(rig.Services(), rig.manager.get(), club);
    popup.TransitionIn();
    popup.OnClickJoinClub();
    Route(E::Network_ReceivedLeaveClub, std::shared_ptr<QZ::Clubs::QZClub>());
    // Nothing may be sent while the reply is still being handled, because the manager holds the
    // old club until the next step.
    EXPECT_NE(rig.Paths().back(), "api/game/clubs/joinclub");
    // This has to come between the reply and the frame step, so that the player is in no club when
    // the delayed join runs.
    rig.manager->LeaveClub(Quarn::Clubs::ClubLeaveReason::None);  // the manager drops the club on the reply
    rig.frames.Step();
    EXPECT_EQ(rig.Paths().back(), "api/game/clubs/joinclub");
    EXPECT_EQ(rig.manager->JoinSource(), "ClubScreen");
    // Sending the join uses up the subscription, so a later leave reply can't trigger another
    // join.
    EXPECT_FALSE(popup.HasLeaveSubscription());
}

TEST(ClubProfilePopupTest, TheOwnClubShowsItsControlsByRoleAndTheMessageCooldown) {
    struct Case {
        QZClubRole role;
        bool consent;
        bool settings, message;
    };
    // Settings depend on the role alone: captain and president have them. Messages need the role
    // and the inbox consent together, so the president without consent has no message button, and
    // the vice captain with consent has none either.
    for (const Case c : {Case{QZClubRole::Member, true, false, false}, Case{QZClubRole::ViceCaptain, true, false, false},
                         Case{QZClubRole::Captain, true, true, true}, Case{QZClubRole::President, false, true, false}}) {
        ClubUiRig rig;
        rig.inboxConsent = c.consent;
        rig.JoinByMembers(c.role, {});
        // Passing the manager's own user club puts the popup in the Member state, in contrast to
        // the other clubs used above.
        ClubProfilePopup popup(rig.Services(), rig.manager.get(), rig.manager->UserClub());
        popup.TransitionIn();
        EXPECT_EQ(popup.State(), ClubProfilePopup::PopupState::Member);
        EXPECT_TRUE(popup.View().memberObjects);
        EXPECT_FALSE(popup.View().nonMemberObjects);
        EXPECT_EQ(popup.View().settingsButton, c.settings) << static_cast<int>(c.role);
        EXPECT_EQ(popup.View().sendMessageButton, c.message) << static_cast<int>(c.role);
        // No other members were given, so the single entry is the player.
        EXPECT_EQ(popup.SortedClubMembers().size(), 1u);
        EXPECT_TRUE(rig.rest->sent.empty());  // the own members are already held
    }

    ClubUiRig rig;
    rig.JoinByMembers(QZClubRole::Captain, {});
    rig.lastMessageSent = rig.now.AddHours(-2);  // exactly 2 hours ago: still cooling down
    ClubProfilePopup popup(rig.Services(), rig.manager.get(), rig.manager->UserClub());
    popup.TransitionIn();
    EXPECT_TRUE(popup.View().sendMessageGreyed);
    // A tap while greyed still does something: it raises the banner with the end time instead of
    // opening the message popup. The end is the last message plus 2 hours, here (now - 2 h) + 2 h
    // = now.
    popup.OpenSendMessage();
    EXPECT_TRUE(popup.View().errorBanner);
    EXPECT_EQ(popup.View().cooldownEndsAt, rig.now);
    EXPECT_FALSE(rig.Saw("open ClubsMessagePopup"));
    // The limit itself still counts as cooling down, so one more second is the smallest step that
    // ends it.
    rig.now = rig.now.AddSeconds(1);
    // Moving the rig's clock notifies nobody. This event is the popup's cue to work out the greyed
    // state again.
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::ClubMessageSendStateUpdated);
    EXPECT_FALSE(popup.View().sendMessageGreyed);
    popup.OpenSendMessage();
    EXPECT_TRUE(rig.Saw("open ClubsMessagePopup"));
    popup.CopyClubIdToClipboard();
    popup.ShareClub();
    EXPECT_TRUE(popup.View().copiedTooltip);
    // The rig records the text key and the club's name joined by a bar. There is one entry after
    // both calls, so copying the id does not count as sharing.
    EXPECT_EQ(rig.shared, (std::vector<std::string>{"CLUBS_SHARE_TEXT|Pit Crew"}));
}

// A join request that succeeds, from the profile of an invite-only club or from the popup shown
// to a player once kicked, reaches the club manager's analytics hook once with the club asked;
// a refused one reports nothing.
TEST(ClubProfilePopupTest, ASucceededJoinRequestReachesTheManagersAnalyticsWithTheClub) {
    // The two loops give four rounds, each with a fresh rig and an empty report list.
    for (const bool succeeds : {true, false}) {
        for (const bool fromKickedPopup : {false, true}) {
            const std::string name = std::string(fromKickedPopup ? "kicked popup" : "profile") + (succeeds ? ", success" : ", refused");
            ClubUiRig rig;
            std::vector<base::Guid> reported;
            QZ::Clubs::QZClubAnalyticsHooks hooks;
            hooks.joinRequestSent = [&reported](const QZClubModel& club) { reported.push_back(club.ClubId); };
            rig.manager->SetAnalyticsHooks(std::move(hooks));
            auto club = ClubUiRig::OtherClub(ClubJoinType::InviteOnly);
            // Both popups exist in every round though only one is used. The idle one is alive when
            // the events are routed, so it must not cause a report of its own.
            ClubProfilePopup profile(rig.Services(), rig.manager.get(), club);
            ClubJoinFailedPreviouslyKickedPopup kicked(rig.Services(), rig.manager.get(), club);
            if (fromKickedPopup) {
                kicked.OnClickRequestToJoin();
            } else {
                profile.TransitionIn();
                profile.OnClickJoinClub();
            }
            // Confirms that both ways in send the same request before an answer is routed.
            // Otherwise an empty report list in the refused rounds would prove nothing.
            ASSERT_EQ(rig.Paths().back(), "api/game/clubs/joinrequest") << name;
            if (succeeds) {
                Route(E::Network_RequestJoinClubSuccess, std::any());
            } else {
                Route(E::Network_RequestJoinClubFailed, Quarn::Clubs::ClubInviteStatus::Full);
            }
            // In the refused rounds this success follows a Full answer and must not be taken for
            // the reply. In the successful rounds it would add a second report.
            Route(E::Network_RequestJoinClubSuccess, std::any());  // a late event: the request is answered
            EXPECT_EQ(reported, succeeds ? std::vector<base::Guid>{club->Club->ClubId} : std::vector<base::Guid>{}) << name;
        }
    }
}

// A member row's tap opens the player profile popup over the popup's sorted members with the
// popup's club: in the own club's state for the own club, in another club's state for another
// club (whether the player is in a club or not); past the list, nothing.
TEST(ClubProfilePopupTest, AMemberRowOpensThePlayerProfilePopupByWhoseClubItIs) {
    struct Case {
        const char* name;
        bool ownClub, inClub;
        pitlune::PlayerProfilePopupState state;
    };
    for (const Case& c : {Case{"own club", true, true, pitlune::PlayerProfilePopupState::PlayersClubMembers},
                          Case{"another club, in a club", false, true, pitlune::PlayerProfilePopupState::OtherClubMembers},
                          Case{"another club, in none", false, false, pitlune::PlayerProfilePopupState::OtherClubMembers}}) {
        ClubUiRig rig;
        if (c.inClub) rig.JoinByMembers(QZClubRole::Captain, {ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Member, "mate", 5)});
        std::shared_ptr<QZUserClub> club = c.ownClub ? rig.manager->UserClub() : ClubUiRig::OtherClub(ClubJoinType::Open);
        ClubProfilePopup popup(rig.Services(), rig.manager.get(), club);
        popup.TransitionIn();
        // The own club's members are already held by the manager. Another club's list arrives by
        // event, and until then the popup has no rows to open.
        if (!c.ownClub) {
            std::vector<QZClubManager::MemberPtr> members;
            // The member with fewer points is sent first, so the order of arrival differs from an
            // order by points.
            for (const auto& [name, points] : {std::pair{"bea", 40}, std::pair{"al", 90}}) {
                members.push_back(QZClubMemberModel::MakeFromDTO(*ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Member, name, points)));
            }
            Route(E::OtherClub_MembersReceived, members);
        }
        ASSERT_EQ(popup.SortedClubMembers().size(), 2u) << c.name;
        // Cleared so that a size of 1 below means this one tap opened exactly one popup.
        rig.popupData.clear();
        popup.OpenMemberProfile(1);
        ASSERT_EQ(rig.popupData.size(), 1u) << c.name;
        EXPECT_EQ(rig.ui.back(), "open PlayerProfilePopup");
        // The pointer form of any_cast gives null for a different payload type instead of
        // throwing, so a wrong payload fails the ASSERT with the case's name.
        const auto* payload = std::any_cast<std::shared_ptr<pitlune::QuarnPopupData>>(&rig.popupData.back());
        ASSERT_NE(payload, nullptr) << c.name;
        const auto data = std::dynamic_pointer_cast<pitlune::UIPlayerProfilePopupData>(*payload);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->ProfilePopupState, c.state) << c.name;
        EXPECT_EQ(data->StartingPlayerIndex, 1) << c.name;
        ASSERT_EQ(data->PlayerProfiles.size(), 2u) << c.name;
        // The expected id is read from the popup's own sorted list, so the check is that row and
        // payload agree, whatever the sort rule is.
        EXPECT_EQ(data->PlayerProfiles[1].m_quarnId, popup.SortedClubMembers()[1]->QuarnId) << c.name;
        ASSERT_TRUE(data->PlayerProfiles[1].m_clubData.has_value()) << c.name;
        // The club data comes from the club on show, not from the player's: a captain of "Pit
        // Crew" looking at the other club gets "Other".
        EXPECT_EQ(data->PlayerProfiles[1].m_clubData->m_clubName, c.ownClub ? "Pit Crew" : "Other") << c.name;

        // Index 2 equals the size of the two-member list, the first one out of range. The popup
        // count must stay at 1.
        popup.OpenMemberProfile(2);
        EXPECT_EQ(rig.popupData.size(), 1u) << c.name << ": past the list";
    }
}

}  // namespace
