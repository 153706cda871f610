#pragma once
// The game API facade over the real REST client against the fixture backend, on the headless
// host's virtual clock. A request handler stands in for the game's: it refuses a request before
// login and a body-less request to a path already active or queued (as the game does), routes
// the request events, forwards the request with a content hash, and on a reply works out the
// change context of the balance update (kept for the test) before the caller's callback runs.

#include "app/QZEventCode.h"
#include "backend/api/BackendAPI.h"
#include "backend/api/QuarnStore.h"
#include "backend/api/ReplyContexts.h"
#include "backend/api/testing/RecordingServices.h"
#include "backend/api/testing/ScriptedStoreStrategy.h"
#include "backend/rest/testing/RestRig.h"
#include "engine/Component.h"
#include "foundation/logging/testing/LogTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

struct HandledCall {
    std::string url;
    bool quiet = false;
    int32_t maxRetries = 0;
    std::shared_ptr<const ChangeContext> requestContext;
};

struct AppliedReply {
    std::string url;
    std::shared_ptr<const ChangeContext> context;  // what the balance update is given
};

class TestRequestHandler : public IRequestHandler {
public:
    explicit TestRequestHandler(QuarnBackend& backend) : m_backend(backend) {}

    void ExecuteRequest(const RequestCall& call) override {
        const bool bodyless = !call.Payload || call.Payload->is_null() || call.Payload->empty();
        if (bodyless && m_backend.IsRequestActiveOrQueued(call.Url)) {
            ++refused;
            return;
        }
        if (!m_backend.IsLoggedIn()) {
            ++refused;
            return;
        }
        calls.push_back({call.Url, call.IsQuietRequest, call.MaxRetries, call.Context});
        if (!call.IsQuietRequest) EventRouter::Global().RouteEvent(GameEventCode::Network_RequestStarted, call.Url);
        auto onReply = [this, call](const std::shared_ptr<void>& reply) {
            if (!reply) {  // a reply that did not decode: a failure with -1, as the game makes it
                if (call.Fail) call.Fail(-1, "NetworkRequest - received a null success response, expected a " +
                                                 call.ReplyTypeName + ".");
                return;
            }
            const auto* response = call.AsResponse ? call.AsResponse(reply) : nullptr;
            applied.push_back({call.Url, ChangeContextForReply(response, call.Context)});
            if (call.Succeed) call.Succeed(reply);
        };
        auto onFailure = [call](int32_t status, const std::string& message) {
            if (call.Fail) call.Fail(status, message);
        };
        m_backend.ExecuteRecord(call.Url, std::string("hash-1"), call.Payload, call.MakeRecord(onReply, onFailure),
                                call.MaxRetries);
    }

    std::vector<HandledCall> calls;
    std::vector<AppliedReply> applied;
    int refused = 0;

private:
    QuarnBackend& m_backend;
};

// A component to run the facade's resumable tasks on.
class TaskRunner : public kiln::Component {};

// Installs a recording handler in the logging hub for the rig's life (first, so that the hub
// is fresh before the client logs anything).
struct HubRecorder {
    HubRecorder() {
        QZLogUtil::Destroy();
        auto recording = hub;
        QZLogUtil::Get().SetHandlerFactory([recording](LoggerType type) -> std::shared_ptr<LogHandler> {
            return type == LoggerType::VerboseLogEntries ? recording : nullptr;
        });
        QZLogUtil::Get().EnableLogger(LoggerType::VerboseLogEntries);
    }
    ~HubRecorder() { QZLogUtil::Destroy(); }
    std::shared_ptr<test::RecordingHandler> hub = std::make_shared<test::RecordingHandler>(LoggerType::VerboseLogEntries);
};

class ApiRig {
public:
    ApiRig() {
        rest.Start();
        handler = std::make_unique<TestRequestHandler>(*rest.facade);
        RequestHandlerWrapper::GlobalRequestHandler = handler.get();
        strategy = std::make_shared<ScriptedStoreStrategy>();
        store = std::make_unique<QuarnStore>(strategy);
        iap = std::make_unique<IAPManager>(store.get());
        BackendAPIServices services = recorder.Services();
        services.iap = iap.get();
        services.backend = rest.facade.get();
        BackendAPI::SetServices(services);
        BackendAPI::SubscribeEvents(store.get());
        m_router = EventRouter::Global().LifeToken();
        EventRouter::Global().AddHandlerForType(m_qzHandler, EventType::Of<QZEventCode>());
        runner = &rest.host.GetEngine().CreateGameObject("Tasks").AddComponent<TaskRunner>();
    }
    ~ApiRig() {
        EventRouter::Global().RemoveHandlerForType(m_qzHandler, EventType::Of<QZEventCode>());
        // A purchase still waiting is answered here, so no test's callback outlives it.
        BackendAPI::OnQuarnStorePurchaseCancelled();
        BackendAPI::UnsubscribeEvents();
        BackendAPI::SetServices({});
        RequestHandlerWrapper::GlobalRequestHandler = nullptr;
    }

    void LogIn() {
        rest.facade->LogInWithDeviceId();
        ASSERT_TRUE(rest.RunUntil([&] { return rest.facade->IsLoggedIn(); }));
    }
    // Runs frames until the fixture has recorded `count` requests to the path and the client's queue is empty.
    bool RunUntilSent(const std::string& path, size_t count = 1) {
        return rest.RunUntil([&] {
            return rest.backend.RequestsTo(path).size() >= count && rest.facade->NumRequestsQueued() == 0 &&
                   !rest.facade->IsRequestActiveOrQueued(path);
        });
    }
    // A scripted reply of that status whose body carries a fresh session nonce, as the backend's do.
    static ScriptedReply Reply(const std::string& body, int status = 200) {
        ScriptedReply reply;
        reply.status = status;
        reply.body = FixtureBackend::WithSessionNonce(body, FixtureBackend::MakeNonce());
        return reply;
    }
    std::string LastBody(const std::string& path) const {
        auto requests = rest.backend.RequestsTo(path);
        return requests.empty() ? std::string("<none>") : requests.back().body;
    }
    // Every line of the engine log and of the logging hub.
    std::vector<std::string> AllLines() const {
        std::vector<std::string> lines = rest.logLines;
        for (const auto& call : hubRecorder.hub->Calls()) lines.push_back(call);
        return lines;
    }
    bool Logged(const std::string& text) const {
        for (const auto& line : AllLines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Fails the test when a line carries a token the fixture issued or one of the secrets.
    void ExpectNoSecretsLogged(const std::vector<std::string>& extraSecrets = {}) const {
        std::vector<std::string> secrets = rest.backend.IssuedTokens();
        secrets.insert(secrets.end(), extraSecrets.begin(), extraSecrets.end());
        for (const auto& line : AllLines()) {
            for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
    int QZEventCount(QZEventCode code) const {
        int n = 0;
        for (auto c : qzEvents) n += c == code ? 1 : 0;
        return n;
    }

    HubRecorder hubRecorder;
    RestRig rest;
    std::unique_ptr<TestRequestHandler> handler;
    RecordingServices recorder;
    std::shared_ptr<ScriptedStoreStrategy> strategy;
    std::unique_ptr<QuarnStore> store;
    std::unique_ptr<IAPManager> iap;
    TaskRunner* runner = nullptr;
    std::vector<QZEventCode> qzEvents;

private:
    std::weak_ptr<const void> m_router;
    EventRouter::Handler2 m_qzHandler{[this](EventValue value, const EventParameter&) {
        qzEvents.push_back(static_cast<QZEventCode>(value.Number()));
    }};
};

}  // namespace pitlune::testing
