#include "debug/meta/panel/DebugGuiHost.h"

#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// The panel on a headless engine with a virtual clock: the host's GUI frame follows the
// engine's frames, and a click through the engine's input opens the panel.
TEST(DebugGuiHostTest, EngineFramesDriveTheGuiAndTheEnginesPointerOpensThePanel) {
    kiln::HeadlessHost host;
    host.SetScreenSize(1024, 768);
    kiln::Engine& engine = host.GetEngine();
    DebugPanel::Services services;
    services.unscaledTime = [&engine] { return engine.GetTime().GetUnscaledTime(); };
    DebugPanel panel(services);
    panel.SetDrawingEnabled(true);
    DebugGuiHost& gui = engine.GetExtension<DebugGuiHost>();
    gui.SetPanel(&panel);
    int drawn = 0;
    gui.AddDrawer([&](DebugGui&, float width, float height) {
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 768);
        ++drawn;
    });
    host.RunFrames(2, 60);
    EXPECT_EQ(gui.Frames(), 2u);
    EXPECT_EQ(drawn, 2);
    const DebugGuiItem* open = gui.Gui().Find("Open Debug");
    ASSERT_NE(open, nullptr);
    // The engine's screen counts from the bottom.
    engine.GetInput().SetMousePosition({open->rect.CentreX(), 768 - open->rect.CentreY()});
    host.RunFrames(1, 60);
    engine.GetInput().PressMouseButton(0);
    host.RunFrames(1, 60);
    engine.GetInput().ReleaseMouseButton(0);
    host.RunFrames(1, 60);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_TRUE(DebugPanel::IsOpen());
}

}  // namespace
}  // namespace pitlune
