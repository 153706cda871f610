// "Chats" against the chat websocket server of testing/ over TLS: the section's messages go
// through the chat socket and arrive at the server as client chat messages (10001).
#include "debug/race/progression/DebugChats.h"

#include "debug/meta/progression/testing/SectionRig.h"
#include "features/club_chat/chat/ClubChatMessageHandler.h"
#include "features/club_chat/chat/ClubChatSocketManager.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "foundation/EventRouter.h"
#include "testing/clubsocket/ChatSocketFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace pitlune::testing {
namespace {

using namespace Quarn::Clubs::Chat;
using namespace Quarn::SocketNetwork;
using QZ::Clubs::GameSocketEndpoint;

const char* const kClub = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
const char* const kPlayer = "00000000-0000-4000-8000-000000000007";

class FixedUrl : public IWebsocketServerDetails {
public:
    // Holds one address prepared by the test, so the socket manager has no server details to look
    // up.
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

// Calendar time stands still for the chat code; the moving clock is passed separately as Seconds.
struct Clock : ICurrentTimeProvider {
    base::DateTime Now() const override { return base::DateTime(2026, 1, 1, 12, 0, 0, base::DateTimeKind::Utc); }
};

// Stores the coroutines it is given and never resumes them, so nothing in this test may depend on
// one running. The index in held becomes the first number of the returned handle.
struct NoTasks : ICoroutineScheduler {
    kiln::Coroutine Start(kiln::Task routine) override {
        held.push_back(std::move(routine));
        return kiln::Coroutine{static_cast<uint32_t>(held.size() - 1), 0};
    }
    void Stop(kiln::Coroutine) override {}
    std::vector<kiln::Task> held;
};

struct NullLogger : ILogger {
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string&) override {}
    void LogException(const std::exception&) override {}
};

// A steady clock cannot jump when the system time is changed, so the deadline in the wait loop
// holds.
double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Builds equal data on each call, which lets the test compare a decoded message with a fresh
// loadout instead of keeping the sent one.
TeamLoadoutData Loadout() {
    TeamLoadoutData data;
    CardIdentifier* slots[] = {&data.m_driver1Component,  &data.m_driver2Component,    &data.m_frontWingComponent,
                               &data.m_rearWingComponent, &data.m_suspensionComponent, &data.m_brakesComponent,
                               &data.m_engineComponent,   &data.m_gearboxComponent};
    for (int i = 0; i < 8; ++i) {
        char guid[40];
        // The slot index fills the first group, so slot 3 gives
        // 00000003-1111-4222-8333-444444444444. The 36 characters and the terminator fit in 40
        // bytes.
        std::snprintf(guid, sizeof guid, "%08d-1111-4222-8333-444444444444", i);
        *slots[i] = CardIdentifier(guid, 2 * i + 1);
    }
    return data;
}

TEST(ChatSocketSectionTest, TheSectionsMessagesReachTheChatServer) {
    ChatSocketFixture server;
    // The token and player registered here have to match the token in the endpoint's URL below.
    server.AcceptPlayer("tok", kPlayer);
    GameWebSocketSettings settings;
    settings.caFile = server.Server().CaFile();
    GameSocketManager sockets(settings);
    sockets.FillAvailableEndpoints({{GameSocketEndpoint::ClubChat, std::make_shared<FixedUrl>(server.Url("tok", kClub))}});
    ClubChatMessageHandlerFactory factory{EventRouter::Global()};
    NoTasks scheduler;
    Clock clock;
    auto socket = EventSubscriberDisposable::Create<ClubChatSocketManager>(
        factory, sockets, GameSocketEndpoint::ClubChat, scheduler, clock, Seconds, std::make_shared<NullLogger>(),
        ClubChatSocketManager::Settings{});
    // Waits on the real server, bounded by wall-clock time.
    const auto run = [&](const std::function<bool()>& done) {
        const double end = Seconds() + 30.0;
        while (!done() && Seconds() < end) {
            // Both the socket layer and the chat manager are pumped by hand; without these calls
            // the client side would make no progress while the test waits.
            sockets.Update(0.016f);
            socket->Update();
            // The predicate is never true, so the call serves only as a short pause between
            // rounds.
            server.Server().WaitFor([] { return false; }, std::chrono::milliseconds(2));
        }
        // The condition is asked once more, so a result that arrives in the final round still
        // counts, and a timeout gives false instead of a hang.
        return done();
    };

    // The service lambda captures this by reference, so lowering it later changes the limit
    // without rebuilding the section.
    int32_t maxLength = 1000;
    DebugChatsServices s;
    s.socketConnected = [&] { return socket->SocketConnected(); };
    s.sendSocketMessage = [&](int32_t type, const nlohmann::ordered_json& payload) {
        return socket->SendSocketMessage(type, payload);
    };
    s.maxMessageLength = [&] { return maxLength; };
    s.firstLoadout = [] { return std::optional<TeamLoadoutData>(Loadout()); };
    SectionRig rig;
    DebugChats section(rig.gui, s);
    rig.Open(section);
    EXPECT_FALSE(rig.Has("Send sample text message"));
    socket->OpenSocketConnection();
    // The send buttons are drawn only while the socket is connected, so the presses below need
    // this wait first.
    ASSERT_TRUE(run([&] { return socket->SocketConnected(); }));

    for (const char* caption : {"Send sample text message", "Send Emote Happy", "Send Emote Poop", "Send loadout 1"})
        ASSERT_TRUE(rig.Press(caption)) << caption;
    maxLength = 10;  // the same loadout, now over the limit: logged, and still sent
    ASSERT_TRUE(rig.Press("Send loadout 1"));
    // Delivery takes time after a press, so the test waits for five frames, one for each press,
    // before it reads them.
    ASSERT_TRUE(run([&] { return server.ChatFrames().size() >= 5; }));
    std::vector<nlohmann::json> messages;
    for (const auto& frame : server.ChatFrames()) {
        const auto json = nlohmann::json::parse(frame);
        // Frames of other message types are dropped, which leaves the order of the presses for the
        // indexes below.
        if (json["MessageType"] == 10001) messages.push_back(json["Message"]);
    }
    ASSERT_EQ(messages.size(), 5u);
    // Comparing parsed JSON objects ignores the order of their keys; only names and values count.
    EXPECT_EQ(messages[0], nlohmann::json({{"Content", DebugChats::k_sampleText}, {"MessageType", 0}}));
    EXPECT_EQ(messages[1], nlohmann::json({{"Content", "1"}, {"MessageType", 1}}));
    EXPECT_EQ(messages[2], nlohmann::json({{"Content", "5"}, {"MessageType", 1}}));
    EXPECT_EQ(messages[3]["MessageType"], 2);
    // The loadout is checked by decoding it again, so the test does not fix the compressed text
    // itself.
    const auto back = ShareLoadoutMessageModel::DeserialiseCompressedModel(messages[3]["Content"].get<std::string>());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(ShareLoadoutMessageModel::MakeModel(Loadout()).get()));
    // The limit of 10 changes neither the content nor the type: the fifth message equals the
    // fourth, sent under a limit of 1000.
    EXPECT_EQ(messages[4], messages[3]);
}

}  // namespace
}  // namespace pitlune::testing
