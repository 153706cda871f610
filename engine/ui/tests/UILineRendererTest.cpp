/*
 * Draws lines on a 120 by 80 headless screen and checks the result in three ways: the segment
 * count, single pixels, and an exact comparison with a stored picture. A scene object sets up the
 * canvas and line component; a test sets points and style, then draws one frame so that the
 * changes reach the mesh and the captured image.
 */
#include "engine/ui/UILineRenderer.h"

#include "engine/ui/Png.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kiln {
namespace {

using testkit::MakeCanvas;

// The committed pictures; PITLUNE_UPDATE_GOLDEN=1 writes them anew.
std::filesystem::path Golden(const std::string& name) {
    return std::filesystem::path(PITLUNE_SOURCE_DIR) / "engine/ui/tests/golden" / name;
}

// Returns void because the ASSERT macros need it; a failed one leaves this helper, not the calling
// test. If the variable is set, whatever its value, the picture is written first and then read
// back, so the comparison below still runs. Pixels must match exactly, with no tolerance.
void ExpectMatchesGolden(const CaptureImage& image, const std::string& name) {
    std::string error;
    if (std::getenv("PITLUNE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WritePng(image, Golden(name), &error)) << error;
    }
    const auto golden = ReadPng(Golden(name), &error);
    ASSERT_TRUE(golden.has_value()) << error;
    ASSERT_EQ(golden->width, image.width);
    ASSERT_EQ(golden->height, image.height);
    EXPECT_TRUE(golden->rgba == image.rgba) << name << " differs from its committed picture";
}

struct LineScene {
    LineScene() {
        host.SetScreenSize(120, 80);
        Canvas& canvas = MakeCanvas(host.GetEngine(), "canvas", 0);
        GameObject& object = host.GetEngine().CreateGameObject("lines", &canvas.GetGameObject());
        lines = &object.AddComponent<UILineRenderer>();
        // Local space from the screen's lower-left corner.
        lines->GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {120, 80}, {0, 0});
    }
    // New points or styles show up after a frame has run, so the frame comes before the capture.
    CaptureImage Draw() {
        host.RunFrames(1, 30);
        return host.Capture();
    }
    // Image rows count from the top while the line points count from the bottom: y = 10 on an
    // 80-pixel screen is row 69.
    Color32 At(const CaptureImage& image, int x, int y) const { return image.At(x, image.height - 1 - y); }

    HeadlessHost host;
    UILineRenderer* lines = nullptr;
};

TEST(UILineRendererTest, ASegmentListDrawsEachPairApart) {
    LineScene scene;
    const Vector2 points[] = {{10, 10}, {110, 10}, {10, 30}, {60, 70}, {80, 70}, {80, 30}};
    scene.lines->SetPoints(points);
    scene.lines->SetLineList(true);
    scene.lines->SetThickness(4);
    scene.lines->SetColor({1, 0, 0, 1});
    const CaptureImage image = scene.Draw();
    // Six points taken in pairs give three segments; joined up they would give five.
    EXPECT_EQ(scene.lines->SegmentCount(), 3u);
    EXPECT_EQ(scene.At(image, 60, 10), (Color32{255, 0, 0, 255}));  // on the first
    EXPECT_EQ(scene.At(image, 80, 50), (Color32{255, 0, 0, 255}));  // on the third
    EXPECT_EQ(scene.At(image, 70, 70), (Color32{0, 0, 0, 255}));    // between 2 and 3: no segment in list mode
    ExpectMatchesGolden(image, "line_list.png");
}

TEST(UILineRendererTest, APolylineJoinsEveryPoint) {
    LineScene scene;
    const Vector2 points[] = {{10, 10}, {60, 70}, {80, 70}, {80, 30}, {110, 30}};
    scene.lines->SetPoints(points);
    scene.lines->SetThickness(3);
    scene.lines->SetColor({0, 1, 1, 1});
    const CaptureImage image = scene.Draw();
    // Five points joined in order give four segments. List mode is not set here, so joining is the
    // default.
    EXPECT_EQ(scene.lines->SegmentCount(), 4u);
    // The gap that stays black in list mode is now covered by the segment from (60,70) to (80,70).
    EXPECT_EQ(scene.At(image, 70, 70), (Color32{0, 255, 255, 255}));
    EXPECT_EQ(scene.At(image, 95, 30), (Color32{0, 255, 255, 255}));
    EXPECT_EQ(scene.At(image, 100, 60), (Color32{0, 0, 0, 255}));
    ExpectMatchesGolden(image, "polyline.png");
}

TEST(UILineRendererTest, DegenerateInputDrawsNothingAndSamePointsRebuildNothing) {
    LineScene scene;
    const Vector2 one[] = {{10, 10}};
    const Vector2 still[] = {{30, 30}, {30, 30}};
    // Both modes have to cope: one point makes no segment, and two equal points have no direction
    // from which to get a width.
    for (bool list : {false, true}) {
        scene.lines->SetLineList(list);
        scene.lines->SetPoints(one);
        scene.Draw();
        EXPECT_TRUE(scene.lines->GetMesh().empty());
        scene.lines->SetPoints(still);  // a segment of no length
        scene.Draw();
        EXPECT_TRUE(scene.lines->GetMesh().empty());
    }
    const Vector2 points[] = {{10, 10}, {50, 50}};
    scene.lines->SetPoints(points);
    scene.Draw();
    // Read after the first draw, so the rebuild for the new points is already counted and another
    // would show as a difference.
    const uint64_t rebuilds = scene.lines->GetRebuildCount();
    scene.lines->SetPoints(points);
    scene.Draw();
    EXPECT_EQ(scene.lines->GetRebuildCount(), rebuilds);
}

}  // namespace
}  // namespace kiln
