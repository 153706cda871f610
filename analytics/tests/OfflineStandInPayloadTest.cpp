#include "analytics/OfflineServiceSdks.h"
#include "analytics/QuarnAnalytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quarn::Analytics {
namespace {

// Every offline stand-in the program's strategies call.
struct InspectorRigStandIns {
    OfflineProductAnalyticsSdk product;
    OfflineAttributionSdk attribution;
    OfflineAppAnalyticsSuite suite;
    OfflineCrashReporterSdk crash;
    OfflineSupportBreadcrumbs support;

    std::vector<std::string> LinesOf(const std::string& service) const {
        const std::map<std::string, const OfflineServiceCalls*> byName = {{"OfflineProductAnalytics", &product.calls},
                                                                          {"OfflineAttribution", &attribution.calls},
                                                                          {"OfflineAppAnalytics", &suite.calls},
                                                                          {"OfflineCrashReporter", &crash.calls},
                                                                          {"OfflineSupport", &support.calls}};
        const OfflineServiceCalls& calls = *byName.at(service);
        return {calls.Lines().begin(), calls.Lines().end()};
    }
};

// The order matters: the inspectors are created by walking this list, and the first test later
// reads seen[s] as the one for the service at index s.
const std::vector<std::string> kInspectorRigServices = {"OfflineProductAnalytics", "OfflineAttribution", "OfflineAppAnalytics",
                                                        "OfflineCrashReporter", "OfflineSupport"};

// One call to a stand-in: the line it keeps and what an inspector is shown for it.
struct InspectorRigStep {
    // Must be one of the names in kInspectorRigServices, or the step runs but is never compared.
    std::string service;
    std::function<void(InspectorRigStandIns&)> call;
    std::string line;
    std::string eventName;
    // The "init" step leaves this as a default value, while events sent with no parameters expect
    // an empty object; the two are different values.
    EventParameters payload;
};

// The order is part of the test, because the rounds choose the inspector's start by index. The 17
// steps are grouped by service: product 0 to 2, attribution 3 to 6, suite 7 to 10, crash 11 to 15
// and support 16. The lambdas capture longText by value because they run after this function has
// returned.
std::vector<InspectorRigStep> InspectorRigSteps() {
    const std::string longText(40, 'v');  // past the strings' inline size
    return {
        {"OfflineProductAnalytics", [](InspectorRigStandIns& s) { s.product.Init("key"); }, "init", "init", {}},
        {"OfflineProductAnalytics", [](InspectorRigStandIns& s) { s.product.LogEvent("Race", EventParameters{{"b", 1}, {"a", "x"}}); },
         R"(event Race {"b":1,"a":"x"})", "Race", EventParameters{{"b", 1}, {"a", "x"}}},
        {"OfflineProductAnalytics", [](InspectorRigStandIns& s) { s.product.SetUserId("u1"); }, "user u1", "user", EventParameters{{"user", "u1"}}},
        {"OfflineAttribution", [](InspectorRigStandIns& s) { s.attribution.LogInAppEvent("Buy", {{"a", "1"}, {"b", "two"}}); },
         "event Buy a=1 b=two", "Buy", EventParameters{{"a", "1"}, {"b", "two"}}},
        // A key given twice: the line keeps both values, the payload the last one.
        {"OfflineAttribution", [](InspectorRigStandIns& s) { s.attribution.LogInAppEvent("Dup", {{"a", "1"}, {"a", "2"}}); },
         "event Dup a=1 a=2", "Dup", EventParameters{{"a", "2"}}},
        {"OfflineAttribution", [](InspectorRigStandIns& s) { s.attribution.LogInAppEvent("Bare", {}); }, "event Bare", "Bare",
         EventParameters::object()},
        {"OfflineAttribution", [](InspectorRigStandIns& s) { s.attribution.SetCustomerUserId("u2"); }, "user u2", "user",
         EventParameters{{"user", "u2"}}},
        {"OfflineAppAnalytics",
         [longText](InspectorRigStandIns& s) {
             // "pos" is given twice. Here the line is the JSON of the payload, so both show 4, in
             // the place where the key first came; an attribution line would keep both values.
             s.suite.LogEvent("race_end", {{"pos", int64_t{3}}, {"time", 61.5}, {"car", longText}, {"pos", int64_t{4}}});
         },
         R"(event race_end {"pos":4,"time":61.5,"car":")" + longText + R"("})", "race_end",
         EventParameters{{"pos", 4}, {"time", 61.5}, {"car", longText}}},
        {"OfflineAppAnalytics", [](InspectorRigStandIns& s) { s.suite.LogEvent("bare", {}); }, "event bare {}", "bare",
         EventParameters::object()},
        {"OfflineAppAnalytics", [](InspectorRigStandIns& s) { s.suite.SetUserProperty("tier", "gold"); }, "property tier=gold",
         "user property", EventParameters{{"tier", "gold"}}},
        {"OfflineAppAnalytics", [](InspectorRigStandIns& s) { s.suite.SetUserId("u3"); }, "user u3", "user", EventParameters{{"user", "u3"}}},
        {"OfflineCrashReporter", [](InspectorRigStandIns& s) { s.crash.Log("Error: x"); }, "log Error: x", "log",
         EventParameters{{"line", "Error: x"}}},
        {"OfflineCrashReporter", [](InspectorRigStandIns& s) { s.crash.RecordNonFatal("boom"); }, "non-fatal boom", "non-fatal",
         EventParameters{{"message", "boom"}}},
        {"OfflineCrashReporter", [longText](InspectorRigStandIns& s) { s.crash.SetCustomKey("lap_time_of_the_race", longText); },
         "key lap_time_of_the_race=" + longText, "key", EventParameters{{"lap_time_of_the_race", longText}}},
        {"OfflineCrashReporter", [](InspectorRigStandIns& s) { s.crash.SetCustomKey("empty", ""); }, "key empty=", "key",
         EventParameters{{"empty", ""}}},
        {"OfflineCrashReporter", [](InspectorRigStandIns& s) { s.crash.SetUserId("u4"); }, "user u4", "user", EventParameters{{"user", "u4"}}},
        {"OfflineSupport", [](InspectorRigStandIns& s) { s.support.LeaveBreadcrumb("IAP.gems"); }, "IAP.gems", "breadcrumb",
         EventParameters{{"text", "IAP.gems"}}},
    };
}

// Takes the process's inspector (the test binary's watch) away for the test and gives it back.
struct InspectorRigNoWatch {
    // SetInspector returns the inspector it replaces, so one call both clears it and saves it for
    // the destructor.
    InspectorRigNoWatch() : watch(NamedRecordingProvider::SetInspector({})) {}
    ~InspectorRigNoWatch() { NamedRecordingProvider::SetInspector(std::move(watch)); }
    NamedRecordingProvider::Inspector watch;
};

// The stand-ins build the inspector's payloads only while an inspector is set. Whatever the
// moment an inspector comes (never, at the start, midway), the lines are the same, and an
// inspector sees every call made while it is set, each with its whole payload, in order.
TEST(OfflineStandInPayloadTest, TheStandInsLinesAreTheSameWithOrWithoutAnInspectorAndOneSetMidwaySeesTheNextCallsWhole) {
    // Declared first and so destroyed last, after the inspectors of each round are gone.
    const InspectorRigNoWatch noWatch;
    const std::vector<InspectorRigStep> steps = InspectorRigSteps();
    // With 17 steps the starts are 17 (never reached), 0, 1 (misses only the first call), 7 (the
    // first suite call, after the product and attribution calls are over) and 16 (the breadcrumb
    // alone).
    for (const std::size_t inspectFrom : {steps.size(), std::size_t{0}, std::size_t{1}, std::size_t{7}, steps.size() - 1}) {
        SCOPED_TRACE("inspector from step " + std::to_string(inspectFrom));
        ASSERT_FALSE(NamedRecordingProvider::Inspecting());
        InspectorRigStandIns standIns;
        // Held by pointer so that the vector's growth never moves an inspector that is already
        // set.
        std::vector<std::unique_ptr<InspectedProviderEvents>> seen;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Tested before the call is made, so step inspectFrom is itself seen; the filter below
            // uses >= to match.
            if (i == inspectFrom) {
                for (const std::string& service : kInspectorRigServices) seen.push_back(std::make_unique<InspectedProviderEvents>(service));
                ASSERT_TRUE(NamedRecordingProvider::Inspecting());
            }
            steps[i].call(standIns);
        }
        for (std::size_t s = 0; s < kInspectorRigServices.size(); ++s) {
            const std::string& service = kInspectorRigServices[s];
            std::vector<std::string> lines;
            std::vector<std::pair<std::string, EventParameters>> inspected;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                if (steps[i].service != service) continue;
                lines.push_back(steps[i].line);
                if (i >= inspectFrom) inspected.emplace_back(steps[i].eventName, steps[i].payload);
            }
            EXPECT_EQ(standIns.LinesOf(service), lines) << service;
            // In the round without an inspector there is nothing to index. In the others, a
            // service whose steps all came earlier must show an empty list, as product does from
            // step 7.
            if (!seen.empty()) {
                EXPECT_EQ(seen[s]->Events(), inspected) << service;
            }
        }
        while (!seen.empty()) seen.pop_back();  // each gives back the one it replaced: the last first
        // Unwinding from the last has to end at the empty inspector the round began with, which
        // the next round requires.
        EXPECT_FALSE(NamedRecordingProvider::Inspecting());
    }
}

// The recording providers' inspection and the offline stand-ins' share the one inspector: a
// watch given back after a test's own inspector still sees the stand-ins' calls whole.
TEST(OfflineStandInPayloadTest, AWatchGivenBackAfterATestsOwnInspectorStillSeesTheStandInsCalls) {
    const InspectorRigNoWatch noWatch;
    std::vector<std::string> watched;
    // The lambda holds watched by reference, so this inspector has to be cleared before watched
    // goes out of scope.
    NamedRecordingProvider::SetInspector([&watched](const char* provider, const std::string& eventName, const EventParameters& payload) {
        watched.push_back(std::string(provider) + " " + eventName + " " + payload.dump());
    });
    OfflineCrashReporterSdk crash;
    {
        const InspectedProviderEvents own("OfflineCrashReporter");
        crash.SetCustomKey("lap", "3");
        EXPECT_EQ(own.Events(), (std::vector<std::pair<std::string, EventParameters>>{{"key", EventParameters{{"lap", "3"}}}}));
    }
    ASSERT_TRUE(NamedRecordingProvider::Inspecting());
    crash.Log("after");
    // The "key" call was made while the inner inspector was set, yet the watch has it too: the
    // inner one passes calls on to the inspector it replaced.
    EXPECT_EQ(watched, (std::vector<std::string>{R"(OfflineCrashReporter key {"lap":"3"})", R"(OfflineCrashReporter log {"line":"after"})"}));
    NamedRecordingProvider::SetInspector({});
    EXPECT_FALSE(NamedRecordingProvider::Inspecting());
    crash.Log("unwatched");
    EXPECT_EQ(watched.size(), 2u);
    // The line is kept although no inspector was there to see the call.
    EXPECT_EQ(crash.calls.Lines().back(), "log unwatched");
}

}  // namespace
}  // namespace Quarn::Analytics
