// The recording providers the program composes where no vendor SDK exists: the front hands them
// each event once, they keep it without copying its payload, and a reader still sees every
// provider's own list of (name, payload) pairs, in order, with the session's keys.
#include "base/testing/AllocationCounter.h"

#include "analytics/QuarnAnalytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Quarn::Analytics {
namespace {

// A payload as big as the game's larger events (the standard player facts and a few of its own).
EventParameters WidePayloadForRecording() {
    EventParameters payload = EventParameters::object();
    for (int i = 0; i < 40; ++i) payload["Field_With_A_Long_Name_" + std::to_string(i)] = "a value longer than the short text " + std::to_string(i);
    payload["Nested"] = EventParameters{{"Cards", EventParameters::array({1, 2, 3})}, {"Series", "Rookie Cup"}};
    return payload;
}

TEST(RecordingProvidersTest, EveryProviderReadsTheEventItWasHandedAndAReadersEditStaysItsOwn) {
    auto named = std::make_shared<NamedRecordingProvider>(AnalyticsProviderKind::Amplitude);
    auto other = std::make_shared<NamedRecordingProvider>(AnalyticsProviderKind::FirebaseAnalytics);
    auto plain = std::make_shared<RecordingAnalyticsProvider>(1u << 20);
    QuarnAnalytics front;
    front.Init({named, other, plain});

    front.Log("Boot.LoginStarted");
    front.Log("Matchmake.InQueue", WidePayloadForRecording());
    // Read once between two events: what is logged after a read still comes after it.
    ASSERT_EQ(named->events.size(), 2u);
    EXPECT_EQ(named->events[1].second["Nested"]["Series"], "Rookie Cup");
    EventParameters only = {{"Only", "Amplitude"}};
    front.Log("Only.Amplitude", only, named->MaskBit());
    other->LogEvent("Direct.Call", EventParameters{{"k", 1}});

    const std::vector<std::string> namedNames{"Boot.LoginStarted", "Matchmake.InQueue", "Only.Amplitude"};
    const std::vector<std::string> otherNames{"Boot.LoginStarted", "Matchmake.InQueue", "Direct.Call"};
    const std::vector<std::string> plainNames{"Boot.LoginStarted", "Matchmake.InQueue"};
    auto names = [](const RecordedEvents& events) {
        std::vector<std::string> seen;
        for (const auto& [name, payload] : events) seen.push_back(name);
        return seen;
    };
    EXPECT_EQ(names(named->events), namedNames);
    EXPECT_EQ(names(other->events), otherNames);
    EXPECT_EQ(names(plain->events), plainNames);

    EventParameters expected = WidePayloadForRecording();
    expected["session_id"] = front.SessionId();
    expected["event_order"] = 1;
    for (const RecordedEvents* events : {&named->events, &other->events, &plain->events}) {
        // By name alone: a payload of the session fields only, its order as text.
        EXPECT_EQ((*events)[0].second, (EventParameters{{"session_id", front.SessionId()}, {"event_order", "0"}}));
        EXPECT_EQ((*events)[1].second, expected);
    }
    EXPECT_EQ(named->events[2].second["event_order"], 2);
    EXPECT_EQ(other->events.back().second, (EventParameters{{"k", 1}}));

    // A test that edits what it read changes its own provider's list only.
    named->events[1].second["Nested"]["Series"] = "edited";
    plain->events.front().second["added"] = true;
    EXPECT_EQ(other->events[1].second["Nested"]["Series"], "Rookie Cup");
    EXPECT_EQ(plain->events[1].second["Nested"]["Series"], "Rookie Cup");
    EXPECT_FALSE(other->events[0].second.contains("added"));
    EXPECT_EQ(named->events[1].second["Nested"]["Series"], "edited");

    named->events.clear();
    EXPECT_TRUE(named->events.empty());
    front.Log("After.Clear");
    ASSERT_EQ(named->events.size(), 1u);
    EXPECT_EQ(named->events[0].first, "After.Clear");
    EXPECT_EQ(other->events.size(), 4u);
}

// The game logs its events on the frame: handing one to several recording providers costs the
// same few allocations however big its payload, and none grows with the number of providers
// beyond their lists' own growth (reserved here). Building the payload is the caller's.
TEST(RecordingProvidersTest, HandingAnEventToTheRecordingProvidersCopiesNoPayload) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    std::vector<std::shared_ptr<IAnalyticsProvider>> providers;
    std::vector<std::shared_ptr<NamedRecordingProvider>> recording;
    for (AnalyticsProviderKind kind : {AnalyticsProviderKind::Amplitude, AnalyticsProviderKind::FirebaseAnalytics,
                                       AnalyticsProviderKind::Appsflyer, AnalyticsProviderKind::QuarnSupport}) {
        recording.push_back(std::make_shared<NamedRecordingProvider>(kind));
        providers.push_back(recording.back());
    }
    QuarnAnalytics front;
    front.Init(providers);
    // In place of the test binaries' secret watch (which writes each payload out as text): one
    // that only counts, so the figure is the providers' own; the watch is given back after.
    int inspected = 0;
    struct GiveTheWatchBack {
        NamedRecordingProvider::Inspector watch;
        ~GiveTheWatchBack() { NamedRecordingProvider::SetInspector(std::move(watch)); }
    } giveBack{NamedRecordingProvider::SetInspector([&inspected](const char*, const std::string&, const EventParameters&) { ++inspected; })};
    front.Log("Warm.Up", EventParameters{{"k", 1}});  // each list's first growth
    for (const auto& provider : recording) ASSERT_EQ(provider->events.size(), 1u);  // read: the lists' storage now exists

    for (int i = 0; i < 3; ++i) {
        EventParameters payload = WidePayloadForRecording();
        const long long before = base::testing::AllocationCount();
        front.Log("Matchmake.InQueue", std::move(payload));
        const long long spent = base::testing::AllocationCount() - before;
        // The shared event, the name's text, the two session keys and the lists' growth: a copy of
        // the payload alone would be over a hundred.
        EXPECT_LE(spent, 12) << "event " << i;
    }
    EXPECT_EQ(inspected, 4 * 4);  // every event, once for each provider
    for (const auto& provider : recording) {
        ASSERT_EQ(provider->events.size(), 4u);
        EXPECT_EQ(provider->events[3].second["Field_With_A_Long_Name_39"], "a value longer than the short text 39");
    }
}

}  // namespace
}  // namespace Quarn::Analytics
