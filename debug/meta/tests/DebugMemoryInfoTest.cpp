#include "debug/meta/DebugMemoryInfo.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(DebugMemoryInfoTest, PageShowsTheFormatsAndMeasureStoresItsFigure) {
    float time = 0;
    DebugPanel::Services services;
    services.unscaledTime = [&] { return time; };
    DebugPanel panel(services);
    panel.SetDrawingEnabled(true);
    DebugGui gui;
    int measured = 0;
    DebugMemoryInfo page(gui, [] { return uint64_t(5) << 30; }, [&] { ++measured; return 0.25; });
    page.Start();
    DebugMemoryInfo::m_bootTime = 4.5f;
    auto pass = [&](DebugPointer pointer = {}) {
        time += 0.02f;
        gui.BeginPass(1024, 768, pointer, 0.02f);
        panel.OnGUI(gui, 1024, 768);
        gui.EndPass();
    };
    auto press = [&](const std::string& caption) {
        pass();
        const DebugGuiItem* item = gui.Find(caption);
        ASSERT_NE(item, nullptr) << caption;
        const DebugRect r = item->rect;
        pass({r.CentreX(), r.CentreY(), false});
        pass({r.CentreX(), r.CentreY(), true});
        pass({r.CentreX(), r.CentreY(), false});
    };
    press("Open Debug");
    press("Memory Info");
    pass();
    EXPECT_NE(gui.Find("Used Memory: 5120.00MB"), nullptr);
    EXPECT_NE(gui.Find("Seconds since last Garbage Collection: 0.00"), nullptr);
    EXPECT_NE(gui.Find("Boot Time: 4.5"), nullptr);
    press("Measure");
    pass();
    EXPECT_EQ(measured, 1);
    EXPECT_NE(gui.Find("Base level garbage collect: 0.25ms"), nullptr);
}

}  // namespace
}  // namespace pitlune
