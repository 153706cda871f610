/*
 * Drives RestService coroutines against a real HTTP server on the loopback address and checks the
 * query text, headers, body and result of the calls. The server answers on its own threads, while
 * the coroutines advance on the test's thread as RunUntil runs frames. A test therefore starts its
 * requests, runs frames until the callbacks have filled its local variables, and only then checks
 * them. The transport and the settings are reached through static functions of RestService, so the
 * fixture sets both before each test.
 */
#include "app/content/RestService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/HeadlessHost.h"

namespace pitlune {

// The records the tests send and read. Outside the unnamed namespace: each uses only one of
// the two conversions the JSON macro defines, and the other is no unused internal function.
namespace rest_service_test {

// The macro's reader needs every listed key to be present and throws if one is missing; the echo
// route sends all four.
struct Reply {
    std::string method;
    std::string query;
    std::string body;
    std::string contentType;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Reply, method, query, body, contentType)
};

struct Payload {
    std::string campaign;
    int count;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Payload, campaign, count)
};

}  // namespace rest_service_test

namespace {

using rest_service_test::Payload;
using rest_service_test::Reply;

// A plain HTTP server on 127.0.0.1 with echo, status, method and slow routes.
class RestServer {
public:
    // The routes are registered before the thread starts to listen. Binding comes first too, so
    // the port the system picked is already in m_port when Url is used.
    RestServer() {
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            std::string query;
            // The parameters are held in a multimap and come out sorted by key, not in the order
            // sent: "?name=..&list=.." is echoed as "list=..;name=..;".
            for (const auto& [k, v] : req.params) query += k + "=" + v + ";";
            nlohmann::json reply{{"method", req.method}, {"query", query}, {"body", req.body},
                                 {"contentType", req.get_header_value("Content-Type")}};
            res.set_content(reply.dump(), "application/json");
        };
        m_server.Get("/echo", echo);
        m_server.Post("/echo", echo);
        m_server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        m_server.Post("/status/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"method\":\"x\"}", "application/json");
        });
        m_server.Get("/status/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Holds the request for up to 10 seconds of real time, or until the server is being
        // destroyed. The predicate keeps a spurious wake-up from ending the wait early.
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_lock);
            m_release.wait_for(lock, std::chrono::seconds(10), [this] { return m_stopping; });
            res.set_content("{}", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag is set and the waiting handler woken before the server stops. Otherwise the join
    // could last until the slow route's 10 seconds ran out, since the listening thread waits for
    // its handlers to finish.
    ~RestServer() {
        {
            std::lock_guard lock(m_lock);
            m_stopping = true;
        }
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_release;
    bool m_stopping = false;
};

class Caller : public kiln::Component {};

class RestServiceTest : public testing::Test {
protected:
    RestServiceTest() {
        kiln::Engine::SetCurrent(&host.GetEngine());
        caller = &host.GetEngine().CreateGameObject("Caller").AddComponent<Caller>();
        RestService::SetTransport(std::make_shared<platform::HttpTransport>());
        // Set for each test because the value outlives a test and the time-out test lowers it to
        // 2.
        RestService::GetSettings().timeoutSeconds = 31.0;
    }
    ~RestServiceTest() override {
        RestService::SetTransport(nullptr);
        kiln::Engine::SetCurrent(nullptr);
    }
    // Frames at 30 Hz of virtual time, each followed by a millisecond of real time so the
    // server can answer; gives the virtual seconds that passed.
    double RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        // Running out of frames is not reported: the result is the time passed, not success, so
        // callers must check their own condition afterwards. The default 3000 frames are 100
        // virtual seconds and at least 3 real ones.
        const double start = host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
        for (int i = 0; i < maxFrames && !done(); ++i) {
            host.RunFrames(1, 30.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble() - start;
    }

    // Declared before the host and so destroyed after it: the engine and its coroutines are gone
    // before the server stops.
    RestServer server;
    kiln::HeadlessHost host;
    Caller* caller = nullptr;
};

TEST_F(RestServiceTest, QueryTextsAndTheContentTypeRule) {
    // Order is kept, and a null value still writes its name: "b=".
    const RestService::Parameters pairs{{"a", 1}, {"b", nullptr}};
    // Covers the characters that would break a query: a space becomes %20 and not a plus sign, "&"
    // becomes %26, "/" becomes %2F, and "ë" becomes the two escaped UTF-8 bytes %C3%AB.
    const RestService::Parameters encoded{{"name", "Zoë & co"}, {"list", "x/y?"}};
    const RestService::Parameters empty;
    EXPECT_EQ(RestService::FormatQueryParametersString(&pairs), "?a=1&b=");
    EXPECT_EQ(RestService::FormatQueryParametersString(&encoded), "?name=Zo%C3%AB%20%26%20co&list=x%2Fy%3F");
    // With no pairs, or no list at all, there is not even a "?".
    EXPECT_EQ(RestService::FormatQueryParametersString(&empty), "");
    EXPECT_EQ(RestService::FormatQueryParametersString(nullptr), "");

    RestService::HeaderMap headers{{"Authorization", "Bearer t"}};
    std::optional<Reply> got;
    caller->StartCoroutine(RestService::GetRequest<Reply>(server.Url("/echo"), &encoded,
                                                          [&](Reply r) { got = r; }, &headers));
    RunUntil([&] { return got.has_value(); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->method, "GET");
    EXPECT_EQ(got->query, "list=x/y?;name=Zoë & co;");
    EXPECT_EQ(got->contentType, "application/json");
    // The caller's own map is changed: the content type was added beside Authorization.
    EXPECT_EQ(headers.size(), 2u);

    RestService::HeaderMap already{{"Accept", "application/json"}};
    got.reset();
    caller->StartCoroutine(RestService::GetRequest<Reply>(server.Url("/echo"), &empty, [&](Reply r) { got = r; }, &already));
    RunUntil([&] { return got.has_value(); });
    EXPECT_EQ(already.size(), 1u);  // a value "application/json" under any name: no second entry
    // As no entry was added, the server saw no Content-Type header.
    EXPECT_EQ(got->contentType, "");
}

TEST_F(RestServiceTest, PostSendsTheBodyBytesAndAnEmptyPayloadStillPosts) {
    RestService::HeaderMap headers;
    std::vector<RestService::ServerResponse<Reply>> replies;
    const auto collect = [&](RestService::ServerResponse<Reply> r) { replies.push_back(std::move(r)); };
    caller->StartCoroutine(RestService::Post<Reply>(server.Url("/echo"), Payload{"spring", 3}, collect, &headers));
    // An empty text must still go out as a POST, and the header map may be null.
    caller->StartCoroutine(RestService::PostText<Reply>(server.Url("/echo"), "", collect, nullptr));
    RunUntil([&] { return replies.size() == 2; });
    ASSERT_EQ(replies.size(), 2u);
    for (const auto& r : replies) {
        EXPECT_TRUE(r.Success);
        EXPECT_EQ(r.ResultObject.method, "POST");
    }
    // Both requests are under way together and either may finish first, so the reply is picked by
    // its body and not by its position.
    const auto withBody = replies[0].ResultObject.body.empty() ? replies[1] : replies[0];
    // The JSON library writes keys in alphabetical order and without spaces.
    EXPECT_EQ(withBody.ResultObject.body, R"({"campaign":"spring","count":3})");
    EXPECT_EQ(withBody.ResultObject.contentType, "application/json");
}

TEST_F(RestServiceTest, FailuresReportSuccessFalseAndTheErrorLine) {
    std::vector<std::string> engineErrors;
    base::ScopedEventHandle watch(host.GetEngine().GetLog().MessageReceived.Subscribe(
        [&](const std::string& text, const std::string&, kiln::LogType type) {
            // Only errors are kept, so other log lines cannot disturb the count below.
            if (type == kiln::LogType::Error) engineErrors.push_back(text);
        }));
    std::optional<RestService::ServerResponse<Reply>> post;
    caller->StartCoroutine(RestService::Post<Reply>(server.Url("/status/500"), nlohmann::json{{"x", 1}},
                                                    [&](auto r) { post = r; }, nullptr));
    std::optional<RestService::ServerResponse<Reply>> get;
    caller->StartCoroutine(RestService::GetRequestWithResult<Reply>(server.Url("/status/500"), nullptr,
                                                                    [&](auto r) { get = r; }, nullptr));
    std::optional<RestService::ServerResponse<Reply>> empty;
    caller->StartCoroutine(RestService::GetRequestWithResult<Reply>(server.Url("/empty"), nullptr,
                                                                    [&](auto r) { empty = r; }, nullptr));
    RunUntil([&] { return post && get && empty; });
    ASSERT_TRUE(post && get && empty);
    EXPECT_FALSE(post->Success);
    // The server did send a body with method "x", but the result object stays as constructed.
    EXPECT_EQ(post->ResultObject.method, "");  // the error body is not read
    EXPECT_FALSE(get->Success);
    // A 200 answer without a body counts as success.
    EXPECT_TRUE(empty->Success);
    // Two of the three requests got a 500, yet exactly one error line is expected.
    ASSERT_EQ(engineErrors.size(), 1u);
    EXPECT_EQ(engineErrors[0], "Request failed! Error: HTTP/1.1 500 Internal Server Error");

    // Nothing listens on a closed port: the transport's error, Success false.
    std::optional<RestService::ServerResponse<Reply>> refused;
    caller->StartCoroutine(RestService::GetRequestWithResult<Reply>("http://127.0.0.1:1/", nullptr,
                                                                    [&](auto r) { refused = r; }, nullptr));
    RunUntil([&] { return refused.has_value(); });
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->Success);
}

TEST_F(RestServiceTest, TheSlowRouteEndsAtTheTimeOut) {
    // This is virtual time. The slow route waits in real time, so it is still holding the request
    // when the time-out comes.
    RestService::GetSettings().timeoutSeconds = 2.0;
    std::optional<RestService::ServerResponse<Reply>> slow;
    caller->StartCoroutine(RestService::GetRequestWithResult<Reply>(server.Url("/slow"), nullptr,
                                                                    [&](auto r) { slow = r; }, nullptr));
    const double waited = RunUntil([&] { return slow.has_value(); });
    ASSERT_TRUE(slow);
    EXPECT_FALSE(slow->Success);
    EXPECT_GE(waited, 2.0);
    // At 30 frames a second the time-out takes about 60 frames; the bound leaves some six more for
    // the callback to arrive.
    EXPECT_LT(waited, 2.2);
    // The timed-out request must not stay behind in the transport.
    EXPECT_EQ(RestService::Transport().ActiveCount(), 0u);
}

}  // namespace
}  // namespace pitlune
