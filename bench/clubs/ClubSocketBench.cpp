// The club socket's receive path: the fixture sends 10 000 envelopes over TLS on loopback (a
// 50-member Sync, then member status and leaderboard deltas); the client receives, decodes
// and applies them to a user club in frames. Beside it, a bare reader of the same frames
// (Beast alone, no envelope, no body, no main-thread queue) gives the ceiling. The target:
// the client's items per second at least half the bare reader's.

#include "features/clubs/core/UserClub.h"
#include "features/clubs/socket/ClubMessageHandler.h"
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

}  // namespace

BENCHMARK(BM_ClientReceivesDecodesApplies)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareBeastReader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
