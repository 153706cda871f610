// The watches this binary runs under: a log line or a recording provider's payload that holds a
// token the fixture backend made, or a race session's key, fails the test that produced it.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "analytics/QuarnAnalytics.h"
#include "foundation/logging/QZLogUtil.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/IssuedSecrets.h"

namespace {

using pitlune::QZLogUtil;
using pitlune::testing::FixtureBackend;
using pitlune::testing::IssuedSecrets;

// Each test gets its own logger set-up, and gtest builds a new fixture object per test, so the
// three strings below are made afresh each time.
class IssuedSecretWatchTest : public ::testing::Test {
protected:
    IssuedSecretWatchTest() {
        // Destroyed before the factory is set and again in the destructor, so neither an earlier
        // test's logger nor this factory carries over.
        QZLogUtil::Destroy();
        QZLogUtil::Get().SetHandlerFactory([](pitlune::LoggerType) { return nullptr; });
    }
    ~IssuedSecretWatchTest() override { QZLogUtil::Destroy(); }

    const std::string token = FixtureBackend::MakeToken({{"sub", "watch-test"}});
    // What follows the last dot: "a.b.c" gives "c". Members initialise in declaration order, so
    // token must stay above this line.
    const std::string signature = token.substr(token.rfind('.') + 1);
    // Making this string registers nothing; a test that wants it watched has to pass it to Issue
    // first.
    const std::string sessionKey = "5d9c1f0e-watch-test-session-key";
};

TEST_F(IssuedSecretWatchTest, ALogLineWithAnIssuedTokenOrItsSignatureFailsTheTest) {
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text, and it keeps that failure from failing the outer test.
    EXPECT_NONFATAL_FAILURE(QZLogUtil::LogWarning("Rest", "Authorization: Bearer " + token), "secret the fixtures issued");
    EXPECT_NONFATAL_FAILURE(QZLogUtil::LogError("refresh failed, signature " + signature), "secret the fixtures issued");
    // Here the message is harmless and the secret is in the section argument.
    EXPECT_NONFATAL_FAILURE(QZLogUtil::Log(token, "a section named by the secret"), "secret the fixtures issued");
    EXPECT_NONFATAL_FAILURE(QZLogUtil::LogException("Rest", pitlune::LoggedException("std::runtime_error", "bad " + token)),
                            "secret the fixtures issued");
    // What the client may log about the same request: its path and a masked header.
    QZLogUtil::LogWarning("Rest", "Authorization: Bearer ****** for api/game/login_v2");
}

TEST_F(IssuedSecretWatchTest, ARecordingProviderGivenASessionKeyOrATokenFailsTheTest) {
    IssuedSecrets::Issue(sessionKey);
    Quarn::Analytics::NamedRecordingProvider provider(Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform);
    Quarn::Analytics::EventParameters payload = Quarn::Analytics::EventParameters::object();
    payload["matchKey"] = sessionKey;
    EXPECT_NONFATAL_FAILURE(provider.LogEvent("Matchmaking.Start", payload), "secret the fixtures issued");
    Quarn::Analytics::EventParameters nested = Quarn::Analytics::EventParameters::object();
    // The token sits two objects deep, in an array and behind a prefix, so comparing top-level
    // values whole would miss it.
    nested["request"]["headers"] = Quarn::Analytics::EventParameters::array({"Bearer " + token});
    EXPECT_NONFATAL_FAILURE(provider.LogJsonObject("Server.Error", nested), "secret the fixtures issued");
    EXPECT_NONFATAL_FAILURE(provider.LogUserProperties(payload), "secret the fixtures issued");
    // A payload without them is kept and passes.
    Quarn::Analytics::EventParameters clean = Quarn::Analytics::EventParameters::object();
    clean["url"] = "api/game/matchmake";
    provider.LogEvent("Server.Error", clean);
    // Four calls were made on this provider, but events is expected to hold two.
    EXPECT_EQ(provider.events.size(), 2u);
}

TEST_F(IssuedSecretWatchTest, ShortTextsAreNotTakenForSecrets) {
    IssuedSecrets::Issue("key-1");
    // Not wrapped in the failure macro, so a match on the short key would fail this test.
    QZLogUtil::LogWarning("joined with key-1");
    EXPECT_FALSE(IssuedSecrets::FoundIn("joined with key-1").has_value());
    // The control case: a long secret is found even with letters touching both ends.
    EXPECT_TRUE(IssuedSecrets::FoundIn("x" + token + "x").has_value());
}

}  // namespace
