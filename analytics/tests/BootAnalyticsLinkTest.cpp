#include "analytics/BootAnalyticsLink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/BootAnalytics.h"
#include "foundation/logging/testing/LogTestSupport.h"

namespace Quarn::Analytics {
namespace {

using ::testing::ElementsAre;
using pitlune::BootAnalytics;

// Notes two of the interface's calls in one list, so their order can be checked along with their
// names. The other overrides do nothing, so a call to one of them leaves no trace in these tests.
class Collector final : public IAnalyticsCollector {
public:
    void ClearStats() override {}
    void KDPDisconnect() override {}
    void LogHttpErrorPopup(int, const std::string&) override {}
    void OnApplicationPause(bool) override {}
    void SocialButtonPressed(const std::string&) override {}
    void Update() override {}
    void StartBootTracking() override {}
    // The text tells a null flags pointer from a real one, so the plain "FinishBootTracking"
    // expected below also shows that the nullptr given to TrackBootFinished arrived as null.
    void FinishBootTracking(const pitlune::FeatureFlagsManager* flags) override {
        calls.push_back(flags == nullptr ? "FinishBootTracking" : "FinishBootTracking(flags)");
    }
    void LogPlayerUnresolvedRace() override { calls.push_back("LogPlayerUnresolvedRace"); }
    void ReportCurrencyChange(pitlune::QZCurrencyType, int64_t, int64_t) override {}
    void ReportFlagsChange(int32_t, int32_t) override {}
    std::vector<std::string> calls;
};

class BootAnalyticsLinkTest : public pitlune::test::HubTest {
protected:
    // The member initialisers have run before this body, so provider and collector already exist
    // here; front is made in the body because it needs Init before it is connected.
    BootAnalyticsLinkTest() : recorder(AddRecorder()) {
        front = std::make_shared<QuarnAnalytics>();
        front->Init({provider});
        ConnectBootAnalytics(front, collector);
    }
    ~BootAnalyticsLinkTest() override { DisconnectBootAnalytics(); }
    // Keeps the lines of the BootAnalytics logger. ElementsAre compares the whole list, so a line
    // from any other logger would otherwise break the expectation.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& call : recorder->Calls()) {
            if (call.find("|BootAnalytics|") != std::string::npos) lines.push_back(call);
        }
        return lines;
    }

    std::shared_ptr<pitlune::test::RecordingHandler> recorder;
    std::shared_ptr<RecordingAnalyticsProvider> provider = std::make_shared<RecordingAnalyticsProvider>(1);
    std::shared_ptr<Collector> collector = std::make_shared<Collector>();
    std::shared_ptr<QuarnAnalytics> front;
};

// Ten calls give eight log lines and six events. GameOpened and GameAwaking send no event,
// AddressablesInitialised logs nothing, and the last two calls go to the collector instead of the
// provider.
TEST_F(BootAnalyticsLinkTest, MilestonesLogTheirContextAndSendTheirEvents) {
    BootAnalytics::GameOpened("Boot scene opened");
    BootAnalytics::GameAwaking("");  // an empty context writes nothing
    BootAnalytics::AddressablesInitialised();
    BootAnalytics::LoginStarted("Logging in");
    BootAnalytics::AssetLoaded("Asset Loaded", "Crates", "Succeeded", 1536);
    // 5000000000 is above 4294967295, the largest 32-bit unsigned value, so the size read back
    // further down proves the number kept its 64 bits.
    BootAnalytics::InsufficientSpaceForRequiredDownload("No room", 1000, 5000000000ull);
    BootAnalytics::SyncRequestStarted("Sync");
    BootAnalytics::SyncManagerReady("Sync ready");
    BootAnalytics::TrackBootFinished(nullptr, "Boot finished");
    BootAnalytics::TrackPlayerUnresolvedRace("Unresolved");

    EXPECT_THAT(Lines(), ElementsAre("Log|BootAnalytics|Boot scene opened", "Log|BootAnalytics|Logging in",
                                     "Log|BootAnalytics|Asset Loaded", "Log|BootAnalytics|No room", "Log|BootAnalytics|Sync",
                                     "Log|BootAnalytics|Sync ready", "Log|BootAnalytics|Boot finished",
                                     "Log|BootAnalytics|Unresolved"));
    // ASSERT rather than EXPECT, because the lines below index the events up to 5 and must not run
    // on a shorter list.
    ASSERT_EQ(provider->events.size(), 6u);
    EXPECT_EQ(provider->events[0].first, "Boot.Addressables.Initialised");
    // By name alone: the session's two fields only.
    EXPECT_EQ(provider->events[0].second.size(), 2u);
    EXPECT_TRUE(provider->events[0].second.contains("session_id"));
    // The order is sent as text: with a string default, value() throws if the stored field is a
    // number. The first event of the session has order "0".
    EXPECT_EQ(provider->events[0].second.value("event_order", std::string()), "0");
    EXPECT_EQ(provider->events[1].first, "Boot.LoginStarted");
    const auto& loaded = provider->events[2].second;
    EXPECT_EQ(loaded["asset_name"], "Crates");
    EXPECT_EQ(loaded["download_status"], "Succeeded");
    // The size goes in as bytes and comes out divided by 1024 twice or once depending on nothing
    // else here: 1536 / 1024 = 1.5.
    EXPECT_DOUBLE_EQ(loaded["download_size"].get<double>(), 1.5);
    EXPECT_EQ(provider->events[3].second["required_space_bytes"].get<uint64_t>(), 5000000000ull);
    EXPECT_EQ(provider->events[4].first, "Boot.SyncStarted");
    EXPECT_EQ(provider->events[5].first, "Boot.SyncManagerReady");
    EXPECT_THAT(collector->calls, ElementsAre("FinishBootTracking", "LogPlayerUnresolvedRace"));
}

TEST_F(BootAnalyticsLinkTest, BeforeTheFrontExistsEventsAreOnlyLoggedAndANullEventIsRefused) {
    // The link stays connected and just the fixture's pointers are dropped. The empty event list
    // expected below therefore also requires that the link does not keep the front alive by
    // itself.
    front.reset();
    collector.reset();
    BootAnalytics::LoginStarted("Logging in");
    BootAnalytics::AssetDownloaded("Downloaded", "Crates/palette.json", "Succeeded", 2048);
    BootAnalytics::TrackPlayerUnresolvedRace("Unresolved");
    // A null event is refused with an error line and no exception; the lines before it were logged
    // at the ordinary level.
    BootAnalytics::SendAnalyticsEvent(nullptr);
    EXPECT_TRUE(provider->events.empty());
    EXPECT_THAT(Lines(), ElementsAre("Log|BootAnalytics|Logging in", "Log|BootAnalytics|Downloaded", "Log|BootAnalytics|Unresolved",
                                     "LogError|BootAnalytics|Null analytics event attempting to be sent.  This should never "
                                     "occur and is highly suspicious!"));

    // The builder: later values replace earlier ones; copies merge; no parameters, no flag.
    const pitlune::AnalyticsEvent event = pitlune::AnalyticsEvent::Builder("E")
                                              .WithParameter("a", 1)
                                              .WithParameters({{"a", 2}, {"b", 3}})
                                              .WithEventContext("why")
                                              .Build();
    // "a" is first 1, then replaced by 2 from the map that also brings "b", which leaves two
    // parameters and not three.
    EXPECT_EQ(event.Parameters()["a"], 2);
    EXPECT_EQ(event.Parameters().size(), 2u);
    EXPECT_EQ(event.EventContext(), "why");
    EXPECT_TRUE(event.HasParameters());
    EXPECT_FALSE(pitlune::AnalyticsEvent::Builder("F").Build().HasParameters());
}

}  // namespace
}  // namespace Quarn::Analytics
