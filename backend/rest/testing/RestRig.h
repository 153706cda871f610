#pragma once
// A REST client on a headless engine with a virtual clock, talking to the fixture backend.
// Each frame is paced by a millisecond of real time. While an exchange is on the wire a frame
// moves the clock by 1 ms, so real latency (a TLS handshake on a loaded machine) costs about as
// much virtual time as real time; otherwise by 1/60 s, so back-offs take little real time.
// Every log line is kept and checked for secrets: the engine's log, and a sink in the logging
// hub that sees every level (plain lines too). When the rig goes, a test in which a token the
// fixture issued, or a secret it was told of, reached any log line fails.

#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "engine/HeadlessHost.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/LogHandler_Kiln.h"
#include "foundation/logging/QZLogUtil.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pitlune {

struct ProbeReply {
    int value = 0;
};

template <>
struct ReplyDecoder<ProbeReply> {
    static std::string Name() { return "ProbeReply"; }
    static std::shared_ptr<ProbeReply> Decode(std::string_view json) {
        auto parsed = nlohmann::json::parse(json);
        return std::make_shared<ProbeReply>(ProbeReply{parsed.value("value", 0)});
    }
};

namespace testing {

struct Outcome {
    bool succeeded = false;
    std::shared_ptr<ProbeReply> reply;
    int32_t status = 0;
    std::string message;
    int calls = 0;
};

// The hub's sink of every level for the secrets check (in the console handler's place, which
// no part of the client enables).
class EveryLevelSink final : public LogHandler {
public:
    LoggerType GetLoggerType() const override { return LoggerType::DotNetLogs; }
    void Cleanup() override {}
    void Log(LogSection s, std::string_view m, LogContext) override { Keep(s, m); }
    void LogWarning(LogSection s, std::string_view m, LogContext) override { Keep(s, m); }
    void LogError(LogSection s, std::string_view m, LogContext) override { Keep(s, m); }
    void LogException(const LoggedException& e) override { Keep(std::nullopt, e.message + " " + e.stackTrace); }
    void LogException(std::string_view s, const LoggedException& e) override {
        Keep(std::string_view(s), e.message + " " + e.stackTrace);
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    void Keep(LogSection s, std::string_view m) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back((s ? "[" + std::string(*s) + "] " : std::string()) + std::string(m));
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class RestRig {
public:
    explicit RestRig(TestCertificates::ServerKind kind = TestCertificates::ServerKind::Trusted,
                     kiln::ClockMode mode = kiln::ClockMode::Virtual)
        : backend(kind), host(EngineConfigIn(dataFolder), mode) {
        transport = std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{backend.CaFile()});
        m_logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe(
            [this](const std::string& line, const std::string&, kiln::LogType) { logLines.push_back(line); });
        m_router = EventRouter::Global().LifeToken();
        EventRouter::Global().AddHandlerForType(m_eventHandler, EventType::Of<GameEventCode>());
        auto sink = m_sink;
        QZLogUtil::Get().SetHandlerFactory([sink](LoggerType type) -> std::shared_ptr<LogHandler> {
            if (type == LoggerType::DotNetLogs) return sink;
            if (type == LoggerType::KilnLogs) return std::make_shared<LogHandler_Kiln>();
            return nullptr;  // no remote log service in these tests
        });
        QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
    }
    ~RestRig() {
        client.reset();
        facade.reset();
        EventRouter::Global().RemoveHandlerForType(m_eventHandler, EventType::Of<GameEventCode>());
        QZLogUtil::Get().DisableLogger(LoggerType::DotNetLogs);
        QZLogUtil::Get().SetHandlerFactory({});
        ExpectNoSecretsLogged(secrets);
    }

    RestClientSettings Settings() {
        RestClientSettings settings;
        settings.transport = transport;
        settings.openStore = [this](const std::string& name) -> std::shared_ptr<IKeyValueStore> {
            return name == "backend" ? backendStore : userStore;
        };
        settings.standardOffsetMinutes = [] { return 330; };
        settings.maskText = "<masked>";
        return settings;
    }

    // Makes the client (a new start of the game) and hands it to a fresh facade.
    QuarnBackend_RESTAPI& Start(QuarnBackendTypes::HostType type = QuarnBackendTypes::HostType::Prod) {
        return Start(Settings(), type);
    }
    QuarnBackend_RESTAPI& Start(RestClientSettings settings, QuarnBackendTypes::HostType type) {
        facade = std::make_unique<QuarnBackend>();
        client = std::make_shared<QuarnBackend_RESTAPI>(type, backend.BaseUrl(), std::vector<std::shared_ptr<IOfflineRequestCache>>{},
                                                        std::move(settings));
        facade->Init(client);
        return *client;
    }

    double Now() { return host.GetEngine().GetTime().GetUnscaledTimeAsDouble(); }

    void Frame() {
        host.RunFrames(1, transport->ActiveCount() > 0 ? busyFramesPerSecond : 60.0);
        while (exchangeStarts.size() < transport->StartedCount()) exchangeStarts.push_back(Now());
        while (exchangeEnds.size() < transport->EndedCount()) exchangeEnds.push_back(Now());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool RunUntil(const std::function<bool()>& condition, double virtualSeconds = 60.0) {
        const double until = Now() + virtualSeconds;
        while (Now() < until) {
            Frame();
            if (condition()) return true;
        }
        return false;
    }
    void RunFor(double virtualSeconds) {
        RunUntil([] { return false; }, virtualSeconds);
    }

    // Queues a typed request to the path and records how it ends.
    std::shared_ptr<Outcome> Send(const std::string& path, std::optional<Payload> body = Payload::object(),
                                  int32_t maxRetries = 3) {
        auto outcome = std::make_shared<Outcome>();
        facade->Execute<ProbeReply>(
            path, std::string("hash-1"), body,
            [outcome](const std::shared_ptr<ProbeReply>& reply) {
                outcome->succeeded = true;
                outcome->reply = reply;
                ++outcome->calls;
            },
            [outcome](int32_t status, const std::string& message) {
                outcome->status = status;
                outcome->message = message;
                ++outcome->calls;
            },
            maxRetries);
        return outcome;
    }

    // Fails the test when a log line of any level carries anything the fixture issued or a
    // secret it was given (the rig checks once more as it goes, with `secrets`).
    void ExpectNoSecretsLogged(const std::vector<std::string>& extraSecrets = {}) const {
        std::vector<std::string> all = backend.IssuedTokens();
        all.insert(all.end(), extraSecrets.begin(), extraSecrets.end());
        std::vector<std::string> lines = logLines;
        const std::vector<std::string> hubLines = m_sink->Lines();
        lines.insert(lines.end(), hubLines.begin(), hubLines.end());
        for (const auto& line : lines) {
            for (const auto& secret : all) {
                if (secret.empty()) continue;
                EXPECT_EQ(line.find(secret), std::string::npos) << "secret in log line: " << line;
            }
        }
    }
    // Secrets a test gave the client (passwords, keys): no log line may carry them.
    std::vector<std::string> secrets;

    int EventCount(GameEventCode code) const {
        int n = 0;
        for (const auto& [c, p] : events) n += c == code ? 1 : 0;
        return n;
    }

    // The engine's persistent data (where the save manager keeps its files) in a folder of the
    // rig's own: in the folder the tests run from, tests running side by side would write one
    // save, and a run would find the last one's.
    static kiln::EngineConfig EngineConfigIn(const TempFolder& folder) {
        kiln::EngineConfig config;
        config.application.persistentDataPath = (folder / "persistent").string();
        return config;
    }

    FixtureBackend backend;
    TempFolder dataFolder;
    kiln::HeadlessHost host;
    // The frame rate while an exchange is on the wire (see above); 60 lets a time-out pass quickly.
    double busyFramesPerSecond = 1000.0;
    std::shared_ptr<platform::HttpTransport> transport;
    std::shared_ptr<InMemoryKeyValueStore> backendStore = std::make_shared<InMemoryKeyValueStore>();
    std::shared_ptr<InMemoryKeyValueStore> userStore = std::make_shared<InMemoryKeyValueStore>();
    std::unique_ptr<QuarnBackend> facade;
    std::shared_ptr<QuarnBackend_RESTAPI> client;
    std::vector<std::string> logLines;
    // Virtual time of the frames in which each exchange started, and in which each ended.
    std::vector<double> exchangeStarts;
    std::vector<double> exchangeEnds;
    std::vector<std::pair<GameEventCode, EventParameter>> events;

private:
    std::shared_ptr<EveryLevelSink> m_sink = std::make_shared<EveryLevelSink>();
    base::ScopedEventHandle m_logHandle;
    std::weak_ptr<const void> m_router;
    EventRouter::Handler2 m_eventHandler{[this](EventValue value, const EventParameter& parameter) {
        events.emplace_back(static_cast<GameEventCode>(value.Number()), parameter);
    }};
};

}  // namespace testing
}  // namespace pitlune
