// What the game installs for the widgets when it wakes: the feature flags that show or hide
// scene objects, read from the live game's feature-flag manager, and the rich-text labels'
// script fonts, loaded by the setup's localisation settings.

#include "app/game/tests/GameFakes.h"

#include "app/game/GameWidgetServices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/ToggleBasedOnFeatureFlag.h"

namespace pitlune::gametest {
namespace {

class GameWidgetServicesTest : public ::testing::Test {
protected:
    kiln::Engine& Engine() { return w.world.GetEngine(); }
    kiln::GameObject& Canvas() {
        if (m_canvas == nullptr) {
            m_canvas = &Engine().CreateGameObject("Canvas");
            m_canvas->AddComponent<kiln::Canvas>();
        }
        return *m_canvas;
    }
    QuarnTextPro& Label(const char* name) {
        QuarnTextPro& label = Engine().CreateGameObject(name, &Canvas()).AddComponent<QuarnTextPro>();
        label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {400, 40}, {0, 0});
        label.SetFontSize(20);
        return label;
    }

    GameWorld w;
    Fakes fakes;
    kiln::GameObject* m_canvas = nullptr;
};

TEST_F(GameWidgetServicesTest, FlagTogglesFollowTheLiveGamesFlagsUntilDestroyed) {
    Game::Setup().factories.Register<35>([fl = fakes.flags](GameBuildContext&) { return fl; });
    fakes.flags->values[FeatureFlagKey::ClubsEnabled] = true;
    w.Wake();

    kiln::GameObject& clubs = Engine().CreateGameObject("Clubs", &Canvas());
    clubs.AddComponent<ToggleBasedOnFeatureFlag>().m_featureFlag = FeatureFlagKey::ClubsEnabled;
    kiln::GameObject& webStore = Engine().CreateGameObject("WebStore", &Canvas());
    webStore.AddComponent<ToggleBasedOnFeatureFlag>().m_featureFlag = FeatureFlagKey::WebStoreEnabled;
    w.world.RunFrame();
    EXPECT_TRUE(clubs.IsActiveSelf());
    EXPECT_FALSE(webStore.IsActiveSelf());  // off: hidden, still listening
    EXPECT_EQ(fakes.flags->owned.size(), 2u);

    fakes.flags->Set(FeatureFlagKey::WebStoreEnabled, true);
    fakes.flags->Set(FeatureFlagKey::ClubsEnabled, false);
    EXPECT_TRUE(webStore.IsActiveSelf());
    EXPECT_FALSE(clubs.IsActiveSelf());

    // A destroyed toggle leaves the manager; the other keeps following its flag.
    Engine().Destroy(&clubs);
    w.world.RunFrame();
    ASSERT_EQ(fakes.flags->owned.size(), 1u);
    EXPECT_EQ(fakes.flags->owned.begin()->first.first, FeatureFlagKey::WebStoreEnabled);
    fakes.flags->Set(FeatureFlagKey::ClubsEnabled, true);
    fakes.flags->Set(FeatureFlagKey::WebStoreEnabled, false);
    EXPECT_FALSE(webStore.IsActiveSelf());
}

TEST_F(GameWidgetServicesTest, WithoutAFlagsManagerEveryToggleIsOff) {
    w.Wake();  // row 35 not in this build
    kiln::GameObject& clubs = Engine().CreateGameObject("Clubs", &Canvas());
    clubs.AddComponent<ToggleBasedOnFeatureFlag>().m_featureFlag = FeatureFlagKey::ClubsEnabled;
    w.world.RunFrame();
    EXPECT_FALSE(clubs.IsActiveSelf());
    Engine().Destroy(&clubs);
    w.world.RunFrame();
}

TEST_F(GameWidgetServicesTest, ScriptLanguagesGiveLabelsTheFontOfTheLocalisationSettings) {
    LanguageCode language = LanguageCode::KO;
    Game::Setup().currentLanguage = [&] { return language; };
    Game::Setup().localizationSettings.m_koreanFontName = "Fonts/Korean";
    Game::Setup().localizationSettings.m_koreanFontNameBold = "Fonts/KoreanBold";  // never loaded: one font per language
    Game::Setup().localizationSettings.m_chineseCNFontName = "Fonts/Missing";
    kiln::FontAsset::Register(Engine().GetResources(), "Fonts/Korean", kiln::Font::kDefaultFontFile);
    w.Wake();
    const std::shared_ptr<kiln::FontAsset> korean = Engine().GetResources().Load<kiln::FontAsset>("Fonts/Korean");
    ASSERT_NE(korean, nullptr);

    QuarnTextPro& plain = Label("Plain");
    QuarnTextPro& bold = Label("Bold");
    bold.m_fontIsBold = true;
    QuarnTextPro& forced = Label("Forced");
    forced.m_forceDefaultFont = true;
    const std::shared_ptr<kiln::FontAsset> forcedFont = forced.GetFontAsset();
    w.world.RunFrame();  // the labels start
    EXPECT_EQ(plain.GetFontAsset(), korean);
    EXPECT_EQ(bold.GetFontAsset(), korean);
    EXPECT_EQ(forced.GetFontAsset(), forcedFont);

    // A language without a configured name, or whose font is not in the resources, gives none
    // and says why; a language without a script font keeps the label's font.
    const struct {
        LanguageCode language;
        bool font;
        const char* logged;
    } cases[] = {
        {LanguageCode::JA, false, "No font name is configured in the localisation settings for JA"},
        {LanguageCode::ZH_CN, false, "The font Fonts/Missing for ZH_CN was not found in the resources"},
        {LanguageCode::KO, true, nullptr},
    };
    for (const auto& c : cases) {
        language = c.language;
        w.world.ClearMessages();
        plain.RefreshLocalisation();
        EXPECT_EQ(plain.GetFontAsset() != nullptr, c.font) << ToString(c.language);
        if (c.logged != nullptr) {
            EXPECT_TRUE(w.Logged(c.logged)) << c.logged;
        }
    }
    language = LanguageCode::EN;
    plain.RefreshLocalisation();
    EXPECT_EQ(plain.GetFontAsset(), korean);
    EXPECT_EQ(GetGameLocalisedFont(LanguageCode::EN, false), nullptr);
}

}  // namespace
}  // namespace pitlune::gametest
