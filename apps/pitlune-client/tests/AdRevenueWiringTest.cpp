// The booted program's ad revenue: a rewarded advert shown through the ads facade over the
// mediation strategy (the scripted SDK, its callbacks from its own thread moved to the main
// thread) pays revenue, and the attribution provider's process-wide ad-revenue log hands each
// report to the attribution SDK's ad-revenue call with the report's network, amount and keys.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"

#include "analytics/AttributionConversionData.h"
#include "analytics/QuarnAnalytics.h"
#include "app/compose/BootSetup.h"
#include "platform/social/ads/MaxAdsStrategy.h"
#include "platform/social/ads/QuarnAds.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "platform/social/ads/testing/ScriptedMediationSdk.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

namespace qa = Quarn::Analytics;

// The scripted SDK's callbacks, posted from its thread; delivered on this test's thread (the
// program's main thread) between frames.
class AdRevenueMainThread {
public:
    void Post(std::function<void()> action) {
        std::lock_guard lock(m_lock);
        m_queued.push_back(std::move(action));
    }
    void Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(m_lock);
            batch.swap(m_queued);
        }
        for (auto& action : batch) action();
    }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_queued.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_queued;
};

AdRevenueMainThread& AdRevenueMain() {
    static AdRevenueMainThread queue;
    return queue;
}

// Frames until the condition holds, the SDK's callbacks delivered before each (first those it
// still owes: its thread answers in real time, idle virtual frames take next to none), for at
// most two minutes of game time.
boot_rig::FramesRun AdRevenueFramesUntil(kiln::HeadlessHost& host, ads::testing::ScriptedMediationSdk& sdk,
                                         const std::function<bool()>& condition) {
    const auto deliver = [&sdk] {
        sdk.WaitIdle();
        AdRevenueMain().Drain();
    };
    deliver();
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 120.0, .eachFrame = deliver});
}

std::vector<qa::EventParameters> AdRevenueReports(const qa::InspectedProviderEvents& attribution) {
    std::vector<qa::EventParameters> found;
    for (const auto& [name, payload] : attribution.Events())
        if (name == "ad revenue") found.push_back(payload);
    return found;
}

TEST(AdRevenueWiringTest, ARewardedAdvertsRevenueInTheBootedProgramReachesTheAttributionSdkOncePerReport) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-ad-revenue-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.ageGroup = 3;  // an adult: the facade serves adverts from the device's strategy
    ads::testing::ScriptedMediationSdk sdk;
    ProgramOptions::AdsDevice device;
    device.units = {{"rv-unit", ads::AdType::k_rewardedVideo}};
    device.strategy = [&sdk](ads::AdsEvents& events) -> std::unique_ptr<ads::IAdProviderStrategy> {
        ::QuarnPlatform::MaxAdsStrategy::Services s;
        s.postToMainThread = [](std::function<void()> action) { AdRevenueMain().Post(std::move(action)); };
        s.runAfter = [](double, std::function<void()>) {};
        return std::make_unique<::QuarnPlatform::MaxAdsStrategy>(sdk, events, std::move(s));
    };
    options.adsDevice = std::move(device);
    const qa::InspectedProviderEvents attribution("OfflineAttribution");
    // The boot's frames on the virtual clock; one with an exchange in flight lasts its real share.
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool facade = false, loaded = false, shown = false, paid = false, heard = false;
        std::size_t reportsBefore = 0;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        IPlatformSocialServices* social = BootSetup::Get().services.social;
        auto* facade = social != nullptr ? dynamic_cast<ads::QuarnAds*>(social->Ads()) : nullptr;
        seen.facade = facade != nullptr;
        if (facade == nullptr) return ClientPlay{};
        const qa::AttributionConversionData* process = qa::AttributionConversionData::Instance();
        seen.heard = process != nullptr && process->HeardRevenueEvent() == &facade->Events().RevenuePaid;
        seen.loaded = AdRevenueFramesUntil(host, sdk, [&] { return facade->IsAdZoneAvailable(ads::AdPlacements::rolling_reward); });
        if (!seen.loaded) return ClientPlay{};
        seen.reportsBefore = AdRevenueReports(attribution).size();
        seen.shown = facade->ShowRewardedVideo(std::string(ads::AdPlacements::rolling_reward));
        seen.paid = AdRevenueFramesUntil(host, sdk, [&] { return !AdRevenueReports(attribution).empty() && sdk.WaitIdle(); });
        boot_rig::RunFor(host, 5.0 / 30.0);
        AdRevenueMain().Drain();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    AdRevenueMain().Clear();
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    const std::string log = out.str() + err.str();

    ASSERT_EQ(outcome.exitCode, 0) << log;
    ASSERT_TRUE(seen.facade) << log;
    EXPECT_TRUE(seen.heard) << "the process's ad-revenue log listens to the booted program's ads facade";
    ASSERT_TRUE(seen.loaded) << log;
    EXPECT_EQ(seen.reportsBefore, 0u) << "no advert was shown before the test's";
    ASSERT_TRUE(seen.shown);
    ASSERT_TRUE(seen.paid) << "the revenue report reached the attribution SDK\n" << log;

    const std::vector<qa::EventParameters> reports = AdRevenueReports(attribution);
    ASSERT_EQ(reports.size(), 1u) << "one show, one report";
    const qa::EventParameters& report = reports.front();
    EXPECT_EQ(report.value("monetizationNetwork", std::string()), "ScriptedNetwork") << report.dump();
    EXPECT_DOUBLE_EQ(report.value("eventRevenue", 0.0), 0.015) << report.dump();
    EXPECT_EQ(report.value("currencyIso4217Code", std::string()), "USD") << report.dump();
    EXPECT_EQ(report.value("ad_unit", std::string()), "rv-unit") << report.dump();
    EXPECT_EQ(report.value("ad_type", std::string()), std::string(ads::AdTypeName(ads::AdType::k_rewardedVideo))) << report.dump();
    EXPECT_EQ(report.value("placement", std::string()), ads::AdPlacements::rolling_reward) << report.dump();
    EXPECT_TRUE(report.contains("country")) << report.dump();
}

}  // namespace
}  // namespace pitlune::client
