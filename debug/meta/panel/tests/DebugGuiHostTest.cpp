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

// A panel whose drawing is off (the client's default) and no drawer: the frames open no GUI
// frame, the frame work still runs in each, and the item log is empty. Drawing turned on later
// brings the passes back, with the panel's button in them.
TEST(DebugGuiHostTest, FramesWithNothingToDrawOpenNoGuiFrameButRunTheFrameWork) {
    kiln::HeadlessHost host;
    host.SetScreenSize(1024, 768);
    kiln::Engine& engine = host.GetEngine();
    DebugPanel panel(DebugPanel::Services{});
    DebugGuiHost& gui = engine.GetExtension<DebugGuiHost>();
    gui.SetPanel(&panel);
    int work = 0;
    gui.AddFrameWork([&] { ++work; });
    host.RunFrames(3, 60);
    EXPECT_EQ(gui.Frames(), 0u);
    EXPECT_EQ(work, 3);
    EXPECT_TRUE(gui.Gui().Items().empty());
    panel.SetDrawingEnabled(true);
    host.RunFrames(2, 60);
    EXPECT_EQ(gui.Frames(), 2u);
    EXPECT_EQ(work, 5);
    EXPECT_NE(gui.Gui().Find("Open Debug"), nullptr);
    // Off again: the next frame's log holds nothing of the last pass.
    panel.SetDrawingEnabled(false);
    host.RunFrames(1, 60);
    EXPECT_EQ(gui.Frames(), 2u);
    EXPECT_EQ(gui.Gui().Find("Open Debug"), nullptr);
}

// A drawer that wants no pass (a read-out switched off) opens no GUI frame, so a default run
// pays nothing for it; in the frames where it wants one, the frame is a pass and it draws.
TEST(DebugGuiHostTest, ADrawerThatWantsNoPassOpensNoGuiFrame) {
    kiln::HeadlessHost host;
    host.SetScreenSize(1024, 768);
    DebugGuiHost& gui = host.GetEngine().GetExtension<DebugGuiHost>();
    bool wants = false;
    int drawn = 0, always = 0;
    gui.AddDrawer([&](DebugGui&, float, float) { ++drawn; }, [&] { return wants; });
    host.RunFrames(3, 60);
    EXPECT_EQ(gui.Frames(), 0u);
    EXPECT_EQ(drawn, 0);
    wants = true;
    host.RunFrames(2, 60);
    EXPECT_EQ(gui.Frames(), 2u);
    EXPECT_EQ(drawn, 2);
    // Beside a drawer that always draws, the other draws only when it wants.
    gui.AddDrawer([&](DebugGui&, float, float) { ++always; });
    wants = false;
    host.RunFrames(2, 60);
    EXPECT_EQ(gui.Frames(), 4u);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(always, 2);
}

}  // namespace
}  // namespace pitlune
