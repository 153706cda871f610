#include "debug/meta/LauncherRules.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(LauncherRulesTest, ScreenCategoriesFollowTheFirstMatchingRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"ClubTournamentLeaderboardScreen", "Clubs"}, {"CardsScreenFeatureRaces", "Race"},
        {"SeasonScoreHubScreen", "Season Change"},    {"CCStoreHubScreen", "Season Change"},
        {"FTUEIntroScreen", "FTUE"},                  {"DivisionLeaderboardScreen", "Leaderboards & Divisions"},
        {"RaceWeekendHubScreen", "Live Ops"},         {"WeeklyRacesScreen", "Live Ops"},
        {"LeagueScreen", "Race"},                     {"HomeScreen", "Main Screens"},
        {"DebriefScreen", "Race"},                    {"QualifyingScreen", "Live Ops"},
        {"SplashScreen", "Boot"},                     {"SettingsScreen", "Other"},
    };
    for (const auto& [id, category] : cases) EXPECT_EQ(ScreenCategoryFor(id), category) << id;
}

TEST(LauncherRulesTest, PopupCategoriesFollowTheFirstMatchingRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"ClubPitPassGiftPopup", "Pit Pass"},          {"BoostInfoPopup", "Consumables"},
        {"ClubTournamentRewardsPopup", "Club Tournament"}, {"ClubInvitePopup", "Clubs"},
        {"GPRewardsPopup", "GPs"},                     {"WeeklyRacesInfoPopup", "Sprint Races"},
        {"SettingsPopup", "Other"},
    };
    for (const auto& [id, category] : cases) EXPECT_EQ(PopupCategoryFor(id), category) << id;
}

TEST(LauncherRulesTest, SearchesRemoveBlanksAndIgnoreCase) {
    const std::string key = LauncherSearchKey("race  win");
    EXPECT_EQ(key, "racewin");
    std::vector<std::string> found;
    for (const std::string id : {"RaceWinningsScreen", "FeatureRaceWinningsScreen", "HomeScreen", "RaceScreen"})
        if (LauncherMatches(id, key))
            for (auto& caption : ScreenEntryCaptions(id)) found.push_back(caption);
    EXPECT_EQ(found, (std::vector<std::string>{"RaceWinningsScreen - Win GP Race AND Best Lap", "RaceWinningsScreen - Win GP Race",
                                               "RaceWinningsScreen - Lose GP Race", "FeatureRaceWinningsScreen - TestRace 1"}));
    EXPECT_EQ(DynamicPopupMatches(LauncherSearchKey("SuNsEt")), std::vector<std::string>{"Region Sunset"});
    EXPECT_EQ(DynamicPopupMatches(LauncherSearchKey("region")), (std::vector<std::string>{"Region Sunset", "Region Unsupported"}));
    EXPECT_TRUE(DynamicPopupMatches("memory").empty());
}

}  // namespace
}  // namespace pitlune
