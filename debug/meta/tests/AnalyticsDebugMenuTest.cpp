// The debug panel's analytics section in real ImGui passes: what it shows of the analytics front
// and the attribution bridge, and its buttons pressed by pointer at the rects the pass logged.

#include "debug/meta/AnalyticsDebugMenu.h"

#include "analytics/QuarnAnalytics.h"
#include "debug/meta/panel/DebugGui.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlune::analytics_debug_test {
namespace {

using Quarn::Analytics::AnalyticsProviderKind;
using Quarn::Analytics::AttributionDictionary;
using Quarn::Analytics::QuarnAnalytics;

// Owns a front with three providers and a gui, and stands in for the host with counters. The
// sources capture the rig's address, so a copied or moved rig would still act on the first one.
struct AnalyticsDebugMenuRig {
    QuarnAnalytics front;
    DebugGui gui;
    int refreshes = 0;
    int crashes = 0;
    // Makes the getter return null without destroying the front, which imitates a game where
    // analytics has not been created.
    bool frontExists = true;
    AnalyticsDebugSources sources{[this] { return frontExists ? &front : nullptr; }, [this] { ++refreshes; }, [this] { ++crashes; }};

    AnalyticsDebugMenuRig() {
        front.Init(Quarn::Analytics::AnalyticsConfigurationBuilder()
                       .WithAnalyticsProviders({AnalyticsProviderKind::Amplitude, AnalyticsProviderKind::FirebaseCrashlytics,
                                                AnalyticsProviderKind::KelvoraDataPlatform})
                       .Build());
    }
    // Begin and end must pair up even when the section throws, as its non-fatal button does. The
    // pass is closed before the exception goes on, so the next one can begin normally.
    void Pass(DebugPointer pointer = {}) {
        gui.BeginPass(800, 1400, pointer, 0.02f);
        try {
            AnalyticsDebugMenu::RenderDebugPanel(gui, sources);
        } catch (...) {
            gui.EndPass();
            throw;
        }
        gui.EndPass();
    }
    // Down and up on the control's logged rect, as a finger would; false when it is not drawn.
    bool Press(const std::string& caption) {
        Pass();
        const DebugGuiItem* item = gui.Find(caption);
        if (item == nullptr) return false;
        // Copied out because the item belongs to the gui's log, which the following passes write
        // anew.
        const DebugRect r = item->rect;
        // The pointer first rests on the control, then goes down, then up. An ImGui button by
        // default acts on the release, while the pointer is still over it.
        Pass({r.CentreX(), r.CentreY(), false});
        Pass({r.CentreX(), r.CentreY(), true});
        Pass({r.CentreX(), r.CentreY(), false});
        return true;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const DebugGuiItem& item : gui.Items()) shown.push_back(item.kind + " " + item.caption);
        return shown;
    }
    // Returns a copy of the events so far. The kind must be one of the three set up in the
    // constructor, since the provider is used without a null check.
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> EventsOf(AnalyticsProviderKind kind) {
        return front.ProviderOfKind(kind)->events;
    }
};

TEST(AnalyticsDebugMenuTest, ShowsTheSectionInOrderWithTheFrontsProvidersAndUserAndNothingWithoutAFront) {
    AnalyticsDebugMenuRig rig;
    rig.front.SetUserID("player-42");
    rig.Pass();
    // Each entry is the kind, a blank and the caption. Provider captions themselves begin with
    // four blanks, hence the wide gaps. The comparison is exact, so a new control in the section
    // has to be added here in its place.
    const std::vector<std::string> expected = {
        "label Analytics", "button Send Test Event", "button Send Test Event w/ Parameters", "label Crashlytics",
        "button Test Crashlytics Crash", "button Test Crashlytics Non Fatal", "label Remote Config", "button Force Refresh",
        "label Has Data: False", "label Active Providers:", "label     -AmplitudeAnalyticsProvider",
        "label     -FirebaseCrashlyticsProvider", "label     -KelvoraDataPlatformProvider", "label Attribution", "area ##attribution",
        "label Conversion", "area ##conversion", "label User id player-42"};
    EXPECT_EQ(rig.Shown(), expected);

    // One value is enough to turn the label from False to True.
    rig.front.ApplyRemoteConfigValues({{"EventSamplingRate", "1"}});
    rig.Pass();
    EXPECT_NE(rig.gui.Find("Has Data: True"), nullptr);

    rig.frontExists = false;
    rig.Pass();
    // An empty log also shows that the items of the pass before are not carried over.
    EXPECT_TRUE(rig.gui.Items().empty());
}

TEST(AnalyticsDebugMenuTest, TheAttributionAreasReadNoneOrOneLinePerEntryInOrder) {
    struct Case {
        const char* what;
        const char* data;
        const char* text;
    };
    // Text values lose their quotes while other values keep their JSON form, so null reads as null
    // and a nested object stays on one line. Each entry ends in a line break; the word for no data
    // has none.
    const Case cases[] = {
        {"no data", "{}", "None"},
        {"texts without quotes, in order", R"({"media_source":"x","c":"spring"})", "media_source: x\nc: spring\n"},
        {"other values as JSON", R"({"is_first_launch":true,"af_sub1":7,"cost":null,"extra":{"k":[1]}})",
         "is_first_launch: true\naf_sub1: 7\ncost: null\nextra: {\"k\":[1]}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AnalyticsDebugMenu::AttributionText(AttributionDictionary::parse(c.data)), c.text);
    }
    // A dictionary that was never filled reads the same as one parsed from an empty object.
    EXPECT_EQ(AnalyticsDebugMenu::AttributionText(AttributionDictionary()), "None");
    // Bit 30 matches no known provider, and the line falls back to a fixed name.
    EXPECT_EQ(AnalyticsDebugMenu::ProviderLine(1u << 30), "    -Unknown");

    // The areas show the enabled bridge's results, and "None" without a bridge.
    AnalyticsDebugMenuRig rig;
    // The bridge is not among the rig's sources. Enabling and disabling it is what decides whether
    // the section has results to show.
    Quarn::Analytics::AttributionEventBridge bridge;
    bridge.Enable();
    bridge.onAppOpenAttribution(R"({"deep_link_value":"garage"})");
    rig.Pass();
    EXPECT_NE(rig.gui.Find("##attribution"), nullptr);
    bridge.Disable();
    rig.Pass();
    EXPECT_NE(rig.gui.Find("##conversion"), nullptr);
}

TEST(AnalyticsDebugMenuTest, ButtonsPressedAtTheirRectsSendTheirEventsRefreshAndThrowTheNonFatal) {
    AnalyticsDebugMenuRig rig;
    ASSERT_TRUE(rig.Press("Send Test Event"));
    ASSERT_TRUE(rig.Press("Send Test Event w/ Parameters"));
    ASSERT_TRUE(rig.Press("Force Refresh"));
    EXPECT_EQ(rig.refreshes, 1);
    // Checked before the crash button is used, so a press that landed on the wrong rect would show
    // up here.
    EXPECT_EQ(rig.crashes, 0);
    // The test events go to every provider, both with the front's session fields; the second
    // with its two text parameters.
    for (const AnalyticsProviderKind kind :
         {AnalyticsProviderKind::Amplitude, AnalyticsProviderKind::FirebaseCrashlytics, AnalyticsProviderKind::KelvoraDataPlatform}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const auto events = rig.EventsOf(kind);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].first, "Test Event");
        // By name alone: the front's session fields only.
        EXPECT_EQ(events[0].second.size(), 2u);
        // Together with the size of two, finding both keys means that nothing else was sent.
        EXPECT_TRUE(events[0].second.contains("session_id") && events[0].second.contains("event_order"));
        EXPECT_EQ(events[1].first, "Test Event");
        EXPECT_EQ(events[1].second.value("TestKey1", ""), "TestValue1");
        EXPECT_EQ(events[1].second.value("TestKey2", ""), "TestValue2");
    }

    // The rig's counter replaces the real crash, so the test goes on after this press.
    ASSERT_TRUE(rig.Press("Test Crashlytics Crash"));
    EXPECT_EQ(rig.crashes, 1);
    // The non-fatal leaves the pass as an exception, once, on the press.
    int thrown = 0;
    rig.Pass();
    // The rig's own press helper would let the exception escape halfway through, so the three
    // pointer steps are played here with a catch around each.
    const DebugRect r = rig.gui.Find("Test Crashlytics Non Fatal")->rect;
    for (const bool down : {false, true, false}) {
        try {
            rig.Pass({r.CentreX(), r.CentreY(), down});
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), AnalyticsDebugMenu::kNonFatalMessage);
            ++thrown;
        }
    }
    // One throw over three passes means that resting on the button or holding it does not raise
    // the error again.
    EXPECT_EQ(thrown, 1);
    // The crash and the non-fatal are logged to the crash reporter only, before they act.
    EXPECT_EQ(rig.EventsOf(AnalyticsProviderKind::Amplitude).size(), 2u);
    EXPECT_EQ(rig.EventsOf(AnalyticsProviderKind::KelvoraDataPlatform).size(), 2u);
    const auto reported = rig.EventsOf(AnalyticsProviderKind::FirebaseCrashlytics);
    // Two test events, then the crash and the non-fatal, in the order of the presses.
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported[2].first, "AccessViolation");
    EXPECT_EQ(reported[3].first, "Non-fatal");
}

TEST(AnalyticsDebugMenuDeathTest, TheCrashButtonEndsTheProcessWithAnAccessViolation) {
    // In this style the child process runs the test binary afresh instead of going on from a fork
    // of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The rig is built inside the statement, so it lives in the child. Without a crash callback
    // the section performs the real one. Should the press return, the exit with code 0 is not a
    // death by signal and the test fails.
    EXPECT_EXIT(
        {
            AnalyticsDebugMenuRig rig;
            rig.sources.crash = nullptr;  // the real crash
            rig.Press("Test Crashlytics Crash");
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

}  // namespace
}  // namespace pitlune::analytics_debug_test
