#include "analytics/OfflineServiceSdks.h"

#include "analytics/AttributionBridge.h"
#include "analytics/QuarnAnalytics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Quarn::Analytics {
namespace {

using OfflineTexts = std::vector<std::string>;

// Copies the kept lines into a vector so that they compare with a braced list. The two Lines()
// calls must give iterators into the same container, and the second call must not invalidate the
// first one's iterator.
OfflineTexts OfflineLinesOf(const OfflineServiceCalls& calls) { return {calls.Lines().begin(), calls.Lines().end()}; }

// Each stand-in's lines read as the calls it was given, in order, and the inspector saw every call
// at once with its payload (the test binaries' watch for secrets reads those payloads).
TEST(OfflineServiceSdksTest, EachStandInsLinesAndInspectedPayloadsFollowItsCallsInOrder) {
    // All five are alive together, each collecting only the calls of the service it names. As
    // locals they end in reverse order of declaration, so each one gives back the inspector it
    // replaced.
    const InspectedProviderEvents productSeen("OfflineProductAnalytics");
    const InspectedProviderEvents attributionSeen("OfflineAttribution");
    const InspectedProviderEvents suiteSeen("OfflineAppAnalytics");
    const InspectedProviderEvents crashSeen("OfflineCrashReporter");
    const InspectedProviderEvents supportSeen("OfflineSupport");

    OfflineProductAnalyticsSdk product;
    product.SetLogging(true);
    // The key must not reach the kept line: the list below expects the bare word "init".
    product.Init("secret-key");
    product.StartSession();
    product.LogEvent("Race", EventParameters{{"b", 1}, {"a", "x"}});
    product.SetUserProperties(EventParameters{{"tier", "gold"}});
    product.LogRevenue("gems", 2, 1.5, "r", "s");
    product.SetUserId("u1");
    product.EndSession();
    EXPECT_EQ(OfflineLinesOf(product.calls), (OfflineTexts{"logging on", "init", "start session", R"(event Race {"b":1,"a":"x"})",
                                                           R"(user properties {"tier":"gold"})", "revenue gems x2 1.5", "user u1",
                                                           "end session"}));
    // An assertion that stops the test, since the indexes below would read past the end of a
    // shorter list. Events sit at the place of their call: LogEvent is the fourth call, so index
    // 3.
    ASSERT_EQ(productSeen.Events().size(), 8u);
    EXPECT_EQ(productSeen.Events()[3], (std::pair<std::string, EventParameters>{"Race", EventParameters{{"b", 1}, {"a", "x"}}}));
    EXPECT_EQ(productSeen.Events()[6], (std::pair<std::string, EventParameters>{"user", EventParameters{{"user", "u1"}}}));

    OfflineAttributionSdk attribution;
    AttributionEventBridge receiver;
    attribution.Init("dev", "app", receiver);
    attribution.Start();
    attribution.LogInAppEvent("Buy", {{"a", "1"}, {"b", "two"}});
    attribution.LogInAppEvent("Dup", {{"a", "1"}, {"a", "2"}});  // a key given twice: the line keeps both
    attribution.LogInAppEvent("Bare", {});
    attribution.SetCustomerUserId("u2");
    attribution.LogAdRevenue(AttributionAdRevenue{"Net", AdRevenueMediationNetwork::AdsMediationSdk, "USD", 0.25},
                             {{"country", "GB"}, {"placement", "rolling"}});
    attribution.Stop();
    EXPECT_EQ(OfflineLinesOf(attribution.calls), (OfflineTexts{"init", "start", "event Buy a=1 b=two", "event Dup a=1 a=2", "event Bare",
                                                               "user u2", "ad revenue Net 0.25 USD country=GB placement=rolling", "stop"}));
    ASSERT_EQ(attributionSeen.Events().size(), 8u);
    EXPECT_EQ(attributionSeen.Events()[2].second, (EventParameters{{"a", "1"}, {"b", "two"}}));
    // The payload is an object with one value for a key, so "a" ends as "2", while the text line
    // still shows a=1 a=2.
    EXPECT_EQ(attributionSeen.Events()[3].second, (EventParameters{{"a", "2"}}));
    // No parameters means an empty object here, which does not compare equal to a null value.
    EXPECT_EQ(attributionSeen.Events()[4].second, EventParameters::object());
    // The struct's fields and the extra pairs share one flat object, so an extra key equal to a
    // field's name would collide with it.
    EXPECT_EQ(attributionSeen.Events()[6],
              (std::pair<std::string, EventParameters>{"ad revenue", EventParameters{{"monetizationNetwork", "Net"},
                                                                                     {"eventRevenue", 0.25},
                                                                                     {"currencyIso4217Code", "USD"},
                                                                                     {"country", "GB"},
                                                                                     {"placement", "rolling"}}}));

    OfflineAppAnalyticsSuite suite;
    suite.SetVerboseLogging();
    suite.SetCollectionEnabled(false);
    suite.LogEvent("race_end", {{"pos", int64_t{3}}, {"time", 61.5}, {"car", std::string("red")}});
    suite.SetUserProperty("tier", "gold");
    suite.SetUserId("u3");
    EXPECT_EQ(OfflineLinesOf(suite.calls), (OfflineTexts{"verbose", "collection off", R"(event race_end {"pos":3,"time":61.5,"car":"red"})",
                                                         "property tier=gold", "user u3"}));
    ASSERT_EQ(suiteSeen.Events().size(), 5u);
    EXPECT_EQ(suiteSeen.Events()[2].second, (EventParameters{{"pos", 3}, {"time", 61.5}, {"car", "red"}}));
    EXPECT_EQ(suiteSeen.Events()[3], (std::pair<std::string, EventParameters>{"user property", EventParameters{{"tier", "gold"}}}));

    OfflineCrashReporterSdk crash;
    crash.Log("Error: x");
    crash.RecordNonFatal("boom");
    crash.SetCustomKey("lap", "3");
    crash.SetCustomKey("empty", "");
    crash.SetUserId("u4");
    EXPECT_EQ(OfflineLinesOf(crash.calls), (OfflineTexts{"log Error: x", "non-fatal boom", "key lap=3", "key empty=", "user u4"}));
    ASSERT_EQ(crashSeen.Events().size(), 5u);
    EXPECT_EQ(crashSeen.Events()[0], (std::pair<std::string, EventParameters>{"log", EventParameters{{"line", "Error: x"}}}));
    EXPECT_EQ(crashSeen.Events()[2], (std::pair<std::string, EventParameters>{"key", EventParameters{{"lap", "3"}}}));

    OfflineSupportBreadcrumbs support;
    support.LeaveBreadcrumb("IAP.gems");
    EXPECT_EQ(OfflineLinesOf(support.calls), (OfflineTexts{"IAP.gems"}));
    ASSERT_EQ(supportSeen.Events().size(), 1u);
    EXPECT_EQ(supportSeen.Events()[0].second, (EventParameters{{"text", "IAP.gems"}}));
}

// The lines keep the last calls only, and a read between calls sees the calls made since.
TEST(OfflineServiceSdksTest, TheLinesKeepTheLastCallsAndAReadSeesEveryCallBeforeIt) {
    OfflineCrashReporterSdk crash;
    crash.SetCustomKey("first", "0");
    EXPECT_EQ(OfflineLinesOf(crash.calls), (OfflineTexts{"key first=0"}));
    // With N for kKeptCalls, "first" is call 0 and the loop makes calls 1 to N + 43, so N + 44 in
    // total. The last N of them are 44 to N + 43, which puts the even 44 ("key k=44") in front.
    // The last line is a "log" only if N + 43 is odd, so kKeptCalls has to stay even for this
    // test.
    const std::size_t calls = OfflineServiceCalls::kKeptCalls + 44;
    for (std::size_t i = 1; i < calls; ++i) {
        if (i % 2 == 0)
            crash.SetCustomKey("k", std::to_string(i));
        else
            crash.Log(std::to_string(i));
    }
    EXPECT_EQ(crash.calls.Total(), calls);
    const std::deque<std::string>& lines = crash.calls.Lines();
    ASSERT_EQ(lines.size(), OfflineServiceCalls::kKeptCalls);
    EXPECT_EQ(lines.front(), "key k=44");
    EXPECT_EQ(lines.back(), "log " + std::to_string(calls - 1));
    // One more call pushes out number 44, so the odd 45, a "log" line, comes to the front while
    // the size stays the same.
    crash.RecordNonFatal("late");
    ASSERT_EQ(crash.calls.Lines().size(), OfflineServiceCalls::kKeptCalls);
    EXPECT_EQ(crash.calls.Lines().front(), "log 45");
    EXPECT_EQ(crash.calls.Lines().back(), "non-fatal late");
}

// What a crash report prints is the kept lines as they read, each behind the prefix on a line
// of its own (the kept calls only: the oldest dropped stays out); a suite call shows its head
// and name only.
TEST(OfflineServiceSdksTest, TheWrittenLinesAreTheKeptLinesBehindThePrefix) {
    const auto written = [](const OfflineServiceCalls& calls) {
        std::FILE* file = std::tmpfile();
        // EXPECT and an explicit return, because a failing ASSERT returns void and this lambda
        // returns a string. Both returns must have the type std::string for the return type to be
        // deduced.
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return std::string();
        calls.WriteLines(fileno(file), "> ");
        std::rewind(file);
        std::string text;
        // The character is held as an int so that EOF stays distinct from every byte value.
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
        std::fclose(file);
        return text;
    };
    OfflineCrashReporterSdk crash;
    EXPECT_EQ(written(crash.calls), "");
    crash.SetCustomKey("dropped", "x");
    for (std::size_t i = 1; i < OfflineServiceCalls::kKeptCalls; ++i) crash.Log("Warning: line " + std::to_string(i));
    crash.SetCustomKey("Level", "");
    crash.RecordNonFatal("std::runtime_error: Test Exception");
    std::string expected;
    for (const std::string& line : crash.calls.Lines()) expected += "> " + line + "\n";
    const std::string text = written(crash.calls);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    // Fixed text as well, since the comparison with Lines() alone would still pass if both
    // readings were wrong in the same way.
    EXPECT_NE(text.find("> key Level=\n> non-fatal std::runtime_error: Test Exception\n"), std::string::npos);

    OfflineAppAnalyticsSuite suite;
    suite.LogEvent("purchase", {SuiteParameter{"value", 2.5}});
    // The value 2.5 is absent here, although Lines() shows a suite event with its parameters as
    // JSON.
    EXPECT_EQ(written(suite.calls), "> event purchase\n");
}

}  // namespace
}  // namespace Quarn::Analytics
