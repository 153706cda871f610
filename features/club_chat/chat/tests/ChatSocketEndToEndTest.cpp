// The chat socket end to end over TLS against the club socket fixture used as a chat server:
// the socket manager connects through the shared socket manager, the server's history page
// arrives as a routed record, envelopes arrive byte for byte, a 1008 close announces the ban,
// and a handshake the server never answers fails its try at the limit.

#include "features/club_chat/chat/ChatRecords.h"
#include "features/club_chat/chat/ClubChatMessageHandler.h"
#include "features/club_chat/chat/ClubChatSocketManager.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;
using pitlune::EventRouter;
using pitlune::testing::ClubSocketFixture;
using QZ::Clubs::GameSocketEndpoint;

class FixedUrl : public IWebsocketServerDetails {
public:
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct ChatSocketEndToEndRig {
    ClubSocketFixture fixture;
    std::unique_ptr<GameSocketManager> sockets;
    ClubChatMessageHandlerFactory factory{EventRouter::Global()};
    IdleScheduler scheduler;
    SetClock clock;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    ChatEvents events;
    std::unique_ptr<ClubChatSocketManager> manager;

    explicit ChatSocketEndToEndRig(ClubChatSocketManager::Settings settings = {}) {
        fixture.AcceptToken("tok");
        fixture.SetSyncBody(std::nullopt);
        GameWebSocketSettings socketSettings;
        socketSettings.caFile = fixture.CaFile();
        sockets = std::make_unique<GameSocketManager>(socketSettings);
        sockets->FillAvailableEndpoints(
            {{GameSocketEndpoint::ClubChat, std::make_shared<FixedUrl>(fixture.Url("/chat") +
                                                                       "?Authorization=Bearer%20tok&Quarn-App-Version=1&Quarn-Data-Version=2")}});
        manager = pitlune::EventSubscriberDisposable::Create<ClubChatSocketManager>(
            factory, *sockets, GameSocketEndpoint::ClubChat, scheduler, clock, Seconds, logger, settings);
    }
    // Bounded in wall-clock time, generously: a sanitizer build on a loaded machine steps far
    // fewer frames a second, and the bound is only reached when the wait fails.
    bool Run(const std::function<bool()>& done, double limitSeconds = 30.0) {
        const double end = Seconds() + limitSeconds;
        while (!done() && Seconds() < end) {
            sockets->Update(0.016f);
            manager->Update();
            fixture.WaitFor([] { return false; }, std::chrono::milliseconds(2));
        }
        return done();
    }
    // Connected on both ends. The client sees the upgrade's answer before the server's accept
    // has finished on its own thread, and a push made in between reaches no connection; the
    // server counts an open only once the connection takes pushes.
    bool Connect(int openedTotal = 1) {
        return Run([&] { return manager->SocketConnected(); }) &&
               fixture.WaitFor([&] { return fixture.OpenedTotal() >= openedTotal; }, kWall);
    }
    static constexpr std::chrono::milliseconds kWall{30000};
    std::vector<std::string> ChatFrames() const {
        std::vector<std::string> frames;
        for (const auto& text : fixture.Received()) {
            if (text.find("\"MessageType\":100") != std::string::npos || text.find("\"MessageType\":0") != std::string::npos) {
                frames.push_back(text);
            }
        }
        return frames;
    }
};

TEST(ChatSocketEndToEndTest, HistoryEnvelopesAndABanOverTls) {
    ChatSocketEndToEndRig rig;
    rig.manager->OpenSocketConnection();
    ASSERT_TRUE(rig.Connect());
    rig.fixture.PushPlain(1001, R"({"Message":{"Logs":[{"MessageId":"6f1c2b9e-1111-4a2b-9c3d-000000000001",)"
                                R"("MessageTime":"2026-01-01T10:00:00Z","Content":"welcome back"}],"SearchStart":"2026-01-01T00:00:00Z"}})");
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Network_ReceivedChatHistoryMessage) == 1; }));
    const auto page = std::any_cast<std::shared_ptr<ChatHistoryMessage>>(
        rig.events.Last(ChatEventCode::Network_ReceivedChatHistoryMessage)->payload);
    ASSERT_TRUE(page->Message->Logs);
    ASSERT_EQ(page->Message->Logs->size(), 1u);
    EXPECT_EQ((*page->Message->Logs)[0]->Content, "welcome back");
    EXPECT_FALSE(page->Message->Token);

    ChatPayload text = ChatPayload::object();
    text["Content"] = "hello";
    text["MessageType"] = 0;
    ASSERT_TRUE(rig.manager->SendSocketMessage(10001, text));
    ASSERT_TRUE(rig.fixture.WaitFor([&] { return !rig.ChatFrames().empty(); }, ChatSocketEndToEndRig::kWall));
    EXPECT_EQ(rig.ChatFrames().front(), R"({"MessageId":1,"MessageType":10001,"Message":{"Content":"hello","MessageType":0}})");

    rig.fixture.CloseAll(1008, R"({"Blocked":"2030-01-01T00:00:00Z"})");
    ASSERT_TRUE(rig.Run([&] { return rig.events.Count(ChatEventCode::Network_ChatSocketBlocked) == 1; }));
    EXPECT_EQ(std::any_cast<base::DateTime>(rig.events.Last(ChatEventCode::Network_ChatSocketBlocked)->payload),
              base::DateTime(2030, 1, 1, 0, 0, 0, base::DateTimeKind::Utc));
    EXPECT_FALSE(rig.manager->SocketConnected());
    EXPECT_EQ(rig.fixture.OpenedTotal(), 1);  // a policy close is not reconnected
}

TEST(ChatSocketEndToEndTest, AHandshakeThatNeverEndsFailsItsTryAndADropReconnects) {
    ClubChatSocketManager::Settings settings;
    settings.handshakeLimitSeconds = 0.5;
    settings.timeBetweenConnectionTriesSeconds = 0.2;
    ChatSocketEndToEndRig rig(settings);
    rig.fixture.SetMode(ClubSocketFixture::Mode::HoldHandshake);
    rig.manager->OpenSocketConnection();
    ASSERT_TRUE(rig.Run([&] { return rig.logger->Has("Socket connection attempt #1 failed"); }));
    rig.fixture.SetMode(ClubSocketFixture::Mode::Normal);
    ASSERT_TRUE(rig.Run([&] { return rig.manager->SocketConnected(); }));
    EXPECT_EQ(rig.events.Count(ChatEventCode::Network_ChatSocketFailedToConnect), 0);

    rig.fixture.ResetAll();
    ASSERT_TRUE(rig.Run([&] { return !rig.manager->SocketConnected(); }));
    ASSERT_TRUE(rig.Run([&] { return rig.manager->SocketConnected(); }));
    // The fixture counts the open on its own thread, which may come after the client's view.
    EXPECT_TRUE(rig.fixture.WaitFor([&] { return rig.fixture.OpenedTotal() >= 2; }, ChatSocketEndToEndRig::kWall)) << rig.fixture.OpenedTotal();
}

}  // namespace
