/*
 * Draws one frame of the closed debug panel into a software-rendered capture and checks it by its
 * pixels. The GUI pass fills the item log, the capture then renders that pass, and the logged
 * rectangle of the button tells the test which pixels to sample. The same image is written to a
 * temporary PNG and read back to compare the bytes.
 */
#include "debug/meta/panel/DebugSdlCapture.h"

#include "debug/meta/panel/DebugGui.h"
#include "debug/meta/panel/DebugPanel.h"
#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace pitlune {
namespace {

// All three channels must exceed 200, so white caption text counts while the blue fill and the
// background do not. Glyph edges blended towards the fill may fall below and go uncounted.
bool Bright(const kiln::Color32& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The closed panel's frame drawn by SDL's software renderer: the "Open Debug" button's fill
// where the item log puts it, its caption's glyphs inside, the background around it; the
// capture reads back from PNG as drawn.
TEST(DebugSdlCaptureTest, AFrameShowsTheOpenButtonWhereTheItemLogPutsIt) {
    constexpr int kWidth = 1024, kHeight = 768;
    DebugPanel::Services services;
    services.unscaledTime = [] { return 1.0f; };
    DebugPanel panel(services);
    panel.SetDrawingEnabled(true);
    DebugGui gui;
    DebugSdlCapture capture(gui, kWidth, kHeight);
    ASSERT_TRUE(capture.Ready());
    gui.BeginPass(kWidth, kHeight, {}, 0.02f);
    panel.OnGUI(gui, kWidth, kHeight);
    gui.EndPass();
    capture.Render();

    const DebugGuiItem* button = gui.Find("Open Debug");
    ASSERT_NE(button, nullptr);
    const DebugRect r = button->rect;
    // The background is sampled 4 pixels left of the button further down, so the button must start
    // far enough from the edge for that pixel to lie in the image.
    ASSERT_GT(r.x, 8.0f);
    const kiln::CaptureImage image = capture.Image();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const int y = static_cast<int>(r.CentreY());
    // Three pixels in from the left edge, to meet the fill rather than a glyph of the caption.
    const kiln::Color32 fill = image.At(static_cast<int>(r.x) + 3, y);
    EXPECT_NE(fill, DebugSdlCapture::k_background);
    EXPECT_GT(fill.b, fill.r + 40) << "the GUI's blue button over the background";
    EXPECT_EQ(image.At(static_cast<int>(r.x) - 4, y), DebugSdlCapture::k_background);
    EXPECT_EQ(image.At(static_cast<int>(r.CentreX()), static_cast<int>(r.y + r.height) + 4), DebugSdlCapture::k_background);
    int glyphPixels = 0, brightOutside = 0;
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            if (!Bright(image.At(px, py))) continue;
            if (r.Contains(static_cast<float>(px), static_cast<float>(py))) ++glyphPixels;
            else ++brightOutside;
        }
    }
    EXPECT_GT(glyphPixels, 20) << "the caption is drawn inside the button";
    EXPECT_EQ(brightOutside, 0) << "nothing else is drawn on the closed panel";

    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pitlune-debug-capture-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(capture.WritePng(file, &error)) << error;
    const auto read = kiln::ReadPng(file, &error);
    // Removed before the result is asserted, so a failed decode leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->rgba, image.rgba);
}

}  // namespace
}  // namespace pitlune
