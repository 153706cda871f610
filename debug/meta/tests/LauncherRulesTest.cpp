/*
 * Pins the text rules behind the launcher: which category an id falls into, how its caption reads,
 * and which entries a search finds. The category tests are tables of ids and expected categories,
 * and some ids would fit more than one rule, so the order of the rules decides. The last test
 * chains the search steps: typed text becomes a key, ids are matched against it, and the matching
 * ids expand to captions. The tests share no state.
 */
#include "debug/meta/LauncherRules.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(LauncherRulesTest, ScreenCategoriesFollowTheFirstMatchingRule) {
    // ClubTournamentLeaderboardScreen must land in Clubs, so the club rule has to win over the
    // leaderboard rule that claims DivisionLeaderboardScreen.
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
    // The narrow club rules must win over the broad one: ClubPitPassGiftPopup is Pit Pass and
    // ClubTournamentRewardsPopup is Club Tournament, while ClubInvitePopup falls through to Clubs.
    const std::pair<const char*, const char*> cases[] = {
        {"ClubPitPassGiftPopup", "Pit Pass"},          {"BoostInfoPopup", "Consumables"},
        {"ClubTournamentRewardsPopup", "Club Tournament"}, {"ClubInvitePopup", "Clubs"},
        {"GPRewardsPopup", "GPs"},                     {"WeeklyRacesInfoPopup", "Sprint Races"},
        {"SettingsPopup", "Other"},
    };
    for (const auto& [id, category] : cases) EXPECT_EQ(PopupCategoryFor(id), category) << id;
}

TEST(LauncherRulesTest, OverlayCategoriesFollowTheFirstMatchingRule) {
    // Overlays have their own rule order: CardsScreenDriversOverlayFeatureRace goes to Cards
    // Screen, although the screen CardsScreenFeatureRaces goes to Race.
    const std::pair<const char*, const char*> cases[] = {
        {"ClubScreenChatOverlay", "Clubs"},          {"CardsScreenDriversOverlayFeatureRace", "Cards Screen"},
        {"ChatIngameSpeechBubblePlayer", "Race"},    {"ChatOverlay", "Other"},
        {"TutorialsOverlay", "FTUE"},                {"RaceHUDWeatherOverlay", "Race"},
        {"RaceDebugOverlay", "Race"},                {"SeasonScoreMainOverlay", "Season Score"},
        {"CCPointsOverlay", "Other"},                {"TopBar", "Other"},
    };
    for (const auto& [id, category] : cases) EXPECT_EQ(OverlayCategoryFor(id), category) << id;
}

TEST(LauncherRulesTest, CaptionsSpaceCapitalisedWordsAndPopupsReadUnderscoresAsDashes) {
    // A run of capitals stays one word up to the capital that starts the next word, so
    // RaceHUDPlayerBarOverlay splits between HUD and Player.
    const std::pair<const char*, const char*> spaced[] = {
        {"FTUEOutroScreen", "FTUE Outro Screen"},
        {"CardsScreenDriversOverlay", "Cards Screen Drivers Overlay"},
        {"FTUEIntroOverlay", "FTUE Intro Overlay"},
        {"RaceHUDPlayerBarOverlay", "Race HUD Player Bar Overlay"},
        {"CCStoreHubScreen", "CC Store Hub Screen"},
        {"TopBar", "Top Bar"},
        {"A", "A"},
        {"", ""},
    };
    for (const auto& [name, caption] : spaced) EXPECT_EQ(SpacedCaption(name), caption) << name;
    EXPECT_EQ(PopupCaption("Popup_NoConnection"), "Popup - No Connection");
    // A lower-case letter opens no word, so "Transferof" stays whole.
    EXPECT_EQ(PopupCaption("ClubPopup_TransferofPower"), "Club Popup - Transferof Power");
    EXPECT_EQ(PopupCaption("PowerUpExpiredPopUp"), "Power Up Expired Pop Up");
}

TEST(LauncherRulesTest, SearchesRemoveBlanksAndIgnoreCase) {
    const std::string key = LauncherSearchKey("race  win");
    EXPECT_EQ(key, "racewin");
    std::vector<std::string> found;
    // One id can yield several captions: RaceWinningsScreen gives three and
    // FeatureRaceWinningsScreen, matched in its middle, gives one. RaceScreen lacks the "win" part
    // and gives none.
    for (const std::string id : {"RaceWinningsScreen", "FeatureRaceWinningsScreen", "HomeScreen", "RaceScreen"})
        if (LauncherMatches(id, key))
            for (auto& caption : ScreenEntryCaptions(id)) found.push_back(caption);
    EXPECT_EQ(found, (std::vector<std::string>{"Race Winnings Screen - Win GP Race AND Best Lap", "Race Winnings Screen - Win GP Race",
                                               "Race Winnings Screen - Lose GP Race", "Feature Race Winnings Screen - TestRace 1"}));
    EXPECT_EQ(DynamicPopupMatches(LauncherSearchKey("SuNsEt")), std::vector<std::string>{"Region Sunset"});
    EXPECT_EQ(DynamicPopupMatches(LauncherSearchKey("region")), (std::vector<std::string>{"Region Sunset", "Region Unsupported"}));
    EXPECT_TRUE(DynamicPopupMatches("memory").empty());
}

}  // namespace
}  // namespace pitlune
