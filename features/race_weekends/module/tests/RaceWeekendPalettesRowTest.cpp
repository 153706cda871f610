// The program's race weekend palettes file and the race winnings' bonus panels: the shipped file
// reads, its themes reach the palettes' look-ups and both palettes are installed; a bad file names
// its fault and member, and a missing or bad file logs and leaves the widgets' defaults; the
// winnings template's two panels start hidden and each shows the display of its bonus.

#include "features/race_weekends/module/RaceWeekendPalettesRow.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlune {
namespace {

std::string PalettesRowShippedPath() { return std::string(PITLUNE_SOURCE_DIR) + "/data/client/race_weekend_palettes.json"; }

std::string PalettesRowShippedText() {
    std::ifstream file(PalettesRowShippedPath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The error the reader throws for the text, "" when it throws none.
std::string PalettesRowError(const std::string& text) {
    try {
        ReadRaceWeekendPalettes(text, "palettes.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

bool PalettesRowLogged(const kiln::testing::TestWorld& world, const std::string& text) {
    for (const kiln::testing::LoggedMessage& m : world.Messages()) {
        if (m.message.find(text) != std::string::npos) return true;
    }
    return false;
}

// Puts the program's defaults back (no palettes) whatever a test installed.
struct PalettesRowReset {
    ~PalettesRowReset() {
        SetRaceWeekendWidgetsPalette(nullptr);
        SetLoadoutChallengeThemePalette(nullptr);
    }
};

TEST(RaceWeekendPalettesRow, TheShippedFileGivesEachThemeItsLookAndBothPalettesAreInstalled) {
    kiln::testing::TestWorld world;
    PalettesRowReset reset;
    const RaceWeekendPalettes palettes = ReadRaceWeekendPalettes(PalettesRowShippedText(), "race_weekend_palettes.json");
    ASSERT_NE(palettes.grandPrix, nullptr);
    ASSERT_NE(palettes.sponsorThemes, nullptr);
    const GrandPrixPalette& gp = *palettes.grandPrix;

    // The fixture's events' theme (stored upper-cased): its own team, analytics type and colour.
    const GrandPrixSetup* spring = gp.TryGetGPSetup("SPRING");
    ASSERT_NE(spring, nullptr);
    EXPECT_FALSE(spring->BuffedTeamName.empty());
    EXPECT_EQ(gp.GetTeamEventForTheme("SPRING"), spring->BuffedTeamName);
    EXPECT_NE(gp.GetEventTypeAnalyticsString("SPRING"), "GP");
    EXPECT_NE(gp.GetGPTextColor("SPRING"), gp.DefaultGrandPrixSetup().GPTextColor);
    EXPECT_EQ(gp.GetGPGradient("SPRING").GetColorKeys().size(), 2u);
    // A theme the file lacks: the default setup's look, no team, the plain analytics type.
    EXPECT_EQ(gp.TryGetGPSetup("NO_SUCH_THEME"), nullptr);
    EXPECT_EQ(gp.GetGPTextColor("NO_SUCH_THEME"), gp.DefaultGrandPrixSetup().GPTextColor);
    EXPECT_EQ(gp.GetTeamEventForTheme("NO_SUCH_THEME"), "");
    EXPECT_EQ(gp.GetEventTypeAnalyticsString("NO_SUCH_THEME"), "GP");
    EXPECT_EQ(gp.GetBannerSprite("NO_SUCH_THEME"), gp.DefaultGrandPrixSetup().EventBannerAddress);
    EXPECT_TRUE(PalettesRowLogged(world, "Could not find Grand Prix with theme 'NO_SUCH_THEME'"));
    // Every setup has a theme key the events can match (upper-cased, one setup each).
    for (const GrandPrixSetup& setup : gp.GrandPrixSetups()) {
        EXPECT_FALSE(setup.GPThemeName.empty()) << setup.Name;
        EXPECT_EQ(gp.TryGetGPSetup(setup.GPThemeName), &setup) << setup.Name;
    }

    // The sponsor themes: a named theme, and the default for a name the file lacks.
    SponsorThemePalette::Theme theme;
    EXPECT_TRUE(palettes.sponsorThemes->TryGetTheme("Volt", theme));
    ASSERT_NE(theme, nullptr);
    EXPECT_NE(theme->BackgroundColour, palettes.sponsorThemes->DefaultTheme()->BackgroundColour);
    EXPECT_FALSE(palettes.sponsorThemes->TryGetTheme("NoSuchSponsor", theme));
    EXPECT_EQ(theme, palettes.sponsorThemes->DefaultTheme());

    // Installed from the file: the widgets and the panels read them.
    ASSERT_TRUE(UseRaceWeekendPalettes(PalettesRowShippedPath()));
    ASSERT_NE(RaceWeekendWidgetsPalette(), nullptr);
    EXPECT_EQ(RaceWeekendWidgetsPalette()->GetTeamEventForTheme("SPRING"), spring->BuffedTeamName);
    EXPECT_TRUE(LoadoutChallengeThemePalette().TryGetTheme("Volt", theme));
}

TEST(RaceWeekendPalettesRow, ABadFileNamesItsFaultAndAMissingOrBadOneLeavesTheDefaults) {
    const std::string good = PalettesRowShippedText();
    ASSERT_EQ(PalettesRowError(good), "");
    // The shipped file with one change.
    const auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"grandPrix\": ", "palettes.json: the file is not JSON"},
        {"no grand prix part", R"({"sponsorThemes": {"default": {"Name": "Default"}, "themes": []}})", "palettes.json: \"grandPrix\" is missing"},
        {"a theme key in lower case", with("\"GPThemeName\": \"SPRING\"", "\"GPThemeName\": \"spring\""),
         "palettes.json: \"grandPrix.setups[0].GPThemeName\" is not upper-cased"},
        {"a setup without a theme key", with("\"GPThemeName\": \"SUMMER\",", ""), "palettes.json: \"grandPrix.setups[1].GPThemeName\" is missing or empty"},
        {"a theme key twice", with("\"GPThemeName\": \"SUMMER\"", "\"GPThemeName\": \"SPRING\""),
         "palettes.json: \"grandPrix.setups[1].GPThemeName\" names a theme an earlier setup has"},
        {"a misspelt member", with("\"BuffedTeamName\": \"\",", "\"BuffedTeam\": \"\","),
         "palettes.json: \"grandPrix.default.BuffedTeam\" is not a member the program knows"},
        {"a channel above 1", with("\"TextColor\": [0.55, 0.90, 0.45, 1.0]", "\"TextColor\": [0.55, 90, 0.45, 1.0]"),
         "palettes.json: \"grandPrix.setups[0].TextColor[1]\" is outside 0 to 1"},
        {"a colour of two channels", with("\"TextColor\": [0.55, 0.90, 0.45, 1.0]", "\"TextColor\": [0.55, 0.90]"),
         "palettes.json: \"grandPrix.setups[0].TextColor\" is not a colour (three or four channels)"},
        {"a team that is no text", with("\"BuffedTeamName\": \"\",", "\"BuffedTeamName\": 3,"),
         "palettes.json: \"grandPrix.default.BuffedTeamName\" is not a text"},
        {"a sponsor theme twice", with("\"Name\": \"Tidewater\"", "\"Name\": \"Volt\""),
         "palettes.json: \"sponsorThemes.themes[1].Name\" names a theme given before"},
        {"a sponsor theme without a name", with("\"Name\": \"Volt\",", ""), "palettes.json: \"sponsorThemes.themes[0].Name\" is missing or empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(PalettesRowError(c.text), c.error) << c.name;

    // Installing from a missing or a bad file logs the fault and installs nothing, also in place
    // of palettes installed before: no theme, the panels' template colours.
    kiln::testing::TestWorld world;
    PalettesRowReset reset;
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string missing = folder + "/pitlune-palettes-missing-" + std::to_string(::getpid()) + ".json";
    const std::string bad = folder + "/pitlune-palettes-bad-" + std::to_string(::getpid()) + ".json";
    std::filesystem::remove(missing);
    std::ofstream(bad) << with("\"GPThemeName\": \"SPRING\"", "\"GPThemeName\": \"spring\"");
    const std::string templateBackground = [] {
        const ThemeColour c = LoadoutChallengeThemePalette().DefaultTheme()->BackgroundColour;
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }();
    for (const std::string& path : {missing, bad}) {
        ASSERT_TRUE(UseRaceWeekendPalettes(PalettesRowShippedPath()));
        SponsorThemePalette::Theme theme;
        ASSERT_TRUE(LoadoutChallengeThemePalette().TryGetTheme("Volt", theme));
        EXPECT_FALSE(UseRaceWeekendPalettes(path)) << path;
        EXPECT_EQ(RaceWeekendWidgetsPalette(), nullptr) << path;
        EXPECT_FALSE(LoadoutChallengeThemePalette().TryGetTheme("Volt", theme)) << path;
        const ThemeColour c = LoadoutChallengeThemePalette().DefaultTheme()->BackgroundColour;
        EXPECT_EQ(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b), templateBackground) << path;
        EXPECT_TRUE(PalettesRowLogged(world, "No race weekend themes: " + path)) << path;
    }
    EXPECT_TRUE(PalettesRowLogged(world, "cannot be read"));
    EXPECT_TRUE(PalettesRowLogged(world, "is not upper-cased"));
    std::filesystem::remove(bad);
}

TEST(RaceWeekendRaceWinningsPanels, BothStartHiddenAndEachShowsTheDisplayOfItsBonus) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceWinningsScreen");
    const std::array<UILoadoutChallengeRaceWinningsPanel*, 2> panels = BuildRaceWinningsLoadoutChallengePanels(root);
    world.RunFrames(1);
    ASSERT_NE(panels[0], nullptr);
    ASSERT_NE(panels[1], nullptr);
    EXPECT_NE(panels[0], panels[1]);
    for (const UILoadoutChallengeRaceWinningsPanel* panel : panels) {
        EXPECT_FALSE(panel->GetGameObject().IsActiveInHierarchy());
        EXPECT_EQ(ShownLoadoutChallengeBonus(*panel), "");
    }
    panels[0]->GetGameObject().SetActive(true);
    panels[0]->SetUp(RewardData(RewardData::Type::SoftCurrency, "", 2500));
    panels[0]->PlayAnimation();
    panels[1]->GetGameObject().SetActive(true);
    panels[1]->SetUp(RewardData(RewardData::Type::PitPassTrophy, "", 3));
    world.RunFrames(1);
    EXPECT_TRUE(panels[0]->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(ShownLoadoutChallengeBonus(*panels[0]), "Coins +2.5K");
    EXPECT_EQ(ShownLoadoutChallengeBonus(*panels[1]), "Trophies +3");
    // A type without a display shows none.
    panels[1]->SetUp(RewardData(RewardData::Type::Crate, "", 1));
    EXPECT_EQ(ShownLoadoutChallengeBonus(*panels[1]), "");
}

}  // namespace
}  // namespace pitlune
