// The chat manager over the real storage, synchroniser and notification handler, a scripted
// REST handler and socket manager, on an engine with a virtual clock: the socket gate, the
// ban and its end, availability with its cooldowns, the rules, history batches with the club's
// notification pages, and the messages of the chat socket.

#include "engine/testing/TestWorld.h"
#include "features/club_chat/chat/ChatTabController.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"
#include "features/clubs/IClubServices.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/QZStaticCoroutine.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;
using pitlune::EventRouter;
using PlayerData = Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject;

// Opening and closing take effect at once, so a test can check `connected` right after the call
// that caused it. Tests may also set `connected` directly, which leaves `opens` and `closes`
// untouched.
class FakeSocketManager : public IChatSocketManager {
public:
    bool SocketClosed() const override { return !connected; }
    void StartUpdateRoutine() override {}
    bool ReadyToConnect() const override { return !connected; }
    bool SocketConnected() const override { return connected; }
    void OpenSocketConnection() override {
        ++opens;
        connected = true;
    }
    void CloseSocketConnection() override {
        ++closes;
        connected = false;
    }
    // Records a message as its type, a space and the JSON body. While disconnected it returns
    // false and records nothing, so `sent` holds just what was accepted.
    bool SendSocketMessage(int32_t type, const ChatPayload& payload) override {
        if (!connected) return false;
        sent.push_back(std::to_string(type) + " " + payload.dump());
        return true;
    }
    // Counts the calls, which lets a test tell how many incoming chat messages were reported to
    // the socket manager.
    void OnSocketMessageReceived() override { ++rearmed; }
    void SetReconnectHook(std::function<void()> hook) override { reconnect = std::move(hook); }
    void Dispose() override {}
    bool connected = false;
    int opens = 0, closes = 0, rearmed = 0;
    std::vector<std::string> sent;
    std::function<void()> reconnect;
};

// Availability requests are kept with their callbacks until the test answers them. The other
// requests reply inside the call itself, so their results can be checked on the next line.
class ScriptedNetwork : public IClubChatNetworkHandler {
public:
    void GetServiceAvailability(SuccessCallback<ChatAvailabilityResponse> ok, FailureCallback fail) override {
        availability.push_back({std::move(ok), std::move(fail)});
    }
    void GetTermsAndConditionsText(SuccessCallback<ChatTermsAndConditionsResponse> ok, FailureCallback) override {
        ++termsRequests;
        if (ok) ok({"RULES_KEY"});
    }
    void AcceptTermAndConditions(SuccessCallback<ClubChatPlayerDataResponse> ok, FailureCallback) override {
        if (ok) ok({acceptReply});
    }
    void MutePlayer(const base::Guid&, SuccessCallback<ClubChatPlayerDataResponse> ok, FailureCallback) override {
        if (ok) ok({muteReply});
    }
    void UnmutePlayer(const base::Guid&, SuccessCallback<ClubChatPlayerDataResponse> ok, FailureCallback) override {
        if (ok) ok({muteReply});
    }
    // Reporting fails each time with status 500, and the success callback is not even kept.
    void ReportMessage(const base::Guid&, const std::string&, base::DateTime, const base::Guid&, ClubChatReportType,
                       std::function<void()>, FailureCallback fail) override {
        if (fail) fail(500, "nope");
    }
    void BlockPlayer(const base::Guid&, const base::Guid&, base::DateTime, std::function<void()> ok, FailureCallback) override {
        if (ok) ok();
    }
    struct Pending {
        SuccessCallback<ChatAvailabilityResponse> ok;
        FailureCallback fail;
    };
    // Unanswered requests, oldest first. Calling a stored callback does not remove its request; a
    // test that waits for the next one has to pop the old one itself.
    std::deque<Pending> availability;
    int termsRequests = 0;
    // Sent as they are when the matching call comes, null included, so a test that needs player
    // data sets them beforehand.
    std::shared_ptr<PlayerData> acceptReply, muteReply;
};

// Member order is part of the design: the manager takes references to many of the members above
// it, so it is declared last, built last and destroyed first. The lambdas capture `this`, so a rig
// must stay where it was made.
struct ClubChatManagerRig {
    kiln::testing::TestWorld world;
    SetClock clock;
    // Stands in for the saved last seen message id; the storage reads and writes it through the
    // two lambdas below.
    base::Guid lastSeen;
    // Plays the role of the saved ban flag. A test sets it before the first reply to act as a new
    // start after a ban.
    bool savedBan = false;
    int banSaves = 0;
    std::unique_ptr<ClubChatMessagesStorage> storage = ClubChatMessagesStorage::MakeDefault(
        std::make_shared<QZClubChatMessagesPersistentStorage>(QZClubChatMessagesPersistentStorage::Save{
            [this] { return lastSeen; }, [this](const base::Guid& id) { lastSeen = id; }}));
    QZClubChatMessagesProvider provider{*storage, std::make_shared<ClubMemberCache>()};
    ClubChatMessageHistorySynchroniser sync;
    std::vector<std::string> clubSent;
    bool clubSocketConnected = true;  // whether the club socket takes the notification requests
    std::unique_ptr<QZClubChatNotificationMessagesHandler> notes =
        pitlune::EventSubscriberDisposable::Create<QZClubChatNotificationMessagesHandler>(
            *storage, provider, sync,
            [this](int32_t type, const nlohmann::ordered_json& body) {
                // The request is recorded before the connection flag is returned, so `clubSent`
                // also contains requests that the club socket refused.
                clubSent.push_back(std::to_string(type) + " " + body.dump());
                return clubSocketConnected;
            },
            clock, std::make_shared<RecordingLogger>(), ClubChatManagerConfig{});
    ScriptedNetwork network;
    FakeSocketManager socket;
    FunctionCooldownCalculator cooldown = FunctionCooldownCalculator::Game();
    pitlune::QZCoroutineScheduler scheduler;
    bool inClub = true;
    bool ageAllows = true;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    ChatEvents events;
    std::unique_ptr<ClubChatManager> manager = pitlune::EventSubscriberDisposable::Create<ClubChatManager>(
        ClubChatManager::Collaborators{*storage, network, socket,
                                       ClubStateProvider{[this] { return inClub; }, [] { return base::Guid::NewGuid(); }},
                                       *notes, sync, provider, clock, cooldown, scheduler, logger,
                                       ChatBanSave{[this] { return savedBan; }, [this](bool banned) {
                                                       savedBan = banned;
                                                       ++banSaves;
                                                   }},
                                       [this] { return ageAllows; }},
        ClubChatManagerConfig{});

    // The destructor body runs before any member is destroyed, so running coroutines are stopped
    // while the objects they use still exist.
    ~ClubChatManagerRig() { pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines(); }

    // Both numbers are relative to the rig's clock. A negative `rulesAcceptedDaysAgo` leaves the
    // acceptance unset, and a negative `bannedForSeconds` puts the end of the ban in the past:
    // Data(-1, -5) is a player without acceptance whose ban ended five seconds ago.
    std::shared_ptr<PlayerData> Data(int rulesAcceptedDaysAgo, int bannedForSeconds) {
        auto data = std::make_shared<PlayerData>();
        if (rulesAcceptedDaysAgo >= 0) data->rulesAccepted = clock.now - base::TimeSpan::FromDays(rulesAcceptedDaysAgo);
        data->blocked = clock.now + base::TimeSpan::FromSeconds(bannedForSeconds);
        return data;
    }
    // Moves in half seconds, the clock first and then a frame, so code run by the frame sees the
    // new time. Advance(2.0) runs four frames; the small tolerance keeps rounding from adding a
    // fifth.
    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) {
            clock.now += base::TimeSpan::FromSeconds(0.5);
            world.RunFrame();
        }
    }
    // Goes through the global router, as the real socket events do, and the tests rely on the
    // handlers having run when it returns.
    void Route(ChatEventCode code, std::any payload) { EventRouter::Global().RouteEvent(code, payload); }
};

TEST(ClubChatManagerTest, SyncDataOpensTheSocketOnlyWhenTheGateAllows) {
    struct Case {
        const char* name;
        bool available, ageAllows, inClub, connected;
        int rulesDaysAgo, bannedFor;
        bool opens;
    };
    // The first row passes the gate, and each later row changes one condition of it, so a failing
    // row names the check that broke.
    const std::vector<Case> cases = {
        {"open", true, true, true, false, 1, -60, true},
        {"unavailable", false, true, true, false, 1, -60, false},
        {"age restricted", true, false, true, false, 1, -60, false},
        {"no club", true, true, false, false, 1, -60, false},
        {"already connected", true, true, true, true, 1, -60, false},
        {"rules unset", true, true, true, false, -1, -60, false},
        {"banned", true, true, true, false, 1, 600, false},
    };
    for (const Case& c : cases) {
        ClubChatManagerRig rig;
        rig.inClub = c.inClub;
        rig.ageAllows = c.ageAllows;
        // Set before the sync data is parsed, so the manager finds the socket in this state from
        // the beginning.
        rig.socket.connected = c.connected;
        rig.manager->ParseSyncResponse(c.available, 200, rig.Data(c.rulesDaysAgo, c.bannedFor));
        rig.manager->OpenSocketConnection();
        // Compares just whether the socket was opened at all, not how many times.
        EXPECT_EQ(rig.socket.opens > 0, c.opens) << c.name;
        // The length limit is taken from the reply even in the cases where the gate stays shut.
        EXPECT_EQ(rig.manager->MaxMessageLength(), 200);
    }
    ClubChatManagerRig empty;
    empty.manager->OpenSocketConnection();  // no data: banned, rules not accepted
    EXPECT_EQ(empty.socket.opens, 0);
}

TEST(ClubChatManagerTest, ABanIsAnnouncedSavedAndEndsThroughTheGate) {
    ClubChatManagerRig rig;
    // Connecting by hand gives the ban a socket to close while `opens` stays at 0, so the later
    // count of 1 can come from the reopening alone.
    rig.socket.connected = true;
    rig.manager->ParseSyncResponse(true, 200, rig.Data(1, 30));
    EXPECT_EQ(rig.events.Count(ChatEventCode::PlayerBanStatusChanged), 1);
    EXPECT_TRUE(std::any_cast<bool>(rig.events.Last(ChatEventCode::PlayerBanStatusChanged)->payload));
    EXPECT_FALSE(rig.socket.connected);
    EXPECT_TRUE(rig.savedBan);
    // One second short of the 30 second ban: nothing may open yet.
    rig.Advance(29.0);
    EXPECT_EQ(rig.socket.opens, 0);
    // 31 seconds have passed, which leaves a second of slack for the check that notices the end.
    rig.Advance(2.0);
    EXPECT_EQ(rig.events.Count(ChatEventCode::PlayerBanStatusChanged), 2);
    EXPECT_FALSE(std::any_cast<bool>(rig.events.Last(ChatEventCode::PlayerBanStatusChanged)->payload));
    // The rules were accepted and the player is in a club, so the end of the ban leads straight to
    // a new connection without a call from the test.
    EXPECT_EQ(rig.socket.opens, 1);
    EXPECT_FALSE(rig.savedBan);  // the next start does not announce the end again

    // The next start with the flag still saved true announces the unban once.
    ClubChatManagerRig next;
    next.savedBan = true;
    next.manager->ParseSyncResponse(true, 200, next.Data(1, -5));
    // The first reply has already cleared the saved flag, so the same data again neither announces
    // nor opens anything.
    next.manager->ParseSyncResponse(true, 200, next.Data(1, -5));
    EXPECT_EQ(next.events.Count(ChatEventCode::PlayerBanStatusChanged), 1);
    EXPECT_FALSE(next.savedBan);
    EXPECT_EQ(next.socket.opens, 1);
}

TEST(ClubChatManagerTest, APolicyCloseAsksForAvailabilityWhichBringsTheBan) {
    ClubChatManagerRig rig;
    rig.manager->ParseSyncResponse(true, 200, rig.Data(1, -5));
    // The event makes the manager ask for availability once; the assertions on the ban come after
    // that answer.
    rig.Route(ChatEventCode::Network_ChatSocketBlocked, base::DateTime(2030, 1, 1, base::DateTimeKind::Utc));
    ASSERT_EQ(rig.network.availability.size(), 1u);
    // The reply bans the player for an hour and raises the length limit from 200 to 300. The terms
    // changed 30 days ago and the acceptance is one day old, so the rules are still accepted.
    rig.network.availability.front().ok({true, rig.Data(1, 3600), rig.clock.now - base::TimeSpan::FromDays(30), 300});
    EXPECT_TRUE(rig.manager->IsPlayerBlocked());
    EXPECT_TRUE(rig.savedBan);
    EXPECT_EQ(rig.manager->MaxMessageLength(), 300);
}

TEST(ClubChatManagerTest, UnavailableRepliesAndFailuresWaitTenTwentyThirtySeconds) {
    ClubChatManagerRig rig;
    std::vector<double> sentAt;
    double elapsed = 0;
    rig.manager->RefreshServiceAvailabilityStatus();
    for (int i = 0; i < 4; ++i) {
        ASSERT_FALSE(rig.network.availability.empty()) << i;
        // Copied and popped before it is answered, because the loop below takes a non-empty queue
        // as the sign that the next request was sent.
        auto pending = rig.network.availability.front();
        rig.network.availability.pop_front();
        if (i == 1) {
            pending.fail(500, "down");  // a failure steps the cooldown too
        } else {
            // A successful reply that says the service is unavailable counts as a reason to wait,
            // just as a failure does.
            pending.ok({false, nullptr, base::DateTime(), 0});
        }
        const double start = elapsed;
        // The bound ends the test if no request comes; the four expected waits add up to 100
        // seconds, well below it.
        while (rig.network.availability.empty() && elapsed < 200) {
            rig.Advance(0.5);
            elapsed += 0.5;
        }
        // `elapsed` runs on over all rounds, so the start of the round is subtracted to get this
        // wait alone.
        sentAt.push_back(elapsed - start);
    }
    // The tolerance covers two half-second steps plus rounding, since requests are noticed in
    // steps of that size.
    EXPECT_NEAR(sentAt[0], 10.0, 1.01);
    EXPECT_NEAR(sentAt[1], 20.0, 1.01);
    EXPECT_NEAR(sentAt[2], 30.0, 1.01);
    // The wait keeps growing by ten seconds after the third one.
    EXPECT_NEAR(sentAt[3], 40.0, 1.01);
    EXPECT_EQ(rig.events.Count(ChatEventCode::ServiceAvailabilityChanged), 2);  // announced twice on the change
    rig.network.availability.front().ok({true, nullptr, base::DateTime(), 0});
    rig.network.availability.pop_front();
    // An available reply ends the retries: 60 seconds is longer than any of the waits measured
    // above, and no request appears.
    rig.Advance(60);
    EXPECT_TRUE(rig.network.availability.empty());
}

TEST(ClubChatManagerTest, TermsWhileUnavailableFailWithoutARequestAndAcceptanceOpens) {
    ClubChatManagerRig rig;
    rig.manager->SetChatServiceAvailable(false);
    int status = 0;
    std::string message;
    // The success callback is left empty on purpose, as just the failure path may run. It runs
    // before the call returns, so status and message can be read at once.
    rig.manager->GetTermsAndConditionsLocKey({}, [&](int32_t s, const std::string& m) {
        status = s;
        message = m;
    });
    EXPECT_EQ(status, 503);
    EXPECT_EQ(message, "Service unavailable");
    EXPECT_EQ(rig.network.termsRequests, 0);

    rig.manager->SetChatServiceAvailable(true);
    // No acceptance and an ended ban: the rules are the one condition that still keeps the socket
    // shut.
    rig.manager->ParseSyncResponse(true, 200, rig.Data(-1, -5));
    EXPECT_FALSE(rig.manager->AreRulesAccepted());
    // Has to be set before the call, because the scripted network answers inside it.
    rig.network.acceptReply = rig.Data(0, -5);
    bool accepted = false;
    rig.manager->AcceptTermAndConditions([&] { accepted = true; }, {});
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(rig.manager->AreRulesAccepted());
    // Accepting opens the socket by itself; the test does not ask for a connection.
    EXPECT_EQ(rig.socket.opens, 1);
}

// An availability reply's rules are judged by its own terms time: an acceptance older than the
// rules' last change never opens the socket, and data taken as accepted before any reply (there
// was no terms time yet, so the socket opened) is found out of date, which closes the socket.
TEST(ClubChatManagerTest, AnAvailabilityReplyJudgesTheRulesByItsOwnTermsTime) {
    // The rules last changed one day ago, so an acceptance from ten days ago is too old and one
    // from now is valid.
    const auto changed = [](ClubChatManagerRig& rig) { return rig.clock.now - base::TimeSpan::FromDays(1); };
    {
        ClubChatManagerRig rig;
        rig.manager->RefreshServiceAvailabilityStatus();
        ASSERT_EQ(rig.network.availability.size(), 1u);
        rig.network.availability.front().ok({true, rig.Data(10, -5), changed(rig), 200});
        EXPECT_FALSE(rig.manager->AreRulesAccepted());
        EXPECT_EQ(rig.socket.opens, 0);
        // The rules were not accepted before the reply either, so there is no change to announce.
        EXPECT_EQ(rig.events.Count(ChatEventCode::RulesAcceptanceChanged), 0);
    }
    {
        ClubChatManagerRig rig;
        // The same ten day old acceptance counts here, because sync data brings no terms time to
        // compare it with.
        rig.manager->ParseSyncResponse(true, 200, rig.Data(10, -5));
        rig.manager->OpenSocketConnection();
        ASSERT_TRUE(rig.socket.connected);
        rig.manager->RefreshServiceAvailabilityStatus();
        ASSERT_EQ(rig.network.availability.size(), 1u);
        // The player data says the same as before; the terms time in the reply is what turns the
        // acceptance invalid and closes the socket.
        rig.network.availability.front().ok({true, rig.Data(10, -5), changed(rig), 200});
        EXPECT_FALSE(rig.manager->AreRulesAccepted());
        EXPECT_FALSE(rig.socket.connected);
        // Asserted rather than expected, because the next line follows the pointer.
        ASSERT_NE(rig.events.Last(ChatEventCode::RulesAcceptanceChanged), nullptr);
        EXPECT_FALSE(std::any_cast<bool>(rig.events.Last(ChatEventCode::RulesAcceptanceChanged)->payload));
    }
    {
        // Accepted after the change: the reply opens the socket.
        ClubChatManagerRig rig;
        rig.manager->RefreshServiceAvailabilityStatus();
        rig.network.availability.front().ok({true, rig.Data(0, -5), changed(rig), 200});
        EXPECT_TRUE(rig.manager->AreRulesAccepted());
        EXPECT_EQ(rig.socket.opens, 1);
    }
}

// Builds a page of chat history. A token means that older messages can still be requested; without
// one the history ends with this page.
std::shared_ptr<ChatHistoryMessage> Page(std::vector<std::shared_ptr<ClubChatLogObject>> logs, bool token) {
    auto page = std::make_shared<ChatHistoryMessage>();
    page->Message = std::make_shared<ClubChatLogContinuationObject>();
    page->Message->Logs = std::move(logs);
    page->Message->SearchStart = base::DateTime(2026, 1, 1, base::DateTimeKind::Utc);
    if (token) page->Message->Token = std::make_shared<Quarn::Clubs::Chat::DTOs::TableContinuationToken>();
    return page;
}

// Puts the message at the given minute after ten on the same day that Notes uses, so chat and
// notifications can be compared by minute alone.
std::shared_ptr<ClubChatLogObject> Log(int minute, const std::string& content) {
    auto log = std::make_shared<ClubChatLogObject>();
    log->MessageId = base::Guid::NewGuid();
    log->MessageTime = base::DateTime(2026, 1, 1, 10, minute, 0, base::DateTimeKind::Utc);
    log->Content = content;
    return log;
}

// Builds a page of notifications, each with a new id, so two calls with the same minutes give
// different notifications. `Logs` is optional and needs the emplace even for an empty page.
std::shared_ptr<Quarn::Clubs::ServerResponses::NotificationHistoryMessage> Notes(std::vector<int> minutes, bool token) {
    auto message = std::make_shared<Quarn::Clubs::ServerResponses::NotificationHistoryMessage>();
    message->Message = std::make_shared<Quarn::Clubs::DTOs::ClubNotificationLogContinuationObject>();
    message->Message->Logs.emplace();
    for (int m : minutes) {
        auto note = std::make_shared<Quarn::Clubs::DTOs::ClubNotification>();
        note->quarnId = base::Guid::NewGuid();
        note->eventTime = base::DateTime(2026, 1, 1, 10, m, 0, base::DateTimeKind::Utc);
        message->Message->Logs->push_back(note);
    }
    if (token) message->Message->Token = std::make_shared<Quarn::Clubs::DTOs::TableContinuationToken>();
    return message;
}

// Notifications arrive under the club's own event code and wrapped in an EventParameter, unlike
// the chat events that the rig's Route sends.
void RouteNotes(const std::shared_ptr<Quarn::Clubs::ServerResponses::NotificationHistoryMessage>& page) {
    EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Network_ReceivedMoreNotificationHistory, pitlune::EventParameter(page));
}

TEST(ClubChatManagerTest, InitialHistoryWaitsForTheNotificationPagesAndMergesInTimeOrder) {
    ClubChatManagerRig rig;
    // The oldest chat message is at minute 5, and the notification pages have to reach back that
    // far before the batch is shown.
    rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({Log(5, "a"), Log(7, "b")}, true));
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 0);
    ASSERT_EQ(rig.clubSent.size(), 1u);
    // The first request takes its search start from the chat page and has no token yet. The
    // comparison is of exact text, so it also fixes the order of the keys.
    EXPECT_EQ(rig.clubSent[0], R"(10003 {"MaxMessages":20,"SearchStart":"2026-01-01T00:00:00.0000000Z","Token":null})");
    // A page that does not reach back to the oldest chat message asks for the next one.
    RouteNotes(Notes({9}, true));
    // Minute 9 is later than minute 5 and the page has a token, so a second request follows.
    EXPECT_EQ(rig.clubSent.size(), 2u);
    // Minute 3 lies before minute 5, so the batch is complete and no third request is sent,
    // although the token says there is more.
    RouteNotes(Notes({5, 3}, true));
    EXPECT_EQ(rig.clubSent.size(), 2u);
    ASSERT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 1);
    const auto batch = std::any_cast<std::vector<ChatEntryPtr>>(rig.events.Last(ChatEventCode::Chat_ChatHistoryReceived)->payload);
    std::vector<std::string> order;
    // The notifications have no content, so they are shown as "n" to make their places visible.
    for (const auto& e : batch) order.push_back(e->Content.empty() ? "n" : e->Content);
    // By minute the order is 3, 5, 5, 7, 9, with the chat message ahead of the notification at
    // minute 5.
    EXPECT_EQ(order, (std::vector<std::string>{"n", "a", "n", "b", "n"}));  // ties: chat first
    EXPECT_TRUE(rig.manager->CanRequestMoreChatHistory());
    // One chat page was received; the two notification pages come by the club socket and do not
    // count here.
    EXPECT_EQ(rig.socket.rearmed, 1);
}

// A club socket that is not connected takes no notification request, so no page will come:
// the history shows at once with the notifications stored, and the chat pages on as usual.
TEST(ClubChatManagerTest, TheHistoryShowsWhenTheClubSocketCannotAskForNotifications) {
    ClubChatManagerRig rig;
    rig.clubSocketConnected = false;
    rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({Log(5, "a"), Log(7, "b")}, true));
    // No notification page has been routed, so the refused request alone must have released the
    // batch.
    ASSERT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 1);
    const auto batch = std::any_cast<std::vector<ChatEntryPtr>>(rig.events.Last(ChatEventCode::Chat_ChatHistoryReceived)->payload);
    std::vector<std::string> order;
    for (const auto& e : batch) order.push_back(e->Content);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(rig.manager->CanRequestMoreChatHistory());
    // A later batch, with the club socket back, waits for its notification page again.
    rig.clubSocketConnected = true;
    rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({Log(8, "c")}, false));
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 1);
    // Minute 1 is earlier than minute 8 and there is no token, so a single page is enough.
    RouteNotes(Notes({1}, false));
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 2);
}

TEST(ClubChatManagerTest, NotificationPagingStopsAfterFivePages) {
    ClubChatManagerRig rig;
    rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({Log(1, "a")}, false));
    // Each page is later than minute 1 and promises more, so the paging would not end by itself.
    // The manager stops after five requests and shows the batch; the pages routed after that do
    // not produce a second one.
    for (int i = 0; i < 8; ++i) RouteNotes(Notes({30 + i}, true));
    EXPECT_EQ(rig.clubSent.size(), 5u);
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 1);
}

TEST(ClubChatManagerTest, AResumeStartsANewInitialBatchWithoutDuplicates) {
    ClubChatManagerRig rig;
    for (int round = 0; round < 2; ++round) {
        auto a = Log(5, "a");
        rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({a}, false));
        // Notes makes a new id each time, so skipping known ids would not keep the storage at one
        // notification: each initial batch has to replace the stored ones.
        RouteNotes(Notes({4}, false));
        rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({a}, false));  // reconnect, same history
        RouteNotes(Notes({4}, false));
    }
    // Two rounds with two batches each give four initial batches, and none of them is taken for an
    // older page.
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 4);
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_MoreChatHistoryReceived), 0);
    EXPECT_EQ(rig.storage->ChatMessages().size(), 1u);
    EXPECT_EQ(rig.storage->NotificationMessages().size(), 1u);
}

TEST(ClubChatManagerTest, OlderPagesCompleteWhicheverHalfComesSecond) {
    ClubChatManagerRig rig;
    rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({Log(50, "new")}, true));
    // Minute 55 does not reach back to minute 50, but without a token there is nothing more to ask
    // for, so the batch completes.
    RouteNotes(Notes({55}, false));
    ASSERT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 1);
    EXPECT_FALSE(rig.manager->CanRequestMoreNotificationHistory());
    // Notification half marked received at once (no token): the chat page completes the batch.
    rig.manager->SetNotificationHistorySynchronisationReceived(true);
    // Older pages have their own event code and are announced as more history, not as a new
    // initial batch.
    rig.Route(ChatEventCode::Network_ReceivedMoreChatHistoryMessage, Page({Log(10, "old")}, false));
    ASSERT_EQ(rig.events.Count(ChatEventCode::Chat_MoreChatHistoryReceived), 1);
    EXPECT_FALSE(rig.manager->CanRequestMoreChatHistory());
    // The older message is stored in front of the newer one although it arrived later.
    EXPECT_EQ(rig.storage->ChatMessages().front()->Content, "old");
}

TEST(ClubChatManagerTest, LiveMessagesModerationAndLeavingTheClub) {
    ClubChatManagerRig rig;
    auto log = Log(3, "hello");
    auto message = std::make_shared<ChatMessage>();
    message->Message = log;
    rig.Route(ChatEventCode::Network_ReceivedChatMessage, message);
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatMessageReceived), 1);
    auto moderated = std::make_shared<ModeratedChatMessage>();
    // A copy of the log keeps the MessageId, which lets the storage find the message whose text is
    // replaced.
    moderated->Message = std::make_shared<ClubChatLogObject>(*log);
    moderated->Message->Content = "***";
    rig.Route(ChatEventCode::Network_ReceivedModeratedServerChatMessage, moderated);
    EXPECT_EQ(rig.storage->ChatMessages().front()->Content, "***");
    // A new log has an id that the storage does not know, so nothing is announced and a message is
    // logged instead.
    moderated->Message = Log(4, "unknown");
    rig.Route(ChatEventCode::Network_ReceivedModeratedServerChatMessage, moderated);
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ModeratedChatMessageReceived), 1);
    EXPECT_TRUE(rig.logger->Has("Tried to modify a non-existent message."));

    // Given a value here so that the check after leaving can show it was cleared.
    rig.lastSeen = log->MessageId;
    rig.socket.connected = true;
    // Leaving the club empties the stored messages, forgets the last seen id and closes the chat
    // socket.
    EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_UserClubLeft);
    EXPECT_TRUE(rig.storage->ChatMessages().empty());
    EXPECT_TRUE(rig.lastSeen.IsEmpty());
    EXPECT_FALSE(rig.socket.connected);
}

TEST(ClubChatManagerTest, MutingFollowsTheReplyAndLowersTheUnseenCount) {
    ClubChatManagerRig rig;
    const base::Guid loud = base::Guid::NewGuid();
    auto log = Log(3, "x");
    log->QuarnId = loud;
    auto message = std::make_shared<ChatMessage>();
    message->Message = log;
    rig.Route(ChatEventCode::Network_ReceivedChatMessage, message);
    EXPECT_EQ(rig.manager->GetUnseenChatMessagesCount(), 1);
    rig.network.muteReply = rig.Data(1, -5);
    // The list of muted players is taken from the reply, so it must name the player for the mute
    // to take effect.
    rig.network.muteReply->mutedPlayers.emplace({loud});
    bool done = false;
    rig.manager->MutePlayer(loud, [&] { done = true; }, {});
    EXPECT_TRUE(done);
    EXPECT_TRUE(rig.manager->IsPlayerMuted(loud));
    // The one unseen message came from the muted player and no longer counts.
    EXPECT_EQ(rig.manager->GetUnseenChatMessagesCount(), 0);
    EXPECT_EQ(std::any_cast<base::Guid>(rig.events.Last(ChatEventCode::MutedPlayer)->payload), loud);
}

TEST(ChatTabControllerTest, StatesWelcomePagingModerationAndLeaving) {
    ClubChatManagerRig rig;
    const base::Guid own = base::Guid::NewGuid();
    // The manager itself supplies the mute, ban and rules settings, so the view models follow its
    // current state.
    QZClubChatMessageViewModelFactory models(*rig.manager);
    ClubChatScrollerViewDataSource list([&](const ChatEntryModel& e) { return models.MakeMessageViewModel(e); });
    std::vector<ChatTabState> states;
    std::vector<std::string> rules;
    // Separate from the rig's field of the same name: this one is read by the tab alone and does
    // not affect the manager's socket gate.
    bool ageAllows = true;
    ChatTabController tab(*rig.manager, list, rig.clock, [&] { return ageAllows; }, own,
                          ChatTabHooks{[&](ChatTabState s, base::DateTime) { states.push_back(s); }, {}, {},
                                       [&](const std::string& text, bool review) { rules.push_back(text + (review ? " review" : "")); },
                                       [](const std::string& key) { return "localised " + key; }},
                          rig.logger);
    auto contents = [&] {
        std::vector<std::string> out;
        for (const auto& m : list.Models()) out.push_back(m->Content);
        return out;
    };

    rig.manager->SetChatServiceAvailable(false);
    tab.Show();
    EXPECT_EQ(tab.State(), ChatTabState::Maintenance);
    ageAllows = false;
    rig.manager->SetChatServiceAvailable(true);  // the tab chooses again on the event
    EXPECT_EQ(tab.State(), ChatTabState::AgeRestricted);
    ageAllows = true;
    rig.manager->ParseSyncResponse(true, 200, rig.Data(-1, -5));
    // Changing the local flag raises no event, so the test asks the tab to choose its state again.
    tab.Refresh();
    EXPECT_EQ(tab.State(), ChatTabState::Rules);
    // The text is handed over without the review mark, since the player still has to accept it.
    EXPECT_EQ(rules, (std::vector<std::string>{"RULES_KEY"}));
    // The rules are now accepted but the ban runs for 600 seconds. The tab changes its state
    // through the manager's events, with no call to Refresh.
    rig.manager->ParseSyncResponse(true, 200, rig.Data(1, 600));
    EXPECT_EQ(tab.State(), ChatTabState::Banned);
    rig.manager->ParseSyncResponse(true, 200, rig.Data(1, -600));
    EXPECT_EQ(tab.State(), ChatTabState::Open);
    EXPECT_EQ(contents(), (std::vector<std::string>{"CLUB_CHAT_FIRST_MESSAGE"}));  // history at its start

    rig.Route(ChatEventCode::Network_ReceivedChatHistoryMessage, Page({Log(5, "a"), Log(6, "b")}, true));
    RouteNotes(Notes({1}, false));
    // The first, empty entry is the notification at minute 1, placed before the two chat messages.
    EXPECT_EQ(contents(), (std::vector<std::string>{"", "a", "b"}));  // more history exists: no welcome

    rig.socket.connected = true;
    // Clears what was sent so far, so the count below covers the history requests alone.
    rig.socket.sent.clear();
    EXPECT_TRUE(tab.RequestMoreHistory());
    rig.clock.now += base::TimeSpan::FromSeconds(4);
    // Four seconds after the first request, and with no page received, a second one is refused and
    // nothing is sent.
    EXPECT_FALSE(tab.RequestMoreHistory());
    ASSERT_EQ(rig.socket.sent.size(), 1u);
    EXPECT_EQ(rig.socket.sent[0].substr(0, 6), "10002 ");

    auto moderated = std::make_shared<ModeratedChatMessage>();
    moderated->Message = std::make_shared<ClubChatLogObject>();
    // The id and time of the last message make the moderation apply to "b".
    moderated->Message->MessageId = rig.storage->ChatMessages().back()->MessageId;
    moderated->Message->MessageTime = rig.storage->ChatMessages().back()->MessageTime;
    moderated->Message->Content = "***";
    // Since the tab's own player is among those who reported the message, the list shows the
    // localised notice instead of the moderated text.
    moderated->Message->LastReportQuarnIds = std::vector<base::Guid>{own};
    rig.Route(ChatEventCode::Network_ReceivedModeratedServerChatMessage, moderated);
    EXPECT_EQ(contents().back(), "localised CLUB_CHAT_REPORTED_MESSAGE");
    // With the tab open, the newest message has become the last seen one.
    EXPECT_EQ(rig.lastSeen, moderated->Message->MessageId);

    EXPECT_TRUE(tab.SendEmoteMessage(EmoteCode::EmojiLaugh));
    // The emote travels as its number written as text, and the message type tells it apart from
    // ordinary text.
    EXPECT_EQ(rig.socket.sent.back(), R"(10001 {"Content":"2","MessageType":1})");

    tab.Hide();
    EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_UserClubLeft);
    EXPECT_TRUE(list.Models().empty());  // emptied while hidden
}

}  // namespace
