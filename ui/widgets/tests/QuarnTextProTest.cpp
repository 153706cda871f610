/*
 * Exercises the rich-text label: localisation by key, fonts chosen by language or path, escaping
 * of names, the one-time automatic font size, and the wrapper that drives a plain and a rich label
 * together. Most tests create labels through ProScene, change a setting, run frames where Start or
 * Update work is needed, and read back text, font or logged messages. The key lookup and the
 * script font source are set through static functions, so they are shared by all labels and
 * outlast a single scene.
 */
#include "ui/widgets/QuarnTextPro.h"

#include "engine/Material.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnEitherText.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune {
namespace {

// Installs a text lookup and a separate test for whether a key exists, and the two must name the
// same keys. An unknown key comes back as its own name, which is the text a refresh shows for a
// missing key. The captureless functions hold no references, so they can stay installed after a
// test ends.
void InstallKeys() {
    QuarnText::SetLocalisationSystem(
        [](std::string_view key) -> std::string {
            if (key == "GENERAL_OK") return "OK";
            if (key == "Custom") return "custom text";
            if (key == "RACE_POSITION") return "P{0}";
            return std::string(key);
        },
        [](std::string_view key) { return key == "GENERAL_OK" || key == "Custom" || key == "RACE_POSITION"; });
}

// The canvas is created by its initialiser from world, so world must stay declared first.
struct ProScene {
    kiln::testing::TestWorld world;
    kiln::GameObject& canvas = [this]() -> kiln::GameObject& {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Canvas");
        object.AddComponent<kiln::Canvas>();
        return object;
    }();
    QuarnTextPro& Label(const char* name) {
        // The object's name is significant: the missing-key message contains the path /Canvas/Pro
        // built from it.
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &canvas);
        QuarnTextPro& label = object.AddComponent<QuarnTextPro>();
        label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {600, 60}, {0, 0});
        label.SetFontSize(20);
        return label;
    }
};

TEST(QuarnTextProTest, LocalisesByKeyAndARefreshShowsAMissingKeysText) {
    InstallKeys();
    ProScene scene;
    QuarnTextPro& label = scene.Label("Pro");
    label.SetLocalisationKey(LocalisationKeys::Custom);
    EXPECT_EQ(label.GetText(), "custom text");  // looked up by the name "Custom"
    label.SetLocalisationKey(LocalisationKeys::RACE_POSITION);
    // The parameter fills the placeholder of the looked-up text, so "P{0}" with "4" becomes "P4".
    label.SetLocalisationParams("4");
    EXPECT_EQ(label.GetText(), "P4");
    // Cleared just before the missing key is set, so that front() is the message it causes. That
    // message ends with the text still on show, "P4".
    scene.world.ClearMessages();
    label.SetLocalisationKey(LocalisationKeys::WEATHER_CLOUDY);
    scene.world.RunFrame();
    ASSERT_GE(scene.world.Messages().size(), 1u);
    EXPECT_EQ(scene.world.Messages().front().message,
              "[QuarnTextPro] - MISSING localised string key /Canvas/Pro - P4");
    // Unlike the plain label, the refresh of a missing key shows the key text.
    label.SetText("old");
    label.RefreshLocalisation();
    EXPECT_EQ(label.GetText(), "WEATHER_CLOUDY");
}

TEST(QuarnTextProTest, ScriptFontsFollowTheLanguageAndTheForceFlag) {
    auto korean = kiln::FontAsset::Load(kiln::Font::kDefaultFontFile, "Korean");
    auto japanese = kiln::FontAsset::Load(kiln::Font::kDefaultFontFile, "Japanese");
    LanguageCode language = LanguageCode::KO;
    // Both functions capture locals by reference, so assigning to language later changes what the
    // labels see at their next refresh.
    QuarnTextPro::SetScriptFontSource({[&] { return language; },
                                       [&](LanguageCode code, bool) { return code == LanguageCode::KO ? korean : japanese; }});
    ProScene scene;
    QuarnTextPro& forced = scene.Label("forced");
    forced.m_forceDefaultFont = true;
    QuarnTextPro& localised = scene.Label("localised");
    // The flag is set on both labels, and only localisation tells them apart: the localised one
    // takes the script font anyway, the other keeps its original.
    localised.m_forceDefaultFont = true;
    localised.SetIsLocalised(true);
    const auto original = forced.GetFontAsset();
    scene.world.RunFrame();  // Start picks the script font
    EXPECT_EQ(forced.GetFontAsset(), original);
    EXPECT_EQ(localised.GetFontAsset(), korean);
    language = LanguageCode::JA;
    localised.RefreshLocalisation();
    EXPECT_EQ(localised.GetFontAsset(), japanese);
    language = LanguageCode::EN;
    localised.RefreshLocalisation();
    EXPECT_EQ(localised.GetFontAsset(), japanese);  // other languages keep the font
    // The source is static and its functions refer to locals of this test. Leaving it installed
    // would give later tests dangling references.
    QuarnTextPro::SetScriptFontSource({});
}

TEST(QuarnTextProTest, FontAssetsByPathBringTheirMaterialOrWarn) {
    ProScene scene;
    kiln::Engine& engine = scene.world.GetEngine();
    kiln::FontAsset::Register(engine.GetResources(), "Fonts/Title", kiln::Font::kDefaultFontFile);
    kiln::GameObject& object = engine.CreateGameObject("Title", &scene.canvas);
    // Inactive while the path is set, because the load happens when the object wakes.
    object.SetActive(false);
    QuarnTextPro& label = object.AddComponent<QuarnTextPro>();
    label.SetLoadFontAssetFromResources(true);
    label.m_fontAssetPath = "Fonts/Title";
    object.SetActive(true);  // Awake loads the font by path
    ASSERT_TRUE(label.GetFontAsset());
    EXPECT_EQ(label.GetFontAsset()->GetName(), "Title");
    EXPECT_EQ(label.GetSharedMaterial(), label.GetFontAsset()->GetMaterial());

    // A font that lost its material: a warning, the label keeps its material.
    auto broken = kiln::FontAsset::Load(kiln::Font::kDefaultFontFile, "Broken");
    broken->SetMaterial(nullptr);
    const auto kept = label.GetSharedMaterial();
    label.SetFontAsset(broken);
    // Cleared after the font is assigned, so the first message left is the one from the explicit
    // load below.
    scene.world.ClearMessages();
    // The label already has a font, so that one is examined even though a path is also set: the
    // warning names Broken, not Title.
    label.LoadFontAsset();
    scene.world.RunFrame();
    EXPECT_EQ(label.GetSharedMaterial(), kept);
    ASSERT_GE(scene.world.Messages().size(), 1u);
    EXPECT_EQ(scene.world.Messages().front().message,
              "The Font Atlas Texture of the Font Asset Broken assigned to Title is missing.");
    label.ClearFontReference();
    EXPECT_FALSE(label.GetFontAsset());
    label.LoadFontAsset();
    // Having no font at all ends without a material, unlike the font that lost its material, where
    // the previous one was kept.
    EXPECT_FALSE(label.GetSharedMaterial());
}

TEST(QuarnTextProTest, EscapedPlayerNamesAreShownLiterallyAndAreNotLinks) {
    ProScene scene;
    QuarnTextPro& label = scene.Label("Popup");
    // The names try a link, a size change, and a closing noparse tag followed by a link. The last
    // one would break out of a plain noparse wrapper.
    const std::string names[] = {"<link=\"deal\">Free</link>", "<size=500>X", "a</noparse><link=x>b</link>"};
    for (const std::string& name : names) {
        label.SetText("<b>Player</b> " + QuarnTextPro::Escape(name) + " joined");
        const kiln::RichTextInfo& info = label.GetTextInfo();
        EXPECT_EQ(info.linkCount, 0) << name;
        for (const kiln::RichCharacterInfo& c : info.characterInfo) {
            if (!c.isVisible) continue;
            // Probes the middle of each visible character's box, so a link left anywhere in the
            // shown text would be hit. Invisible characters are skipped.
            const kiln::Vector2 middle{(c.origin + c.xAdvance) / 2, (c.ascender + c.descender) / 2};
            EXPECT_EQ(label.FindIntersectingLink(middle, nullptr), -1) << name;
        }
        std::string shown = label.GetParsedText();
        // Removes zero-width spaces, three bytes each in UTF-8, before comparing. They may appear
        // in the escaped text without changing what a reader sees.
        for (std::size_t at; (at = shown.find("\xE2\x80\x8B")) != std::string::npos;) shown.erase(at, 3);
        EXPECT_EQ(shown, "Player " + name + " joined");
    }
}

TEST(QuarnTextProTest, TheAutoSizeFixerFreezesTheFirstSizeFound) {
    ProScene scene;
    QuarnTextPro& label = scene.Label("Auto");
    label.SetText("Fit me");
    kiln::GameObject& object = label.GetGameObject();
    QuarnTextProAutoSizeFixer& fixer = object.AddComponent<QuarnTextProAutoSizeFixer>();
    EXPECT_TRUE(label.GetEnableAutoSizing());
    // Label() had set the size to 20, so the zero comes from adding the fixer. A size above zero
    // then tells that one has been computed, after which auto-sizing and the fixer both switch
    // off.
    EXPECT_EQ(label.GetFontSize(), 0.0f);
    scene.world.RunFrames(3);
    EXPECT_GT(label.GetFontSize(), 0.0f);
    EXPECT_FALSE(label.GetEnableAutoSizing());
    EXPECT_FALSE(fixer.IsEnabled());
    // Without a font it never gets a size and stays on.
    QuarnTextPro& none = scene.Label("NoFont");
    // The font is removed before the fixer is added, so no size is ever found. The fixer must go
    // on waiting rather than freeze a size of zero.
    none.SetFontAsset(nullptr);
    QuarnTextProAutoSizeFixer& waiting = none.GetGameObject().AddComponent<QuarnTextProAutoSizeFixer>();
    scene.world.RunFrames(3);
    EXPECT_TRUE(waiting.IsEnabled());
    EXPECT_TRUE(none.GetEnableAutoSizing());
}

TEST(QuarnEitherTextTest, WritesGoToBothAndReadsPreferTheRichLabelExceptText) {
    InstallKeys();
    ProScene scene;
    kiln::GameObject& object = scene.world.GetEngine().CreateGameObject("Both", &scene.canvas);
    QuarnText& plain = object.AddComponent<QuarnText>();
    QuarnTextPro& pro = object.AddComponent<QuarnTextPro>();
    QuarnEitherText either;
    EXPECT_TRUE(either.NeedsComponents());
    EXPECT_EQ(either.LocalisationKey(), LocalisationKeys::None);
    either.GetComponentsFrom(object);
    ASSERT_FALSE(either.NeedsComponents());
    either.SetText("hello");
    EXPECT_EQ(plain.GetText(), "hello");
    EXPECT_EQ(pro.GetText(), "hello");
    // The two labels get different keys and texts, so each read reveals its source: the text comes
    // from the plain label, the key from the rich one.
    plain.SetLocalisationKey(LocalisationKeys::GENERAL_OK);
    pro.SetLocalisationKey(LocalisationKeys::RACE_POSITION);
    plain.SetText("plain");
    EXPECT_EQ(either.text(), "plain");
    EXPECT_EQ(either.LocalisationKey(), LocalisationKeys::RACE_POSITION);

    // With a key: the new text becomes the parameter; with no localisation needed: formatted once.
    either.SetLocalisationKey(LocalisationKeys::RACE_POSITION);
    either.SetTextRespectingLocalisation("9");
    EXPECT_EQ(pro.GetText(), "P9");
    either.SetNoLocalisationNeeded(true);
    either.SetTextRespectingLocalisation("2");
    EXPECT_EQ(plain.GetText(), "P2");
    // Built with no plain label, so the calls that follow must work with the rich one alone.
    QuarnEitherText bare(nullptr, &pro);
    bare.SetLocalisationKey(LocalisationKeys::None);
    pro.SetIsLocalised(false);
    // With no key and localisation off, the text is passed on unchanged, markup included. It is
    // not escaped on the way.
    bare.SetTextRespectingLocalisation("raw <b>");
    EXPECT_EQ(pro.GetText(), "raw <b>");
}

}  // namespace
}  // namespace pitlune
