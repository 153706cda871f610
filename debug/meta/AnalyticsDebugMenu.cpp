/*
 * Draws the analytics section in immediate mode: a button that returns true runs its action on the
 * spot, between the labels around it. RenderDebugPanel asks the sources for the front on each pass
 * and reads state from it and from the attribution bridge, so nothing is cached here. ProviderLine
 * and AttributionText turn that state into text without touching the gui. The two crash buttons
 * log first, because control may not come back afterwards.
 */
#include "debug/meta/AnalyticsDebugMenu.h"

#include "analytics/QuarnAnalytics.h"
#include "debug/meta/panel/DebugGui.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace pitlune {
namespace {

using Quarn::Analytics::AnalyticsProviderKind;

constexpr float kGap = 25.0f;

void DefaultCrash() {
    // The default action of the signal ends the process without flushing stdio, so buffered output
    // would be lost if it were not written out here.
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

}  // namespace

DebugAnalytics::DebugAnalytics(DebugGui& gui, AnalyticsDebugSources sources) : DebugSectionBehaviour(gui), m_sources(std::move(sources)) {
    m_sectionTitle = "Analytics";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
}

std::string AnalyticsDebugMenu::ProviderLine(uint32_t maskBit) {
    // Relies on the provider kinds being contiguous from 0 with KelvoraDataPlatform last; a kind
    // added after it would show as Unknown until this bound moves. The test is equality, so a mask
    // combining several kinds' bits does not match by sharing one of them.
    for (int32_t kind = 0; kind <= static_cast<int32_t>(AnalyticsProviderKind::KelvoraDataPlatform); ++kind) {
        const auto named = static_cast<AnalyticsProviderKind>(kind);
        if (Quarn::Analytics::ProviderMaskBit(named) == maskBit) return std::string("    -") + Quarn::Analytics::ProviderName(named);
    }
    return "    -Unknown";
}

std::string AnalyticsDebugMenu::AttributionText(const Quarn::Analytics::AttributionDictionary& data) {
    if (!data.is_object() || data.empty()) return "None";
    std::string text;
    for (const auto& [key, value] : data.items()) {
        // dump() would put quotes around a string, hence the separate case: "source": "ads" gives
        // "source: ads", while a number 3 gives "source: 3".
        text += key + ": " + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
    }
    return text;
}

void AnalyticsDebugMenu::RenderDebugPanel(DebugGui& gui, const AnalyticsDebugSources& sources) {
    Quarn::Analytics::QuarnAnalytics* front = sources.analytics ? sources.analytics() : nullptr;
    if (front == nullptr) return;

    gui.Label("Analytics");
    if (gui.Button("Send Test Event")) front->Log("Test Event");
    if (gui.Button("Send Test Event w/ Parameters")) {
        front->Log("Test Event", Quarn::Analytics::EventParameters{{"TestKey1", "TestValue1"}, {"TestKey2", "TestValue2"}});
    }

    const uint32_t crashReporter = Quarn::Analytics::ProviderMaskBit(AnalyticsProviderKind::FirebaseCrashlytics);
    gui.Label("Crashlytics");
    if (gui.Button("Test Crashlytics Crash")) {
        front->Log("AccessViolation", crashReporter);
        if (sources.crash) {
            sources.crash();
        } else {
            DefaultCrash();
        }
    }
    if (gui.Button("Test Crashlytics Non Fatal")) {
        // Has to come before the throw, which also leaves the rest of the section undrawn for this
        // pass.
        front->Log("Non-fatal", crashReporter);
        throw std::runtime_error(kNonFatalMessage);
    }

    gui.Label("Remote Config");
    // The button is tested first so that it is drawn even when no refresh callback is set; a press
    // then does nothing.
    if (gui.Button("Force Refresh") && sources.refreshRemoteConfig) sources.refreshRemoteConfig();
    gui.Label(std::string("Has Data: ") + (front->HasReceivedABTestData() ? "True" : "False"));
    gui.Space(kGap);

    gui.Label("Active Providers:");
    for (const auto& provider : front->Providers()) gui.Label(ProviderLine(provider->MaskBit()));

    const Quarn::Analytics::AttributionEventBridge* bridge = Quarn::Analytics::AttributionEventBridge::Instance();
    // Stands in for both dictionaries when there is no bridge, which makes the two areas read
    // "None".
    const auto empty = Quarn::Analytics::AttributionDictionary::object();
    gui.Space(kGap);
    gui.Label("Attribution");
    std::string attribution = AttributionText(bridge != nullptr ? bridge->AttributionData : empty);
    gui.TextArea("##attribution", attribution, false);
    gui.Space(kGap);
    gui.Label("Conversion");
    std::string conversion = AttributionText(bridge != nullptr ? bridge->ConversionData : empty);
    gui.TextArea("##conversion", conversion, false);
    gui.Space(kGap);
    gui.Label("User id " + front->UserID());
    gui.Space(kGap);
}

}  // namespace pitlune
