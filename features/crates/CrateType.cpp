/*
 * Turns crate types into their names and back through one constant table with a row per type. The
 * table is ordered by value, so Find reaches a row by subtracting kFirstValue instead of
 * searching, and a compile-time check holds the rows to that order. Name and IsObsolete go through
 * Find and differ in how they treat a value with no row: Name writes the number, IsObsolete
 * answers true. Parse goes the other way, first through a name map built from the same rows, then
 * by reading the text as a number.
 */
#include "features/crates/CrateType.h"

#include <array>
#include <charconv>
#include <string>
#include <unordered_map>

namespace pitlune {

namespace {

// Index = value + 1; the obsolete flag marks the three members kept only for stored data.
constexpr std::array<CrateTypeInfo, CrateTypeExtensions::kCount> kTable = {{
    {CrateType::None, "None", false},
    {CrateType::Free, "Free", false},
    {CrateType::Standard, "Standard", false},
    {CrateType::Gold, "Gold", false},
    {CrateType::Epic, "Epic", false},
    {CrateType::Legendary, "Legendary", false},
    {CrateType::Race, "Race", false},
    {CrateType::FTUE, "FTUE", false},
    {CrateType::RaceWeekendGeneric, "RaceWeekendGeneric", false},
    {CrateType::RaceWeekendAbuDhabi, "RaceWeekendAbuDhabi", false},
    {CrateType::RaceWeekendAmerica, "RaceWeekendAmerica", false},
    {CrateType::RaceWeekendAustria, "RaceWeekendAustria", false},
    {CrateType::RaceWeekendAzerbajan, "RaceWeekendAzerbajan", false},
    {CrateType::RaceWeekendBelgium, "RaceWeekendBelgium", false},
    {CrateType::RaceWeekendBrazil, "RaceWeekendBrazil", false},
    {CrateType::RaceWeekendCanada, "RaceWeekendCanada", false},
    {CrateType::RaceWeekendFrance, "RaceWeekendFrance", false},
    {CrateType::RaceWeekendItaly, "RaceWeekendItaly", false},
    {CrateType::RaceWeekendJapan, "RaceWeekendJapan", false},
    {CrateType::RaceWeekendMexico, "RaceWeekendMexico", false},
    {CrateType::RaceWeekendMonaco, "RaceWeekendMonaco", false},
    {CrateType::RaceWeekendRussia, "RaceWeekendRussia", false},
    {CrateType::RaceWeekendSingapore, "RaceWeekendSingapore", false},
    {CrateType::Ruby, "Ruby", false},
    {CrateType::Emerald, "Emerald", false},
    {CrateType::Opal, "Opal", false},
    {CrateType::Diamond, "Diamond", false},
    {CrateType::Halloween, "Halloween", false},
    {CrateType::BlackFriday, "BlackFriday", false},
    {CrateType::Winter, "Winter", false},
    {CrateType::NYE, "NYE", false},
    {CrateType::Festive, "Festive", false},
    {CrateType::CNY, "CNY", false},
    {CrateType::Valentines, "Valentines", false},
    {CrateType::SaintPatricks, "SaintPatricks", false},
    {CrateType::RaceWeekendSpain, "RaceWeekendSpain", false},
    {CrateType::RaceWeekendAustralia, "RaceWeekendAustralia", false},
    {CrateType::RaceWeekendBahrain, "RaceWeekendBahrain", false},
    {CrateType::RaceWeekendChina, "RaceWeekendChina", false},
    {CrateType::Easter, "Easter", false},
    {CrateType::Anniversary, "Anniversary", false},
    {CrateType::RaceWeekendGB, "RaceWeekendGB", false},
    {CrateType::RaceWeekendHungary, "RaceWeekendHungary", false},
    {CrateType::RaceWeekendVietnam, "RaceWeekendVietnam", false},
    {CrateType::RaceWeekendGermany, "RaceWeekendGermany", false},
    {CrateType::RaceWeekendNetherlands, "RaceWeekendNetherlands", false},
    {CrateType::RaceWeekendEuropeanSummer, "RaceWeekendEuropeanSummer", false},
    {CrateType::RaceWeekendPortugal, "RaceWeekendPortugal", false},
    {CrateType::RaceWeekendTurkey, "RaceWeekendTurkey", false},
    {CrateType::GroundHog, "GroundHog", false},
    {CrateType::Equinox, "Equinox", false},
    {CrateType::Holi, "Holi", false},
    {CrateType::Ramadan, "Ramadan", false},
    {CrateType::EarthDay, "EarthDay", false},
    {CrateType::TeamCrate01, "TeamCrate01", false},
    {CrateType::TeamCrate02, "TeamCrate02", false},
    {CrateType::TeamCrate03, "TeamCrate03", false},
    {CrateType::TeamCrate04, "TeamCrate04", false},
    {CrateType::TeamCrate05, "TeamCrate05", false},
    {CrateType::TeamCrate06, "TeamCrate06", false},
    {CrateType::TeamCrate07, "TeamCrate07", false},
    {CrateType::TeamCrate08, "TeamCrate08", false},
    {CrateType::TeamCrate09, "TeamCrate09", false},
    {CrateType::TeamCrate10, "TeamCrate10", true},
    {CrateType::RoshHashanah, "RoshHashanah", false},
    {CrateType::Oktoberfest, "Oktoberfest", false},
    {CrateType::Bonfire, "Bonfire", false},
    {CrateType::Saudi, "Saudi", false},
    {CrateType::Qatar, "Qatar", false},
    {CrateType::ChampionsVol1, "ChampionsVol1", false},
    {CrateType::ChampionsVol2, "ChampionsVol2", false},
    {CrateType::Thanksgiving, "Thanksgiving", false},
    {CrateType::AsiaPacific, "AsiaPacific", false},
    {CrateType::SouthEastEurope, "SouthEastEurope", false},
    {CrateType::NorthAmerica, "NorthAmerica", false},
    {CrateType::Suomi, "Suomi", false},
    {CrateType::FranceAndMonaco, "FranceAndMonaco", false},
    {CrateType::NorthWestEurope, "NorthWestEurope", false},
    {CrateType::GreatBritain, "GreatBritain", false},
    {CrateType::ChampionsVol3, "ChampionsVol3", false},
    {CrateType::Miami, "Miami", false},
    {CrateType::FirstStandard, "FirstStandard", false},
    {CrateType::Pride, "Pride", false},
    {CrateType::AssetPackA01, "AssetPackA01", false},
    {CrateType::AssetPackB01, "AssetPackB01", false},
    {CrateType::AssetPackB02, "AssetPackB02", false},
    {CrateType::AssetPackC01, "AssetPackC01", false},
    {CrateType::AssetPackC03, "AssetPackC03", false},
    {CrateType::AssetPackD01, "AssetPackD01", false},
    {CrateType::AssetPackD04, "AssetPackD04", false},
    {CrateType::AssetPackE01, "AssetPackE01", false},
    {CrateType::AssetPackE05, "AssetPackE05", false},
    {CrateType::AssetPackF01, "AssetPackF01", false},
    {CrateType::AssetPackF06, "AssetPackF06", false},
    {CrateType::AssetPackG01, "AssetPackG01", false},
    {CrateType::AssetPackG07, "AssetPackG07", false},
    {CrateType::AssetPackH01, "AssetPackH01", false},
    {CrateType::AssetPackH08, "AssetPackH08", false},
    {CrateType::AssetPackI01, "AssetPackI01", false},
    {CrateType::AssetPackI09, "AssetPackI09", false},
    {CrateType::AssetPackJ01, "AssetPackJ01", false},
    {CrateType::AssetPackJ10, "AssetPackJ10", false},
    {CrateType::AssetPackK01, "AssetPackK01", false},
    {CrateType::AssetPackK11, "AssetPackK11", false},
    {CrateType::AssetPackL01, "AssetPackL01", false},
    {CrateType::AssetPackL12, "AssetPackL12", false},
    {CrateType::AssetPackC02, "AssetPackC02", false},
    {CrateType::AssetPackD02, "AssetPackD02", false},
    {CrateType::AssetPackD03, "AssetPackD03", false},
    {CrateType::AssetPackE02, "AssetPackE02", false},
    {CrateType::AssetPackE03, "AssetPackE03", false},
    {CrateType::AssetPackE04, "AssetPackE04", false},
    {CrateType::AssetPackF02, "AssetPackF02", false},
    {CrateType::AssetPackF03, "AssetPackF03", false},
    {CrateType::AssetPackF04, "AssetPackF04", false},
    {CrateType::AssetPackF05, "AssetPackF05", false},
    {CrateType::AssetPackG02, "AssetPackG02", false},
    {CrateType::AssetPackG03, "AssetPackG03", false},
    {CrateType::AssetPackG04, "AssetPackG04", false},
    {CrateType::AssetPackG05, "AssetPackG05", false},
    {CrateType::AssetPackG06, "AssetPackG06", false},
    {CrateType::AssetPackH02, "AssetPackH02", false},
    {CrateType::AssetPackH03, "AssetPackH03", false},
    {CrateType::AssetPackH04, "AssetPackH04", false},
    {CrateType::AssetPackH05, "AssetPackH05", false},
    {CrateType::AssetPackH06, "AssetPackH06", false},
    {CrateType::AssetPackH07, "AssetPackH07", false},
    {CrateType::AssetPackI02, "AssetPackI02", false},
    {CrateType::AssetPackI03, "AssetPackI03", false},
    {CrateType::AssetPackI04, "AssetPackI04", false},
    {CrateType::AssetPackI05, "AssetPackI05", false},
    {CrateType::AssetPackI06, "AssetPackI06", false},
    {CrateType::AssetPackI07, "AssetPackI07", false},
    {CrateType::AssetPackI08, "AssetPackI08", false},
    {CrateType::AssetPackJ02, "AssetPackJ02", false},
    {CrateType::AssetPackJ03, "AssetPackJ03", false},
    {CrateType::AssetPackJ04, "AssetPackJ04", false},
    {CrateType::AssetPackJ05, "AssetPackJ05", false},
    {CrateType::AssetPackJ06, "AssetPackJ06", false},
    {CrateType::AssetPackJ07, "AssetPackJ07", false},
    {CrateType::AssetPackJ08, "AssetPackJ08", false},
    {CrateType::AssetPackJ09, "AssetPackJ09", false},
    {CrateType::AssetPackK02, "AssetPackK02", false},
    {CrateType::AssetPackK03, "AssetPackK03", false},
    {CrateType::AssetPackK04, "AssetPackK04", false},
    {CrateType::AssetPackK05, "AssetPackK05", false},
    {CrateType::AssetPackK06, "AssetPackK06", false},
    {CrateType::AssetPackK07, "AssetPackK07", false},
    {CrateType::AssetPackK08, "AssetPackK08", false},
    {CrateType::AssetPackK09, "AssetPackK09", false},
    {CrateType::AssetPackK10, "AssetPackK10", false},
    {CrateType::AssetPackL02, "AssetPackL02", false},
    {CrateType::AssetPackL03, "AssetPackL03", false},
    {CrateType::AssetPackL04, "AssetPackL04", false},
    {CrateType::AssetPackL05, "AssetPackL05", false},
    {CrateType::AssetPackL06, "AssetPackL06", false},
    {CrateType::AssetPackL07, "AssetPackL07", false},
    {CrateType::AssetPackL08, "AssetPackL08", false},
    {CrateType::AssetPackL09, "AssetPackL09", false},
    {CrateType::AssetPackL10, "AssetPackL10", false},
    {CrateType::AssetPackL11, "AssetPackL11", false},
    {CrateType::EastAsiaOrigins, "EastAsiaOrigins", false},
    {CrateType::NorthernEuropeOrigins, "NorthernEuropeOrigins", false},
    {CrateType::SpainOrigins, "SpainOrigins", false},
    {CrateType::AustraliaOrigins, "AustraliaOrigins", false},
    {CrateType::Stock, "Stock", false},
    {CrateType::Tuned, "Tuned", false},
    {CrateType::Turbo, "Turbo", false},
    {CrateType::HotProspect, "HotProspect", false},
    {CrateType::LasVegas, "LasVegas", false},
    {CrateType::LegendaryDriverEvent, "LegendaryDriverEvent", false},
    {CrateType::TestCrate, "TestCrate", false},
    {CrateType::ClubTournamentBronzeChase, "ClubTournamentBronzeChase", false},
    {CrateType::ClubTournamentSilverCrush, "ClubTournamentSilverCrush", false},
    {CrateType::ClubTournamentGoldVanquish, "ClubTournamentGoldVanquish", false},
    {CrateType::GreatBritain2024, "GreatBritain2024", true},
    {CrateType::TeamCrate2024A, "TeamCrate2024A", false},
    {CrateType::TeamCrate2024B, "TeamCrate2024B", false},
    {CrateType::TeamCrate2024C, "TeamCrate2024C", false},
    {CrateType::SummerBreak, "SummerBreak", false},
    {CrateType::LegendsArise, "LegendsArise", false},
    {CrateType::GoldRush, "GoldRush", false},
    {CrateType::SeasonRefresh, "SeasonRefresh", false},
    {CrateType::Heirloom, "Heirloom", false},
    {CrateType::Brazillionaire, "Brazillionaire", false},
    {CrateType::Novice, "Novice", false},
    {CrateType::Expert, "Expert", false},
    {CrateType::Pro, "Pro", false},
    {CrateType::PremiumRace, "PremiumRace", false},
    {CrateType::ChampionTribute, "ChampionTribute", false},
    {CrateType::Elite, "Elite", false},
    {CrateType::Wings, "Wings", false},
    {CrateType::RarityEpic, "RarityEpic", false},
    {CrateType::RarityRare, "RarityRare", false},
    {CrateType::RarityCommon, "RarityCommon", false},
    {CrateType::Boost, "Boost", false},
    {CrateType::Community, "Community", false},
    {CrateType::Precision, "Precision", false},
    {CrateType::PastVsPresent, "PastVsPresent", false},
    {CrateType::Custom, "Custom", true},
    {CrateType::GoldCrateCoin, "GoldCrateCoin", false},
    {CrateType::LegendaryDriverVOL1, "LegendaryDriverVOL1", false},
    {CrateType::LegendaryDriverVOL2, "LegendaryDriverVOL2", false},
    {CrateType::LegendaryDriverVOL3, "LegendaryDriverVOL3", false},
    {CrateType::LegendaryDriverVOL4, "LegendaryDriverVOL4", false},
    {CrateType::LegendaryDriverVOL5, "LegendaryDriverVOL5", false},
    {CrateType::LegendaryDriverVOL6, "LegendaryDriverVOL6", false},
    {CrateType::LegendaryDriverVOL7, "LegendaryDriverVOL7", false},
    {CrateType::LegendaryDriverVOL8, "LegendaryDriverVOL8", false},
    {CrateType::LegendaryDriverVOL9, "LegendaryDriverVOL9", false},
    {CrateType::LegendaryDriverVOL10, "LegendaryDriverVOL10", false},
    {CrateType::LegendaryDriverVOL11, "LegendaryDriverVOL11", false},
    {CrateType::LegendaryDriverVOL12, "LegendaryDriverVOL12", false},
    {CrateType::LegendaryDriverVOL13, "LegendaryDriverVOL13", false},
    {CrateType::LegendsAriseVOL1, "LegendsAriseVOL1", false},
    {CrateType::LegendsAriseVOL2, "LegendsAriseVOL2", false},
    {CrateType::LegendsAriseVOL3, "LegendsAriseVOL3", false},
    {CrateType::LegendsAriseVOL4, "LegendsAriseVOL4", false},
    {CrateType::LegendsAriseVOL5, "LegendsAriseVOL5", false},
    {CrateType::LegendsAriseVOL6, "LegendsAriseVOL6", false},
    {CrateType::LegendsAriseVOL7, "LegendsAriseVOL7", false},
    {CrateType::LegendsAriseVOL8, "LegendsAriseVOL8", false},
    {CrateType::LegendsAriseVOL9, "LegendsAriseVOL9", false},
    {CrateType::LegendsAriseVOL10, "LegendsAriseVOL10", false},
    {CrateType::LegendsAriseVOL11, "LegendsAriseVOL11", false},
    {CrateType::LegendsAriseVOL12, "LegendsAriseVOL12", false},
    {CrateType::LegendsAriseVOL13, "LegendsAriseVOL13", false},
    {CrateType::NorthAmericanShowdown, "NorthAmericanShowdown", false},
    {CrateType::Jungle, "Jungle", false},
    {CrateType::Dynasty, "Dynasty", false},
    {CrateType::BattleRoyale, "BattleRoyale", false},
    {CrateType::Celestial, "Celestial", false},
    {CrateType::DejaVu, "DejaVu", false},
    {CrateType::BoxBoxVibez, "BoxBoxVibez", false},
    {CrateType::Flowstate, "Flowstate", false},
    {CrateType::Junior, "Junior", false},
    {CrateType::Challenger, "Challenger", false},
    {CrateType::Contender, "Contender", false},
    {CrateType::Champion, "Champion", false},
    {CrateType::JuniorQualifier, "JuniorQualifier", false},
    {CrateType::ChallengerQualifier, "ChallengerQualifier", false},
    {CrateType::ContenderQualifier, "ContenderQualifier", false},
    {CrateType::ChampionQualifier, "ChampionQualifier", false},
    {CrateType::JuniorGrid, "JuniorGrid", false},
    {CrateType::ChallengerGrid, "ChallengerGrid", false},
    {CrateType::ContenderGrid, "ContenderGrid", false},
    {CrateType::ChampionGrid, "ChampionGrid", false},
    {CrateType::JuniorPodium, "JuniorPodium", false},
    {CrateType::ChallengerPodium, "ChallengerPodium", false},
    {CrateType::ContenderPodium, "ContenderPodium", false},
    {CrateType::ChampionPodium, "ChampionPodium", false},
    {CrateType::Tartan, "Tartan", false},
    {CrateType::Nightmare, "Nightmare", false},
    {CrateType::JackoLantern, "JackoLantern", false},
    {CrateType::Moustache, "Moustache", false},
    {CrateType::JuniorVOL1, "JuniorVOL1", false},
    {CrateType::JuniorVOL2, "JuniorVOL2", false},
    {CrateType::JuniorVOL3, "JuniorVOL3", false},
    {CrateType::JuniorVOL4, "JuniorVOL4", false},
    {CrateType::ChallengerVOL1, "ChallengerVOL1", false},
    {CrateType::ChallengerVOL2, "ChallengerVOL2", false},
    {CrateType::ChallengerVOL3, "ChallengerVOL3", false},
    {CrateType::ChallengerVOL4, "ChallengerVOL4", false},
    {CrateType::ContenderVOL1, "ContenderVOL1", false},
    {CrateType::ContenderVOL2, "ContenderVOL2", false},
    {CrateType::ContenderVOL3, "ContenderVOL3", false},
    {CrateType::ContenderVOL4, "ContenderVOL4", false},
    {CrateType::ChampionVOL1, "ChampionVOL1", false},
    {CrateType::ChampionVOL2, "ChampionVOL2", false},
    {CrateType::ChampionVOL3, "ChampionVOL3", false},
    {CrateType::ChampionVOL4, "ChampionVOL4", false},
    {CrateType::NewGear, "NewGear", false},
    {CrateType::ChristmasMod, "ChristmasMod", false},
}};

// Walks the table at compile time and compares each row's type with the value its index stands
// for. Gold, at index 3, must have the value 2. Only the types are compared: a misspelt name or a
// wrong obsolete flag passes, so check those by eye when adding a row.
constexpr bool TableIsInValueOrder() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        // Also catches a table with too few rows. The array is sized by kCount, so a forgotten row
        // leaves a zero-filled one at the end, whose type 0 does not fit its index.
        if (static_cast<int32_t>(kTable[i].type) != static_cast<int32_t>(i) + CrateTypeExtensions::kFirstValue) return false;
    }
    return true;
}
// Find trusts the index without looking at the row's type, so a swapped or skipped row would give
// types the wrong names and flags. This stops the build instead. A new type needs its row at index
// value - kFirstValue, and kCount has to grow with it.
static_assert(TableIsInValueOrder(), "the crate type table is indexed by value");

// The name index for Parse, built from the table so that the two cannot drift apart. The match is
// exact and case-sensitive: "Gold" is found, "gold" is not.
const std::unordered_map<std::string_view, CrateType>& ByName() {
    // The lambda runs once, on the first call; the language makes that initialisation thread-safe,
    // and later calls only read the map.
    static const auto* map = [] {
        // Kept for the life of the process and never deleted, so a lookup made while other static
        // objects are being destroyed still finds a live map. The keys are views of names that
        // live as long as the program, so no strings are copied, and a lookup by string_view
        // builds none either.
        auto* built = new std::unordered_map<std::string_view, CrateType>();
        // emplace keeps the first entry for a name, so if two rows shared one, the lower value
        // would win. Names therefore have to be unique for a type to survive Name followed by
        // Parse.
        for (const auto& info : kTable) built->emplace(info.name, info.type);
        return built;
    }();
    return *map;
}

}  // namespace

// Points at the first of kCount rows, which is None and not the type with value 0. Whoever indexes
// it directly must subtract kFirstValue from the value first. The table is constant and the
// pointer stays valid for the whole run.
const CrateTypeInfo* CrateTypeExtensions::Table() { return kTable.data(); }

// Null for a value outside the table. Such values do occur, since Parse accepts numbers it does
// not check against the table, so callers have to test the result as Name and IsObsolete do.
const CrateTypeInfo* CrateTypeExtensions::Find(CrateType type) {
    const auto v = static_cast<int64_t>(type);
    // Both ends count as valid. The check must come before the subtraction: a value below
    // kFirstValue would turn into a huge unsigned index.
    if (v < kFirstValue || v > kLastValue) return nullptr;
    // Shifts the value so that kFirstValue lands on index 0: None at -1 gives 0, Free at 0 gives
    // 1, Gold at 2 gives 3.
    return &kTable[static_cast<std::size_t>(v - kFirstValue)];
}

std::string CrateTypeExtensions::Name(CrateType type) {
    if (const auto* info = Find(type)) return std::string(info->name);
    // A value without a row is written as its decimal number, minus sign included. Parse reads
    // that form back, so text stored for an unknown type keeps its value: 5000 becomes "5000" and
    // then 5000 again.
    return std::to_string(static_cast<int32_t>(type));
}

// Tries the text as a name first and as a whole decimal number second. None means that neither
// fitted, which differs from CrateType::None, the result for the text "None".
std::optional<CrateType> CrateTypeExtensions::Parse(std::string_view text) {
    // Also makes the front() call below valid, which needs at least one character.
    if (text.empty()) return std::nullopt;
    if (auto found = ByName().find(text); found != ByName().end()) return found->second;
    const char first = text.front();
    // Text that matched no name goes on only if it can begin a number. Leading spaces are not
    // skipped, so " 3" gives none.
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
        std::string_view digits = text;
        // std::from_chars accepts a minus sign but no plus, so the plus is taken off by hand. "+2"
        // is then read as "2" and gives Gold.
        if (first == '+') digits.remove_prefix(1);
        int32_t value = 0;
        const auto* end = digits.data() + digits.size();
        const auto result = std::from_chars(digits.data(), end, value);
        // Every condition guards a different input. The error code rejects a lone sign and numbers
        // beyond int32_t, such as "99999999999"; the end pointer rejects trailing characters, so
        // "12abc" is not read as 12. The number is not checked against the table: "5000" succeeds
        // with a type that has no row, and Find then returns null for it.
        if (result.ec == std::errc() && result.ptr == end && !digits.empty()) return static_cast<CrateType>(value);
    }
    return std::nullopt;
}

// True for the flagged rows and also for a value without a row, so a caller that skips obsolete
// types skips unknown numbers from Parse as well. TeamCrate10 is true by its flag, 5000 because
// Find has nothing for it, and Gold is false.
bool CrateTypeExtensions::IsObsolete(CrateType type) {
    const auto* info = Find(type);
    // The null test has to stand first, since the flag is read through the same pointer.
    return info == nullptr || info->obsolete;
}

}  // namespace pitlune
