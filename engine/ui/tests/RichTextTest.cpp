/*
 * Checks rich text labels on a headless engine: markup goes in through SetText and comes out as
 * parsed text, as records of characters, links, lines and sprites, or as mesh vertices. The label
 * tests share one helper that sets a font size of 20, and many expected numbers follow from it.
 * The last tests turn to neighbouring services: fonts loaded by path, shader globals, atlases
 * requested on demand, touch pressure and animator states that write float properties. Each test
 * has its own host, and engine-wide settings such as the default sprite atlas are set on that
 * host's engine.
 */
#include "engine/Material.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln {
namespace {

using testkit::MakeCanvas;

// Each call adds a new canvas, so a test may make several labels on one engine. The text is set
// last, after the layout and font size that its measurements depend on.
RichTextLabel& MakeLabel(Engine& engine, const std::string& text, Rect screen = {0, 0, 600, 200}) {
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    GameObject& object = engine.CreateGameObject("label", &canvas.GetGameObject());
    RichTextLabel& label = object.AddComponent<RichTextLabel>();
    label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {screen.x, screen.y}, {screen.width, screen.height}, {0, 0});
    // Relative sizes in the tests start from this 20: size=50% gives 10, an advance of 0.5em gives
    // 10, and a sprite is 20 wide.
    label.SetFontSize(20);
    label.SetText(text);
    return label;
}

TEST(RichTextTest, TagsAreResolvedAndWhatIsNotATagIsShownAsWritten) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A tag is taken only if both its name and its value can be read: an unknown name,
    // color=nonsense or size=abc leaves the whole tag visible. A closing tag with nothing open is
    // swallowed, and names match in either letter case.
    const Case cases[] = {
        {"<b>bold</b> <i>it</i> <u>u</u> <s>s</s>", "bold it u s"},
        {"<color=#ff0000>red</color><color=red>x</color><alpha=#80>y</alpha>", "redxy"},
        {"<size=30>big</size><size=150%>b</size><size=+2>c</size><size=2em>d</size>", "bigbcd"},
        {"<link=\"shop\">tap</link> <mspace=0.75em>12</mspace>", "tap 12"},
        {"<noparse><b>kept</b></noparse>", "<b>kept</b>"},
        {"<unknown>a</unknown> <color=nonsense>b <size=abc>c", "<unknown>a</unknown> <color=nonsense>b <size=abc>c"},
        {"1 < 2 and 3 > 2 <", "1 < 2 and 3 > 2 <"},
        {"<B>CAPS</B><COLOR=#0F0>g</COLOR>", "CAPSg"},
        {"</b>stray closing", "stray closing"},
    };
    HeadlessHost host;
    RichTextLabel& label = MakeLabel(host.GetEngine(), "");
    for (const Case& c : cases) {
        // One label takes the texts in turn, and the result is read with no frame run in between,
        // so parsing cannot wait for the next frame.
        label.SetText(c.text);
        EXPECT_EQ(label.GetParsedText(), c.shown) << c.text;
    }
    label.SetRichText(false);
    label.SetText("<b>raw</b>");
    EXPECT_EQ(label.GetParsedText(), "<b>raw</b>");
}

TEST(RichTextTest, StylesColoursSizesAndMonospaceReachTheCharacters) {
    HeadlessHost host;
    RichTextLabel& label = MakeLabel(host.GetEngine(), "<color=#FF000080>a</color><alpha=#40>b</alpha><b>c</b><size=40>d</size>"
                                                       "<mspace=30>il</mspace><size=50%>e</size>");
    const RichTextInfo& info = label.GetTextInfo();
    // Tags take no index. The characters are 0 a, 1 b, 2 c, 3 d, 4 i, 5 l and 6 e.
    ASSERT_EQ(info.characterCount, 7);
    const auto& ch = info.characterInfo;
    // The last two hex digits of the colour are its alpha: 80 is 128.
    EXPECT_EQ(ch[0].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(ch[1].color.a, 0x40);
    EXPECT_TRUE(HasStyle(ch[2].style, RichFontStyles::Bold));
    EXPECT_FLOAT_EQ(ch[3].pointSize, 40.0f);
    // The percentage is taken of the label's 20, not of the 40 from the size tag closed earlier.
    EXPECT_FLOAT_EQ(ch[6].pointSize, 10.0f);
    // Monospace: "i" and "l" take the same advance.
    EXPECT_FLOAT_EQ(ch[4].xAdvance - ch[4].origin, 30.0f);
    EXPECT_FLOAT_EQ(ch[5].xAdvance - ch[5].origin, 30.0f);
    EXPECT_FLOAT_EQ(ch[5].origin, ch[4].xAdvance);
    // "em" is relative to the size.
    label.SetText("<mspace=0.5em>00</mspace>");
    EXPECT_FLOAT_EQ(label.GetTextInfo().characterInfo[1].origin - label.GetTextInfo().characterInfo[0].origin, 10.0f);
    // A size tag is bounded however large its number, absolute, relative or added.
    label.SetText("<size=99999999999999999999999999999>a</size><size=+3000000>b</size><size=90000000000em>c</size>"
                  "<size=1024>d</size>");
    // The bound is 1024. Adding 3000000 to 20, or multiplying 20 by 90000000000, ends there too,
    // and d asks for exactly the bound. A count of four shows that an oversized number still makes
    // a valid tag and does not turn into visible text.
    ASSERT_EQ(label.GetTextInfo().characterCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(label.GetTextInfo().characterInfo[i].pointSize, 1024.0f) << i;
}

TEST(RichTextTest, LinksKnowTheirCharactersAndTheLinkUnderAPoint) {
    HeadlessHost host;
    host.SetScreenSize(800, 600);
    RichTextLabel& label = MakeLabel(host.GetEngine(), "Go <link=\"store\">shop</link> now <link=club>club</link>");
    host.RunFrames(1, 30);
    const RichTextInfo& info = label.GetTextInfo();
    ASSERT_EQ(info.linkCount, 2);
    // Quotes around an id are stripped, and the second link shows that an id may also come without
    // them.
    EXPECT_EQ(info.linkInfo[0].linkId, "store");
    // The shown text is "Go shop now club". Spaces count as characters, so shop starts at 3 and
    // club at 12, the index used for c below.
    EXPECT_EQ(info.linkInfo[0].linkTextfirstCharacterIndex, 3);
    EXPECT_EQ(info.linkInfo[0].linkTextLength, 4);
    EXPECT_EQ(info.linkInfo[1].linkId, "club");
    const RichCharacterInfo& s = info.characterInfo[3];
    const RichCharacterInfo& c = info.characterInfo[12];
    // Label space is screen space here (pivot at the lower-left corner at 0, 0).
    EXPECT_EQ(label.FindIntersectingLink({(s.origin + s.xAdvance) / 2, (s.ascender + s.descender) / 2}, nullptr), 0);
    // Each probe is the middle of a character's box: halfway from origin to advance, and halfway
    // from descender to ascender.
    EXPECT_EQ(label.FindIntersectingLink({(c.origin + c.xAdvance) / 2, (c.ascender + c.descender) / 2}, nullptr), 1);
    const RichCharacterInfo& g = info.characterInfo[0];
    // The G stands before the first link, and -1 means that no link was hit.
    EXPECT_EQ(label.FindIntersectingLink({(g.origin + g.xAdvance) / 2, (g.ascender + g.descender) / 2}, nullptr), -1);
}

TEST(RichTextTest, EscapedPlayerTextIsShownLiterallyAndMakesNoLink) {
    // The third, fourth and fifth names hold closing noparse tags, one in mixed case because tag
    // names ignore case. If such a tag closed the block around the name, the markup behind it
    // would take effect.
    const std::string names[] = {
        "<size=500>Boss",
        "<link=\"x\">tap me</link>",
        "evil</noparse><link=\"x\">tap</link>",
        "EVIL</NoParse><color=red>red",
        "<noparse></noparse></noparse>",
        "plain",
    };
    HeadlessHost host;
    RichTextLabel& label = MakeLabel(host.GetEngine(), "");
    for (const std::string& name : names) {
        label.SetText("Welcome " + EscapeRichText(name) + "!");
        // A copy, because the loop below erases the zero-width spaces from it; each is three bytes
        // long in UTF-8.
        std::string shown = label.GetParsedText();
        // The zero-width space that breaks a closing noparse is not drawn.
        for (std::size_t at; (at = shown.find("\xE2\x80\x8B")) != std::string::npos;) shown.erase(at, 3);
        EXPECT_EQ(shown, "Welcome " + name + "!") << name;
        EXPECT_EQ(label.GetTextInfo().linkCount, 0) << name;
        for (const RichCharacterInfo& c : label.GetTextInfo().characterInfo) {
            // Size 20 and style 0 on every character, the closing exclamation mark included, show
            // that size=500 in the first name did not leak into the text after it.
            EXPECT_FLOAT_EQ(c.pointSize, 20.0f) << name;
            EXPECT_EQ(c.style, 0) << name;
        }
    }
}

TEST(RichTextTest, AutoSizingFindsTheLargestSizeThatFits) {
    HeadlessHost host;
    RichTextLabel& label = MakeLabel(host.GetEngine(), "A fairly long line of text", {0, 0, 200, 40});
    // Without wrapping the text stays on one line, so a size that is too large shows up as excess
    // width and not as more lines.
    label.SetEnableWordWrapping(false);
    // Zero lies outside the range set below, so the size read back later cannot be this starting
    // value.
    label.SetFontSize(0);
    label.SetEnableAutoSizing(true);
    label.SetFontSizeRange(4, 100);
    host.RunFrames(1, 30);
    const float size = label.GetFontSize();
    EXPECT_GT(size, 4.0f);
    // 40 is the height of the box; the exact size depends on the font, so the test sets limits and
    // not a value.
    EXPECT_LT(size, 40.0f);
    float width = 0.0f;
    for (const RichLineInfo& line : label.GetTextInfo().lineInfo) width = std::max(width, line.width);
    EXPECT_LE(width, 200.0f);
    // One size up no longer fits.
    label.SetEnableAutoSizing(false);
    label.SetFontSize(size + 1);
    float wider = 0.0f;
    for (const RichLineInfo& line : label.GetTextInfo().lineInfo) wider = std::max(wider, line.width);
    const float lineHeight = label.GetTextInfo().lineInfo[0].ascender - label.GetTextInfo().lineInfo[0].descender;
    // Which limit breaks first depends on the font, so either will do. Testing one whole unit up
    // leaves the search free to stop less than a unit below the true maximum.
    EXPECT_TRUE(wider > 200.0f || lineHeight > 40.0f);
}

TEST(RichTextTest, TheFourCornerGradientColoursEachGlyphQuad) {
    HeadlessHost host;
    RichTextLabel& label = MakeLabel(host.GetEngine(), "H");
    label.SetColor(Color::White());
    label.SetEnableVertexGradient(true);
    // The corners are given as top-left, top-right, bottom-left, bottom-right, while the quad's
    // vertices go round from the bottom-left. The third colour, blue, therefore lands on vertex 0
    // and the first, red, on vertex 1.
    label.SetColorGradient({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}});
    VertexHelper mesh;
    label.PopulateMesh(mesh);
    ASSERT_EQ(mesh.GetCurrentVertCount(), 4);
    // Bottom-left, top-left, top-right, bottom-right.
    EXPECT_EQ(mesh.GetVertex(0).color, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(mesh.GetVertex(1).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mesh.GetVertex(2).color, (Color32{0, 255, 0, 255}));
    // The transparent corner shows that the gradient carries alpha as well as colour.
    EXPECT_EQ(mesh.GetVertex(3).color, (Color32{255, 255, 255, 0}));
    // Underline adds a bar; a label without a font draws nothing.
    label.SetText("<u>H</u>");
    // A new helper for each mesh, so the count cannot include vertices of the one before: here 4
    // for the glyph and 4 for the bar.
    VertexHelper underlined;
    label.PopulateMesh(underlined);
    EXPECT_EQ(underlined.GetCurrentVertCount(), 8);
    label.SetFontAsset(nullptr);
    VertexHelper none;
    label.PopulateMesh(none);
    EXPECT_EQ(none.GetCurrentVertCount(), 0);
}

TEST(RichTextTest, SpritesComeFromTheLabelsAtlasByNameOrIndex) {
    HeadlessHost host;
    auto atlas = std::make_shared<SpriteAtlas>("Icons");
    // A sprite with no texture will do here, since the test looks at names, indexes and advances
    // and draws nothing.
    atlas->Add(Sprite::Create(nullptr, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, {}, "coin"));
    atlas->Add(Sprite::Create(nullptr, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, {}, "gem"));
    RichTextLabel& label = MakeLabel(host.GetEngine(), "");
    label.SetSpriteAsset(atlas);
    label.SetText("<sprite name=\"gem\"> x <sprite=0> <sprite name=\"none\">");
    EXPECT_EQ(label.GetTextInfo().spriteCount, 2);
    const auto& ch = label.GetTextInfo().characterInfo;
    EXPECT_EQ(label.GetShownSprite(ch[0].spriteIndex)->GetName(), "gem");
    // Each sprite takes one character index: gem 0, space 1, x 2, space 3, coin 4. Coin is sprite
    // 0 because it was added to the atlas first.
    EXPECT_EQ(label.GetShownSprite(ch[4].spriteIndex)->GetName(), "coin");
    // The advance is the font size and not the sprite's own width of 8, so sprites scale with the
    // text.
    EXPECT_FLOAT_EQ(ch[0].xAdvance - ch[0].origin, 20.0f);
    // A name the atlas does not hold leaves the tag as text, as with any other unreadable value.
    EXPECT_NE(label.GetParsedText().find("<sprite name=\"none\">"), std::string::npos);
}

// Indexes count the sprites in the order the atlas got them (a currency atlas puts coins at 0
// and cash at 1 whatever their names), and a label with no atlas of its own draws from the
// engine's default; its own atlas comes first.
TEST(RichTextTest, SpriteIndexesFollowTheAtlasOrderAndLabelsWithoutAnAtlasUseTheEnginesDefault) {
    HeadlessHost host;
    auto currency = std::make_shared<SpriteAtlas>("Currency");
    for (const char* name : {"Coins", "Cash", "Alpha"}) currency->Add(Sprite::Create(nullptr, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, {}, name));
    // A sprite of a name already held keeps that place.
    currency->Add(Sprite::Create(nullptr, {0, 0, 16, 16}, {0.5f, 0.5f}, 100, {}, "Cash"));
    // The second Cash replaced the first at index 1, so the count stays 3, Alpha keeps index 2 and
    // texts that use indexes still show the right sprite. An index past the end gives null.
    ASSERT_EQ(currency->GetSpriteCount(), 3u);
    EXPECT_FLOAT_EQ(currency->GetSpriteAt(1)->GetRect().width, 16.0f);
    EXPECT_EQ(currency->GetSpriteAt(3), nullptr);

    // No atlas can be found at this point, neither the label's own nor a default, so the tag stays
    // visible.
    RichTextLabel& before = MakeLabel(host.GetEngine(), "<sprite=1> 5");
    EXPECT_EQ(before.GetTextInfo().spriteCount, 0);
    EXPECT_EQ(before.GetParsedText(), "<sprite=1> 5");

    RichTextSettings::Of(host.GetEngine()).SetDefaultSpriteAsset(currency);
    // Made after the default was set; the test does not check whether the earlier label picks that
    // default up.
    RichTextLabel& label = MakeLabel(host.GetEngine(), "<sprite=0><sprite=1><sprite=2> <sprite=3>");
    const auto& ch = label.GetTextInfo().characterInfo;
    ASSERT_EQ(label.GetTextInfo().spriteCount, 3);
    EXPECT_EQ(label.GetShownSprite(ch[0].spriteIndex)->GetName(), "Coins");
    EXPECT_EQ(label.GetShownSprite(ch[1].spriteIndex)->GetName(), "Cash");
    EXPECT_EQ(label.GetShownSprite(ch[2].spriteIndex)->GetName(), "Alpha");
    // Sprites add nothing to the parsed text. What is left is the space and the tag whose index 3
    // is past the end.
    EXPECT_EQ(label.GetParsedText(), " <sprite=3>");

    auto own = std::make_shared<SpriteAtlas>("Own");
    own->Add(Sprite::Create(nullptr, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, {}, "Star"));
    label.SetSpriteAsset(own);
    // The label's own atlas replaces the default as a whole: it has no sprite 1, and the tag stays
    // text although the default atlas has one at that index.
    label.SetText("<sprite=0><sprite=1>");
    ASSERT_EQ(label.GetTextInfo().spriteCount, 1);
    EXPECT_EQ(label.GetShownSprite(label.GetTextInfo().characterInfo[0].spriteIndex)->GetName(), "Star");
    EXPECT_EQ(label.GetParsedText(), "<sprite=1>");
}

TEST(RichTextTest, RefreshingWithATextOfTheSameLengthKeepsTheBuffers) {
    HeadlessHost host;
    RichTextLabel& label = MakeLabel(host.GetEngine(), "<mspace=0.75em>12</mspace>h <mspace=0.75em>34</mspace>m");
    host.RunFrames(1, 30);
    // Kept for its address alone and not read through. The address would change if the refresh
    // moved the characters to a new buffer; both texts show seven characters, so the old one is
    // large enough.
    const RichCharacterInfo* before = label.GetTextInfo().characterInfo.data();
    label.SetText("<mspace=0.75em>11</mspace>h <mspace=0.75em>59</mspace>m");
    host.RunFrames(1, 30);
    EXPECT_EQ(label.GetTextInfo().characterInfo.data(), before);
    // The changed text rules out that the address stayed the same merely because the refresh was
    // skipped.
    EXPECT_EQ(label.GetParsedText(), "11h 59m");
}

TEST(FontAssetTest, LoadsByResourcePathWithItsAtlasMaterial) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    // Ties the resource path to a font file; Load finds the font by that path, and its name is the
    // last part of it.
    FontAsset::Register(engine.GetResources(), "Fonts/Main", Font::kDefaultFontFile);
    const auto font = engine.GetResources().Load<FontAsset>("Fonts/Main");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetName(), "Main");
    ASSERT_TRUE(font->GetMaterial());
    // Text drawn with this material reads its main texture, so that must be the atlas holding this
    // font's glyphs.
    EXPECT_EQ(font->GetMaterial()->mainTexture, font->GetAtlasTexture());
    EXPECT_EQ(font->GetMaterial()->GetShaderName(), "Kiln/UI/Text Distance Field");
    EXPECT_FALSE(engine.GetResources().Load<FontAsset>("Fonts/Missing"));
}

TEST(EngineAdditionsTest, MaterialsGlobalsAtlasesAndPressure) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Material material("UI/Badge");
    ShaderGlobals& globals = ShaderGlobals::Of(engine);
    globals.SetFloat("_PipScale", 0.5f);
    globals.SetColor("_NotificationPrimaryColour", {1, 0, 0, 1});
    // The material has no value of its own yet, so the global one is used. Once it is set on the
    // material, its 2.0 wins over the global 0.5.
    EXPECT_FLOAT_EQ(material.ResolveFloat("_PipScale", globals), 0.5f);
    material.SetFloat("_PipScale", 2.0f);
    EXPECT_FLOAT_EQ(material.ResolveFloat("_PipScale", globals), 2.0f);
    EXPECT_EQ(material.ResolveColor("_NotificationPrimaryColour", globals), (Color{1, 0, 0, 1}));
    // One float and one colour were written to the globals; setting the material's own value and
    // resolving do not count.
    EXPECT_EQ(globals.GetWriteCount(), 2u);
    EXPECT_EQ(PropertyToID("_PipScale"), PropertyToID("_PipScale"));
    EXPECT_NE(PropertyToID("_PipScale"), PropertyToID("_RingScale"));

    SpriteAtlasManager& atlases = SpriteAtlasManager::Of(engine);
    int asked = 0;
    // Called when an atlas is asked for that the manager does not hold. The handler supplies it by
    // registering it before it returns, so the waiting GetSprite can go on; for other names it
    // registers nothing and the lookup gives null.
    atlases.SetRequestHandler([&](const std::string& name, SpriteAtlasManager& manager) {
        ++asked;
        if (name != "Drivers") return;
        auto atlas = std::make_shared<SpriteAtlas>("Drivers");
        atlas->Add(Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100, {}, "driver_1"));
        manager.Register(atlas);
    });
    EXPECT_EQ(atlases.GetSprite("Drivers", "driver_1")->GetName(), "driver_1");
    // Drivers is registered by now, so this lookup does not reach the handler.
    EXPECT_EQ(atlases.GetSprite("Drivers", "driver_1")->GetName(), "driver_1");
    EXPECT_EQ(atlases.GetAtlas("Cars"), nullptr);
    EXPECT_EQ(asked, 2);  // once for Drivers, once for Cars

    Touch touch;
    touch.pressure = 2.5f;
    touch.maximumPossiblePressure = 4.0f;
    engine.GetInput().SetTouches({touch});
    // The pressure comes back as given, not divided by the maximum: 2.5 and not 0.625.
    EXPECT_FLOAT_EQ(engine.GetInput().GetTouch(0).pressure, 2.5f);
}

// Takes animated values by property name and returns false for names it does not know. Alpha
// starts at -1, outside the 0 to 1 that the clips write, so a value in that range must have come
// from a clip.
struct Fader : Component, IAnimatedProperties {
    float alpha = -1.0f;
    bool SetAnimatedFloat(std::string_view property, float value) override {
        if (property != "alpha") return false;
        alpha = value;
        return true;
    }
};

TEST(AnimationClipTest, StatesDriveFloatPropertiesAndTransitionsBlendThem) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    GameObject& root = engine.CreateGameObject("root");
    GameObject& child = engine.CreateGameObject("Icon", &root);
    Fader& fader = child.AddComponent<Fader>();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Hide", AnimatorControllerParameterType::Trigger);
    const int layer = controller->AddLayer("Base");
    const int shown = controller->AddState(layer, "Shown", 1.0f, false);
    const int hidden = controller->AddState(layer, "Hidden", 1.0f, false);
    auto fadeIn = std::make_shared<AnimationClip>("FadeIn", 1.0f);
    // "Icon" is the child's name as seen from the object with the Animator, and "alpha" is the
    // name handed to SetAnimatedFloat; both must match or the fader gets no value. The curve rises
    // from 0 at time 0 to 1 at time 1.
    fadeIn->AddCurve("Icon", "alpha", AnimationCurve::Linear(0, 0, 1, 1));
    auto fadeOut = std::make_shared<AnimationClip>("Off", 1.0f);
    fadeOut->AddCurve("Icon", "alpha", AnimationCurve::Constant(0));
    controller->GetState(layer, shown).clip = fadeIn;
    controller->GetState(layer, hidden).clip = fadeOut;
    // The blend lasts 0.5 seconds. Its condition holds the hash of the trigger's name, so that
    // name must match the parameter added above.
    controller->AddTransition(layer, shown, hidden, 0.5f).conditions.push_back(
        {AnimatorCondition::Mode::If, Animator::StringToHash("Hide")});
    Animator& animator = root.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(controller);
    // No host frames run in this test, so the animator's time is exactly the sum of these steps:
    // 0.25 on the rising curve gives 0.25.
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(fader.alpha, 0.25f);
    animator.Update(1.0f);
    EXPECT_FLOAT_EQ(fader.alpha, 1.0f);  // a state that does not loop holds its last key
    animator.SetTrigger("Hide");
    animator.Update(0.0f);   // starts the transition
    // 0.25 of 0.5 seconds gives a weight of 0.5, between the 1 held by Shown and the 0 of Hidden.
    animator.Update(0.25f);  // half way: between 1 and 0
    EXPECT_NEAR(fader.alpha, 0.5f, 1e-5f);
    // The total of 0.75 is past the blend's 0.5, so Hidden alone sets the value.
    animator.Update(0.5f);
    EXPECT_FLOAT_EQ(fader.alpha, 0.0f);
}

}  // namespace
}  // namespace kiln
