/*
 * Checks the text label from two sides: which string it shows and which quads it draws. The
 * look-up that InstallTable installs is static on QuarnText, so a label reads it without being
 * handed it. Layout tests take character edges from the text generator, run a frame so that the
 * mesh is built, and then compare vertices. A drawn character is six vertices, so mesh size
 * divided by six counts glyphs.
 */
#include "ui/widgets/QuarnText.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/tests/WidgetServicesScope.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pitlune {
namespace {

// Each test starts and ends without a look-up installed.
class QuarnTextTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so this scope brackets every test body.
    // Without it a table installed by one test would still answer in the next.
    widgettest::WidgetServicesScope m_services;
};

// A look-up over a small table; a key not in it does not exist.
void InstallTable(std::map<std::string, std::string, std::less<>> table) {
    // Both lambdas hold the same table through the shared pointer, so it lives as long as either
    // of them is installed, long after this function returns.
    auto shared = std::make_shared<std::map<std::string, std::string, std::less<>>>(std::move(table));
    QuarnText::SetLocalisationSystem(
        [shared](std::string_view key) {
            // The transparent comparator std::less<> lets find take the string_view directly,
            // without building a string for each look-up.
            const auto it = shared->find(key);
            // A missing key comes back as its own text; only the second function can tell a
            // missing key from one whose text equals its name.
            return it != shared->end() ? it->second : std::string(key);
        },
        [shared](std::string_view key) { return shared->find(key) != shared->end(); });
}

// World and canvas for label tests. The world must stay declared before the canvas, because
// members are initialised in that order and the canvas is created in the world.
struct LabelScene {
    kiln::testing::TestWorld world;
    kiln::GameObject& canvas = [this]() -> kiln::GameObject& {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Canvas");
        object.AddComponent<kiln::Canvas>();
        return object;
    }();

    // Makes a label on the canvas, 30 high. The width is what the cutting tests vary; font size
    // and colour are fixed here so that measurements from one label hold for another.
    QuarnText& Label(const char* name, float width = 200.0f) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &canvas);
        QuarnText& label = object.AddComponent<QuarnText>();
        label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 10}, {width, 30}, {0, 0});
        label.SetFontSize(20);
        label.SetColor(kiln::Color::White());
        return label;
    }
};

TEST_F(QuarnTextTest, KeysLocaliseAndAMissingKeyShowsItsTextWithAWarning) {
    // WEATHER_SUNNY is left out on purpose: it is the missing key further down.
    InstallTable({{"GENERAL_OK", "OK"}, {"MY_KEY", "Mine {0}"}, {"RACE_POSITION", "P{0} of {1}"}});
    LabelScene scene;
    QuarnText& label = scene.Label("Title");
    scene.world.RunFrame();  // started: later frames do not localise again
    label.SetLocalisationKey(LocalisationKeys::GENERAL_OK);
    EXPECT_EQ(label.GetText(), "OK");
    label.SetCustomKey("MY_KEY");
    EXPECT_EQ(label.GetLocalisationKey(), LocalisationKeys::Custom);
    EXPECT_EQ(label.GetText(), "Mine {0}");
    // The parameter is applied at once to the current key's text: "Mine {0}" with "7" gives "Mine
    // 7".
    label.SetLocalisationParams("7");
    EXPECT_EQ(label.GetText(), "Mine 7");
    label.SetLocalisationParams(QuarnText::Params{});  // an empty array is no parameters
    EXPECT_EQ(label.GetText(), "Mine {0}");

    // Drops earlier messages so that the count below covers only the missing key.
    scene.world.ClearMessages();
    label.SetLocalisationKey(LocalisationKeys::WEATHER_SUNNY);
    EXPECT_EQ(label.GetText(), "WEATHER_SUNNY");
    scene.world.RunFrame();
    ASSERT_EQ(scene.world.CountMessages(kiln::LogType::Warning), 1u);
    // The warning names the object by its path and ends with the text shown before the key
    // changed, here "Mine {0}", not with the missing key.
    EXPECT_EQ(scene.world.Messages().back().message, "[QuarnText] - MISSING localised string key /Canvas/Title - Mine {0}");
    // The silent refresh leaves the text as it is.
    label.SetText("kept");
    // The key is still WEATHER_SUNNY. Setting a missing key overwrites the text with the key's
    // name, but a refresh must not.
    label.RefreshLocalisation();
    EXPECT_EQ(label.GetText(), "kept");

    // Too few arguments: logged, shown unformatted.
    scene.world.ClearMessages();
    label.SetLocalisationKey(LocalisationKeys::RACE_POSITION);
    // "3" fills {0} but nothing fills {1}, so the raw template stays. The single error below also
    // shows that setting the key without parameters logs none.
    label.SetLocalisationParams("3");
    EXPECT_EQ(label.GetText(), "P{0} of {1}");
    scene.world.RunFrame();
    EXPECT_EQ(scene.world.CountMessages(kiln::LogType::Error), 1u);
}

TEST_F(QuarnTextTest, WithoutALookUpKeysAreTheirOwnText) {
    // Null functions are a valid state: keys are then shown as they are and no key exists.
    QuarnText::SetLocalisationSystem(nullptr, nullptr);
    EXPECT_EQ(QuarnText::Localise(LocalisationKeys::GENERAL_OK), "GENERAL_OK");
    EXPECT_EQ(QuarnText::Localise("RACE_POSITION", "4"), "RACE_POSITION");
    EXPECT_FALSE(QuarnText::LocaliseKeyExists(LocalisationKeys::GENERAL_OK));
}

TEST_F(QuarnTextTest, WrappingModesAndPivots) {
    LabelScene scene;
    QuarnText& label = scene.Label("Label");
    label.SetAlignment(kiln::TextAnchor::LowerRight);
    label.SetVerticalWrapping(QuarnText::VeritcalOverflow::Overflow);
    // The vertical mode is only remembered by its setter; the horizontal setter applies both, so
    // callers must set the vertical one first.
    EXPECT_EQ(label.GetVerticalOverflow(), kiln::VerticalWrapMode::Truncate);  // not until the horizontal write
    label.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Ellipsis);
    // Ellipsis has no engine mode of its own. The engine is told to overflow, which keeps the text
    // on one line for the label to cut.
    EXPECT_EQ(label.GetHorizontalOverflow(), kiln::HorizontalWrapMode::Overflow);
    EXPECT_EQ(label.GetVerticalOverflow(), kiln::VerticalWrapMode::Overflow);
    EXPECT_EQ(label.GetRectTransform().GetPivot(), (kiln::Vector2{1, 0}));
    label.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Wrap);
    EXPECT_EQ(label.GetHorizontalOverflow(), kiln::HorizontalWrapMode::Wrap);
    // The pivot's x runs from 0 at the left to 1 at the right, its y from 0 at the bottom to 1 at
    // the top. UpperCenter is therefore {0.5, 1} and LowerRight {1, 0}.
    EXPECT_EQ(QuarnText::AnchorToPivot(kiln::TextAnchor::UpperCenter), (kiln::Vector2{0.5f, 1}));
    EXPECT_EQ(QuarnText::AnchorToPivot(kiln::TextAnchor::MiddleLeft), (kiln::Vector2{0, 0.5f}));
}

// The right edges of the text's characters from the first one, as the generator lays them out.
std::vector<float> RightEdges(const std::string& text, const kiln::TextGenerationSettings& settings) {
    kiln::TextGenerator generator;
    generator.Populate(text, settings);
    std::vector<float> edges;
    const auto& chars = generator.GetCharacters();
    // The generator lists one entry more than the text has characters, and it is skipped. Writing
    // i + 1 < size, not i < size - 1, keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        edges.push_back(chars[i].cursorPos.x + chars[i].charWidth - chars.front().cursorPos.x);
    }
    return edges;
}

TEST_F(QuarnTextTest, TheEllipsisCutKeepsTheCharactersThatFitWithTheEllipsis) {
    LabelScene scene;
    // A word without blanks, since blanks draw no quad and would break the count of kept
    // characters.
    const std::string text = "Lewisham";
    QuarnText& probe = scene.Label("probe");
    // Measured in a rectangle far wider than the word, so the edges are those of uncut text.
    const kiln::TextGenerationSettings settings = probe.GetGenerationSettings({1000, 30});
    const std::vector<float> edges = RightEdges(text, settings);
    const float dots = kiln::TextGenerator::GetPreferredWidth("...", settings);
    ASSERT_EQ(edges.size(), text.size());
    // Character k stays when its edge + ellipsis - 2 <= width: a table at and just below each edge.
    struct Case {
        float width;
        std::size_t kept;
    };
    std::vector<Case> cases;
    for (std::size_t k = 1; k < text.size(); ++k) {
        // For k = 3 this width keeps "Lew" and the ellipsis, 6 quads; the next case, 0.01
        // narrower, keeps "Le" and the ellipsis, 5 quads.
        cases.push_back({edges[k - 1] + dots - 2.0f, k});
        cases.push_back({edges[k - 1] + dots - 2.0f - 0.01f, k - 1});
    }
    cases.push_back({dots - 0.01f, 0});  // narrower than the ellipsis: nothing drawn
    // There are three outcomes: 8 quads when the whole word fits, none when not even the ellipsis
    // fits, otherwise the kept characters plus 3 dots. Kept may be 0 with the dots still drawn.
    for (const Case& c : cases) {
        QuarnText& label = scene.Label("cut", c.width);
        label.SetText(text);
        label.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Ellipsis);
        scene.world.RunFrame();
        const std::size_t quads = label.GetMesh().size() / 6;
        // A width the whole text fits is not cut at all.
        const std::size_t expected = edges.back() <= c.width ? text.size() : c.width < dots ? 0 : c.kept + 3;
        EXPECT_EQ(quads, expected) << "width " << c.width;
        scene.world.GetEngine().DestroyImmediate(&label.GetGameObject());
    }
}

TEST_F(QuarnTextTest, CutLabelsDrawFromTheRowsLeftAndColourTheEllipsis) {
    LabelScene scene;
    QuarnText& fits = scene.Label("fits", 400);
    fits.SetText("Short");
    fits.SetAlignment(kiln::TextAnchor::UpperCenter);
    fits.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Ellipsis);
    QuarnText& plain = scene.Label("plain", 400);
    plain.SetText("Short");
    plain.SetAlignment(kiln::TextAnchor::UpperCenter);
    plain.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Overflow);
    // UpperCenter's pivot, set directly. Vertex positions are relative to the pivot, so the two
    // meshes compare one to one only if the pivots agree.
    plain.GetRectTransform().SetPivot({0.5f, 1});
    QuarnText& cut = scene.Label("cut", 80);
    cut.SetText("A much longer name");
    cut.SetColor({1, 0, 0, 1});
    cut.SetAlignment(kiln::TextAnchor::MiddleCenter);
    cut.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Ellipsis);
    QuarnText& truncated = scene.Label("truncated", 80);
    truncated.SetText("A much longer name");
    truncated.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Truncate);
    QuarnText& empty = scene.Label("empty", 80);
    empty.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Ellipsis);
    scene.world.RunFrame();

    // A text that fits is drawn as the base label draws it.
    ASSERT_EQ(fits.GetMesh().size(), plain.GetMesh().size());
    for (std::size_t i = 0; i < fits.GetMesh().size(); ++i) {
        EXPECT_EQ(fits.GetMesh()[i].position, plain.GetMesh()[i].position);
    }
    // Centred, but cut from the left edge of the rectangle (pivot at its centre: x from -40).
    const auto& mesh = cut.GetMesh();
    // 18 vertices are the three dots alone. More than that means a character was kept, so the
    // front of the mesh is text and its back is the ellipsis.
    ASSERT_GT(mesh.size(), 18u);
    float minX = 1e9f;
    for (const kiln::UIVertex& v : mesh) minX = std::min(minX, v.position.x);
    EXPECT_NEAR(minX, -40.0f, 3.0f);
    // The ellipsis takes the colour of the last character kept; with the override, its own.
    EXPECT_EQ(mesh.back().color, (kiln::Color32{255, 0, 0, 255}));
    cut.m_overrideColor = true;
    cut.m_ellipsisColor = {0, 0, 255, 255};
    // The two fields are written directly, so the mesh has to be marked for rebuilding by hand.
    cut.SetVerticesDirty();
    scene.world.RunFrame();
    EXPECT_EQ(cut.GetMesh().back().color, (kiln::Color32{0, 0, 255, 255}));
    // The override reaches only the ellipsis; the kept characters stay red.
    EXPECT_EQ(cut.GetMesh().front().color, (kiln::Color32{255, 0, 0, 255}));
    // Truncate draws no ellipsis: the characters whose edge - 2 fits (no glyph for the blanks).
    std::size_t fitting = 0;
    const std::string longText = "A much longer name";
    const auto edges = RightEdges(longText, truncated.GetGenerationSettings({80, 30}));
    // The same tolerance of 2 as for the ellipsis, without its width: an edge at 81.5 still counts
    // for a width of 80, one at 82.5 does not.
    for (std::size_t i = 0; i < edges.size(); ++i) fitting += longText[i] != ' ' && edges[i] - 2.0f <= 80.0f ? 1 : 0;
    EXPECT_EQ(truncated.GetMesh().size() / 6, fitting);
    EXPECT_EQ(truncated.GetMesh().back().color, (kiln::Color32{255, 255, 255, 255}));
    EXPECT_TRUE(empty.GetMesh().empty());
}

}  // namespace
}  // namespace pitlune
