// The feature race palette: themes by name with the default for an empty or unknown name (and
// the line that says so), the speakers' icons by kind with the fallback icon and its warning,
// and the built-in palette that stands in until the designers' one is installed.

#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRaceSetups.h"

#include "engine/ui/Sprite.h"
#include "foundation/localisation/LocalisationRevision.h"
#include "foundation/logging/testing/LogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Theme = FeatureRacePalette::Theme;
using Sprite = FeatureRacePalette::Sprite;

// Each call makes a separate object, so tests can tell themes apart by name or by pointer.
Theme NamedTheme(const std::string& name) {
    auto theme = std::make_shared<FeatureRaceThemeEntry>();
    theme->ThemeName = name;
    theme->FeatureRacePanelColors.CharacterNameColor = {0.9f, 0.1f, 0.1f, 1.0f};
    return theme;
}

// Holds a filled palette and a recorder of log calls. The palette under test is a member and is
// not installed, so a test that needs it through Current() installs a copy.
class FeatureRacePaletteTest : public test::HubTest {
protected:
    FeatureRacePaletteTest() {
        recorder = AddRecorder();
        palette.m_defaultTheme = NamedTheme("House");
        // "Hollow" is a key with a null theme, to show that being in the table is not enough to be
        // found.
        palette.m_themePaletteDict = {{"Volt", NamedTheme("Volt")}, {"Ember", NamedTheme("Ember")}, {"Hollow", nullptr}};
        palette.m_narrativeCharacterNadira = nadira;
        palette.m_narrativeCharacterNotFoundIconSmall = notFound;
    }
    // The services and the installed palette are static and outlive a test. They are reset here,
    // which also happens when a fatal check ends a test early, so neither a palette nor hooks
    // holding references to a test's locals reach the next one.
    ~FeatureRacePaletteTest() override {
        FeatureRacePalette::SetServices({});
        FeatureRacePalette::SetCurrent(nullptr);
    }

    // The recorded lines of a kind ("Log", "LogWarning") under the palette's section.
    std::vector<std::string> Lines(const std::string& kind) const {
        // A recorded call reads kind|section|text. The result keeps the order of the calls and
        // holds only the text.
        std::vector<std::string> lines;
        // The bar after the kind matters: without it "Log" would also match the lines of
        // "LogWarning".
        const std::string prefix = kind + "|" + FeatureRacePalette::k_logSectionName + "|";
        // rfind with position 0 can match only at the start of the call, so this is a test for a
        // prefix.
        for (const std::string& call : recorder->Calls())
            if (call.rfind(prefix, 0) == 0) lines.push_back(call.substr(prefix.size()));
        return lines;
    }

    std::shared_ptr<test::RecordingHandler> recorder;
    // Two blank sprites that differ only by address; the icon checks compare pointers, so that is
    // enough to tell them apart.
    Sprite nadira = std::make_shared<kiln::Sprite>();
    Sprite notFound = std::make_shared<kiln::Sprite>();
    FeatureRacePalette palette;
};

TEST_F(FeatureRacePaletteTest, AThemeByItsNameOrTheDefaultThemeWithALine) {
    struct Case {
        std::string name;
        bool found;
        std::string theme;
        std::string line;  // empty: nothing logged
    };
    // Names match by exact case, so "volt" misses "Volt". An empty name is logged as "empty or
    // null", and the null entry is reported like a name that does not exist.
    const std::vector<Case> cases{
        {"Volt", true, "Volt", ""},
        {"Ember", true, "Ember", ""},
        {"volt", false, "House", "Theme [volt] doesn't exist in FeatureRacePalette! Returning default theme."},
        {"Neon", false, "House", "Theme [Neon] doesn't exist in FeatureRacePalette! Returning default theme."},
        {"", false, "House", "Theme [empty or null] doesn't exist in FeatureRacePalette! Returning default theme."},
        {"Hollow", false, "House", "Theme [Hollow] doesn't exist in FeatureRacePalette! Returning default theme."},
    };
    for (const Case& c : cases) {
        // The recorder keeps the lines of earlier cases, so each case compares with the count
        // before its own call.
        const size_t before = Lines("Log").size();
        Theme theme;
        EXPECT_EQ(palette.TryGetTheme(c.name, theme), c.found) << c.name;
        // Fatal because the theme is dereferenced next. Even a miss must fill the out parameter,
        // so callers get a theme whatever the return value.
        ASSERT_NE(theme, nullptr) << c.name;
        EXPECT_EQ(theme->ThemeName, c.theme) << c.name;
        const std::vector<std::string> lines = Lines("Log");
        if (c.line.empty()) {
            EXPECT_EQ(lines.size(), before) << c.name;
        } else {
            ASSERT_EQ(lines.size(), before + 1) << c.name;
            EXPECT_EQ(lines.back(), c.line);
        }
    }
    Theme theme;
    palette.TryGetTheme("Volt", theme);
    EXPECT_EQ(theme, palette.m_themePaletteDict.at("Volt")) << "the stored entry itself, not a copy";
    // The variable still holds the Volt theme here, so the check also shows that a miss overwrites
    // what the caller passed in.
    palette.TryGetTheme("Neon", theme);
    EXPECT_EQ(theme, palette.DefaultTheme());
}

TEST_F(FeatureRacePaletteTest, APaletteWithoutADefaultThemeStillGivesOne) {
    FeatureRacePalette bare;
    ASSERT_NE(bare.DefaultTheme(), nullptr);
    EXPECT_EQ(bare.DefaultTheme()->ThemeName, "Default");
    Theme theme;
    EXPECT_FALSE(bare.TryGetTheme("Volt", theme));
    EXPECT_EQ(theme, bare.DefaultTheme());
}

TEST_F(FeatureRacePaletteTest, ASpeakersIconByKindOrTheFallbackWithAWarning) {
    const Sprite driver = std::make_shared<kiln::Sprite>();
    const Sprite sponsor = std::make_shared<kiln::Sprite>();
    // The hooks record their calls here and capture this list by reference, so they may only be
    // called while this test's locals exist.
    std::vector<std::string> asked;
    FeatureRacePalette::Services services;
    services.driverImage = [&](const std::string& name) {
        asked.push_back("driver " + name);
        return name == "R. Okafor" ? driver : nullptr;
    };
    services.sponsorCharacterImage = [&](const std::string& name) {
        asked.push_back("sponsor " + name);
        return name == "Volt" ? sponsor : nullptr;
    };
    FeatureRacePalette::SetServices(services);

    struct Case {
        std::string name;
        FeatureRaceCharacterType type;
        Sprite icon;
        std::string asked;  // the hook called, empty for none
        bool warned;
    };
    // The kind alone picks the source. Nadira ignores the name and asks no hook; "Volt" is found
    // as a TeamPrincipal but not as a Driver, as a miss in one hook does not lead on to the other.
    // The value 7 matches none of the kinds used here, and goes straight to the fallback with a
    // warning.
    const std::vector<Case> cases{
        {"Nadira", FeatureRaceCharacterType::Nadira, nadira, "", false},
        {"anyone", FeatureRaceCharacterType::Nadira, nadira, "", false},
        {"R. Okafor", FeatureRaceCharacterType::Driver, driver, "driver R. Okafor", false},
        {"Volt", FeatureRaceCharacterType::Driver, notFound, "driver Volt", true},
        {"Volt", FeatureRaceCharacterType::TeamPrincipal, sponsor, "sponsor Volt", false},
        {"R. Okafor", FeatureRaceCharacterType::TeamPrincipal, notFound, "sponsor R. Okafor", true},
        {"Ghost", static_cast<FeatureRaceCharacterType>(7), notFound, "", true},
    };
    for (const Case& c : cases) {
        asked.clear();
        const size_t before = Lines("LogWarning").size();
        EXPECT_EQ(palette.GetCharacterIconSmall(c.name, c.type), c.icon) << c.name << " " << static_cast<int>(c.type);
        // Comparing the whole list shows that the right hook was called exactly once, or that none
        // was called.
        EXPECT_EQ(asked, c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked}) << c.name;
        const std::vector<std::string> warnings = Lines("LogWarning");
        ASSERT_EQ(warnings.size(), before + (c.warned ? 1 : 0)) << c.name;
        if (c.warned) {
            EXPECT_EQ(warnings.back(), "Character icon not found: " + c.name + ", returning default icon");
        }
    }

    // Without hooks, or without a narrator icon, nothing is found.
    FeatureRacePalette::SetServices({});
    // The same names gave their own icons above; with the hooks cleared, an unset hook must act
    // like one that finds nothing.
    EXPECT_EQ(palette.GetCharacterIconSmall("R. Okafor", FeatureRaceCharacterType::Driver), notFound);
    EXPECT_EQ(palette.GetCharacterIconSmall("Volt", FeatureRaceCharacterType::TeamPrincipal), notFound);
    // Clears the palette's pointer only; the fixture's own sprite lives on. The fallback therefore
    // covers a narrator icon that was never assigned.
    palette.m_narrativeCharacterNadira = nullptr;
    EXPECT_EQ(palette.GetCharacterIconSmall("Nadira", FeatureRaceCharacterType::Nadira), notFound);
    EXPECT_EQ(Lines("LogWarning").back(), "Character icon not found: Nadira, returning default icon");
}

TEST_F(FeatureRacePaletteTest, TheBuiltInPaletteStandsInUntilOneIsInstalled) {
    // Holds no hooks. It serves further down, where setting services, even empty ones, must make
    // the built-in palette be built again.
    FeatureRacePalette::Services services;
    // Keeping this pointer holds the first palette alive, so a later one cannot reuse its address
    // and the comparisons of pointers below stay meaningful.
    const std::shared_ptr<const FeatureRacePalette> builtIn = FeatureRacePalette::Current();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->DefaultTheme()->ThemeName, "Default");
    EXPECT_TRUE(builtIn->m_themePaletteDict.empty());
    Theme theme;
    EXPECT_FALSE(builtIn->TryGetTheme("Volt", theme)) << "no theme table ships";
    EXPECT_EQ(theme, builtIn->DefaultTheme());
    // Null here, since the built-in palette has no narrator icon and no fallback icon either;
    // callers must cope with a missing sprite.
    EXPECT_EQ(builtIn->GetCharacterIconSmall("Nadira", FeatureRaceCharacterType::Nadira), nullptr);

    // Their texts are the localised keys (FeatureRaceAnalyticsCollectorTest reads them); one
    // OK button that closes the notice, and nothing else to press.
    for (const UIPopupSettings* settings : {&builtIn->FeatureRaceGetRewardErrorPopup(), &builtIn->FeatureRaceExpiredAfterRaceErrorPopup(),
                                            &builtIn->FeatureRaceExpiredNotificationPopup(),
                                            &builtIn->FeatureRaceDataNeedsUpdateGenericErrorPopup()}) {
        EXPECT_TRUE(settings->ShowYesButton);
        EXPECT_TRUE(settings->DoesYesButtonClose);
        EXPECT_FALSE(settings->ShowNoButton);
        EXPECT_FALSE(settings->ShowCloseButton);
        EXPECT_FALSE(settings->DoesBackButtonBehaveAsNo);
    }

    EXPECT_EQ(FeatureRacePalette::Current(), builtIn) << "kept while the texts stay";
    // Stands for a change of the localised texts. The popups carry such texts, so a palette kept
    // from before would show the old ones.
    LocalisationRevision::Advance();
    const auto again = FeatureRacePalette::Current();
    EXPECT_NE(again, builtIn) << "made again for the new texts";
    FeatureRacePalette::SetServices(services);
    EXPECT_NE(FeatureRacePalette::Current(), again) << "made again for new services";

    // A copy of the fixture's palette in shared ownership, as the member itself cannot be handed
    // over.
    auto designers = std::make_shared<FeatureRacePalette>(palette);
    FeatureRacePalette::SetCurrent(designers);
    EXPECT_EQ(FeatureRacePalette::Current(), designers);
    LocalisationRevision::Advance();
    EXPECT_EQ(FeatureRacePalette::Current(), designers) << "an installed palette is never replaced by the built-in one";
    // Installing null takes the designers' palette away, and the built-in one serves again.
    FeatureRacePalette::SetCurrent(nullptr);
    EXPECT_EQ(FeatureRacePalette::Current()->DefaultTheme()->ThemeName, "Default");
}

}  // namespace
// A tier made from the designers' set-up takes the installed palette's theme of its name (the
// default theme for a name the palette lacks) and asks the palette for its speaker's icon.
TEST_F(FeatureRacePaletteTest, ATierTakesItsThemeAndItsSpeakersIconFromTheInstalledPalette) {
    // The copy shares its themes and sprites with the fixture's palette, so the icon can be
    // compared with the fixture's own pointers.
    auto installed = std::make_shared<FeatureRacePalette>(palette);
    // Installed before any tier is made, since GetDifficulty looks the theme up in the current
    // palette and stores it in the tier.
    FeatureRacePalette::SetCurrent(installed);
    struct Case {
        std::string themeName;
        std::string theme;
        int32_t characterType;
        std::string characterName;
        Sprite icon;
    };
    // The first case finds both theme and icon: character type 1 gives the narrator's icon. The
    // second misses both: "Nowhere" falls back to House, and as no hooks are set in this test,
    // type 0 ends in the fallback icon.
    for (const Case& c : std::vector<Case>{{"Ember", "Ember", 1, "Nadira", nadira}, {"Nowhere", "House", 0, "Nobody", notFound}}) {
        ClientFeatureRaceSetup::Difficulty setup;
        setup.DifficultyType = FeatureRaceDifficultyType::Junior;
        setup.ThemeName = c.themeName;
        setup.NarrativeDialog.CharacterName = c.characterName;
        setup.NarrativeDialog.CharacterType = c.characterType;
        const std::shared_ptr<FeatureRaceDifficulty> tier = setup.GetDifficulty(false);
        ASSERT_NE(tier->Theme, nullptr) << c.themeName;
        EXPECT_EQ(tier->Theme->ThemeName, c.theme);
        EXPECT_EQ(tier->GetCharacterIcon(), c.icon) << c.characterName;
    }
}

}  // namespace pitlune
