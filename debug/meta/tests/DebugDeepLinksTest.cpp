/*
 * Presses each deep link button in the debug panel and checks that the call for home comes before
 * the payload and that the panel then closes. One lambda draws a pass with the clock moved on, and
 * another finds a caption and plays the pointer over its rect. The page's callbacks use locals of
 * the test, which are declared before it and so outlive it.
 */
#include "debug/meta/DebugDeepLinks.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(DebugDeepLinksTest, EachButtonGoesHomeThenHandsItsTextToTheProcessorAndCloses) {
    float time = 0;
    DebugPanel::Services panelServices;
    panelServices.unscaledTime = [&] { return time; };
    DebugPanel panel(panelServices);
    panel.SetDrawingEnabled(true);
    DebugGui gui;
    std::vector<std::string> calls;
    std::optional<std::string> club;
    DebugDeepLinks page(gui, {[&] { calls.push_back("home"); }, [&](const std::string& json) { calls.push_back(json); },
                              [&] { return club; }});
    page.Start();
    auto pass = [&](DebugPointer pointer = {}) {
        time += 0.02f;
        gui.BeginPass(1024, 1400, pointer, 0.02f);
        panel.OnGUI(gui, 1024, 1400);
        gui.EndPass();
    };
    auto press = [&](const std::string& caption) {
        pass();
        const DebugGuiItem* item = gui.Find(caption);
        // Leaves only the lambda when the caption is missing; the loop goes on.
        ASSERT_NE(item, nullptr) << caption;
        const DebugRect r = item->rect;
        pass({r.CentreX(), r.CentreY(), false});
        pass({r.CentreX(), r.CentreY(), true});
        pass({r.CentreX(), r.CentreY(), false});
    };
    for (const auto& [caption, payload] : page.Links()) {
        calls.clear();
        press("Open Debug");
        pass();
        if (!gui.Find(caption)) press("DeepLinks");  // the page stays open across a close
        press(caption);
        EXPECT_EQ(calls, (std::vector<std::string>{"home", payload})) << caption;
        EXPECT_FALSE(panel.IsVisible()) << caption;
    }
    // Without a club the id is foo. The links read the club at each call, so the assignment below
    // shows at once.
    EXPECT_EQ(page.Links()[6].second, R"({"DeepLinkAction":"ShowClubAction","ClubID":"foo"})");
    club = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_EQ(page.Links()[6].second, R"({"DeepLinkAction":"ShowClubAction","ClubID":"0f8fad5b-d9cb-469f-a165-70867728950e"})");
    EXPECT_EQ(page.Links()[3].second, R"({"DeepLinkAction":"GotoStore","StoreSection":"SpecialOffer"})");
}

}  // namespace
}  // namespace pitlune
