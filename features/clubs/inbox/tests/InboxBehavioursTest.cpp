/*
 * Tests the behaviours behind inbox rows: what accepting, declining or opening a profile asks of
 * the game, and how the answers are handled. A behaviour reaches the game only through a set of
 * service functions, which GameLog fills with recorders. Requests are logged and not answered, so
 * a test plays the server by routing the matching event through the log's router. The checks then
 * compare popups, notices, hidden messages and requests in the order they were made. Several tests
 * also send an answer late, to show that a finished or destroyed behaviour ignores it.
 */
#include "features/clubs/inbox/InboxBehaviours.h"

#include "features/clubs/IClubServices.h"
#include "features/clubs/inbox/ClubsInboxManager.h"

#include <gtest/gtest.h>

namespace QZ::Clubs {
namespace {

using pitlune::ClubEventCode;
using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::PopupNames;

// Fresh ids keep rows distinct. Name, role and title are left unset because these tests do not
// read them.
std::shared_ptr<QZClubInboxMessage> Record(int32_t type) {
    auto r = std::make_shared<QZClubInboxMessage>();
    r->messageId = base::Guid::NewGuid();
    r->inboxMessageType = type;
    r->clubId = base::Guid::NewGuid();
    r->senderQuarnId = base::Guid::NewGuid();
    r->expiryDateTime = base::DateTime::ParseIso("2026-03-02T00:00:00Z");
    return r;
}

// Records what the behaviours ask of the game: popups, notices, hidden messages, requests.
struct GameLog {
    // The router is shared by the behaviours and the test: behaviours listen on it and the test
    // routes the server's answers into it.
    EventRouter router;
    std::vector<std::string> popups;  // "+Name" opened, "-Name" closed
    std::vector<ClubNotice> notices;
    std::vector<base::Guid> hidden;
    std::vector<std::string> sent;
    // The payload of the latest popup opened, replaced at each opening, even by null. Closing a
    // popup leaves it alone.
    std::shared_ptr<pitlune::QuarnPopupData> lastData;
    bool inClub = false;
    bool unableToLeave = false;
    // With 5 as the player's highest division, a club that asks for 9 turns the player away and
    // one that asks for 0 does not.
    int32_t highestDivision = 5;
    base::Guid userClubId;
    std::string playerId;

    // The functions capture this log by pointer, so it has to stay in place and outlive the
    // behaviours; the tests declare it first for that reason. Leaving a club before accepting and
    // the gift analytics have no recorder here, and the tests that need them add their own.
    InboxBehaviourServices Services() {
        InboxBehaviourServices s;
        s.router = &router;
        s.openPopup = [this](PopupNames name, std::shared_ptr<pitlune::QuarnPopupData> data) {
            popups.push_back("+" + std::string(pitlune::ToString(name)));
            lastData = std::move(data);
        };
        // Opened and closed popups go into one list, so their order can be checked as well.
        s.closePopup = [this](PopupNames name) { popups.push_back("-" + std::string(pitlune::ToString(name))); };
        s.showNotice = [this](ClubNotice n) { notices.push_back(n); };
        s.showClubNoLongerExists = [this](const base::Guid&) { sent.push_back("gone"); };
        s.hideMessage = [this](const base::Guid& id, const base::DateTime&) { hidden.push_back(id); };
        s.playerId = [this] { return playerId; };
        s.isUserInClub = [this] { return inClub; };
        s.userClubId = [this] { return userClubId; };
        s.highestDivision = [this] { return highestDivision; };
        // The member limit against which a found club is measured: 30 members are full, 10 are
        // not.
        s.maxClubMemberLimit = [] { return 30; };
        s.unableToLeaveClub = [this] { return unableToLeave; };
        // Requests, syncs and the notice of a vanished club share one list, which lets a test
        // check the order among them.
        s.networkSearchClubById = [this](const base::Guid&) { sent.push_back("search"); };
        s.networkAcceptClubInvite = [this](const base::Guid&) { sent.push_back("acceptinvite"); };
        s.networkDeclineInvite = [this](const base::Guid&) { sent.push_back("declineinvite"); };
        s.networkAcceptJoinRequest = [this](const base::Guid&) { sent.push_back("acceptjoinrequest"); };
        s.networkDeclineJoinRequest = [this](const base::Guid&) { sent.push_back("declinejoinrequest"); };
        s.joinClubAfterAcceptingInvite = [this](std::shared_ptr<QZClubModel>, const std::string& source) {
            sent.push_back("joined:" + source);
        };
        s.networkClaimClubmateGift = [this](const base::Guid&, const std::string& club) { sent.push_back("claim:" + club); };
        s.syncInbox = [this] { sent.push_back("sync"); };
        return s;
    }
    // Plays the answer to a club search with exactly one result, described by the two values the
    // join decision looks at.
    void Found(int32_t members, int32_t minDivision) {
        auto club = std::make_shared<QZClubModel>();
        club->NumMembers = members;
        club->MinWeeklyLeagueDivision = minDivision;
        router.RouteEvent(ClubEventCode::Club_SearchReceived,
                          EventParameter(std::vector<std::shared_ptr<QZClubModel>>{club}));
    }
};

// Accepting an invitation: the club look-up decides between joining and the popups.
TEST(JoinClubBehaviourTest, LookUpOutcomes) {
    // One look-up result and player state, with everything the behaviour is expected to do in
    // response.
    struct Case {
        const char* name;
        int32_t members;
        int32_t minDivision;
        bool inClub;
        bool unableToLeave;
        std::vector<std::string> popups;
        std::vector<ClubNotice> notices;
        std::vector<std::string> sent;
    };
    // With 10 members and no division demanded, the invitation is accepted and the loading popup
    // stays open for the answer. The other rows close it and stop after the search. A player
    // already in a club gets the leave popup, or the transfer popup when unable to leave.
    const std::vector<Case> cases = {
        {"joins", 10, 0, false, false, {"+LoadingPopup"}, {}, {"search", "acceptinvite"}},
        {"division not met", 10, 9, false, false, {"+LoadingPopup", "-LoadingPopup"}, {ClubNotice::DivisionNotMet}, {"search"}},
        {"full", 30, 0, false, false, {"+LoadingPopup", "-LoadingPopup"}, {ClubNotice::JoinFailClubIsFull}, {"search"}},
        {"leave first", 10, 0, true, false, {"+LoadingPopup", "-LoadingPopup", "+ClubPopup_LeaveClub"}, {}, {"search"}},
        {"president", 10, 0, true, true, {"+LoadingPopup", "-LoadingPopup", "+ClubPopup_TransferofPower"}, {}, {"search"}},
    };
    for (const auto& c : cases) {
        GameLog game;
        game.inClub = c.inClub;
        game.unableToLeave = c.unableToLeave;
        JoinClubBehaviour behaviour(JoinInviteMessage(*Record(1)), game.Services());
        behaviour.AcceptMessage();
        // Accepting only starts the search. The decision is made when this event arrives, so the
        // player's state must be set before it.
        game.Found(c.members, c.minDivision);
        EXPECT_EQ(game.popups, c.popups) << c.name;
        EXPECT_EQ(game.notices, c.notices) << c.name;
        EXPECT_EQ(game.sent, c.sent) << c.name;
    }
}

TEST(JoinClubBehaviourTest, AcceptAnswersAndAGoneClub) {
    GameLog game;
    const auto record = Record(1);
    JoinClubBehaviour behaviour(JoinInviteMessage(*record), game.Services());
    behaviour.AcceptMessage();
    // An empty result means the club was not found: no accept is sent, and the behaviour reports
    // the club as gone.
    game.router.RouteEvent(ClubEventCode::Club_SearchReceived, EventParameter(std::vector<std::shared_ptr<QZClubModel>>{}));
    EXPECT_EQ(game.sent, (std::vector<std::string>{"search", "gone"}));

    // The behaviour can be used again after a failed look-up, so a second accept starts a new
    // search.
    behaviour.AcceptMessage();
    game.Found(3, 0);
    game.router.RouteEvent(ClubEventCode::Network_InviteAcceptSuccess);
    EXPECT_EQ(game.hidden, std::vector<base::Guid>{record->messageId});
    // The join is the last thing asked, with "Inbox" as the source of the invitation.
    EXPECT_EQ(game.sent.back(), "joined:Inbox");
    game.router.RouteEvent(ClubEventCode::Network_InviteAcceptSuccess);  // disposed: no second join
    EXPECT_EQ(game.hidden.size(), 1u);
}

// A failed accept: the notice per status and whether the message goes.
TEST(JoinClubBehaviourTest, AcceptFailureTable) {
    // What one failure status should show the player, and whether the invitation leaves the inbox.
    struct Case {
        ClubInviteStatus status;
        std::vector<ClubNotice> notices;
        bool hidden;
    };
    // Only the two statuses about the message itself hide it. The others keep the invitation so it
    // can be tried again. Success and ClosedClub arrive here as failures without a notice of their
    // own.
    const std::vector<Case> cases = {
        {ClubInviteStatus::Fail, {ClubNotice::GenericRequestError}, false},
        {ClubInviteStatus::Success, {}, false},
        {ClubInviteStatus::Full, {ClubNotice::JoinFailClubIsFull}, false},
        {ClubInviteStatus::InsufficientRights, {ClubNotice::InsufficientRights}, false},
        {ClubInviteStatus::CandidateIsAlreadyInDifferentClub, {ClubNotice::AlreadyInAnotherClub}, false},
        {ClubInviteStatus::MessageNoLongerExists, {ClubNotice::MessageNoLongerExists}, true},
        {ClubInviteStatus::MessageAlreadyExists, {ClubNotice::MessageAlreadyExists}, true},
        {ClubInviteStatus::ClosedClub, {}, false},
    };
    for (const auto& c : cases) {
        GameLog game;
        JoinClubBehaviour behaviour(JoinInviteMessage(*Record(1)), game.Services());
        // The failure event matters only after an accept has been sent, so each pass first goes
        // through the search with a club that can be joined.
        behaviour.AcceptMessage();
        game.Found(3, 0);
        game.router.RouteEvent(ClubEventCode::Network_InviteAcceptFailed, EventParameter(c.status));
        EXPECT_EQ(game.notices, c.notices) << static_cast<int>(c.status);
        EXPECT_EQ(game.hidden.size(), c.hidden ? 1u : 0u) << static_cast<int>(c.status);
        // The loading popup closes for each status, including those without a notice; otherwise
        // the player would be left waiting behind it.
        EXPECT_EQ(game.popups.back(), "-LoadingPopup");
    }
}

TEST(JoinClubBehaviourTest, JoiningAnyClubHidesTheInvitation) {
    GameLog game;
    // No accept or decline comes before the join events below, so the behaviour must be listening
    // from its construction.
    JoinClubBehaviour behaviour(JoinInviteMessage(*Record(1)), game.Services());
    // The club manager routes its join result; a failed join leaves the invitation.
    game.router.RouteEvent(ClubEventCode::Club_UserClubJoined, EventParameter(Quarn::Clubs::ClubJoinResult::Fail));
    EXPECT_TRUE(game.hidden.empty());
    game.router.RouteEvent(ClubEventCode::Club_UserClubJoined, EventParameter(Quarn::Clubs::ClubJoinResult::Success));
    EXPECT_EQ(game.hidden.size(), 1u);

    // The join did not end the behaviour, so declining still works. A failed decline shows the
    // generic error and hides the message too, which adds a second entry to the list.
    behaviour.DeclineMessage();
    game.router.RouteEvent(ClubEventCode::Network_InviteDeclineFailed);
    EXPECT_EQ(game.notices, std::vector<ClubNotice>{ClubNotice::GenericRequestError});
    EXPECT_EQ(game.hidden.size(), 2u);
}

// Answering a join request: the notice per status, after accepting and after declining.
// Leaving the current club first: the popup's action and the club manager's callbacks, which
// may come after the row (and its behaviour) is gone and then do nothing.
TEST(JoinClubBehaviourTest, LeaveThenAcceptOutlivingTheRow) {
    GameLog game;
    game.inClub = true;
    std::vector<std::string> calls;
    // Kept outside the behaviour, as the club manager would keep them, so they can be called after
    // the behaviour is destroyed.
    LeaveThenAcceptCallbacks held;
    auto services = game.Services();
    services.leaveCurrentClubThenAcceptInviteForNewClub = [&](const base::Guid&, std::shared_ptr<QZClubModel>,
                                                              const std::string& source, LeaveThenAcceptCallbacks cb) {
        calls.push_back(source);
        held = std::move(cb);
    };
    // Held by pointer so that the test can destroy the row halfway through.
    auto behaviour = std::make_unique<JoinClubBehaviour>(JoinInviteMessage(*Record(1)), services);
    behaviour->AcceptMessage();
    game.Found(3, 0);
    // Being in a club turns the accept into the leave popup. Its payload carries the action that
    // the popup's button would run.
    const auto data = std::dynamic_pointer_cast<ClubLeavePopupData>(game.lastData);
    ASSERT_NE(data, nullptr);
    // Runs the service recorded above, which fills held; the callbacks are empty before this.
    data->CustomLeaveAction();
    EXPECT_EQ(calls, std::vector<std::string>{"Inbox"});
    held.onLeaveSuccess();
    // A failure that arrives through the callbacks is treated like one from the router: this
    // status hides the message and closes the loading popup.
    held.onAcceptFailure(ClubInviteStatus::MessageNoLongerExists);
    EXPECT_EQ(game.hidden.size(), 1u);
    EXPECT_EQ(game.popups.back(), "-LoadingPopup");

    // The popup payload and the callbacks are still alive after this. Both must notice that the
    // behaviour is gone, so the counts below remain at 1.
    behaviour.reset();
    data->CustomLeaveAction();
    held.onAcceptSuccess();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(game.hidden.size(), 1u);
}

TEST(JoinRequestMessageBehaviourTest, FailureTables) {
    struct Case {
        // One status is expected to act differently depending on whether the player accepted or
        // declined, so each direction has its own notice and hidden flag.
        ClubInviteStatus status;
        ClubNotice acceptNotice;
        bool acceptHidden;
        ClubNotice declineNotice;
        bool declineHidden;
    };
    // Full is the row where the directions differ: accepting reports a full club and keeps the
    // request, while declining shows the generic error and hides it. ClubNotFound shows the same
    // generic error as Fail, but hides the request both ways.
    const std::vector<Case> cases = {
        {ClubInviteStatus::Fail, ClubNotice::GenericRequestError, false, ClubNotice::GenericRequestError, false},
        {ClubInviteStatus::Full, ClubNotice::ClubIsFullError, false, ClubNotice::GenericRequestError, true},
        {ClubInviteStatus::InsufficientRights, ClubNotice::InsufficientRights, false, ClubNotice::InsufficientRights, false},
        {ClubInviteStatus::CandidateIsAlreadyInDifferentClub, ClubNotice::RequesterAlreadyJoinedClub, true,
         ClubNotice::RequesterAlreadyJoinedClub, true},
        {ClubInviteStatus::MessageNoLongerExists, ClubNotice::MessageNoLongerExists, true,
         ClubNotice::MessageNoLongerExists, true},
        {ClubInviteStatus::MessageAlreadyExists, ClubNotice::MessageAlreadyExists, true,
         ClubNotice::MessageAlreadyExists, true},
        {ClubInviteStatus::ClubNotFound, ClubNotice::GenericRequestError, true, ClubNotice::GenericRequestError, true},
    };
    for (const auto& c : cases) {
        for (const bool accepting : {true, false}) {
            // A fresh log and behaviour for each direction, because an answered behaviour stops
            // listening.
            GameLog game;
            JoinRequestMessageBehaviour behaviour(QuarnClubsInbox::JoinClubRequestMessage(*Record(2)), game.Services());
            accepting ? behaviour.AcceptMessage() : behaviour.DeclineMessage();
            // The request goes out at once, with no club search first as there is for an
            // invitation.
            EXPECT_EQ(game.sent, std::vector<std::string>{accepting ? "acceptjoinrequest" : "declinejoinrequest"});
            game.router.RouteEvent(accepting ? ClubEventCode::Network_JoinRequestAcceptFailed
                                             : ClubEventCode::Network_JoinRequestDeclineFailed,
                                   EventParameter(c.status));
            EXPECT_EQ(game.notices, std::vector<ClubNotice>{accepting ? c.acceptNotice : c.declineNotice})
                << static_cast<int>(c.status) << accepting;
            EXPECT_EQ(game.hidden.size(), (accepting ? c.acceptHidden : c.declineHidden) ? 1u : 0u)
                << static_cast<int>(c.status) << accepting;
            // Opened by the answer given and closed by the failure, whatever the status.
            EXPECT_EQ(game.popups, (std::vector<std::string>{"+LoadingPopup", "-LoadingPopup"}));
        }
    }
}

TEST(JoinRequestMessageBehaviourTest, SuccessSendsTheResponseNotice) {
    GameLog game;
    JoinRequestMessageBehaviour behaviour(QuarnClubsInbox::JoinClubRequestMessage(*Record(2)), game.Services());
    behaviour.AcceptMessage();
    game.router.RouteEvent(ClubEventCode::Network_JoinRequestAcceptSuccess);
    // Accepting a request confirms to the player that the response was sent, and the request then
    // leaves the inbox.
    EXPECT_EQ(game.notices, std::vector<ClubNotice>{ClubNotice::ResponseSent});
    EXPECT_EQ(game.hidden.size(), 1u);
    game.router.RouteEvent(ClubEventCode::Network_JoinRequestAcceptFailed, EventParameter(ClubInviteStatus::Fail));
    EXPECT_EQ(game.notices.size(), 1u);  // disposed after the answer
}

TEST(MessageFromClubBehaviourTest, SenderProfiles) {
    GameLog game;
    const auto record = Record(0);
    ClubWideBehaviour wide(ClubWideMessage(*record), game.Services());
    // Ownership is decided by comparing the player's id, as text, with the sender's. The id is
    // read when the profile is opened, so one behaviour serves both this case and the next.
    game.playerId = record->senderQuarnId.ToString();
    wide.OpenSenderProfile();  // the player's own message
    EXPECT_TRUE(game.popups.empty());

    game.playerId = "someone else";
    game.inClub = true;
    // Sender and player now share a club, which makes the popup open in its club member state.
    game.userClubId = record->clubId;
    wide.OpenSenderProfile();
    ASSERT_EQ(game.popups, std::vector<std::string>{"+PlayerProfilePopup"});
    // The game's own popup payload, so the profile popup takes it.
    auto data = std::dynamic_pointer_cast<pitlune::UIPlayerProfilePopupData>(game.lastData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ProfilePopupState, pitlune::PlayerProfilePopupState::PlayersClubMembers);
    // The sender is the only profile in the list, so the popup starts at index 0.
    EXPECT_EQ(data->StartingPlayerIndex, 0);
    ASSERT_EQ(data->PlayerProfiles.size(), 1u);
    const pitlune::PlayerProfileData& sender = data->PlayerProfiles[0];
    EXPECT_EQ(sender.m_quarnId, record->senderQuarnId);
    ASSERT_TRUE(sender.m_clubData.has_value()) << "a club message's sender is shown with the club";
    // An inbox message does not tell whether its sender is online, so the state is given as
    // unknown.
    EXPECT_EQ(sender.m_clubData->m_onlineState, pitlune::ClubMemberOnlineStateObject::Unknown);

    // Built from the same record, with the player still in that club. The different popup state
    // and the missing club data therefore come from the kind of behaviour alone.
    JoinRequestMessageBehaviour request(QuarnClubsInbox::JoinClubRequestMessage(*record), game.Services());
    request.OpenSenderProfile();
    data = std::dynamic_pointer_cast<pitlune::UIPlayerProfilePopupData>(game.lastData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ProfilePopupState, pitlune::PlayerProfilePopupState::OtherProfile);
    ASSERT_EQ(data->PlayerProfiles.size(), 1u);
    EXPECT_FALSE(data->PlayerProfiles[0].m_clubData.has_value()) << "a join request's sender is in no club";
}

TEST(ClubmateGiftMessageBehaviourTest, ClaimThenSyncClosesTheLoadingPopup) {
    // Both outcomes start with the same claim and part at the server's answer.
    for (const bool claimFails : {false, true}) {
        GameLog game;
        std::vector<int32_t> counts;
        auto services = game.Services();
        // Checks the source on each call and keeps the gift count, which the test compares
        // afterwards.
        services.logClubGiftReceived = [&](const std::string&, const std::string&, const std::string& source,
                                           const std::string&, int32_t count) {
            EXPECT_EQ(source, "Inbox");
            counts.push_back(count);
        };
        QuarnClubsInbox::ClubInboxMessage base;
        base.messageId = base::Guid::NewGuid();
        pitlune::PitPassGiftInboxMessage gift;
        gift.id = base::Guid::NewGuid();
        auto club = std::make_shared<QZClubModel>();
        club->Name = "Ours";
        // The message is given the club as a raw pointer, so the shared pointer above is kept
        // until the end of the pass. Its name "Ours" turns up again in the claim.
        ClubmateGiftMessage message(base, gift, club.get());
        // The 2 is the number of gifts already claimed. A successful claim logs 3, this gift
        // included.
        ClubmateGiftMessageBehaviour behaviour(message, 2, services);
        behaviour.AcceptMessage();
        EXPECT_EQ(game.sent, std::vector<std::string>{"claim:Ours"});
        if (claimFails) {
            game.router.RouteEvent(pitlune::QZClubEventCode::NetworkClaimClubmateGiftFailed);
            // A failed claim has no sync to wait for, so the popup closes right away and nothing
            // is logged.
            EXPECT_EQ(game.popups, (std::vector<std::string>{"+LoadingPopup", "-LoadingPopup"}));
            EXPECT_TRUE(counts.empty());
            continue;
        }
        game.router.RouteEvent(pitlune::QZClubEventCode::NetworkClaimClubmateGiftSuccess,
                               EventParameter(std::make_shared<QZClaimClubmateGiftResponse>()));
        EXPECT_EQ(game.sent.back(), "sync");
        EXPECT_EQ(counts, std::vector<int32_t>{3});
        EXPECT_EQ(game.popups, std::vector<std::string>{"+LoadingPopup"});  // open until the sync ends
        // Routed by hand in place of the inbox, since the recorded sync never runs. This event,
        // and not the claim's success, closes the popup.
        game.router.RouteEvent(QuarnClubsInbox::ClubInboxEventCode::UnParsedMessagesUpdated);
        EXPECT_EQ(game.popups, (std::vector<std::string>{"+LoadingPopup", "-LoadingPopup"}));
        // Disabling the row is another point at which a message could be hidden, so the hidden
        // list is checked only after it.
        behaviour.OnDisable();
        EXPECT_TRUE(game.hidden.empty());  // this row's message was not claimed when built
    }
}

TEST(InboxBehaviourFactoryTest, OneBehaviourPerKind) {
    GameLog game;
    // The types run from 0 to 4 in order, so each index below equals its record's type. The count
    // is asserted first because a dropped record would shift the indexes.
    const auto parsed = QZInboxMessageParser().ParseMessages({Record(0), Record(1), Record(2), Record(3), Record(4)});
    ASSERT_EQ(parsed.size(), 5u);
    // The pointer returned by the factory lives until the end of the whole statement, so the cast
    // looks at a behaviour that still exists.
    EXPECT_NE(dynamic_cast<ClubWideBehaviour*>(MakeInboxMessageBehaviour(*parsed[0], 0, game.Services()).get()), nullptr);
    EXPECT_NE(dynamic_cast<JoinClubBehaviour*>(MakeInboxMessageBehaviour(*parsed[1], 0, game.Services()).get()), nullptr);
    EXPECT_NE(dynamic_cast<JoinRequestMessageBehaviour*>(MakeInboxMessageBehaviour(*parsed[2], 0, game.Services()).get()),
              nullptr);
    // An accepted request, type 3, uses the same behaviour class as an invitation, type 1.
    EXPECT_NE(dynamic_cast<JoinClubBehaviour*>(MakeInboxMessageBehaviour(*parsed[3], 0, game.Services()).get()), nullptr);
    EXPECT_NE(dynamic_cast<DeclineJoinRequestBehaviour*>(MakeInboxMessageBehaviour(*parsed[4], 0, game.Services()).get()),
              nullptr);
}

}  // namespace
}  // namespace QZ::Clubs
