// The chat's club half against the club server fixture over TLS, through the game's club manager:
// the initial batch asks the club socket for the notification page (10003), whose answer (1009)
// completes the batch beside the chat server's history; an older notification page follows the
// page's token; live pushes of a join, a departure and a role change each make one chat line.

#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/ChatSocketFixture.h"
#include "testing/clubsocket/ClubNotificationsFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;
using pitlune::EventRouter;
using pitlune::testing::ChatSocketFixture;
using pitlune::testing::ClubNotificationsFixture;
using pitlune::testing::FixtureClubRest;
using QZ::Clubs::GameSocketEndpoint;

// The player is in the club from the start, as is the mate; the newcomer appears only through a
// live push.
const char* const kPlayer = "00000000-0000-4000-8000-000000000007";
const char* const kMate = "00000000-0000-4000-8000-000000000008";
const char* const kNewcomer = "00000000-0000-4000-8000-000000000009";

class FixedUrl : public IWebsocketServerDetails {
public:
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

// The club's REST calls are not part of this test: each fails at once.
class NoClubRest final : public Quarn::Clubs::INetworkRequestHandler {
protected:
    // Reports the failure from inside the call, before returning true for a request that was
    // taken.
    bool Send(pitlune::RequestCall call, const std::optional<Quarn::Clubs::ClubRequestReasons>&) override {
        call.Fail(404, "not served here");
        return true;
    }
};

// Real time, as the sockets here talk to live fixture servers.
double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One club member as the club server's pushes carry it. The role is a number, and the test below
// treats a change from 0 to 1 as a promotion.
std::string MemberJson(const char* id, const char* name, int role) {
    return nlohmann::ordered_json{{"profileFrame", "frame"}, {"pitPassProId", nullptr}, {"quarnId", id},
                                  {"displayName", name},     {"socialId", nullptr},     {"role", role},
                                  {"region", "eu"},          {"clubPoints", 0},         {"onlineState", 1}}
        .dump();
}

// Runs the chat and the club manager side by side, each on its own socket and server. The chat's
// notification requests leave through the club manager, and their answers and the live pushes come
// back over the club socket. Members are initialised in order, so the store and clubId have to
// precede the club fixture built from them.
struct ClubSideRig {
    FixtureClubRest store;
    std::string clubId = store.AddClub({"", "Home Club", "", "en", "GB", "HOMECLUB", 0, 0, 0, 10, 0, {}});
    ChatSocketFixture chat;
    ClubNotificationsFixture club{clubId};
    std::shared_ptr<GameSocketManager> sockets;
    std::shared_ptr<QZ::Clubs::QZClubManager> clubs;
    ClubChatMessageHandlerFactory factory{EventRouter::Global()};
    IdleScheduler scheduler;
    SetClock clock;
    ChatEvents events;
    std::unique_ptr<ClubChatSocketManager> socket;
    std::unique_ptr<ClubChatMessagesStorage> storage = ClubChatMessagesStorage::MakeDefault(
        std::make_shared<QZClubChatMessagesPersistentStorage>(QZClubChatMessagesPersistentStorage::Save{}));
    QZClubChatMessagesProvider provider{*storage, std::make_shared<ClubMemberCache>()};
    ClubChatMessageHistorySynchroniser sync;
    std::unique_ptr<QZClubChatNotificationMessagesHandler> notes;
    // Takes every REST call and answers none, so the player's chat data reaches the manager only
    // when the test passes it in through ParseSyncResponse.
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

    ClubSideRig() {
        // Both members are added before the sync message is built below, because that message is
        // turned into text once, at that point.
        store.AddMember(clubId, {kPlayer, "Me", 2, 30, true});
        store.AddMember(clubId, {kMate, "Mate", 0, 12, false});
        // The same token is accepted by both servers and appears in both socket URLs.
        chat.AcceptPlayer("tok", kPlayer);
        // Dated 1 December 2025, later than all the notifications added below, which end on 25
        // November.
        chat.AddLogEntry(clubId, R"({"MessageId":"00000000-0000-4000-8000-000000000100","MessageTime":"2025-12-01T10:00:00Z","Content":"hi"})");
        club.Server().AcceptToken("tok");
        club.Server().SetSyncBody(store.SyncMessage(clubId, kPlayer).dump());
        // 25 notifications: the first page holds the newest 20, its token names the older 5.
        for (int i = 0; i < 25; ++i) {
            char time[32];
            // Gives one notification a day, from 2025-11-01 for i = 0 to 2025-11-25 for i = 24.
            // The text is 20 characters, so it fits the buffer with its terminator.
            std::snprintf(time, sizeof time, "2025-11-%02dT08:00:00Z", i + 1);
            club.AddNotification(ClubNotificationsFixture::Kind::Join, kMate, time);
        }
        GameWebSocketSettings settings;
        settings.caFile = chat.Server().CaFile();
        // One CA per fixture: the club socket gets its own manager with its own CA.
        sockets = std::make_shared<GameSocketManager>(settings);
        sockets->FillAvailableEndpoints({{GameSocketEndpoint::ClubChat, std::make_shared<FixedUrl>(chat.Url("tok", clubId))}});
        GameWebSocketSettings clubSettings;
        clubSettings.caFile = club.Server().CaFile();
        clubSockets = std::make_shared<GameSocketManager>(clubSettings);
        clubSockets->FillAvailableEndpoints(
            {{GameSocketEndpoint::Club, std::make_shared<FixedUrl>(club.Server().Url("/clubs/socket") +
                                                                  "?Authorization=Bearer%20tok&Quarn-App-Version=1&Quarn-Data-Version=2")}});
        QZ::Clubs::QZClubManagerServices services;
        // Has to match the id the sync message was built for, so the club manager finds its own
        // player among the members.
        services.playerId = [] { return base::Guid::Parse(kPlayer); };
        clubs = pitlune::EventSubscriberDisposable::Create<QZ::Clubs::QZClubManager>(clubSockets, std::make_shared<NoClubRest>(),
                                                                                    services);
        clubs->Init();
        socket = pitlune::EventSubscriberDisposable::Create<ClubChatSocketManager>(
            factory, *sockets, GameSocketEndpoint::ClubChat, scheduler, clock, Seconds, std::make_shared<RecordingLogger>(),
            ClubChatSocketManager::Settings{});
        // The callback sends through the club manager, so a page request travels over the real
        // club socket and not into a recorder.
        notes = pitlune::EventSubscriberDisposable::Create<QZClubChatNotificationMessagesHandler>(
            *storage, provider, sync,
            [this](int32_t type, const nlohmann::ordered_json& body) {
                clubs->SendSocketMessage(type, body);
                return true;
            }, clock,
            std::make_shared<RecordingLogger>(), ClubChatManagerConfig{});
        // Whether the player is in a club, and which one, is asked of the club manager at each
        // call, so the chat follows the club state as it changes.
        manager = pitlune::EventSubscriberDisposable::Create<ClubChatManager>(
            ClubChatManager::Collaborators{*storage, rest, *socket,
                                           ClubStateProvider{[this] { return clubs->IsUserInClub(); }, [this] { return clubs->ClubId(); }},
                                           *notes, sync, provider, clock, cooldown, scheduler, std::make_shared<RecordingLogger>(),
                                           ChatBanSave{}, ChatAgeGate{}},
            ClubChatManagerConfig{});
    }
    ~ClubSideRig() {
        // The chat manager goes first because its callbacks ask the club manager for the club.
        // Both are disposed here, while the members they refer to still exist.
        manager->Dispose();
        clubs->Dispose();
    }
    std::shared_ptr<GameSocketManager> clubSockets;

    bool Run(const std::function<bool()>& done) {
        // The limit is in real time, as the servers answer over real connections. Reaching it
        // makes Run return false, so a missing message fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Each socket has its own manager, so both need an update in every pass, followed by
            // the club and chat objects that use them.
            sockets->Update(0.016f);
            clubSockets->Update(0.016f);
            clubs->SocketNetworkUpdate(0.016f);
            socket->Update();
            // The condition is never true, so this serves as a pause of about 2 ms between passes.
            club.Server().WaitFor([] { return false; }, std::chrono::milliseconds(2));
        }
        // Asked once more, so a condition met in the last pass still counts.
        return done();
    }
    // Counts the stored notification lines from history pages and live pushes together; the test
    // follows it from 20 to 25 to 28.
    std::size_t NotificationLines() const { return storage->NotificationMessages().size(); }
};

// Goes through one session in order: sync the club, open the chat, take the first batch, fetch the
// older page, then receive three pushes. Each stage waits for the one before, and the later counts
// build on the earlier ones.
TEST(ChatClubSideEndToEndTest, TheClubServerPagesNotificationsIntoTheBatchAndItsPushesBecomeLines) {
    ClubSideRig rig;
    // The club manager gets its configuration and the club's data by hand, because its REST
    // handler fails every request.
    auto config = std::make_shared<QZ::Clubs::ClubsConfigObject>();
    config->clubMaxMembers = FixtureClubRest::kMaxMembers;
    rig.clubs->ReceiveClubsConfig(config);
    rig.clubs->ProcessClubServerResponse(base::ReadWire<QZ::Clubs::QZClub>(rig.store.ClubJson(rig.clubId).dump(), "QZClub"));
    // The club has to be synced before the chat starts, as the chat asks the club manager for the
    // club and sends its page request through it.
    ASSERT_TRUE(rig.Run([&] { return rig.clubs->UserClubSynced(); }));

    auto data = std::make_shared<DTOs::ClubChatPlayerDataObject>();
    // Rules accepted in 2025 and a block time in 2020, both before the rig's clock of January
    // 2026, describe a player who may chat.
    data->rulesAccepted = base::DateTime(2025, 1, 1, base::DateTimeKind::Utc);
    data->blocked = base::DateTime(2020, 1, 1, base::DateTimeKind::Utc);
    // Plays the part of the REST reply that NoRest does not give. The test makes no separate call
    // to open the socket; the history is expected to follow from this.
    rig.manager->ParseSyncResponse(true, 200, data);
    // Every notification is older than the chat's one message: no further page is needed.
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Chat_ChatHistoryReceived) == 1; }));
    // A single request shows that the batch was completed by one notification page.
    ASSERT_EQ(rig.club.Requests().size(), 1u);
    EXPECT_NE(rig.club.Requests()[0].find(R"("MaxMessages":20)"), std::string::npos) << rig.club.Requests()[0];
    EXPECT_EQ(rig.NotificationLines(), 20u);
    // Last cannot be null here, since the wait above saw one such event. The cast needs the exact
    // payload type and throws for any other.
    const auto batch = std::any_cast<std::vector<ChatEntryPtr>>(rig.events.Last(ChatEventCode::Chat_ChatHistoryReceived)->payload);
    // 20 notifications and 1 chat message.
    EXPECT_EQ(batch.size(), 21u) << "the chat's page and the notification page, merged";
    // 5 of the 25 notifications are still on the server, so a further page must be on offer.
    ASSERT_TRUE(rig.manager->CanRequestMoreNotificationHistory());

    // The older notification page follows the token.
    rig.notes->RequestMoreNotificationHistory();
    ASSERT_TRUE(rig.Run([&] { return rig.NotificationLines() == 25u; }));
    // The request has to carry the token of the first page; 25 - 20 = 5 entries are left behind
    // it.
    EXPECT_NE(rig.club.Requests().back().find(R"("NextRowKey":"5")"), std::string::npos) << rig.club.Requests().back();
    // With all 25 stored, the last page leaves nothing more to ask for.
    EXPECT_FALSE(rig.manager->CanRequestMoreNotificationHistory());

    // Live pushes: a newcomer joins, the mate is promoted, then leaves.
    rig.club.PushMemberJoined(MemberJson(kNewcomer, "Newcomer", 0));
    // The wait is for exactly one event, so a push that was reported twice in one pass would fail
    // here. The same holds for the two waits that follow.
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Chat_MemberJoinedMessageReceived) == 1; }));
    // The last two arguments are the old and the new role; their order is what makes this a
    // promotion.
    rig.club.PushMemberRoleChanged(MemberJson(kMate, "Mate", 1), 0, 1);
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Chat_MemberRoleChangedMessageReceived) == 1; }));
    const auto promoted =
        std::any_cast<ChatEntryPtr>(rig.events.Last(ChatEventCode::Chat_MemberRoleChangedMessageReceived)->payload);
    EXPECT_EQ(promoted->ClubChatMessageType, static_cast<int32_t>(QZChatMessageType::Notification_MemberPromoted));
    // Carries only the id, so it comes after the role change, while the mate is still a member.
    rig.club.PushMemberLeft(kMate);
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Chat_MemberLeftMessageReceived) == 1; }));
    // 25 from the two pages and 3 from the pushes, so each push made one line.
    EXPECT_EQ(rig.NotificationLines(), 28u);
    // The fixture's log holds the 25 notifications added in the constructor and the 3 pushes, the
    // same total as the client's storage.
    EXPECT_EQ(rig.club.LogSize(), 28u) << "the server logs what it pushed";
}

}  // namespace
