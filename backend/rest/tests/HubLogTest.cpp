// Every line the client writes reaches the logging hub under the client's section, at each
// level, and none carries a token the fixture issued or the race key of a matchmaking reply.

#include <gtest/gtest.h>

#include "foundation/logging/PlainRecords.h"
#include "foundation/logging/testing/LogTestSupport.h"
#include "backend/rest/testing/RestRig.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pitlune::testing {
namespace {

TEST(HubLogTest, TheClientsLinesReachTheHubWithoutSecrets) {
    QZLogUtil::Destroy();
    auto hub = std::make_shared<test::RecordingHandler>(LoggerType::VerboseLogEntries);
    QZLogUtil::Get().SetHandlerFactory([hub](LoggerType type) -> std::shared_ptr<LogHandler> {
        return type == LoggerType::VerboseLogEntries ? hub : nullptr;
    });
    QZLogUtil::Get().EnableLogger(LoggerType::VerboseLogEntries);
    {
        RestRig rig;
        rig.Start();
        ScriptedReply match;
        match.body = R"({"key" : "race-secret-123","server":"10.0.0.1"})";
        rig.backend.Script("api/game/matchmake", match);
        auto sent = rig.Send("api/game/matchmake");
        rig.facade->LogInWithDeviceId();
        ASSERT_TRUE(rig.RunUntil([&] { return sent->calls > 0 && rig.client->IsLoggedIn(); }));
        // An untyped call that fails: its error line.
        ScriptedReply broken;
        broken.status = 500;
        broken.body = R"({"message":"store down"})";
        rig.backend.Script("api/broken", broken);
        bool failed = false;
        rig.facade->Execute("api/broken", Payload::object(), nullptr,
                            [&](int32_t, const std::string&) { failed = true; }, 0);
        ASSERT_TRUE(rig.RunUntil([&] { return failed; }));

        std::vector<std::string> secrets = rig.backend.IssuedTokens();
        secrets.push_back("race-secret-123");
        ASSERT_GE(secrets.size(), 4u);
        const auto calls = hub->Calls();
        for (const std::string& call : calls) {
            for (const std::string& secret : secrets) EXPECT_EQ(call.find(secret), std::string::npos) << call;
        }
        for (const char* level : {"Log|QuarnBackend_RESTAPI|", "LogError|QuarnBackend_RESTAPI|"}) {
            EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(level); }))
                << level;
        }
    }
    QZLogUtil::Destroy();
}

// With no handler of the hub writing plain records, the traffic lines are built only for a
// listener of the log events: one on the facade's event (past its forward of the client's) or
// one on the client's own event. Each hears the reply's lines, its key masked.
TEST(HubLogTest, AListenerOfTheLogEventsHearsTheTrafficLinesWithoutAHubHandler) {
    enum class Where { Facade, Client };
    for (const Where where : {Where::Facade, Where::Client}) {
        const char* name = where == Where::Facade ? "the facade's event" : "the client's event";
        RestRig rig;
        rig.Start();
        QZLogUtil::Get().DisableLogger(LoggerType::DotNetLogs);  // the rig's sink of every level
        ASSERT_FALSE(LogTakesPlainRecords(QuarnBackend_RESTAPI::kSection)) << name;
        std::vector<std::string> heard;
        auto keep = [&heard](const std::string& line) { heard.push_back(line); };
        base::ScopedEventHandle listener(where == Where::Facade ? rig.facade->ServerLogWritten.Subscribe(keep)
                                                                : rig.client->Events().LogWritten.Subscribe(keep));
        ScriptedReply match;
        match.body = R"({"key" : "race-secret-123","server":"10.0.0.1"})";
        rig.backend.Script("api/game/matchmake", match);
        auto sent = rig.Send("api/game/matchmake");
        rig.facade->LogInWithDeviceId();
        ASSERT_TRUE(rig.RunUntil([&] { return sent->calls > 0; })) << name;
        auto has = [&heard](const std::string& part) {
            return std::any_of(heard.begin(), heard.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(has("api/game/matchmake]: Received response headers {")) << name;
        EXPECT_TRUE(has(R"(Received raw response {"key" : "<masked>","server":"10.0.0.1"})")) << name;
        EXPECT_TRUE(has("api/game/matchmake]: Sending request headers {")) << name;
        EXPECT_FALSE(has("race-secret-123")) << name;
        QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
    }
    QZLogUtil::Destroy();
}

}  // namespace
}  // namespace pitlune::testing
