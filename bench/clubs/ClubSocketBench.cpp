// The club socket's receive path: the fixture sends 10 000 envelopes over TLS on loopback (a
// 50-member Sync, then member status and leaderboard deltas); the client receives, decodes
// and applies them to a user club in frames. Beside it, a bare reader of the same frames
// (Beast alone, no envelope, no body, no main-thread queue) gives the ceiling. The target:
// the client's items per second at least half the bare reader's.
//
// The frame cost of a close: one frame of the socket manager (its update and the handler's
// queue) with a connected club socket: idle; sending a chat line (the reference for one hand-off
// to the I/O thread); with the socket's close started in it (the pause's close); dropping the
// manager with the socket open (the game's teardown). The server never reads, so it never
// answers a close: a close that waited for it would cost the close wait. The target: a frame
// with a close costs no more than twice an idle frame.

#include "features/clubs/core/UserClub.h"
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/GameWebSocket.h"
#include "features/clubs/socket/SocketHandlers.h"
#include "features/clubs/socket/SocketLog.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace Quarn::SocketNetwork;
using namespace Quarn::Clubs;
using pitlune::testing::ClubSocketFixture;

constexpr int kEnvelopes = 10000;
const std::string kQuery = "?Authorization=Bearer%20tok&Quarn-App-Version=1&Quarn-Data-Version=1";

std::string MemberId(int i) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", i);
    return text;
}

std::string SyncBody() {
    std::string members;
    for (int i = 0; i < 50; ++i) {
        if (i) members += ",";
        members += R"({"quarnId":")" + MemberId(i) + R"(","displayName":"Member )" + std::to_string(i) +
                   R"(","role":0,"clubPoints":)" + std::to_string(i * 10) + R"(,"onlineState":1})";
    }
    return R"({"clubsConfig":{"clubMaxMembers":50},"club":{"name":"Bench","numMembers":50},"clubMembers":[)" + members +
           R"(],"memberStatus":[],"clubLeaderboard":[]})";
}

void PushTraffic(ClubSocketFixture& fixture) {
    for (int i = 1; i < kEnvelopes; ++i) {
        const std::string id = MemberId(i % 50);
        if (i % 2) {
            fixture.PushControl(1001, R"({"memberStatus":[{"quarnId":")" + id + R"(","onlineState":)" +
                                          std::to_string(i % 3 == 0 ? 0 : 1) + "}]}");
        } else {
            fixture.PushControl(1006, R"({"clubId":"00000000-0000-0000-0000-000000000000","quarnIds":[")" + id +
                                          R"("],"scores":[)" + std::to_string(i) + R"(],"isFullLeaderboard":false})");
        }
    }
}

class Details : public IWebsocketServerDetails {
public:
    explicit Details(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

void BM_ClientReceivesDecodesApplies(benchmark::State& state) {
    SocketLog::SetSink([](SocketLogLevel, std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        ClubSocketFixture fixture;
        fixture.AcceptToken("tok");
        fixture.SetSyncBody(SyncBody());
        pitlune::EventRouter router;
        UserClub<ClubModel, ClubMemberModel> club;
        club.Club = std::make_shared<ClubModel>();
        int handled = 0;
        router.AddHandlerForType(
            pitlune::EventRouter::Handler2([&](pitlune::EventValue v, const pitlune::EventParameter& p) {
                switch (static_cast<ClubEventCode>(v.Number())) {
                    case ClubEventCode::Network_ReceivedUserClubSync: {
                        const auto sync = std::any_cast<std::shared_ptr<QZ::Clubs::QZClubSyncMessage>>(p);
                        for (const auto& member : *sync->clubMembers) club.AddMember(MakeClubMemberModel(*member));
                        ++handled;
                        break;
                    }
                    case ClubEventCode::Network_ReceivedMemberStatusUpdate:
                        club.UpdateMembersStatus(
                            std::any_cast<std::shared_ptr<ServerResponses::MemberStatusUpdateMessage>>(p)->memberStatus);
                        ++handled;
                        break;
                    case ClubEventCode::Network_ReceivedClubLeaderboardDeltas: {
                        const auto deltas = std::any_cast<std::shared_ptr<ServerResponses::ClubLeaderboardDeltasMessage>>(p);
                        club.UpdateMembersLeaderboardDeltas(deltas->quarnIds, deltas->scores, deltas->isFullLeaderboard);
                        ++handled;
                        break;
                    }
                    default: break;
                }
            }),
            pitlune::EventType::Of<ClubEventCode>());
        auto io = std::make_shared<SocketIoThread>();
        GameWebSocketSettings settings;
        settings.caFile = fixture.CaFile();
        auto handler = QZClubMessageHandlerFactory(router).CreateMessageHandler();
        auto socket = GameWebSocket::Create(io, std::make_shared<Details>(fixture.Url("/club") + kQuery), 5.0f, settings);
        auto adapter = std::make_shared<MessageGameSocketHandler>(handler);
        socket->SetConnectionHandlers({adapter, adapter, adapter, adapter});
        socket->ConnectAsync();
        // Frames carry the real time since the previous one (the handshake limit counts frame time).
        auto last = std::chrono::steady_clock::now();
        auto frame = [&] {
            const auto now = std::chrono::steady_clock::now();
            socket->Update(std::chrono::duration<float>(now - last).count());
            last = now;
            handler->Process();
        };
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (handled < 1 && std::chrono::steady_clock::now() < limit) frame();
        state.ResumeTiming();
        PushTraffic(fixture);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (handled < kEnvelopes && std::chrono::steady_clock::now() < deadline) frame();
        state.PauseTiming();
        if (handled < kEnvelopes) {
            state.SkipWithError(("not every envelope arrived: " + std::to_string(handled)).c_str());
            socket->Close();
            break;
        }
        socket->Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kEnvelopes - 1));
}

void BM_BareBeastReader(benchmark::State& state) {
    namespace beast = boost::beast;
    namespace net = boost::asio;
    namespace ssl = net::ssl;
    for (auto _ : state) {
        state.PauseTiming();
        ClubSocketFixture fixture;
        fixture.AcceptToken("tok");
        fixture.SetSyncBody(SyncBody());
        net::io_context ioc;
        ssl::context context(ssl::context::tls_client);
        context.load_verify_file(fixture.CaFile());
        context.set_verify_mode(ssl::verify_peer);
        beast::websocket::stream<net::ssl::stream<beast::tcp_stream>> ws(ioc, context);
        net::ip::tcp::resolver resolver(ioc);
        beast::get_lowest_layer(ws).connect(resolver.resolve("127.0.0.1", std::to_string(fixture.Port())));
        ws.next_layer().handshake(ssl::stream_base::client);
        ws.handshake("127.0.0.1", "/club" + kQuery);
        beast::flat_buffer buffer;
        ws.read(buffer);  // the Sync
        buffer.consume(buffer.size());
        state.ResumeTiming();
        PushTraffic(fixture);
        std::size_t bytes = 0;
        for (int i = 1; i < kEnvelopes; ++i) {
            ws.read(buffer);
            bytes += buffer.size();
            buffer.consume(buffer.size());
        }
        benchmark::DoNotOptimize(bytes);
        state.PauseTiming();
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kEnvelopes - 1));
}

// One connected socket of a fresh manager, on a server shared by the iterations.
struct CloseFrameRig {
    ClubSocketFixture& fixture;
    pitlune::EventRouter router;
    std::shared_ptr<IMessageHandler> handler = QZClubMessageHandlerFactory(router).CreateMessageHandler();
    std::unique_ptr<GameSocketManager> manager;
    std::shared_ptr<IGameSocket> socket;

    explicit CloseFrameRig(ClubSocketFixture& server) : fixture(server) {
        GameWebSocketSettings settings;
        settings.caFile = fixture.CaFile();
        settings.closeWaitSeconds = 0.2;  // the I/O threads of earlier iterations end soon
        manager = std::make_unique<GameSocketManager>(settings);
        manager->FillAvailableEndpoints(
            {{QZ::Clubs::GameSocketEndpoint::Club, std::make_shared<Details>(fixture.Url("/club") + kQuery)}});
        socket = manager->GetSocket(QZ::Clubs::GameSocketEndpoint::Club, handler);
        socket->ConnectAsync();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Frames of the real time passed: the handshake limit counts frame time.
        while (socket->State() != GameSocketState::CONNECTED && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            Frame();
        }
    }
    void Frame() {
        const auto now = std::chrono::steady_clock::now();
        manager->Update(std::chrono::duration<float>(now - last).count());
        last = now;
        handler->Process();
    }
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

enum class FrameKind { Idle, Send, Close, DropManager };

void BM_SocketFrame(benchmark::State& state, FrameKind kind) {
    SocketLog::SetSink([](SocketLogLevel, std::string_view) {});
    ClubSocketFixture fixture;
    fixture.AcceptToken("tok");
    fixture.SetMode(ClubSocketFixture::Mode::IgnorePings);
    for (auto _ : state) {
        CloseFrameRig rig(fixture);
        if (rig.socket->State() != GameSocketState::CONNECTED) {
            state.SkipWithError("the socket did not open");
            break;
        }
        rig.Frame();  // the first frame after the open, outside the measure
        const auto start = std::chrono::steady_clock::now();
        switch (kind) {
            case FrameKind::Idle: rig.Frame(); break;
            case FrameKind::Send:
                rig.socket->SendText("ChatMessage", R"({"MessageId":0,"MessageType":1,"Message":{"text":"gg"}})");
                rig.Frame();
                break;
            case FrameKind::Close:
                rig.socket->CloseAsync();
                rig.Frame();
                break;
            case FrameKind::DropManager:
                rig.socket.reset();
                rig.manager.reset();
                rig.handler->Process();
                break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_ClientReceivesDecodesApplies)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareBeastReader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_SocketFrame, idle, FrameKind::Idle)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK_CAPTURE(BM_SocketFrame, send, FrameKind::Send)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK_CAPTURE(BM_SocketFrame, close, FrameKind::Close)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK_CAPTURE(BM_SocketFrame, drop_manager, FrameKind::DropManager)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->UseManualTime();
BENCHMARK_MAIN();
