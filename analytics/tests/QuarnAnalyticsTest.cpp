#include "analytics/QuarnAnalytics.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Quarn::Analytics {
namespace {

class Failing final : public IAnalyticsProvider {
public:
    uint32_t MaskBit() const override { return 4; }
    void Init() override { throw std::runtime_error("no app key"); }
    void StartSession() override { throw std::runtime_error("no session"); }
    void LogEvent(const std::string&, const EventParameters&) override { throw std::runtime_error("sdk down"); }
};

TEST(QuarnAnalyticsTest, FansOutByMaskAndSurvivesAFailingProvider) {
    auto first = std::make_shared<RecordingAnalyticsProvider>(1);
    auto second = std::make_shared<RecordingAnalyticsProvider>(2);
    QuarnAnalytics analytics;
    std::vector<std::string> failures;
    analytics.onProviderFailed = [&](const std::string& f) { failures.push_back(f); };
    analytics.Init({first, std::make_shared<Failing>(), second});
    EXPECT_EQ(first->initialised, 1);
    analytics.Log("Boot.LoginStarted");
    analytics.Log("Boot.Addressables.AssetLoaded", EventParameters{{"asset_name", "Crates"}}, 2);
    analytics.Log("Only.First", 1 | 4);
    ASSERT_EQ(first->events.size(), 2u);
    EXPECT_EQ(first->events[1].first, "Only.First");
    ASSERT_EQ(second->events.size(), 2u);
    EXPECT_EQ(second->events[1].second["asset_name"], "Crates");
    analytics.StartSession();
    EXPECT_EQ(second->sessions, 1);
    EXPECT_EQ(failures, (std::vector<std::string>{"init: no app key", "Boot.LoginStarted: sdk down", "Only.First: sdk down",
                                                  "start session: no session"}));
}

}  // namespace
}  // namespace Quarn::Analytics
