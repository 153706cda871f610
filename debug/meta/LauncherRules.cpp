/*
 * Sorts launcher ids into fixed categories, turns them into button captions and matches them
 * against a search text. The category functions test for parts of the id from top to bottom and
 * the first hit wins, so the order of the tests is part of the rule. Searching takes two steps:
 * the typed text is first stripped to a key, and the key is then looked for inside the unspaced
 * id. Nothing here changes shared state.
 */
#include "debug/meta/LauncherRules.h"

#include <algorithm>
#include <cctype>

namespace pitlune {

// The category functions below look these names up by their exact text, so a name changed or
// removed here must be changed there too.
const std::vector<std::string> k_screenCategories = {
    "Boot", "Main Screens", "Clubs", "FTUE", "Live Ops", "Season Change", "Leaderboards & Divisions", "Race", "Other"};
const std::vector<std::string> k_popupCategories = {
    "Consumables", "Clubs", "Club Tournament", "Collection Milestones", "Legendary Drivers", "Objectives",
    "Pit Pass", "GPs", "Season Change", "Sprint Races", "Trading", "Other"};
const std::vector<std::string> k_overlayCategories = {"Cards Screen", "Clubs", "FTUE", "Race", "Season Score", "Other"};

namespace {

bool Has(std::string_view id, std::string_view part) { return id.find(part) != std::string_view::npos; }

// Returns a reference into the list, valid as long as the list is. The name must be in the list:
// the result of the search is dereferenced without a test.
const std::string& Category(const std::vector<std::string>& list, std::string_view name) {
    return *std::find(list.begin(), list.end(), name);
}

bool OneOf(std::string_view id, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), id) != names.end();
}

}  // namespace

// Parts of names are tested before whole names, and case matters. An id with several known parts
// takes the earliest test: one with both "Club" and "Season" goes to "Clubs".
const std::string& ScreenCategoryFor(std::string_view id) {
    const auto& c = k_screenCategories;
    if (Has(id, "Club")) return Category(c, "Clubs");
    if (Has(id, "FTUE")) return Category(c, "FTUE");
    if (Has(id, "Season") || Has(id, "CCStore")) return Category(c, "Season Change");
    if (Has(id, "Leaderboard")) return Category(c, "Leaderboards & Divisions");
    // Must come before the "Race" test, which would otherwise take every "RaceWeekend" id.
    if (Has(id, "RaceWeekend") || Has(id, "Weekly")) return Category(c, "Live Ops");
    if (Has(id, "Race") || Has(id, "League")) return Category(c, "Race");
    // From here on the whole id must be equal, so a longer id that merely contains one of these
    // names falls through to "Other".
    if (OneOf(id, {"HomeScreen", "SeriesScreen", "GameModeScreen", "CardsScreen", "StoreScreen", "CarCustomisationScreen"}))
        return Category(c, "Main Screens");
    if (OneOf(id, {"RankingScreen", "MatchmakingScreen", "TrackLoadingScreen", "DebriefScreen"})) return Category(c, "Race");
    if (OneOf(id, {"QualifyingScreen", "PitPassMilestoneScreen"})) return Category(c, "Live Ops");
    if (OneOf(id, {"BootScreen", "SplashScreen", "SpinnerScreen"})) return Category(c, "Boot");
    return Category(c, "Other");
}

const std::string& PopupCategoryFor(std::string_view id) {
    const auto& c = k_popupCategories;
    if (Has(id, "Boost") || Has(id, "PowerUp")) return Category(c, "Consumables");
    if (Has(id, "PitPass")) return Category(c, "Pit Pass");
    // Must come before the plain "Club" test, since each "ClubTournament" id contains "Club" as
    // well.
    if (Has(id, "ClubTournament")) return Category(c, "Club Tournament");
    if (Has(id, "Club")) return Category(c, "Clubs");
    if (Has(id, "CollectionMilestones")) return Category(c, "Collection Milestones");
    if (Has(id, "Legendary")) return Category(c, "Legendary Drivers");
    if (Has(id, "Objectives")) return Category(c, "Objectives");
    if (Has(id, "GP") || Has(id, "RaceWeekend")) return Category(c, "GPs");
    if (Has(id, "Season")) return Category(c, "Season Change");
    if (Has(id, "WeeklyRaces")) return Category(c, "Sprint Races");
    if (Has(id, "Trading")) return Category(c, "Trading");
    return Category(c, "Other");
}

// The first hit wins here too: "CardsScreenTutorial" goes to "Cards Screen", not to "FTUE".
const std::string& OverlayCategoryFor(std::string_view id) {
    const auto& c = k_overlayCategories;
    if (Has(id, "CardsScreen")) return Category(c, "Cards Screen");
    if (Has(id, "Club")) return Category(c, "Clubs");
    if (Has(id, "FTUE") || Has(id, "Tutorial")) return Category(c, "FTUE");
    if (Has(id, "Race") || Has(id, "ChatIngame")) return Category(c, "Race");
    if (Has(id, "Season")) return Category(c, "Season Score");
    return Category(c, "Other");
}

// A capital at i > 0 gets a blank before it when the next character is lower-case (it begins a
// capitalised word) or the previous one is (it ends a run of lower case). The lower-case letter
// a capitalised word takes along can never itself start a word, so one look at each position
// gives what a left-to-right replacement gives.
std::string SpacedCaption(std::string_view name) {
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    std::string caption;
    caption.reserve(name.size() + 8);
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // For "OpenGPRace", G follows a lower-case n and gets a blank, P has capitals on both
        // sides and gets none, and R comes before a lower-case a and gets one: "Open GP Race". The
        // size test keeps a capital at the end from reading past the name; only its left neighbour
        // counts there.
        if (i > 0 && upper(c) && ((i + 1 < name.size() && lower(name[i + 1])) || lower(name[i - 1]))) caption += ' ';
        caption += c;
    }
    return caption;
}

std::string PopupCaption(std::string_view id) {
    std::string caption;
    for (char c : SpacedCaption(id)) {
        // No blank is added after the dash, as a capital that begins a word brings its own:
        // "Trading_Offer" is spaced to "Trading_ Offer" and becomes "Trading - Offer".
        if (c == '_') caption += " -";
        else caption += c;
    }
    return caption;
}

std::vector<std::string> ScreenEntryCaptions(const std::string& id) {
    const std::string label = SpacedCaption(id);
    // Compared with the raw id, not the spaced label. The order of the captions is the order
    // returned to the caller.
    if (id == "RaceWinningsScreen")
        return {label + " - Win GP Race AND Best Lap", label + " - Win GP Race", label + " - Lose GP Race"};
    if (id == "FeatureRaceWinningsScreen") return {label + " - TestRace 1"};
    return {label};
}

// Blanks inside the text go too, since ids have none: "race week" becomes "raceweek", which is
// found in "RaceWeekendScreen". The cast is needed because isspace is undefined for negative char
// values.
std::string LauncherSearchKey(std::string_view search) {
    std::string key;
    for (char c : search)
        if (!std::isspace(static_cast<unsigned char>(c))) key += c;
    return key;
}

// The key must already be stripped, as blanks in it are compared like other characters. An empty
// key matches every id that is not empty.
bool LauncherMatches(std::string_view id, std::string_view key) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(id.begin(), id.end(), key.begin(), key.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != id.end();
}

// The key is matched against the unspaced names, while the spaced captions are returned. "region"
// gives both entries, "sunset" only the first, and an empty key both.
std::vector<std::string> DynamicPopupMatches(std::string_view key) {
    std::vector<std::string> found;
    if (LauncherMatches("RegionSunset", key)) found.push_back("Region Sunset");
    if (LauncherMatches("RegionUnsupported", key)) found.push_back("Region Unsupported");
    return found;
}

}  // namespace pitlune
