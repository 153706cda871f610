/*
 * Checks UI output from layout to pixels: where layout groups place their children, how wide text
 * runs and where it wraps, and which colours end up in a captured frame. Layout results are read
 * after a frame has run, because that is when groups and fitters apply their sizes. Captures are
 * compared at hand-picked points and also written to a PNG file and read back. Screen positions
 * count from the bottom, while capture rows count from the top, so the capture tests flip y before
 * they look up a pixel.
 */
#include "engine/ui/Layout.h"
#include "engine/ui/Png.h"
#include "engine/ui/SampleScene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace kiln {
namespace {

using testkit::MakeCanvas;
using testkit::MakeImage;

TEST(LayoutTest, VerticalGroupStacksChildrenAndTheFitterSizesIt) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    GameObject& list = engine.CreateGameObject("list", &canvas.GetGameObject());
    RectTransform& listRect = EnsureRectTransform(list);
    listRect.SetLayout({0, 1}, {0, 1}, {0, 0}, {200, 0}, {0, 1});  // hangs from the top-left corner
    VerticalLayoutGroup& group = list.AddComponent<VerticalLayoutGroup>();
    // The padding is left, right, top, bottom. The 5 + 5 at the sides leave 190 of the list's 200
    // px for the rows.
    group.SetPadding({5, 5, 10, 10});
    group.SetSpacing(4);
    // Rows stretch to the full width, which they need as they state no preferred width, but keep
    // their preferred heights.
    group.SetChildForceExpand(true, false);
    list.AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        GameObject& row = engine.CreateGameObject("row" + std::to_string(i), &list);
        EnsureRectTransform(row);
        LayoutElement& element = row.AddComponent<LayoutElement>();
        element.SetPreferredHeight(30.0f + 10.0f * static_cast<float>(i));
        rows.push_back(row.GetComponent<RectTransform>());
    }
    host.RunFrames(1, 30);
    // 10 + 30 + 4 + 40 + 4 + 50 + 10
    EXPECT_FLOAT_EQ(listRect.GetRect().height, 148.0f);
    // The list hangs from the top of the default 1080 px high screen. Row 1 starts 10 + 30 + 4 =
    // 44 px below it, and row 2 ends at 44 + 40 + 4 + 50 = 138. Corner 1 is the top left and
    // corner 0 the bottom left.
    const float top = 1080.0f;
    EXPECT_NEAR(rows[0]->GetWorldCorners()[1].y, top - 10.0f, 1e-3f);
    EXPECT_NEAR(rows[1]->GetWorldCorners()[1].y, top - 44.0f, 1e-3f);
    EXPECT_NEAR(rows[2]->GetWorldCorners()[0].y, top - 138.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rows[1]->GetRect().width, 190.0f);

    // Idle frames rebuild nothing; a hidden row closes the gap at the next frame end.
    Image& marker = MakeImage(canvas.GetGameObject(), "marker", {0, 0, 10, 10});
    // This frame builds the new marker's mesh, so the count taken after it is a settled one.
    host.RunFrames(1, 30);
    const uint64_t builds = marker.GetRebuildCount();
    host.RunFrames(3, 30);
    EXPECT_EQ(marker.GetRebuildCount(), builds);
    rows[0]->GetGameObject().SetActive(false);
    host.RunFrames(1, 30);
    // The hidden row gives up its height and one spacing: 148 - 30 - 4 = 114. Row 1 moves up to
    // the top padding.
    EXPECT_FLOAT_EQ(listRect.GetRect().height, 114.0f);
    EXPECT_NEAR(rows[1]->GetWorldCorners()[1].y, top - 10.0f, 1e-3f);
}

TEST(LayoutTest, HorizontalGroupSharesFlexibleSpaceAndGridFillsRows) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    GameObject& bar = engine.CreateGameObject("bar", &canvas.GetGameObject());
    EnsureRectTransform(bar).SetLayout({0, 0}, {0, 0}, {0, 0}, {300, 50}, {0, 0});
    HorizontalLayoutGroup& group = bar.AddComponent<HorizontalLayoutGroup>();
    group.SetChildForceExpand(false, true);
    RectTransform* cells[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject& cell = engine.CreateGameObject("cell", &bar);
        cells[i] = &EnsureRectTransform(cell);
        LayoutElement& element = cell.AddComponent<LayoutElement>();
        element.SetPreferredWidth(50);
        // The preferred widths use 2 * 50 of the bar's 300 px. The rest is shared by flexible
        // weight, so the cells gain 200 / 3 and 400 / 3.
        element.SetFlexibleWidth(static_cast<float>(i + 1));  // 1 : 2 of the 200 left
    }
    host.RunFrames(1, 30);
    EXPECT_FLOAT_EQ(cells[0]->GetRect().width, 50.0f + 200.0f / 3.0f);
    EXPECT_FLOAT_EQ(cells[1]->GetRect().width, 50.0f + 400.0f / 3.0f);
    EXPECT_FLOAT_EQ(cells[1]->GetRect().height, 50.0f);

    GameObject& grid = engine.CreateGameObject("grid", &canvas.GetGameObject());
    // The grid stands at y = 500 and is 200 high, so its top edge, where filling starts, is at
    // 700.
    EnsureRectTransform(grid).SetLayout({0, 0}, {0, 0}, {0, 500}, {250, 200}, {0, 0});
    GridLayoutGroup& layout = grid.AddComponent<GridLayoutGroup>();
    layout.SetCellSize({100, 40});
    layout.SetSpacing({10, 5});
    RectTransform* items[3] = {};
    for (auto& item : items) item = &EnsureRectTransform(engine.CreateGameObject("item", &grid));
    host.RunFrames(1, 30);
    // Two columns fit in 250: the third item starts the second row.
    EXPECT_NEAR(items[1]->GetWorldCorners()[0].x, 110.0f, 1e-3f);
    // Two cells and a gap take 210 px, and a third would need 320. The second row starts one cell
    // and one gap down, 40 + 5 = 45.
    EXPECT_NEAR(items[2]->GetWorldCorners()[1].x, 0.0f, 1e-3f);
    EXPECT_NEAR(items[2]->GetWorldCorners()[1].y, 700.0f - 45.0f, 1e-3f);
}

TEST(TextTest, WidthsComeFromTheFontAndMatchOnEveryCompiler) {
    auto font = Font::GetDefault();
    ASSERT_NE(font, nullptr) << "scripts/bootstrap installs " << Font::kDefaultFontFile;
    TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = 20;
    // FreeType's unhinted advances at 20 px (26.6 fixed point): the same bits on g++ and clang.
    const struct {
        const char* text;
        float width;
    } cases[] = {{"Pitlune", 68.6875f}, {"Race 42", 81.25f}, {"WWW", 59.34375f}, {"", 0.0f}};
    for (const auto& c : cases) {
        // Exact comparison works here because the widths are multiples of 1/64, which a float of
        // this size holds without rounding.
        EXPECT_EQ(TextGenerator::GetPreferredWidth(c.text, settings), c.width) << c.text;
    }

    TextGenerator generator;
    settings.generationExtents = {120, 200};
    // With the pivot at the top left, x counts from the left edge of the box, so a line's first
    // character has its cursor at 0.
    settings.pivot = {0, 1};
    ASSERT_TRUE(generator.Populate("Grand prix weekend", settings));
    ASSERT_EQ(generator.GetLineCount(), 2);  // wraps at the space before "weekend"
    // "Grand prix " is 11 characters long, so "weekend" starts at index 11. The whole text has 18,
    // and the caret position makes 19.
    EXPECT_EQ(generator.GetLines()[1].startCharIdx, 11);
    EXPECT_EQ(generator.GetCharacterCount(), 19);  // and the caret after the last
    EXPECT_EQ(generator.GetCharacters()[11].cursorPos.x, 0.0f);
    EXPECT_EQ(generator.GetVerts().size() % 4, 0u);
    EXPECT_EQ(generator.GetVerts().size(), 16u * 4u);  // 16 visible glyphs, no quads for spaces
    EXPECT_LE(generator.GetRectExtents().width, 120.0f);
}

struct SampleScene {
    HeadlessHost host;
    SampleScene() {
        // The size is set before the scene is built and the frame run, so the tests find a
        // finished 320 x 200 frame to capture.
        host.SetScreenSize(320, 200);
        BuildUiSampleScene(host.GetEngine());
        host.RunFrames(1, 30);
    }
};

TEST(CaptureTest, SampleSceneShowsItsColoursWhereTheyBelong) {
    SampleScene scene;
    const CaptureImage image = scene.host.Capture();
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    // Rows run from the top: screen y = 200 - 1 - row.
    const auto at = [&](int x, int screenY) { return image.At(x, 199 - screenY); };
    EXPECT_EQ(at(150, 20), (Color32{255, 0, 0, 255}));    // red panel
    // Half of 255 is 127.5, stored as 128, in both the red that shows through and the blue on top.
    EXPECT_EQ(at(150, 100), (Color32{128, 0, 128, 255}));  // half blue over red
    EXPECT_EQ(at(250, 50), (Color32{51, 51, 51, 255}));   // the mask's own grey
    EXPECT_EQ(at(280, 80), (Color32{0, 255, 0, 255}));    // green inside the mask
    EXPECT_EQ(at(310, 110), (Color32{0, 0, 0, 255}));     // green clipped outside it
    EXPECT_EQ(at(250, 190), (Color32{0, 0, 0, 255}));     // background
    EXPECT_EQ(at(50, 40), (Color32{255, 255, 255, 255}));  // the button

    // A tap on the button turns it yellow (the blue canvas does not block ray casts).
    Input& input = scene.host.GetEngine().GetInput();
    input.SetMousePosition({50, 40});
    input.PressMouseButton(0);
    scene.host.RunFrames(1, 30);
    input.ReleaseMouseButton(0);
    scene.host.RunFrames(1, 30);
    EXPECT_EQ(scene.host.Capture().At(50, 199 - 40), (Color32{255, 255, 0, 255}));

    // On a larger screen the scene scales with it.
    scene.host.SetScreenSize(640, 400);
    scene.host.RunFrames(1, 30);
    const CaptureImage large = scene.host.Capture();
    // Twice the screen size puts the green point from (280, 80) at (560, 160).
    EXPECT_EQ(large.At(560, 399 - 160), (Color32{0, 255, 0, 255}));
    // The label: some pixels of its box are lit by glyphs, not all.
    int lit = 0, total = 0;
    // The at helper still reads the first capture, taken before the tap and the resize, so the
    // loop uses 320 x 200 coordinates. The box has 115 * 50 = 5750 pixels, and between 287 and
    // 2875 of them must be lit.
    for (int y = 150; y < 200; ++y) {
        for (int x = 205; x < 320; ++x) {
            ++total;
            if (at(x, y).r > 128) ++lit;
        }
    }
    EXPECT_GT(lit, total / 20);
    EXPECT_LT(lit, total / 2);
}

TEST(CaptureTest, StencilMaskClipsToItsGraphicAndCanHideIt) {
    HeadlessHost host;
    host.SetScreenSize(100, 100);
    Engine& engine = host.GetEngine();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    Image& window = MakeImage(canvas.GetGameObject(), "window", {20, 20, 40, 40}, {0, 0, 1, 1});
    // The mask clips to the window, which covers 20 to 60 on both axes. Point 25 is in the window
    // alone, 40 in window and content, and 70 in the content alone.
    Mask& mask = window.GetGameObject().AddComponent<Mask>();
    MakeImage(window.GetGameObject(), "content", {10, 10, 60, 60}, {1, 1, 0, 1});  // (30,30)..(90,90) on screen
    host.RunFrames(1, 30);
    const auto at = [&](const CaptureImage& image, int x, int y) { return image.At(x, 99 - y); };
    CaptureImage shown = host.Capture();
    EXPECT_EQ(at(shown, 25, 25), (Color32{0, 0, 255, 255}));   // the mask's own graphic
    EXPECT_EQ(at(shown, 40, 40), (Color32{255, 255, 0, 255})); // content inside the mask
    EXPECT_EQ(at(shown, 70, 70), (Color32{0, 0, 0, 255}));     // content outside it: clipped
    mask.SetShowMaskGraphic(false);
    // No frame is run between the switch and this capture, so the capture itself has to pick up
    // the new mask setting.
    CaptureImage hidden = host.Capture();
    EXPECT_EQ(at(hidden, 25, 25), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(at(hidden, 40, 40), (Color32{255, 255, 0, 255}));
}

TEST(CaptureTest, PngWritesAndReadsBack) {
    SampleScene scene;
    const CaptureImage image = scene.host.Capture();
    // The process id in the name keeps test runs at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("kiln-capture-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(WritePng(image, file, &error)) << error;
    const auto read = ReadPng(file, &error);
    // Removed before the result is asserted, because a failed ASSERT returns at once and would
    // leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->width, image.width);
    EXPECT_EQ(read->rgba, image.rgba);
    // A folder that does not exist makes both directions report failure through the return value.
    EXPECT_FALSE(WritePng(image, "/nonexistent-folder/x.png", &error));
    EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png", &error).has_value());
}

}  // namespace
}  // namespace kiln
