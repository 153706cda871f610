// The feature race country progress tile: its flag, its objectives done over the total, and the
// colours of its selection (white tile with black text when selected, the reverse otherwise).
// The world screen's pin: what it shows for a race by which of its tiers the player may race.
// The themes of the pin and of the details panel: the palette's theme of the shown tier.
// The pin's countdown reads as the details panel's; the challenge list's tier icon; a country
// marker's fade on its material.

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/race_events/module/FeatureRaceWorldScreen.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/RewardDataDTO.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnGradient.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/testing/ScopedWidgetPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

bool SameColour(kiln::Color a, kiln::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(FeatureRaceCountryProgressItem, ShowsTheFlagAndProgressAndSwapsItsColoursWithTheSelection) {
    kiln::testing::TestWorld world;
    UIFeatureRaceCountryProgressItem& item =
        BuildFeatureRaceCountryProgressItem(world.GetEngine().CreateGameObject("Canvas"), {0.0f, 0.0f, 0.2f, 0.1f});
    world.RunFrames(1);
    ASSERT_NE(item.m_background, nullptr);
    ASSERT_NE(item.m_flag, nullptr);
    ASSERT_NE(item.m_progressLabel, nullptr);

    const auto flag = std::make_shared<kiln::Sprite>();
    item.SetSelected(true);
    item.Setup(flag, 5, 2);
    EXPECT_EQ(item.m_flag->GetSprite(), flag);
    EXPECT_EQ(item.m_progressLabel->GetText(), "2/5");
    EXPECT_FALSE(item.IsSelected()) << "a set-up tile starts deselected";

    struct Case {
        bool selected;
        kiln::Color background, text;
    };
    for (const Case& c : {Case{true, kiln::Color::White(), kiln::Color::Black()}, Case{false, kiln::Color::Black(), kiln::Color::White()},
                          Case{true, kiln::Color::White(), kiln::Color::Black()}}) {
        item.SetSelected(c.selected);
        EXPECT_EQ(item.IsSelected(), c.selected);
        EXPECT_TRUE(SameColour(item.m_background->GetColor(), c.background)) << "selected " << c.selected;
        EXPECT_TRUE(SameColour(item.m_progressLabel->GetColor(), c.text)) << "selected " << c.selected;
    }

    // A second set-up (another country, all done) replaces the flag and text and deselects again.
    const auto other = std::make_shared<kiln::Sprite>();
    item.Setup(other, 3, 3);
    EXPECT_EQ(item.m_flag->GetSprite(), other);
    EXPECT_EQ(item.m_progressLabel->GetText(), "3/3");
    EXPECT_FALSE(item.IsSelected());
    EXPECT_TRUE(SameColour(item.m_background->GetColor(), kiln::Color::Black()));
}


// One tier of a pin's race: its type, title key, speaker kind and its first challenge's reward.
struct PinTier {
    FeatureRaceDifficultyType type;
    std::string title;
    int32_t characterType;
    int64_t rewardAmount;
};

std::shared_ptr<FeatureRace> PinRace(const std::vector<PinTier>& tiers, bool ends) {
    auto race = std::make_shared<FeatureRace>();
    race->Id = "race-pin";
    race->InternalName = "pin race";
    if (ends) {
        const base::DateTime now = base::DateTime::UtcNow();
        race->AvailabilityWindow = std::make_shared<BoundedAvailabilityWindow>(now.AddDays(-30), now.AddDays(30));
    }
    std::vector<std::shared_ptr<FeatureRaceDifficulty>> made;
    for (const PinTier& t : tiers) {
        auto tier = std::make_shared<FeatureRaceDifficulty>();
        tier->Type = t.type;
        tier->RaceTitleKey = t.title;
        tier->CharacterType = t.characterType;
        ClientRaceChallenge challenge;
        challenge.Amount = 3;
        challenge.Reward = std::make_shared<RewardDataDTO>();
        challenge.Reward->type = static_cast<int32_t>(RewardData::Type::SoftCurrency);
        challenge.Reward->amount = t.rewardAmount;
        tier->RaceChallenges->push_back(challenge);
        made.push_back(tier);
    }
    race->SetupDifficultyTiers(std::move(made));
    return race;
}

// The player's highest series reached decides the tiers open to him: Junior and Open from 0,
// Challenger from 3, Contender from 6, Champion from 9.
TEST(FeatureRaceGlobePin, ShowsTheHighestTierOpenToThePlayerOrTheLowestLocked) {
    using T = FeatureRaceDifficultyType;
    struct Case {
        const char* name;
        int32_t series;
        std::vector<PinTier> tiers;  // in the order the server lists them
        bool ends;
        std::string title;
        bool locked;
        bool sponsor;  // the speaker is a team principal
        int64_t reward;
    };
    const std::vector<Case> cases = {
        {"all locked: the lowest tier, locked", 0,
         {{T::Champion, "T_CHAMPION", 0, 900}, {T::Challenger, "T_CHALLENGER", 2, 300}, {T::Contender, "T_CONTENDER", 0, 600}},
         true, "T_CHALLENGER", true, true, 300},
        {"some open: the highest open one, neither the lowest nor a locked one", 4,
         {{T::Junior, "T_JUNIOR", 1, 100}, {T::Contender, "T_CONTENDER", 0, 600}, {T::Challenger, "T_CHALLENGER", 2, 300}, {T::Champion, "T_CHAMPION", 0, 900}},
         false, "T_CHALLENGER", false, true, 300},
        {"all open: the highest, not the last listed", 10,
         {{T::Junior, "T_JUNIOR", 0, 100}, {T::Champion, "T_CHAMPION", 2, 900}, {T::Open, "T_OPEN", 0, 50}},
         true, "T_CHAMPION", false, true, 900},
        {"the beginner's tiers: Junior above Open", 0,
         {{T::Junior, "T_JUNIOR", 0, 100}, {T::Open, "T_OPEN", 2, 50}},
         false, "T_JUNIOR", false, false, 100},
    };

    kiln::testing::TestWorld world;
    SaveManager::Create<SaveManager>();
    std::filesystem::create_directories(SaveManager::Instance().LocalSavePath());
    SaveManager::ResetLocal(SaveManager::k_saveName);
    UIFeatureRaceGlobePin& pin = BuildFeatureRaceGlobePin(world.GetEngine().CreateGameObject("Canvas"));
    world.RunFrames(1);
    ASSERT_NE(pin.m_title, nullptr);
    ASSERT_NE(pin.m_rewardItem, nullptr);
    ASSERT_NE(pin.m_characterImage, nullptr);
    ASSERT_NE(pin.m_lockedObject, nullptr);
    ASSERT_NE(pin.m_eventTypeIcon, nullptr);
    ASSERT_NE(pin.m_countdownTimer, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveManager::Current()->UpdateProfileFromServer("", c.series);
        ASSERT_EQ(FeatureRacePlayerSeries(), c.series);
        const std::shared_ptr<FeatureRace> race = PinRace(c.tiers, c.ends);
        pin.m_eventTypeIcon->SetColor(kiln::Color::White());  // as an editor may leave it
        pin.DisplayFeatureRace(*race);
        EXPECT_EQ(pin.RaceId(), "race-pin");
        EXPECT_EQ(pin.m_title->GetText(), c.title);
        EXPECT_EQ(pin.m_lockedObject->IsActiveSelf(), c.locked);
        EXPECT_EQ(pin.m_characterImage->ShowsSponsor(), c.sponsor);
        ASSERT_NE(pin.m_rewardItem->Reward(), nullptr);
        EXPECT_EQ(pin.m_rewardItem->Reward()->Amount, c.reward);
        EXPECT_FALSE(pin.m_rewardItem->ShowsInfoButton());
        EXPECT_EQ(pin.m_eventTypeIcon->GetColor().a, 0.0f);
        EXPECT_EQ(pin.m_countdownTimer->GetGameObject().IsActiveSelf(), c.ends) << "the countdown only for a race that ends";
    }

    // Disposed, the pin forgets its race.
    pin.Dispose();
    EXPECT_EQ(pin.RaceId(), "");
    EXPECT_FALSE(pin.IsFocused());
}

// A palette with one theme besides the default: the pin takes the colours of the shown tier's
// theme, and the palette's default for a name it does not know; the details panel takes the
// theme's gradients and text colours.
TEST(FeatureRaceThemes, ThePinAndTheDetailsPanelTakeTheShownTiersThemeOrTheDefault) {
    const kiln::Color red{1.0f, 0.0f, 0.0f, 1.0f}, green{0.0f, 1.0f, 0.0f, 1.0f}, blue{0.0f, 0.0f, 1.0f, 1.0f};
    const kiln::Color grey{0.5f, 0.5f, 0.5f, 1.0f}, amber{1.0f, 0.75f, 0.0f, 1.0f}, teal{0.0f, 0.5f, 0.5f, 0.8f};
    auto dusk = std::make_shared<FeatureRaceThemeEntry>();
    dusk->ThemeName = "Dusk";
    dusk->FeatureRaceMapPinColors = {red, green, blue, grey, amber, teal};
    RacePanelColors& panelColours = dusk->FeatureRacePanelColors;
    panelColours.MainColor.GradientType = QuarnGradient::Type::Vertical;
    panelColours.MainColor.Gradient = kiln::Gradient({{red, 0.0f}, {blue, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    panelColours.BackgroundColor.BlendMode = QuarnGradient::Blend::Add;
    panelColours.ListGlow.ModifyVertices = false;
    panelColours.DescriptionTextColor = amber;
    panelColours.CharacterNameColor = red;
    panelColours.CharacterTitleColor = green;
    panelColours.CharacterLineColor = teal;
    auto palette = std::make_shared<FeatureRacePalette>(*FeatureRacePalette::MakeBuiltIn({}));
    palette->m_themePaletteDict["Dusk"] = dusk;
    const auto narrator = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, "Narrator");
    palette->m_narrativeCharacterNadira = narrator;
    FeatureRacePalette::SetCurrent(palette);

    kiln::testing::TestWorld world;
    SaveManager::Create<SaveManager>();
    std::filesystem::create_directories(SaveManager::Instance().LocalSavePath());
    SaveManager::ResetLocal(SaveManager::k_saveName);
    SaveManager::Current()->UpdateProfileFromServer("", 0);
    kiln::GameObject& canvas = world.GetEngine().CreateGameObject("Canvas");
    UIFeatureRaceGlobePin& pin = BuildFeatureRaceGlobePin(canvas);
    world.RunFrames(1);
    for (QuarnImage* image : {pin.m_bottomGradientImage, pin.m_backgroundGlowColourImage, pin.m_backgroundGlowWhiteImage, pin.m_bottomTextBackgroundImage})
        ASSERT_NE(image, nullptr);
    ASSERT_NE(pin.m_durationLabel, nullptr);

    struct Case {
        const char* themeName;
        std::string applied;
        MapPinColors colours;
    };
    const FeatureRacePalette::Theme& fallback = palette->DefaultTheme();
    for (const Case& c : std::vector<Case>{{"Dusk", "Dusk", dusk->FeatureRaceMapPinColors},
                                           {"Nowhere", fallback->ThemeName, fallback->FeatureRaceMapPinColors},
                                           {"", fallback->ThemeName, fallback->FeatureRaceMapPinColors}}) {
        SCOPED_TRACE(c.themeName);
        std::shared_ptr<FeatureRace> race = PinRace({{FeatureRaceDifficultyType::Junior, "T_JUNIOR", 0, 100}}, false);
        race->TryGetDifficulty(FeatureRaceDifficultyType::Junior)->ThemeName = c.themeName;
        race->TryGetDifficulty(FeatureRaceDifficultyType::Junior)->CharacterType = 1;  // the narrator speaks
        pin.DisplayFeatureRace(*race);
        EXPECT_EQ(pin.ThemeName(), c.applied);
        // The speaker's picture is the palette's narrator icon, on the default image.
        EXPECT_FALSE(pin.m_characterImage->ShowsSponsor());
        EXPECT_EQ(pin.m_characterImage->m_defaultCharacterImage->GetComponent<QuarnImage>()->GetSprite(), narrator);
        EXPECT_TRUE(SameColour(pin.m_bottomGradientImage->GetColor(), c.colours.BottomGradientColor));
        EXPECT_TRUE(SameColour(pin.m_backgroundGlowColourImage->GetColor(), c.colours.BackgroundGlowMainColor));
        EXPECT_TRUE(SameColour(pin.m_backgroundGlowWhiteImage->GetColor(), c.colours.BackgroundGlowSecondaryColor));
        EXPECT_TRUE(SameColour(pin.m_bottomTextBackgroundImage->GetColor(), c.colours.BottomTextBackgroundColor));
        EXPECT_TRUE(SameColour(pin.m_title->GetColor(), c.colours.TitleColor));
        EXPECT_TRUE(SameColour(pin.m_durationLabel->GetColor(), c.colours.BodyColor));
    }

    UIFeatureRaceDetailsPanel& panel = BuildFeatureRaceDetailsPanel(canvas);
    world.RunFrames(1);
    for (QuarnGradient* gradient : {panel.m_mainColor, panel.m_backgroundColor, panel.m_listGlow}) ASSERT_NE(gradient, nullptr);
    ASSERT_NE(panel.m_separatorImage, nullptr);
    // Before any theme the gradients are plain white: the panel keeps its own colours.
    for (const kiln::GradientColorKey& key : panel.m_mainColor->EffectGradient().GetColorKeys())
        EXPECT_TRUE(SameColour(key.color, kiln::Color::White()));
    panel.SetTheme(*dusk);
    EXPECT_EQ(panel.Shown().themeName, "Dusk");
    EXPECT_EQ(panel.m_mainColor->GradientType(), QuarnGradient::Type::Vertical);
    ASSERT_EQ(panel.m_mainColor->EffectGradient().GetColorKeys().size(), 2u);
    EXPECT_TRUE(SameColour(panel.m_mainColor->EffectGradient().GetColorKeys()[1].color, blue));
    EXPECT_EQ(panel.m_backgroundColor->BlendMode(), QuarnGradient::Blend::Add);
    EXPECT_FALSE(panel.m_listGlow->ModifyVertices());
    EXPECT_TRUE(panel.m_mainColor->ModifyVertices());
    EXPECT_TRUE(SameColour(panel.m_descriptionLabel->GetColor(), amber));
    EXPECT_TRUE(SameColour(panel.m_characterNameLabel->GetColor(), red));
    EXPECT_TRUE(SameColour(panel.m_characterTitleLabel->GetColor(), green));
    EXPECT_TRUE(SameColour(panel.m_separatorImage->GetColor(), teal));
    FeatureRacePalette::SetCurrent(nullptr);
}

// Both countdowns of a race that ends read "ends in" with the time left (the same localised
// text with the countdown as its parameter); compared without their figures, which move with
// the clock.
TEST(FeatureRaceGlobePin, ItsCountdownReadsAsTheDetailsPanels) {
    kiln::testing::TestWorld world;
    SaveManager::Create<SaveManager>();
    std::filesystem::create_directories(SaveManager::Instance().LocalSavePath());
    SaveManager::ResetLocal(SaveManager::k_saveName);
    SaveManager::Current()->UpdateProfileFromServer("", 0);
    // Made under a canvas that is off, so each wakes with its parts in place (as a copy of the
    // screen's template does); beside them a countdown without a text of its own.
    kiln::GameObject& canvas = world.GetEngine().CreateGameObject("Canvas");
    canvas.SetActive(false);
    UIFeatureRaceGlobePin& pin = BuildFeatureRaceGlobePin(canvas);
    UIFeatureRaceDetailsPanel& panel = BuildFeatureRaceDetailsPanel(canvas);
    CountdownTimer& plain = template_boxes::WhiteLabel(canvas, "Plain", {0.0f, 0.0f, 0.1f, 0.1f}).GetGameObject().AddComponent<CountdownTimer>();
    canvas.SetActive(true);
    world.RunFrames(1);
    ASSERT_NE(pin.m_durationLabel, nullptr);
    ASSERT_NE(panel.m_timeRemaining, nullptr);

    const std::shared_ptr<FeatureRace> race = PinRace({{FeatureRaceDifficultyType::Junior, "T_JUNIOR", 0, 100}}, true);
    pin.DisplayFeatureRace(*race);
    panel.Setup(race);
    base::DateTime end;
    ASSERT_TRUE(race->AvailabilityWindow->TryGetEndTime(Game::ServerTime(), end));
    plain.SetTargetDate(end, nullptr);
    const auto words = [](std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }), text.end());
        return text;
    };
    const std::string panelText = panel.m_timeRemaining->Text().text();
    ASSERT_FALSE(panelText.empty());
    EXPECT_EQ(words(pin.m_durationLabel->GetText()), words(panelText));
    EXPECT_NE(words(pin.m_durationLabel->GetText()), words(plain.Text().text())) << "not the bare countdown";
}

// The challenge list shows its tier's icon: the palette's division group icon of the tier's
// level, the beginners' for Open; nothing without a palette or for a value outside the tiers.
// Its rows find their challenges through it by index.
TEST(FeatureRaceChallengesList, ShowsTheTiersIconAndItsRowsFindTheirChallengesByIndex) {
    using T = FeatureRaceDifficultyType;
    const auto sprite = [](const char* name) { return kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, name); };
    Palette palette;
    palette.DivisionGroupSpriteBeginner = sprite("Beginner");
    palette.DivisionGroupSpriteJunior = sprite("Junior");
    palette.DivisionGroupSpriteChallenger = sprite("Challenger");
    palette.DivisionGroupSpriteContender = sprite("Contender");
    palette.DivisionGroupSpriteChampion = sprite("Champion");

    kiln::testing::TestWorld world;
    UIRaceChallengesPanelv2& list = BuildFeatureRaceChallengesList(world.GetEngine().CreateGameObject("Canvas"), {0.0f, 0.0f, 1.0f, 0.5f});
    world.RunFrames(1);
    ASSERT_NE(list.m_challengeDifficultyIcon, nullptr);
    {
        ScopedWidgetPalette withPalette(palette);
        struct Case {
            T type;
            SpritePtr icon;
        };
        for (const Case& c : {Case{T::Junior, palette.DivisionGroupSpriteJunior}, Case{T::Challenger, palette.DivisionGroupSpriteChallenger},
                              Case{T::Contender, palette.DivisionGroupSpriteContender}, Case{T::Champion, palette.DivisionGroupSpriteChampion},
                              Case{T::Open, palette.DivisionGroupSpriteBeginner}}) {
            list.Init({}, c.type, true);
            EXPECT_EQ(list.m_challengeDifficultyIcon->GetSprite(), c.icon) << static_cast<int32_t>(c.type);
        }
        list.Init({}, static_cast<T>(17), true);
        EXPECT_EQ(list.m_challengeDifficultyIcon->GetSprite(), nullptr) << "a value outside the tiers has no icon";
    }
    list.Init({}, T::Champion, true);
    EXPECT_EQ(list.m_challengeDifficultyIcon->GetSprite(), nullptr) << "no palette, no icon";

    // Each row finds its challenge through the list by index; an index the list lacks hides the
    // row and tells why.
    std::vector<ClientRaceChallenge> two(2);
    two[0].Amount = 3;
    two[1].Amount = 5;
    two[1].SetProgress(2);
    list.Init(two, T::Junior, true);
    const std::vector<UIRaceChallengePanelv2Item*> rows = list.ActiveRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->m_goalProgressLabel->GetText(), "5");
    ASSERT_NE(list.GetRaceChallenge(1), nullptr);
    EXPECT_EQ(list.GetRaceChallenge(1)->Amount, 5);
    world.ClearMessages();
    EXPECT_EQ(list.GetRaceChallenge(-1), nullptr);
    EXPECT_EQ(list.GetRaceChallenge(2), nullptr);
    EXPECT_TRUE(rows[0]->SetIndex(1));
    EXPECT_EQ(rows[0]->m_goalProgressLabel->GetText(), "5");
    EXPECT_EQ(rows[0]->m_canvasGroup->GetAlpha(), 1.0f);
    EXPECT_FALSE(rows[0]->SetIndex(7));
    EXPECT_EQ(rows[0]->m_canvasGroup->GetAlpha(), 0.0f) << "a row without its challenge is hidden";
    EXPECT_FALSE(rows[0]->m_canvasGroup->GetInteractable());
}

// A country marker's opacity is its material's colour alpha: an out-circular fade over game
// time, its callback once at the end; a fade started over a running one drops the first one's
// callback; a copy of the marker fades its own material.
TEST(FeatureRaceGlobeCountryMarker, FadesItsMaterialsColourAndACopyFadesItsOwn) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("GBMarker");
    auto& marker = object.AddComponent<UIFeatureRaceGlobeCountryMarker>();
    world.RunFrames(1, 10.0);
    const auto alpha = [](const UIFeatureRaceGlobeCountryMarker& m) {
        return m.Renderer().GetMaterial()->GetColor(UIFeatureRaceGlobeCountryMarker::k_colourProperty).a;
    };
    ASSERT_NE(marker.Renderer().GetMaterial(), nullptr);
    EXPECT_EQ(alpha(marker), 0.0f);

    int dropped = 0, ended = 0;
    marker.Fade(0.5f, 0.8f, [&dropped] { ++dropped; });
    world.RunFrames(2, 10.0);
    marker.Fade(1.0f, 0.8f, [&ended] { ++ended; });
    const float from = marker.Alpha();
    world.RunFrames(4, 10.0);  // half the fade: out-circular gives sqrt(1 - 0.25) of the way
    EXPECT_NEAR(alpha(marker), from + (1.0f - from) * std::sqrt(0.75f), 0.02f);
    EXPECT_EQ(alpha(marker), marker.Alpha());
    world.RunFrames(6, 10.0);
    EXPECT_EQ(alpha(marker), 1.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dropped, 0) << "the first fade was dropped";

    kiln::GameObject& copy = world.GetEngine().Instantiate(object, nullptr);
    auto* copied = copy.GetComponent<UIFeatureRaceGlobeCountryMarker>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->Renderer().GetMaterial(), marker.Renderer().GetMaterial());
    EXPECT_EQ(alpha(*copied), 1.0f);
    copied->SetAlpha(0.25f);
    EXPECT_EQ(alpha(*copied), 0.25f);
    EXPECT_EQ(alpha(marker), 1.0f);
}

}  // namespace
}  // namespace pitlune
