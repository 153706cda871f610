/*
 * Checks the clubs inbox in two layers with Google Test: the parser, which turns server records
 * and gifts into typed messages, and the manager, which syncs, stores, hides and expires them. The
 * parser tests call it directly with a hand-built context. The manager tests run on a rig that
 * feeds the inbox a virtual clock, an in-memory save and a recording request handler, so a test
 * asks for a sync, answers it by call index and then runs frames by hand. The handler refuses a
 * repeated GET while the earlier one is open, which gives the later tests their main rule: a sync
 * asked too early must be held and sent from a later frame.
 */
#include "features/clubs/inbox/ClubsInboxManager.h"

#include "app/QZEventCode.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/clubs/IClubServices.h"
#include "foundation/QZStaticCoroutine.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <set>

namespace QZ::Clubs {
namespace {

using pitlune::EventRouter;
using pitlune::EventValue;
using pitlune::RouterSubscription;

// Times in these tests share one fixed UTC day, so a test gives only the clock part, in full as
// "HH:MM:SS".
base::DateTime At(const char* time) { return base::DateTime::ParseIso(std::string("2026-03-01T") + time + "Z"); }

// Each record gets fresh ids for message, club and sender, so two records match only where a test
// reuses one. The default span of 10:00 to 18:00 lies around the rig's starting time of 11:30,
// which makes a plain record active. Title and social ids stay unset for the tests that need them.
std::shared_ptr<QZClubInboxMessage> Record(int32_t type, const char* created = "10:00:00",
                                           const char* expiry = "18:00:00") {
    auto r = std::make_shared<QZClubInboxMessage>();
    r->messageId = base::Guid::NewGuid();
    r->inboxMessageType = type;
    r->createdDateTime = At(created);
    r->expiryDateTime = At(expiry);
    r->clubId = base::Guid::NewGuid();
    r->clubName = "Inviters";
    r->senderQuarnId = base::Guid::NewGuid();
    r->senderRole = 2;
    return r;
}

// Sets just the event's id, which a gift has to match, and its end, which becomes the gift's
// expiry.
std::shared_ptr<pitlune::PitPassDTO> PitPass(base::Guid id, const char* end) {
    auto pass = std::make_shared<pitlune::PitPassDTO>();
    pass->pitPassEvent = std::make_shared<pitlune::PitPassEventDTO>();
    pass->pitPassEvent->id = id;
    pass->pitPassEvent->endDate = At(end);
    return pass;
}

// The gift's own id and its message id are different guids, so a parser that mixed up the two
// would fail the field checks.
std::shared_ptr<pitlune::PitPassGiftInboxMessage> Gift(base::Guid pitPassId) {
    auto g = std::make_shared<pitlune::PitPassGiftInboxMessage>();
    g->id = base::Guid::NewGuid();
    g->messageId = base::Guid::NewGuid();
    g->pitPassId = pitPassId;
    g->senderSocialName = "Mate";
    g->sentAt = At("09:00:00");
    return g;
}

// The parser's choice per record kind, by the age group's rule and the player's invite setting.
TEST(QZInboxMessageParserTest, KindsByPermission) {
    // The types are the records in reply order, and made is the kinds expected from them in the
    // same order.
    struct Case {
        bool userMessages;
        bool invites;
        std::vector<int32_t> types;
        std::vector<const char*> made;
    };
    // Row one, with user messages off: type 0 is dropped, 1 gives an invite, 7 is an unknown type
    // and dropped, and 2 still gives a request. Row three, with invites off: both records of type
    // 1 go and the club-wide one stays. Unknown types, negative ones included, give no message and
    // do not stop the parse.
    const std::vector<Case> cases = {
        {false, true, {0, 1, 7, 2}, {"invite", "request"}},
        {true, true, {0, 1, 3, 4}, {"wide", "invite", "accepted", "declined"}},
        {true, false, {1, 1, 0}, {"wide"}},
        {false, false, {9, -1}, {}},
    };
    for (const auto& c : cases) {
        // The permissions are functions in the context. Capturing the row by reference holds here
        // because context and parser both end within the loop's pass.
        QZInboxMessageParserContext context;
        context.canAccessClubInboxUserMessages = [&] { return c.userMessages; };
        context.allowClubInvites = [&] { return c.invites; };
        std::vector<std::shared_ptr<QZClubInboxMessage>> records;
        for (int32_t t : c.types) records.push_back(Record(t));
        const auto parsed = QZInboxMessageParser(context).ParseMessages(records);
        std::vector<std::string> made;
        for (const auto& m : parsed) {
            if (dynamic_cast<const ClubWideMessage*>(m.get())) made.push_back("wide");
            else if (dynamic_cast<const JoinInviteMessage*>(m.get())) made.push_back("invite");
            else if (dynamic_cast<const QuarnClubsInbox::JoinClubRequestMessage*>(m.get())) made.push_back("request");
            else if (dynamic_cast<const AcceptedJoinRequestMessage*>(m.get())) made.push_back("accepted");
            else if (dynamic_cast<const DeclineJoinRequestMessage*>(m.get())) made.push_back("declined");
        }
        EXPECT_EQ(made, std::vector<std::string>(c.made.begin(), c.made.end())) << c.types.size();
    }
}

// The kick mark on a declined request comes from the title alone and is case-sensitive: "Kicked"
// sets it, "kicked" does not.
TEST(QZInboxMessageParserTest, RecordFieldsAndTheKickedTitle) {
    auto kicked = Record(4);
    kicked->title = "Kicked";
    auto lower = Record(4);
    lower->title = "kicked";
    auto request = Record(2);
    request->senderSocialId = "social";
    request->senderPitPassProId = "pro";
    // A parser with no context functions set still accepts these types.
    const auto parsed = QZInboxMessageParser().ParseMessages({kicked, lower, request});
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_TRUE(dynamic_cast<const DeclineJoinRequestMessage&>(*parsed[0]).IsKickMessage);
    EXPECT_FALSE(dynamic_cast<const DeclineJoinRequestMessage&>(*parsed[1]).IsKickMessage);
    // Role number 2, set by Record, reads as Captain.
    EXPECT_EQ(dynamic_cast<const MessageFromClub&>(*parsed[0]).SenderRole, QZClubRole::Captain);
    const auto& asks = dynamic_cast<const QuarnClubsInbox::JoinClubRequestMessage&>(*parsed[2]);
    EXPECT_EQ(asks.SocialId, "social");
    EXPECT_EQ(asks.FrameId, "");  // none in the record
    EXPECT_EQ(asks.PitPassProId, "pro");
    // The request's SenderId is the record's sender id, not its social id or its pit pass id.
    EXPECT_EQ(asks.SenderId, request->senderQuarnId);
}

TEST(QZInboxMessageParserTest, GiftsOfTheCurrentPitPassOnly) {
    const auto current = base::Guid::NewGuid();
    auto club = std::make_shared<QZClubModel>();
    club->Name = "Ours";
    QZInboxMessageParserContext context;
    // Captured by reference below, so assigning it later changes what the parser built from this
    // context sees.
    std::shared_ptr<pitlune::PitPassDTO> pass;
    context.currentPitPass = [&] { return pass; };
    context.userClub = [&] { return std::shared_ptr<const QZClubModel>(club); };
    const QZInboxMessageParser parser(context);
    const auto mine = Gift(current);
    // The list starts with a stale null entry, so finding it empty afterwards proves that
    // ParseGifts clears its output even when it returns false.
    std::vector<QZInboxMessageParser::Message> out{nullptr};
    EXPECT_FALSE(parser.ParseGifts({mine}, out));  // no pit pass: no gift
    EXPECT_TRUE(out.empty());
    pass = PitPass(current, "20:00:00");
    // Two gifts go in, one for another pit pass. Only the one whose pitPassId equals the current
    // event's id comes out, and the call returns true.
    EXPECT_TRUE(parser.ParseGifts({Gift(base::Guid::NewGuid()), mine}, out));
    ASSERT_EQ(out.size(), 1u);
    // The message is put together from three sources: ids, sender and creation time from the gift,
    // the expiry from the end of the pit pass, and the club name from the player's club.
    const auto& gift = dynamic_cast<const ClubmateGiftMessage&>(*out[0]);
    EXPECT_EQ(gift.MessageId, mine->messageId);
    EXPECT_EQ(gift.GiftId, mine->id);
    EXPECT_EQ(gift.CreatedDateTime, mine->sentAt);
    EXPECT_EQ(gift.ExpiryDateTime, At("20:00:00"));
    EXPECT_EQ(gift.ClubName, "Ours");
    EXPECT_EQ(gift.SenderName, "Mate");
}

// An engine on a virtual clock, current for the test's life, for the tasks of the runner.
class VirtualClockTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the clock declared ahead of the engine
    // already exists when Config reads it. Swapping the two declarations would hand the engine an
    // empty time source.
    VirtualClockTest() : engine(Config(clock)) { kiln::Engine::SetCurrent(&engine); }
    // Runs before the engine member is destroyed, so the current pointer never refers to a dead
    // engine.
    ~VirtualClockTest() override { kiln::Engine::SetCurrent(nullptr); }
    // The clock moves first, so the frame's tasks see the new time.
    void Frame(double seconds) {
        clock->Advance(seconds);
        engine.RunFrame();
    }

    std::shared_ptr<kiln::VirtualTimeSource> clock = std::make_shared<kiln::VirtualTimeSource>();
    kiln::Engine engine;

private:
    // Static because it is called while the fixture is still being constructed.
    static kiln::EngineConfig Config(const std::shared_ptr<kiln::VirtualTimeSource>& source) {
        kiln::EngineConfig config;
        config.timeSource = source;
        return config;
    }
};

// The recording handler that, like the game's, refuses a GET to a path whose earlier request is
// unanswered, its reply's callback included (the REST client counts it active until then).
class OneGetAtATimeHandler : public pitlune::testing::RecordingRequestHandler {
public:
    // A call without a payload counts as a GET. It is refused when an open call has the same URL,
    // and dropped counts the refusals so that tests can require none. A call with a payload skips
    // this check.
    bool TryExecuteRequest(const pitlune::RequestCall& call) override {
        const bool get = !call.Payload.has_value();
        for (size_t index : open) {
            if (get && calls[index].Url == call.Url) {
                ++dropped;
                return false;
            }
        }
        if (!RecordingRequestHandler::TryExecuteRequest(call)) return false;
        // Taken only after the base handler has accepted the call, when the newest entry in calls
        // is this one.
        open.insert(calls.size() - 1);
        return true;
    }
    template <class T>
    void Succeed(size_t index, std::shared_ptr<T> reply) {
        // The reply's callback runs before the index leaves the open set. A sync sent to the same
        // path from inside that callback is therefore refused, and this order is what the
        // held-sync tests depend on.
        RecordingRequestHandler::Succeed(index, std::move(reply));
        open.erase(index);
    }
    void Fail(size_t index) {
        RecordingRequestHandler::Fail(index);
        open.erase(index);
    }
    // The REST client's abandon without an answer: the callbacks are dropped unrun.
    void Abandon(size_t index) {
        // The entry stays in calls so the indexes of other calls do not shift. Emptying both
        // functions destroys what they captured, which is the only sign of the abandonment that
        // the requester gets.
        calls.at(index).Succeed = nullptr;
        calls.at(index).Fail = nullptr;
        open.erase(index);
    }

    // Holds indexes into calls, not URLs, so a test that clears calls has to clear this set too.
    std::set<size_t> open;
    int dropped = 0;
};

// The inbox on the engine's virtual clock, its requests recorded, its save in memory.
class InboxRig : public VirtualClockTest {
protected:
    InboxRig() { Make(); }
    // The inbox goes first, while the router, save and handler it points to still exist. Stopping
    // the static runner then drops leftover tasks, which would otherwise carry over into the next
    // test, while this test's engine is still current.
    ~InboxRig() override {
        inbox.reset();
        pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    }
    // Builds a new inbox on the same save, router and handler, so a second call acts as a restart
    // of the game. The old inbox is destroyed first so that two never listen to the router
    // together.
    void Make() {
        inbox.reset();
        ClubsInboxServices services;
        services.requestHandler = &handler;
        services.router = &router;
        // The services read the rig's fields at the time of the call. A test can therefore change
        // the time, club membership or pit pass without building the inbox again.
        services.serverTime = [this] { return now; };
        services.save = [this]() -> pitlune::Save& { return save; };
        services.saveNow = [this] { ++saves; };
        services.isUserInClub = [this] { return inClub; };
        services.currentPitPass = [this] { return pitPass; };
        // Keeps only role and club, joined as "Captain/Inviters".
        services.logInviteReceived = [this](const std::string&, const std::string& role, const std::string&,
                                            const std::string& club) { inviteEvents.push_back(role + "/" + club); };
        inbox = std::make_unique<QZClubsInboxManager>(std::move(services));
        inbox->Init();
    }
    // Runs a whole sync: asks, then answers the newest call. No earlier sync may be open or
    // waiting for its frame, because the new one would then be held and the newest call would be
    // an old one. Gifts default to an empty list, which is not the same as a missing list.
    void Reply(std::vector<std::shared_ptr<QZClubInboxMessage>> records,
               std::vector<std::shared_ptr<pitlune::PitPassGiftInboxMessage>> gifts = {}) {
        inbox->SyncInbox();
        auto reply = std::make_shared<QZInboxSyncResponse>();
        reply->messages = std::move(records);
        reply->pitPassActivationGifts = std::move(gifts);
        reply->pitPassActivationClaimed = 2;
        reply->pitPassActivationPayout = 500;
        handler.Succeed(handler.calls.size() - 1, reply);
    }
    // Game time in frames of a quarter second, the server clock with it.
    void Seconds(int32_t seconds) {
        // Two seconds are eight frames. The server time moves before each frame so that the expiry
        // check in that frame compares with the new time.
        for (int32_t i = 0; i < seconds * 4; ++i) {
            now = now.AddSeconds(0.25);
            Frame(0.25);
        }
    }

    OneGetAtATimeHandler handler;
    EventRouter router;
    pitlune::Save save;
    base::DateTime now = At("11:30:00");
    bool inClub = true;
    std::shared_ptr<pitlune::PitPassDTO> pitPass;
    int saves = 0;
    std::vector<std::string> inviteEvents;
    // Declared last, so it is also the first member to be destroyed.
    std::unique_ptr<QZClubsInboxManager> inbox;
};

TEST_F(InboxRig, ActiveListExpiresByTheOneSecondCheck) {
    int updates = 0;
    RouterSubscription counted(router, EventRouter::Handler0([&] { ++updates; }),
                               std::vector<EventValue>{QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated});
    EXPECT_EQ(inbox->ActiveMessageCount(), 0);
    const auto ten = Record(3, "10:00:00", "18:00:00");
    // The variables are named after the creation hour. This one comes second in the reply, yet is
    // expected at index 0 and as the next to expire.
    const auto eleven = Record(3, "11:00:00", "12:00:00");
    Reply({ten, eleven, Record(3, "09:00:00", "11:00:00")});  // the last has expired already
    ASSERT_EQ(handler.calls.front().Url, "api/game/clubs/inbox");
    EXPECT_FALSE(handler.calls.front().Payload.has_value());  // a GET
    ASSERT_EQ(inbox->ActiveMessageCount(), 2);
    EXPECT_EQ(inbox->GetInboxMessageAtIndex(0)->MessageId, eleven->messageId);
    EXPECT_EQ(inbox->NextMessageToExpire()->MessageId, eleven->messageId);
    EXPECT_EQ(inbox->CurrentClaimedGifts, 2);
    EXPECT_EQ(inbox->PitPassActivationPayout, 500);
    // The sync has routed updates of its own, so the later check counts from here.
    const int afterSync = updates;

    // Eight frames from 11:59:58 end exactly at 12:00:00. A message whose expiry equals the
    // current time is still active.
    now = At("11:59:58");
    Seconds(2);  // 12:00:00 is not yet past the expiry
    EXPECT_EQ(inbox->ActiveMessageCount(), 2);
    // At 12:00:02 the check has run at least once past the expiry, without a new sync. The removal
    // routes exactly one update.
    Seconds(2);
    ASSERT_EQ(inbox->ActiveMessageCount(), 1);
    EXPECT_EQ(inbox->GetInboxMessageAtIndex(0)->MessageId, ten->messageId);
    EXPECT_EQ(updates, afterSync + 1);
    // An index below zero or equal to the count gives null.
    EXPECT_EQ(inbox->GetInboxMessageAtIndex(-1), nullptr);
    EXPECT_EQ(inbox->GetInboxMessageAtIndex(1), nullptr);
}

TEST_F(InboxRig, HiddenMessagesStayHiddenAcrossARestartUntilTheirExpiry) {
    const auto hidden = Record(3, "10:00:00", "18:00:00");
    Reply({hidden, Record(3)});
    // The expiry is passed along with the id because the saved entry has to lapse later, when the
    // message itself may no longer be in the list.
    inbox->HideMessage(hidden->messageId, hidden->expiryDateTime);
    EXPECT_EQ(inbox->ActiveMessageCount(), 1);
    EXPECT_TRUE(save.m_clearedMessages.contains(hidden->messageId));

    Make();  // a restart on the same save
    Reply({hidden});
    EXPECT_EQ(inbox->ActiveMessageCount(), 0);
    // One second past the expiry. No reply follows the next Make, so the saved entry must be
    // cleared while the inbox starts and not by a sync.
    now = At("18:00:01");
    Make();
    EXPECT_TRUE(save.m_clearedMessages.empty());  // lapsed with its message
}

TEST_F(InboxRig, UnseenCountsInvitesAndTheirAnalytics) {
    EXPECT_EQ(inbox->GetUnseenClubsMessages(), 0);
    const auto invite = Record(1);
    Reply({invite, Record(3)});
    EXPECT_EQ(inbox->GetUnseenClubsMessages(), 2);
    inbox->SetCurrentMessagesAsSeen();
    EXPECT_EQ(inbox->GetUnseenClubsMessages(), 0);
    // The invitation returns with its old id and stays seen, while the other two carry new ids and
    // count as unseen. Creation time could not tell them apart, since the invitation and the new
    // acceptance were both created at 10:00.
    Reply({invite, Record(3), Record(0, "11:00:00")});
    EXPECT_EQ(inbox->GetUnseenClubsMessages(), 2);  // a new acceptance and a club-wide message

    EXPECT_TRUE(inbox->HasPendingInviteToClub(invite->clubId));
    EXPECT_EQ(inbox->GetPendingInviteToClubMessageId(invite->clubId), invite->messageId);
    EXPECT_FALSE(inbox->HasPendingInviteToClub(base::Guid::NewGuid()));
    // Earlier steps may have saved as well, so only the difference is checked.
    const int savesBefore = saves;
    // The invitation was marked as seen above and is still logged, so the analytics keep their own
    // record of what was reported. The second call finds nothing new and neither logs nor saves.
    inbox->SendUnseenInviteAnalytics();
    inbox->SendUnseenInviteAnalytics();
    EXPECT_EQ(inviteEvents, std::vector<std::string>{"Captain/Inviters"});
    EXPECT_EQ(saves, savesBefore + 1);
}

// The same reply gives two messages only when both conditions hold. Each other step takes away one
// of them, so the missing gift has a single cause.
TEST_F(InboxRig, GiftsOnlyInAClubWithACurrentPitPass) {
    const auto passId = base::Guid::NewGuid();
    pitPass = PitPass(passId, "20:00:00");
    inClub = false;
    Reply({Record(3)}, {Gift(passId)});
    EXPECT_EQ(inbox->ActiveMessageCount(), 1);
    inClub = true;
    Reply({Record(3)}, {Gift(passId)});
    EXPECT_EQ(inbox->ActiveMessageCount(), 2);
    pitPass = nullptr;
    Reply({Record(3)}, {Gift(passId)});
    EXPECT_EQ(inbox->ActiveMessageCount(), 1);
}

TEST_F(InboxRig, RepliesWithoutListsAndFailedSyncsKeepTheMessages) {
    Reply({Record(3)});
    int failures = 0;
    RouterSubscription failed(router, EventRouter::Handler0([&] { ++failures; }),
                              std::vector<EventValue>{QuarnClubsInbox::ClubInboxEventCode::SyncFailed});
    inbox->SyncInbox();
    auto reply = std::make_shared<QZInboxSyncResponse>();
    // An accepted empty list would bring the count to 0. The count of 1 shows that a reply lacking
    // either list is set aside whole.
    reply->messages.emplace();  // no gift list: "Received null messages"
    handler.Succeed(handler.calls.size() - 1, reply);
    EXPECT_EQ(inbox->ActiveMessageCount(), 1);
    inbox->SyncInbox();
    handler.Fail(handler.calls.size() - 1);
    // One failure in total, so the reply without a gift list did not route SyncFailed.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(inbox->ActiveMessageCount(), 1);
}

// A sent club-wide message stamps the save and syncs; so does leaving a club.
TEST_F(InboxRig, ResyncsAfterASentMessageAndAfterLeaving) {
    router.RouteEvent(pitlune::ClubEventCode::Network_MessageSendSuccess);
    EXPECT_EQ(save.m_timeOfLastInboxMessageSent, now);
    EXPECT_EQ(handler.CountTo("api/game/clubs/inbox"), 1u);
    // Ends the first sync. Without this answer the sync for leaving would be held and the count
    // would stay at 1.
    handler.Succeed(0, std::make_shared<QZInboxSyncResponse>());
    router.RouteEvent(pitlune::ClubEventCode::Club_UserClubLeft);
    EXPECT_EQ(handler.CountTo("api/game/clubs/inbox"), 2u);
    handler.Succeed(1, std::make_shared<QZInboxSyncResponse>());
    inbox->Dispose();
    // A disposed inbox no longer reacts to the router, so the count stays at 2.
    router.RouteEvent(pitlune::ClubEventCode::Club_UserClubLeft);
    EXPECT_EQ(handler.CountTo("api/game/clubs/inbox"), 2u);
}

// Leaving a club syncs the inbox, and joining the next (the invitation accepted once the leave is
// answered) syncs it again while that first sync is still awaited. The second is held, not sent
// to be dropped, and goes out in the frame after the first ends, answered or failed: the inbox
// ends on the new club's list. Asks piling up meanwhile are one sync.
TEST_F(InboxRig, ASyncAskedWhileOneIsInFlightIsSentOnceThatOneEnds) {
    for (const bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails ? "the first sync fails" : "the first sync is answered");
        // Each pass starts with a new inbox and an empty call log, so that index 0 is the first
        // sync and index 1 the held one. The dropped count is not reset and must remain 0 across
        // both passes.
        Make();
        handler.calls.clear();
        handler.open.clear();
        router.RouteEvent(pitlune::ClubEventCode::Club_UserClubLeft);
        ASSERT_EQ(handler.calls.size(), 1u);
        inbox->SyncInbox();  // the join's sync
        inbox->SyncInbox();
        EXPECT_EQ(handler.dropped, 0) << "a sync sent while the first is awaited is dropped by the game";
        EXPECT_EQ(handler.calls.size(), 1u);

        const auto oldClubs = Record(3);
        if (firstFails) {
            handler.Fail(0);
        } else {
            auto reply = std::make_shared<QZInboxSyncResponse>();
            reply->messages = std::vector<std::shared_ptr<QZClubInboxMessage>>{oldClubs};
            // The gift list must be present, even if empty, or the reply would be ignored.
            reply->pitPassActivationGifts.emplace();
            handler.Succeed(0, reply);
        }
        EXPECT_EQ(handler.calls.size(), 1u) << "not from inside the first reply, which the REST client still counts active";
        Frame(0.25);
        ASSERT_EQ(handler.calls.size(), 2u) << "the held sync goes out the next frame";
        EXPECT_EQ(handler.calls[1].Url, "api/game/clubs/inbox");
        // A further frame would reveal a second held sync, had the two asks been queued
        // separately.
        Frame(0.25);
        EXPECT_EQ(handler.calls.size(), 2u) << "the piled-up asks were one sync";

        const auto newClubs = Record(0);
        auto reply = std::make_shared<QZInboxSyncResponse>();
        reply->messages = std::vector<std::shared_ptr<QZClubInboxMessage>>{newClubs};
        reply->pitPassActivationGifts.emplace();
        handler.Succeed(1, reply);
        // One message after an answered first sync shows that the new list replaces the old one
        // instead of adding to it.
        ASSERT_EQ(inbox->ActiveMessageCount(), 1);
        EXPECT_EQ(inbox->GetInboxMessageAtIndex(0)->MessageId, newClubs->messageId);
        EXPECT_EQ(handler.dropped, 0);
    }
}

// A screen that syncs again when the inbox updates asks from inside the reply's own callback:
// that sync is sent the next frame. One asked during the wait joins it.
TEST_F(InboxRig, ASyncAskedFromTheReplyItselfGoesOutTheNextFrame) {
    int resyncs = 0;
    RouterSubscription resync(router, EventRouter::Handler0([&] {
                                  // Only the first update asks again. Without the counter, each
                                  // reply would route an update that starts another sync, with no
                                  // end.
                                  if (resyncs++ == 0) inbox->SyncInbox();
                              }),
                              std::vector<EventValue>{QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated});
    inbox->SyncInbox();
    auto reply = std::make_shared<QZInboxSyncResponse>();
    reply->messages.emplace();
    reply->pitPassActivationGifts.emplace();
    handler.Succeed(0, reply);
    // The ask came while call 0 was still open in the handler. Sending it at once would have been
    // refused and counted in dropped.
    EXPECT_EQ(handler.calls.size(), 1u);
    inbox->SyncInbox();  // during the wait for the frame
    Frame(0.25);
    ASSERT_EQ(handler.calls.size(), 2u);
    Frame(0.25);
    EXPECT_EQ(handler.calls.size(), 2u);
    EXPECT_EQ(handler.dropped, 0);
}

// A request the REST client abandons unanswered (a session restart) does not keep the inbox from
// syncing; a disposed inbox sends nothing it held.
TEST_F(InboxRig, AnAbandonedSyncFreesTheInboxAndADisposedOneSendsNothingItHeld) {
    inbox->SyncInbox();
    handler.Abandon(0);
    // Sent at once, with no frame in between, since no sync is in flight any more.
    inbox->SyncInbox();
    ASSERT_EQ(handler.calls.size(), 2u);

    inbox->SyncInbox();  // held behind the second
    handler.Succeed(1, std::make_shared<QZInboxSyncResponse>());
    // The answer has already released the held sync, which now waits for its frame. Disposing in
    // that gap must cancel it, and the two frames give it the chance to show up.
    inbox->Dispose();
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(handler.calls.size(), 2u);
}

// A held sync whose task the runner drops unrun (a restart stops every task) does not keep the
// inbox from syncing at the next ask.
TEST_F(InboxRig, AHeldSyncWhoseTaskIsDroppedFreesTheInbox) {
    inbox->SyncInbox();
    inbox->SyncInbox();  // held
    // From here the held sync exists only as a task of the runner, which the next line throws
    // away.
    handler.Succeed(0, std::make_shared<QZInboxSyncResponse>());
    pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    Frame(0.25);
    EXPECT_EQ(handler.calls.size(), 1u);
    // Goes out immediately. If the inbox still believed that a task was pending, this ask would
    // wait for a frame that never sends it.
    inbox->SyncInbox();
    EXPECT_EQ(handler.calls.size(), 2u);
}

}  // namespace
}  // namespace QZ::Clubs
