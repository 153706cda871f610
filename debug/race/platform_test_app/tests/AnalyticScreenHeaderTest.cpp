// The analytics screen's tab header: one tab shown at a time, the analytics tab first.

#include "debug/race/platform_test_app/AnalyticScreenHeader.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QuarnPlatform::Testing::Analytics {
namespace {

// An engine with one header and its six tabs. Member order matters: root is created from engine
// and header from root. The tabs are children of root, so instantiating root copies them along
// with the header.
struct HeaderRig {
    kiln::Engine engine;
    kiln::GameObject& root = engine.CreateGameObject("AnalyticsHeader");
    AnalyticScreenHeader& header = root.AddComponent<AnalyticScreenHeader>();
    std::vector<kiln::GameObject*> tabs;

    HeaderRig() {
        for (const char* name : {"Analytics", "Attribution", "CrashReporting", "RemoteConfig", "Utilities", "KDP"}) {
            tabs.push_back(&engine.CreateGameObject(name, &root));
        }
        // The indexes follow the order of the names in the list above, so a change to one needs
        // the same change to the other.
        header.m_analyticButton = tabs[0];
        header.m_attributionButton = tabs[1];
        header.m_crashReportingButton = tabs[2];
        header.m_remoteConfigButton = tabs[3];
        header.m_utilitiesButton = tabs[4];
        header.m_kdpButton = tabs[5];
    }
    // Reads each tab's own active flag, whatever the state of its parents, and returns the names
    // in the order given.
    std::vector<std::string> Shown(const std::vector<kiln::GameObject*>& of) const {
        std::vector<std::string> names;
        for (const kiln::GameObject* tab : of) {
            if (tab->IsActiveSelf()) names.push_back(tab->GetName());
        }
        return names;
    }
};

TEST(AnalyticScreenHeaderTest, TheAnalyticsTabFirstThenEachClickShowsOnlyItsOwnTab) {
    HeaderRig rig;
    // The starting tab is checked only after a frame has run, not straight after the rig is built.
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Shown(rig.tabs), std::vector<std::string>{"Analytics"});
    EXPECT_EQ(rig.header.m_active, rig.tabs[0]);

    struct Click {
        const char* tab;
        std::function<void(AnalyticScreenHeader&)> press;
    };
    // Analytics comes last because it is the tab shown at the start; here it has to come back
    // after being hidden.
    for (const Click& click : {
             Click{"KDP", [](AnalyticScreenHeader& h) { h.OnKDPClicked(); }},
             Click{"Attribution", [](AnalyticScreenHeader& h) { h.OnAttributionClicked(); }},
             Click{"Attribution", [](AnalyticScreenHeader& h) { h.OnAttributionClicked(); }},  // again: stays shown
             Click{"CrashReporting", [](AnalyticScreenHeader& h) { h.OnCrashReportingClicked(); }},
             Click{"RemoteConfig", [](AnalyticScreenHeader& h) { h.OnRemoteConfigClicked(); }},
             Click{"Utilities", [](AnalyticScreenHeader& h) { h.OnUtilitiesClicked(); }},
             Click{"Analytics", [](AnalyticScreenHeader& h) { h.OnAnalyticsClicked(); }},
         }) {
        SCOPED_TRACE(click.tab);
        click.press(rig.header);
        // Comparing with a list of one name checks both that the clicked tab is shown and that the
        // other five are hidden.
        EXPECT_EQ(rig.Shown(rig.tabs), std::vector<std::string>{click.tab});
        EXPECT_EQ(rig.header.m_active.Get()->GetName(), click.tab);
    }

    // A copied header switches the tabs of its own copy; the first header's tabs stay as they are.
    rig.header.OnKDPClicked();
    // The copy is taken while KDP is shown and then switched to RemoteConfig, so a click that
    // reached the first header's tabs would change the list checked below.
    kiln::GameObject& copy = rig.engine.Instantiate(rig.root);
    auto& copied = *copy.GetComponent<AnalyticScreenHeader>();
    copied.OnRemoteConfigClicked();
    EXPECT_EQ(rig.Shown(rig.tabs), std::vector<std::string>{"KDP"});
    EXPECT_EQ(copied.m_active.Get()->GetName(), "RemoteConfig");
    // Both sets of tabs use the same names, so only the parent tells that the active tab belongs
    // to the copy.
    EXPECT_EQ(copied.m_active.Get()->GetParent(), &copy);
}

}  // namespace
}  // namespace QuarnPlatform::Testing::Analytics
