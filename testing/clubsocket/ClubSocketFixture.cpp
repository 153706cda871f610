#include "testing/clubsocket/ClubSocketFixture.h"

#include "testing/backend/FixtureClubRest.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <set>
#include <thread>

namespace pitlune::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

std::string Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex(text.substr(i + 1, 2));
            out.push_back(static_cast<char>(std::stoi(hex, nullptr, 16)));
            i += 2;
        } else if (text[i] == '+') {
            out.push_back(' ');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::map<std::string, std::string> QueryOf(std::string_view target) {
    std::map<std::string, std::string> query;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        try {
            query[Decode(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
        } catch (const std::exception&) {
        }
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return query;
}

}  // namespace

struct ClubSocketFixture::Impl {
    struct Session : std::enable_shared_from_this<Session> {
        Session(tcp::socket socket, ssl::context& context, Impl& owner)
            : stream(std::move(socket), context), impl(owner) {}
        websocket::stream<net::ssl::stream<beast::tcp_stream>> stream;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        std::deque<std::string> writes;
        bool writing = false;
        bool open = false;
        int64_t lastControl = 0;
        Impl& impl;

        void Send(std::string text) {
            if (!open) return;
            writes.push_back(std::move(text));
            if (writing) return;
            WriteNext();
        }
        void WriteNext() {
            if (writes.empty() || !open) {
                writing = false;
                return;
            }
            writing = true;
            stream.text(true);
            stream.async_write(net::buffer(writes.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->writes.pop_front();
                if (ec) {
                    self->writes.clear();
                    self->writing = false;
                    return;
                }
                self->WriteNext();
            });
        }
    };

    explicit Impl(TestCertificates& certificates) : context(ssl::context::tls_server), acceptor(ioc) {
        context.use_certificate_chain_file(certificates.ServerCertFile());
        context.use_private_key_file(certificates.ServerKeyFile(), ssl::context::pem);
        tls11Context.use_certificate_chain_file(certificates.ServerCertFile());
        tls11Context.use_private_key_file(certificates.ServerKeyFile(), ssl::context::pem);
        SSL_CTX_set_security_level(tls11Context.native_handle(), 0);
        SSL_CTX_set_min_proto_version(tls11Context.native_handle(), TLS1_1_VERSION);
        SSL_CTX_set_max_proto_version(tls11Context.native_handle(), TLS1_1_VERSION);
        tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(net::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        Accept();
        thread = std::thread([this] { ioc.run(); });
    }

    ~Impl() {
        auto cleaned = std::make_shared<std::promise<void>>();
        auto done = cleaned->get_future();
        net::post(ioc, [this, cleaned] {
            beast::error_code ignored;
            acceptor.close(ignored);
            for (auto& held : heldSockets) held.close(ignored);
            for (auto& session : sessions) beast::get_lowest_layer(session->stream).socket().close(ignored);
            sessions.clear();
            cleaned->set_value();
        });
        done.wait_for(std::chrono::seconds(2));
        work.reset();
        ioc.stop();
        if (thread.joinable()) thread.join();
    }

    void Notify() { changed.notify_all(); }

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            Mode currentMode;
            {
                std::lock_guard lock(mutex);
                currentMode = mode;
            }
            if (currentMode == Mode::Refuse) {
                beast::error_code ignored;
                socket.close(ignored);
            } else if (currentMode == Mode::HoldHandshake) {
                heldSockets.push_back(std::move(socket));
            } else {
                auto session = std::make_shared<Session>(std::move(socket),
                                                         currentMode == Mode::Tls11Only ? tls11Context : context, *this);
                Start(session, currentMode);
            }
            Accept();
        });
    }

    void Start(const std::shared_ptr<Session>& session, Mode currentMode) {
        session->stream.next_layer().async_handshake(ssl::stream_base::server, [this, session, currentMode](beast::error_code ec) {
            if (ec) return;
            http::async_read(session->stream.next_layer(), session->buffer, session->request,
                             [this, session, currentMode](beast::error_code ec2, std::size_t) {
                                 if (ec2) return;
                                 Upgrade(session, currentMode);
                             });
        });
    }

    bool Authorised(const std::string& target) {
        const auto query = QueryOf(target);
        std::lock_guard lock(mutex);
        targets.push_back(target);
        const auto auth = query.find("Authorization");
        if (auth == query.end() || auth->second.rfind("Bearer ", 0) != 0) return false;
        const std::string token = auth->second.substr(7);
        if (!tokens.contains(token) && !(tokenCheck && tokenCheck(token))) return false;
        return query.contains("Quarn-App-Version") && query.contains("Quarn-Data-Version");
    }

    void Upgrade(const std::shared_ptr<Session>& session, Mode currentMode) {
        const std::string target(session->request.target());
        if (!Authorised(target) || !websocket::is_upgrade(session->request)) {
            auto response = std::make_shared<http::response<http::string_body>>(http::status::unauthorized, 11);
            response->body() = "{}";
            response->prepare_payload();
            http::async_write(session->stream.next_layer(), *response, [session, response](beast::error_code, std::size_t) {
                beast::error_code ignored;
                beast::get_lowest_layer(session->stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
            });
            Notify();
            return;
        }
        session->buffer.consume(session->buffer.size());
        session->stream.async_accept(session->request, [this, session, currentMode](beast::error_code ec) {
            if (ec) return;
            session->open = true;
            sessions.push_back(session);
            std::optional<std::string> sync;
            {
                std::lock_guard lock(mutex);
                ++openedTotal;
                sync = syncBody;
            }
            if (sync) SendControl(*session, 1000, *sync);
            if (currentMode != Mode::IgnorePings) Read(session);
            Notify();
        });
    }

    void Read(const std::shared_ptr<Session>& session) {
        session->stream.async_read(session->buffer, [this, session](beast::error_code ec, std::size_t) {
            if (ec) {
                if (ec == websocket::error::closed) {
                    std::lock_guard lock(mutex);
                    clientCloseCodes.push_back(static_cast<int>(session->stream.reason().code));
                }
                Drop(session);
                return;
            }
            const std::string text = beast::buffers_to_string(session->buffer.data());
            session->buffer.consume(session->buffer.size());
            bool ignoreReplay;
            bool withholdAcks;
            bool answerNotifications;
            {
                std::lock_guard lock(mutex);
                received.push_back(text);
                ignoreReplay = this->ignoreReplay;
                withholdAcks = this->withholdAcks;
                answerNotifications = this->answerNotifications;
            }
            const auto json = nlohmann::json::parse(text, nullptr, false);
            if (json.is_object()) {
                const int type = json.value("MessageType", 0);
                const auto& body = json.contains("Message") ? json["Message"] : nlohmann::json();
                if (type == 10000 && body.is_object() && !ignoreReplay) {
                    const int64_t id = body.value("id", int64_t{0});
                    std::optional<std::string> stored;
                    {
                        std::lock_guard lock(mutex);
                        if (auto it = sent.find(id); it != sent.end()) stored = it->second;
                    }
                    if (stored) session->Send(*stored);
                } else if (type == 10003 && body.is_object() && answerNotifications) {
                    const nlohmann::json start = body.value("SearchStart", nlohmann::json("2026-01-01T00:00:00.000Z"));
                    nlohmann::json page{{"Message", {{"Logs", nlohmann::json::array()}, {"SearchStart", start}, {"Token", nullptr}}}};
                    SendControl(*session, 1009, page.dump());
                } else if ((type == 10001 || type == 10002) && body.is_object() && !withholdAcks) {
                    nlohmann::json ack{{"channelId", body.contains("channelId") ? body["channelId"] : nlohmann::json::array()}};
                    SendControl(*session, type == 10001 ? 1003 : 1004, ack.dump());
                }
            }
            Notify();
            Read(session);
        });
    }

    void Drop(const std::shared_ptr<Session>& session) {
        session->open = false;
        std::erase(sessions, session);
        Notify();
    }

    void SendControl(Session& session, int32_t type, const std::string& body) {
        int64_t id;
        bool skip;
        bool repeat;
        {
            std::lock_guard lock(mutex);
            id = ++lastControlId;
            skip = std::exchange(skipNext, false);
            repeat = std::exchange(repeatNext, false);
        }
        const std::string text = "{\"MessageId\":" + std::to_string(id) + ",\"LastControlMessageId\":" +
                                 std::to_string(session.lastControl) + ",\"MessageType\":" + std::to_string(type) +
                                 ",\"Message\":" + body + "}";
        session.lastControl = id;
        {
            std::lock_guard lock(mutex);
            sent[id] = text;
        }
        if (skip) return;
        session.Send(text);
        if (repeat) session.Send(text);
    }

    net::io_context ioc;
    net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
    ssl::context context;
    ssl::context tls11Context{ssl::context::tls_server};
    tcp::acceptor acceptor;
    std::thread thread;
    std::vector<tcp::socket> heldSockets;             // I/O thread
    std::vector<std::shared_ptr<Session>> sessions;   // I/O thread

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Mode mode = Mode::Normal;
    std::set<std::string> tokens;
    std::function<bool(const std::string&)> tokenCheck;
    std::optional<std::string> syncBody;
    std::vector<std::string> received;
    std::vector<int> clientCloseCodes;  // under mutex
    std::vector<std::string> targets;
    std::map<int64_t, std::string> sent;
    int64_t lastControlId = 0;
    int openedTotal = 0;
    bool skipNext = false;
    bool repeatNext = false;
    bool ignoreReplay = false;
    bool withholdAcks = false;
    bool answerNotifications = false;
};

ClubSocketFixture::ClubSocketFixture(TestCertificates::ServerKind kind)
    : m_certificates(kind), m_impl(std::make_unique<Impl>(m_certificates)) {
    m_port = m_impl->acceptor.local_endpoint().port();
}

// The club server over the store for one player: what it last told of the player's club, and
// the messages each change of it gives.
struct ClubSocketFixture::ClubServer {
    using Club = FixtureClubRest::Club;
    using Member = FixtureClubRest::Member;
    using Ordered = nlohmann::ordered_json;

    ClubServer(ClubSocketFixture& fixture, std::shared_ptr<FixtureClubRest> store, std::string quarnId)
        : fixture(fixture), store(std::move(store)), quarnId(std::move(quarnId)), memberId(FixtureClubRest::MemberId(this->quarnId)) {}

    static const Member* Find(const Club& club, const std::string& id) {
        for (const Member& m : club.members) {
            if (m.quarnId == id) return &m;
        }
        return nullptr;
    }

    // The messages from what was told to what the club is now, in the club server's order:
    // departures, arrivals, then each member's role, points and online state.
    void Tell(const Club& before, const Club& now, const std::vector<std::string>& kicked) {
        const auto wasKicked = [&](const std::string& id) { return std::find(kicked.begin(), kicked.end(), id) != kicked.end(); };
        for (const Member& m : before.members) {
            if (Find(now, m.quarnId)) continue;
            const bool kick = wasKicked(m.quarnId);
            if (m.quarnId == memberId && !kick) continue;  // the player's own leave: his client closes
            fixture.PushControl(kick ? 1010 : 1002, Ordered{{"quarnId", m.quarnId}}.dump());
        }
        for (const Member& m : now.members) {
            if (!Find(before, m.quarnId)) fixture.PushControl(1007, Ordered{{"clubMember", FixtureClubRest::MemberJson(m, true)}}.dump());
        }
        Ordered ids = Ordered::array(), scores = Ordered::array(), status = Ordered::array();
        for (const Member& m : now.members) {
            const Member* old = Find(before, m.quarnId);
            if (old == nullptr) continue;
            if (old->role != m.role) fixture.PushControl(1008, Ordered{{"clubMember", FixtureClubRest::MemberJson(m, false)}}.dump());
            if (old->points != m.points) {
                ids.push_back(m.quarnId);
                scores.push_back(m.points);
            }
            if (old->online != m.online) status.push_back({{"quarnId", m.quarnId}, {"onlineState", m.online ? 1 : 0}});
        }
        if (!ids.empty()) {
            fixture.PushControl(1006, Ordered{{"clubId", now.clubId}, {"quarnIds", ids}, {"scores", scores}, {"isFullLeaderboard", false}}.dump());
        }
        if (!status.empty()) fixture.PushControl(1001, Ordered{{"memberStatus", status}}.dump());
    }

    void Changed(const std::string& clubId) {
        std::lock_guard lock(mutex);
        // Only the kicks since the last change are this change's.
        std::vector<std::string> kicked = store->Kicked(clubId);
        const std::size_t seen = std::min(kicksSeen[clubId], kicked.size());
        kicksSeen[clubId] = kicked.size();
        kicked.erase(kicked.begin(), kicked.begin() + static_cast<std::ptrdiff_t>(seen));
        if (told && told->clubId == clubId) {
            Club now = store->ClubById(clubId).value_or(Club{});
            now.clubId = clubId;
            Tell(*told, now, kicked);
        }
        Look();
    }

    // The player's club as it is: the next open's Sync and what the next change is told against.
    void Look() {
        const auto mine = store->ClubOf(quarnId);
        told = mine ? store->ClubById(*mine) : std::nullopt;
        if (told) fixture.SetSyncBody(store->SyncMessage(told->clubId, quarnId).dump());
    }

    ClubSocketFixture& fixture;
    std::shared_ptr<FixtureClubRest> store;
    std::string quarnId, memberId;
    std::mutex mutex;
    std::optional<Club> told;
    std::map<std::string, std::size_t> kicksSeen;
};

ClubSocketFixture::~ClubSocketFixture() {
    if (m_clubServer) m_clubServer->store->onChange = nullptr;
}

void ClubSocketFixture::ServeClubStore(std::shared_ptr<FixtureClubRest> store, const std::string& quarnId) {
    auto server = std::make_shared<ClubServer>(*this, std::move(store), quarnId);
    {
        std::lock_guard lock(server->mutex);
        server->Look();
    }
    std::weak_ptr<ClubServer> weak = server;
    server->store->onChange = [weak](const std::string& clubId) {
        if (auto s = weak.lock()) s->Changed(clubId);
    };
    m_clubServer = std::move(server);
}

std::string ClubSocketFixture::Url(const std::string& path) const {
    return "wss://127.0.0.1:" + std::to_string(m_port) + path;
}

void ClubSocketFixture::SetMode(Mode mode) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->mode = mode;
}
void ClubSocketFixture::AcceptToken(const std::string& token) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->tokens.insert(token);
}
void ClubSocketFixture::SetTokenCheck(std::function<bool(const std::string& token)> check) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->tokenCheck = std::move(check);
}
void ClubSocketFixture::SetSyncBody(std::optional<std::string> body) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->syncBody = std::move(body);
}
void ClubSocketFixture::PushControl(int32_t type, const std::string& body) {
    net::post(m_impl->ioc, [impl = m_impl.get(), type, body] {
        for (auto& session : impl->sessions) impl->SendControl(*session, type, body);
    });
}
void ClubSocketFixture::PushPlain(int32_t type, const std::string& body) {
    net::post(m_impl->ioc, [impl = m_impl.get(), type, body] {
        int64_t id;
        {
            std::lock_guard lock(impl->mutex);
            id = ++impl->lastControlId;
        }
        for (auto& session : impl->sessions) {
            session->Send("{\"MessageId\":" + std::to_string(id) + ",\"MessageType\":" + std::to_string(type) +
                          ",\"Message\":" + body + "}");
        }
    });
}
void ClubSocketFixture::SkipNextControl() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->skipNext = true;
}
void ClubSocketFixture::RepeatNextControl() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->repeatNext = true;
}
void ClubSocketFixture::SetIgnoreReplay(bool on) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->ignoreReplay = on;
}
void ClubSocketFixture::SetAnswerNotificationRequests(bool on) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->answerNotifications = on;
}
void ClubSocketFixture::SetWithholdAcks(bool on) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->withholdAcks = on;
}
void ClubSocketFixture::SendRaw(const std::string& text) {
    net::post(m_impl->ioc, [impl = m_impl.get(), text] {
        for (auto& session : impl->sessions) session->Send(text);
    });
}
void ClubSocketFixture::CloseAll(uint16_t code, const std::string& reason) {
    net::post(m_impl->ioc, [impl = m_impl.get(), code, reason] {
        for (auto& session : impl->sessions) {
            session->stream.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason), [session](beast::error_code) {});
        }
    });
}
void ClubSocketFixture::ResetAll() {
    net::post(m_impl->ioc, [impl = m_impl.get()] {
        for (auto& session : impl->sessions) {
            auto& socket = beast::get_lowest_layer(session->stream).socket();
            beast::error_code ignored;
            socket.set_option(net::socket_base::linger(true, 0), ignored);
            socket.close(ignored);
            session->open = false;
        }
        impl->sessions.clear();
        impl->Notify();
    });
}

std::vector<std::string> ClubSocketFixture::Received() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->received;
}
std::vector<std::string> ClubSocketFixture::Targets() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->targets;
}
std::vector<int> ClubSocketFixture::ClientCloseCodes() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->clientCloseCodes;
}
int ClubSocketFixture::OpenedTotal() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->openedTotal;
}
int ClubSocketFixture::OpenConnections() const {
    // Read on the I/O thread; bounded by the post's completion.
    auto count = std::make_shared<std::promise<int>>();
    auto future = count->get_future();
    net::post(m_impl->ioc, [impl = m_impl.get(), count] { count->set_value(static_cast<int>(impl->sessions.size())); });
    return future.wait_for(std::chrono::seconds(5)) == std::future_status::ready ? future.get() : -1;
}
int64_t ClubSocketFixture::LastControlId() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->lastControlId;
}

bool ClubSocketFixture::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(m_impl->mutex);
        m_impl->changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace pitlune::testing
