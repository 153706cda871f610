// The attribution SDK's listener: how its callback text is read, and what the attribution
// provider's callbacks and the kept results see for each of the four SDK calls.

#include "analytics/AttributionBridge.h"

#include "app/core/QuarnCore.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Quarn::Analytics {
namespace {

using pitlune::QuarnCore;

struct LogLines {
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    base::ScopedEventHandle logHandle =
        QuarnCore::LogEvent.Subscribe([this](const std::string& text, const auto&, bool) { lines.push_back(text); });
    base::ScopedEventHandle errorHandle =
        QuarnCore::LogErrorEvent.Subscribe([this](const std::string& text, const auto&, bool) { errors.push_back(text); });
};

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(AttributionCallbackTextTest, AnObjectIsReadInOrderAndAnythingElseIsEmptyAndLogged) {
    struct Case {
        const char* what;
        std::string text;
        // The members expected, in order, as dumped; empty with `refused` set: the text is refused.
        std::string expected;
        const char* refused;  // the reason the error line names, or null
    };
    const std::vector<Case> cases = {
        {"members keep the SDK's order and kinds", R"({"media_source":"x","c":"spring","is_first_launch":true,"af_sub1":7,"cost":null})",
         R"({"media_source":"x","c":"spring","is_first_launch":true,"af_sub1":7,"cost":null})", nullptr},
        {"nested values stay values", R"({"extra":{"a":[1,{"b":2}]}})", R"({"extra":{"a":[1,{"b":2}]}})", nullptr},
        {"an empty object", "{}", "{}", nullptr},
        {"a repeated key keeps the last", R"({"c":"a","c":"b"})", R"({"c":"b"})", nullptr},
        {"surrounding spaces", " \n{\"c\":\"x\"}\t", R"({"c":"x"})", nullptr},
        {"empty text", "", "{}", "it is not JSON"},
        {"not JSON", "media_source=x&c=y", "{}", "it is not JSON"},
        {"cut short", R"({"c":"spr)", "{}", "it is not JSON"},
        {"trailing bytes", R"({"c":"x"} tail)", "{}", "it is not JSON"},
        {"invalid UTF-8 in a string", std::string("{\"c\":\"\xff\xfe\"}"), "{}", "it is not JSON"},
        {"an array", R"([{"c":"x"}])", "{}", "it is not a JSON object"},
        {"a text", R"("c")", "{}", "it is not a JSON object"},
        {"null", "null", "{}", "it is not a JSON object"},
        {"at the depth limit", "{\"x\":" + Nested(kMaxAttributionDepth - 1) + "}", "{\"x\":" + Nested(kMaxAttributionDepth - 1) + "}", nullptr},
        {"past the depth limit", "{\"x\":" + Nested(kMaxAttributionDepth) + "}", "{}", "it is nested too deeply"},
        {"very deep", "{\"x\":" + Nested(100000) + "}", "{}", "it is nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        const AttributionDictionary read = ReadAttributionCallbackText(c.text);
        ASSERT_TRUE(read.is_object());
        EXPECT_EQ(read.dump(), c.expected);
        if (c.refused == nullptr) {
            EXPECT_TRUE(log.errors.empty()) << log.errors.front();
            continue;
        }
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.refused), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(std::to_string(c.text.size()) + " bytes"), std::string::npos) << log.errors[0];
        if (c.text.size() > 4) {
            EXPECT_EQ(log.errors[0].find(c.text), std::string::npos) << "the refused text is not logged";
        }
    }
}

TEST(AttributionEventBridgeTest, EachSdkCallReachesItsCallbackAndKeepsTheLastSuccess) {
    LogLines log;
    struct Heard {
        const char* callback;
        bool success;
        std::string data;
    };
    std::vector<Heard> heard;
    AttributionEventBridge bridge;
    EXPECT_EQ(AttributionEventBridge::Instance(), nullptr);
    bridge.Enable();
    EXPECT_EQ(AttributionEventBridge::Instance(), &bridge);
    bridge.OnDidReceiveConversionData = [&](bool success, const AttributionDictionary& data) {
        heard.push_back({"conversion", success, data.dump()});
    };
    bridge.OnAppOpenAttribution = [&](bool success, const AttributionDictionary& data) { heard.push_back({"app open", success, data.dump()}); };
    std::vector<std::string> sdkLines;
    bridge.sdkLog = [&](const std::string& line) { sdkLines.push_back(line); };
    EXPECT_FALSE(bridge.ConversionReceived);
    EXPECT_FALSE(bridge.AttributionReceived);
    EXPECT_EQ(bridge.ConversionData.dump(), "{}");

    bridge.onConversionDataSuccess(R"({"media_source":"x"})");
    EXPECT_TRUE(bridge.ConversionReceived);
    EXPECT_FALSE(bridge.AttributionReceived);
    bridge.onConversionDataFail("no network");
    bridge.onAppOpenAttribution(R"({"deep_link_value":"garage"})");
    bridge.onAppOpenAttributionFailure("timed out");
    bridge.onConversionDataSuccess("not json");

    const std::vector<std::tuple<std::string, bool, std::string>> expected = {
        {"conversion", true, R"({"media_source":"x"})"}, {"conversion", false, R"({"error":"no network"})"},
        {"app open", true, R"({"deep_link_value":"garage"})"}, {"app open", false, R"({"error":"timed out"})"},
        {"conversion", true, "{}"}};
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].callback, std::get<0>(expected[i]));
        EXPECT_EQ(heard[i].success, std::get<1>(expected[i]));
        EXPECT_EQ(heard[i].data, std::get<2>(expected[i]));
    }
    // A failure leaves the last success kept; an unreadable success replaces it with nothing.
    EXPECT_TRUE(bridge.AttributionReceived);
    EXPECT_EQ(bridge.AttributionData.dump(), R"({"deep_link_value":"garage"})");
    EXPECT_EQ(bridge.ConversionData.dump(), "{}");
    EXPECT_EQ(log.lines, (std::vector<std::string>{R"(didReceiveConversionData{"media_source":"x"})", "didReceiveConversionDataWithErrorno network",
                                                   R"(onAppOpenAttribution{"deep_link_value":"garage"})", "didReceiveConversionDatanot json"}));
    EXPECT_EQ(sdkLines, (std::vector<std::string>{"onAppOpenAttributionFailuretimed out"}));
    EXPECT_EQ(log.errors.size(), 1u);

    // Without callbacks the results are still kept.
    AttributionEventBridge other;
    other.Enable();
    EXPECT_EQ(AttributionEventBridge::Instance(), &other);
    bridge.Disable();  // not the enabled one: no change
    EXPECT_EQ(AttributionEventBridge::Instance(), &other);
    other.onAppOpenAttribution(R"({"c":"x"})");
    other.onConversionDataFail("e");
    EXPECT_EQ(other.AttributionData.dump(), R"({"c":"x"})");
    EXPECT_TRUE(other.ConversionReceived);
}

TEST(AttributionEventBridgeTest, ABridgeThatIsGoneIsNoLongerTheInstance) {
    {
        AttributionEventBridge bridge;
        bridge.Enable();
        ASSERT_EQ(AttributionEventBridge::Instance(), &bridge);
    }
    EXPECT_EQ(AttributionEventBridge::Instance(), nullptr);
}

}  // namespace
}  // namespace Quarn::Analytics
