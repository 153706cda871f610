#pragma once
// The debug panel's analytics section: test events and test crashes through the analytics
// front, a forced refresh of the remote configuration, and the front's state (the registered
// providers, the attribution SDK's last results, the user id). A debug screen draws it once per
// pass; its buttons act in the same pass.

#include "analytics/AttributionBridge.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <functional>
#include <string>

namespace Quarn::Analytics {
class QuarnAnalytics;
}

namespace pitlune {

class DebugGui;

struct AnalyticsDebugSources {
    // The analytics front; none: the section draws nothing.
    std::function<Quarn::Analytics::QuarnAnalytics*()> analytics;
    // Asks the remote configuration for a new fetch.
    std::function<void()> refreshRemoteConfig;
    // Ends the process as a native access violation would (the crash reporter's capture is tried
    // on it); empty: the default action of SIGSEGV, whatever handler is installed.
    std::function<void()> crash;
};

class AnalyticsDebugMenu {
public:
    static constexpr const char* kNonFatalMessage = "Test Exception";

    // Draws the section and runs a pressed button. "Test Crashlytics Non Fatal" throws
    // std::runtime_error(kNonFatalMessage) out of the pass, for the frame's unhandled-exception
    // report to catch.
    static void RenderDebugPanel(DebugGui& gui, const AnalyticsDebugSources& sources);

    // A provider's shown name: the name of the kind whose mask bit it answers to.
    static std::string ProviderLine(uint32_t maskBit);
    // The text of an attribution area: "None" without data, else one "key: value" line per
    // entry in the dictionary's order (texts without their quotes).
    static std::string AttributionText(const Quarn::Analytics::AttributionDictionary& data);
};

// The analytics section as a page of the debug panel ("Analytics", among the SDKs' pages): each
// pass draws the menu over the sources given.
class DebugAnalytics : public DebugSectionBehaviour {
public:
    DebugAnalytics(DebugGui& gui, AnalyticsDebugSources sources);

protected:
    void draw() override { AnalyticsDebugMenu::RenderDebugPanel(m_gui, m_sources); }

private:
    AnalyticsDebugSources m_sources;
};

}  // namespace pitlune
