// The chat from sync data to stored messages against the chat server fixture over TLS: the gate
// opens the socket, the server's history and the club's notification page make one initial
// batch, a sent message comes back from the server with its sender and profanity hits, paging
// fetches the older page, and a pause and resume leaves no duplicate.

#include "features/club_chat/chat/ClubChatDispatchers.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "testing/clubsocket/ChatSocketFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;
using pitlune::EventRouter;
using pitlune::testing::ChatSocketFixture;
using QZ::Clubs::GameSocketEndpoint;

// Drives the chat's real socket manager, storage, history synchroniser and manager against a local
// chat server, with only the REST calls and the club's notification answers faked. The rig owns
// every part, and Run is the pump: client sockets advance only while it loops, so each step of the
// test starts something and then runs until its effect shows. Results come back as events through
// the global router, which the rig's event recorder counts over the whole test. Notification
// requests are only recorded, so AnswerNotifications has to be called after each one before the
// initial batch can complete.
const char* const kClub = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
const char* const kPlayer = "00000000-0000-4000-8000-000000000007";

class FixedUrl : public IWebsocketServerDetails {
public:
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Log entry i as server JSON, one minute apart from 10:00, so i also gives the age order. Entry 7
// gets an id ending in 107 and the time 10:07:00Z; adding 100 keeps the ids apart from kPlayer's,
// which ends in 007. The minute is i itself, so i must stay below 60. An id is 36 characters and
// its terminator, which fits the buffer of 40.
std::string OldEntry(int i) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i + 100);
    return std::string(R"({"MessageId":")") + id + R"(","MessageTime":"2025-12-01T10:)" + (i < 10 ? "0" : "") +
           std::to_string(i) + R"(:00Z","Content":"old )" + std::to_string(i) + R"("})";
}

// Members are destroyed in reverse order, so the manager goes before the handlers, storage and
// sockets it was built on, and the server fixture goes last. Keep that order when adding a member.
// Several lambdas hold this, so the rig must stay where it was built.
struct ChatEndToEndRig {
    ChatSocketFixture fixture;
    std::unique_ptr<GameSocketManager> sockets;
    ClubChatMessageHandlerFactory factory{EventRouter::Global()};
    IdleScheduler scheduler;
    SetClock clock;
    ChatEvents events;
    std::unique_ptr<ClubChatSocketManager> socket;
    std::unique_ptr<ClubChatMessagesStorage> storage = ClubChatMessagesStorage::MakeDefault(
        std::make_shared<QZClubChatMessagesPersistentStorage>(QZClubChatMessagesPersistentStorage::Save{}));
    QZClubChatMessagesProvider provider{*storage, std::make_shared<ClubMemberCache>()};
    ClubChatMessageHistorySynchroniser sync;
    std::vector<nlohmann::ordered_json> notificationRequests;
    std::unique_ptr<QZClubChatNotificationMessagesHandler> notes;
    // Calls neither callback, so a flow that waits for a REST answer would never finish here; the
    // test has to reach its goal through sync data and the socket alone.
    struct NoRest : IClubChatNetworkHandler {
        void GetServiceAvailability(SuccessCallback<ChatAvailabilityResponse>, FailureCallback) override {}
        void GetTermsAndConditionsText(SuccessCallback<ChatTermsAndConditionsResponse>, FailureCallback) override {}
        void AcceptTermAndConditions(SuccessCallback<ClubChatPlayerDataResponse>, FailureCallback) override {}
        void MutePlayer(const base::Guid&, SuccessCallback<ClubChatPlayerDataResponse>, FailureCallback) override {}
        void UnmutePlayer(const base::Guid&, SuccessCallback<ClubChatPlayerDataResponse>, FailureCallback) override {}
        void ReportMessage(const base::Guid&, const std::string&, base::DateTime, const base::Guid&, ClubChatReportType,
                           std::function<void()>, FailureCallback) override {}
        void BlockPlayer(const base::Guid&, const base::Guid&, base::DateTime, std::function<void()>, FailureCallback) override {}
    } rest;
    FunctionCooldownCalculator cooldown = FunctionCooldownCalculator::Game();
    std::unique_ptr<ClubChatManager> manager;

    ChatEndToEndRig() {
        fixture.AcceptPlayer("tok", kPlayer);
        fixture.AddProfanity("darn");
        // 25 entries against a first page of 20 leave 5 for the paging step.
        for (int i = 0; i < 25; ++i) fixture.AddLogEntry(kClub, OldEntry(i));
        GameWebSocketSettings settings;
        settings.caFile = fixture.Server().CaFile();
        sockets = std::make_unique<GameSocketManager>(settings);
        // The address names the same token and club that were registered with the fixture above.
        sockets->FillAvailableEndpoints({{GameSocketEndpoint::ClubChat, std::make_shared<FixedUrl>(fixture.Url("tok", kClub))}});
        socket = pitlune::EventSubscriberDisposable::Create<ClubChatSocketManager>(
            factory, *sockets, GameSocketEndpoint::ClubChat, scheduler, clock, Seconds, std::make_shared<RecordingLogger>(),
            ClubChatSocketManager::Settings{});
        notes = pitlune::EventSubscriberDisposable::Create<QZClubChatNotificationMessagesHandler>(
            *storage, provider, sync, [this](int32_t, const nlohmann::ordered_json& body) {
                // Returning true reports the request as sent, though nothing answers it until the
                // test does.
                notificationRequests.push_back(body);
                return true;
            },
            clock, std::make_shared<RecordingLogger>(), ClubChatManagerConfig{});
        manager = pitlune::EventSubscriberDisposable::Create<ClubChatManager>(
            ClubChatManager::Collaborators{*storage, rest, *socket, ClubStateProvider{[] { return true; }, [] { return base::Guid::Parse(kClub); }},
                                           *notes, sync, provider, clock, cooldown, scheduler, std::make_shared<RecordingLogger>(),
                                           ChatBanSave{}, ChatAgeGate{}},
            ClubChatManagerConfig{});
    }
    // Tests the condition before each step, so one that already holds returns without pumping, and
    // again at the end, so done must be free of side effects. The managers are stepped by 0.016 s
    // a turn whatever time really passed.
    bool Run(const std::function<bool()>& done, double limit = 30.0) {  // wall clock, generous: a loaded sanitizer run is slow
        const double end = Seconds() + limit;
        while (!done() && Seconds() < end) {
            sockets->Update(0.016f);
            socket->Update();
            // The condition is never true, so this is just a 2 ms pause between steps.
            fixture.Server().WaitFor([] { return false; }, std::chrono::milliseconds(2));
        }
        return done();
    }
    // The club server's answer to a notification request: one page without older pages.
    void AnswerNotifications() {
        auto message = std::make_shared<Quarn::Clubs::ServerResponses::NotificationHistoryMessage>();
        message->Message = std::make_shared<Quarn::Clubs::DTOs::ClubNotificationLogContinuationObject>();
        // Logs starts without a list; it has to be created before the push below can reach it.
        message->Message->Logs.emplace();
        auto join = std::make_shared<Quarn::Clubs::DTOs::ClubNotification>();
        join->quarnId = base::Guid::Parse(kPlayer);
        // One day before the oldest chat entry.
        join->eventTime = base::DateTime(2025, 11, 30, base::DateTimeKind::Utc);
        message->Message->Logs->push_back(join);
        EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Network_ReceivedMoreNotificationHistory, pitlune::EventParameter(message));
    }
};

TEST(ChatEndToEndTest, FromSyncDataToStoredMessagesAndBack) {
    ChatEndToEndRig rig;
    auto data = std::make_shared<Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject>();
    data->rulesAccepted = base::DateTime(2025, 1, 1, base::DateTimeKind::Utc);
    data->blocked = base::DateTime(2020, 1, 1, base::DateTimeKind::Utc);
    rig.manager->ParseSyncResponse(true, 200, data);  // the rules count as accepted: the gate opens
    ASSERT_TRUE(rig.Run([&] { return rig.notificationRequests.size() == 1; }));
    EXPECT_EQ(rig.storage->ChatMessages().size(), 20u);  // the newest page
    // The chat half is already stored, but the event is held back until the notification half
    // arrives.
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 0);
    rig.AnswerNotifications();
    ASSERT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 1);
    EXPECT_TRUE(rig.manager->CanRequestMoreChatHistory());

    QZClubChatSocketMessageDispatcher dispatcher(
        [&](int32_t type, const nlohmann::ordered_json& payload) { return rig.manager->SendSocketMessage(type, payload); });
    ASSERT_TRUE(MakeTextDispatcher(dispatcher)->SendMessage("well darn it"));
    // An exact count, here and below: the recorder is never cleared, so later waits and checks use
    // running totals.
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Chat_ChatMessageReceived) == 1; }));
    const auto entry = std::any_cast<ChatEntryPtr>(rig.events.Last(ChatEventCode::Chat_ChatMessageReceived)->payload);
    EXPECT_EQ(entry->QuarnId, base::Guid::Parse(kPlayer));
    // The stored content stays uncensored; the mask is applied on reading from the hits sent with
    // the entry, so the four letters of darn become four asterisks.
    EXPECT_EQ(ClubChatServerProfanityHandler().Censor(entry->Content, entry->ProfanityResult), "well **** it");
    // Compared as text, so the key order counts too. The wait above ensures that a frame exists
    // before front is called.
    EXPECT_EQ(rig.fixture.ChatFrames().front(),
              R"({"MessageId":1,"MessageType":10001,"Message":{"Content":"well darn it","MessageType":0}})");

    // The older page: the chat half with no notification half left.
    ASSERT_FALSE(rig.manager->CanRequestMoreNotificationHistory());
    ClubChatMoreHistoryMessageDispatcher(dispatcher).SendMessage(rig.manager->PreviousMoreHistoryMessage());
    // No notification page is requested here, so that half is marked as received by hand, before
    // Run takes in the chat half.
    rig.manager->SetNotificationHistorySynchronisationReceived(true);
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Chat_MoreChatHistoryReceived) == 1; }));
    // 20 from the first page, 1 sent and 5 older ones.
    EXPECT_EQ(rig.storage->ChatMessages().size(), 26u);
    EXPECT_EQ(rig.storage->ChatMessages().front()->Content, "old 0");
    EXPECT_FALSE(rig.manager->CanRequestMoreChatHistory());

    // Pause and resume: the server's new history replaces the chat, nothing is doubled.
    rig.manager->CloseSocketConnection();
    // The close finishes over later updates, so wait for it before opening again.
    ASSERT_TRUE(rig.Run([&] { return rig.socket->ReadyToConnect(); }));
    rig.manager->OpenSocketConnection();
    ASSERT_TRUE(rig.Run([&] { return rig.notificationRequests.size() == 2; }));
    rig.AnswerNotifications();
    EXPECT_EQ(rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived), 2);
    // Not 26: the stored list was replaced by the newest page, which is now old 6 to old 24, 19
    // entries, and the sent message.
    EXPECT_EQ(rig.storage->ChatMessages().size(), 20u);
    // The same notification was delivered twice and is stored once.
    EXPECT_EQ(rig.storage->NotificationMessages().size(), 1u);
    EXPECT_EQ(rig.storage->ChatMessages().back()->Content, "well darn it");
}

}  // namespace
