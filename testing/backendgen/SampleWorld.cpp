#include "testing/backendgen/SampleWorld.h"

#include "base/DurableFile.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/SeriesExportData.h"
#include "sim/race/ServerBoostData.h"
#include "testing/backendgen/SampleReplies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <typeindex>

namespace pitlune::samples {

namespace {

// ---- a walk over every record and date of a reply ----

// What the walk calls: every record (its type and address) and every date, before the record's
// members are walked.
struct Visitor {
    std::function<void(std::type_index, void*)> record;
    std::function<void(base::DateTime&)> date;
};

template <typename T>
void Walk(T& value, const Visitor& visitor) {
    using namespace base::json_detail;
    if constexpr (std::is_same_v<T, base::DateTime>) {
        visitor.date(value);
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (value) Walk(*value, visitor);
    } else if constexpr (IsMap<T>::value) {
        for (auto& [key, item] : value) Walk(item, visitor);
    } else if constexpr (base::wire_detail::IsSequence<T>::value) {
        if constexpr (!std::is_same_v<typename T::value_type, bool>)
            for (auto& item : value) Walk(item, visitor);
    } else if constexpr (base::WireRecord<T>) {
        visitor.record(typeid(T), &value);
        base::WireFieldsOf<T>().ForEach([&](const auto& field) { Walk(field.Of(value), visitor); });
    }
}

// Every record of type T the reply holds.
template <typename T, typename Reply>
void EachRecord(Reply& reply, const std::function<void(T&)>& change) {
    Walk(reply, Visitor{[&](std::type_index type, void* record) {
                            if (type == typeid(T)) change(*static_cast<T*>(record));
                        },
                        [](base::DateTime&) {}});
}

template <typename Reply>
void EachDate(Reply& reply, const std::function<void(base::DateTime&)>& change) {
    Walk(reply, Visitor{[](std::type_index, void*) {}, change});
}

// ---- the world's time ----

base::DateTime Moment() { return base::DateTime::ParseIso(kWorldMoment); }
// Whole seconds from the moment, as the server writes its dates.
base::DateTime At(double days) {
    return base::DateTime::FromUnixTimeSeconds(Moment().AddDays(days).ToUnixTimeSeconds());
}
std::string Iso(base::DateTime at) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", at.Year(), at.Month(), at.Day(), at.Hour(),
                  at.Minute(), at.Second());
    return text;
}

// ---- the design data ----

struct WorldDesign {
    std::vector<ServerBoostData> boosts;
    std::vector<SeriesExportData> series;
    std::vector<std::pair<std::string, std::string>> gameRules;          // document name, text
    std::vector<std::pair<std::string, std::vector<CarStats>>> aiStats;  // configuration name, teams
    std::map<std::string, std::string> trackLayouts;  // track data id ("S01_CrescentPark") -> layout GUID
};

std::vector<std::filesystem::path> JsonFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Text(const std::filesystem::path& path) {
    const auto text = base::ReadWholeFile(path.string());
    if (!text) throw base::FileNotFoundException(path.string());
    return *text;
}

const WorldDesign& Design() {
    static const WorldDesign design = [] {
        const std::string folder = PITLUNE_DESIGN_FOLDER;
        WorldDesign d;
        d.boosts = base::ReadJson<ServerBoostDataCollection>(Text(folder + "/Boosts/Boosts.json"), "Boosts").Data;
        d.series = base::ReadJson<std::vector<SeriesExportData>>(Text(folder + "/Series/Series.json"), "Series");
        for (const auto& file : JsonFiles(folder + "/QZGameRulesData"))
            d.gameRules.emplace_back(file.stem().string(), Text(file));
        for (const auto& file : JsonFiles(folder + "/AiStatsConfig"))
            d.aiStats.emplace_back(file.stem().string(),
                                   base::ReadJson<std::vector<CarStats>>(Text(file), file.string()));
        for (const auto& file : JsonFiles(folder + "/ServerTrackData")) {
            const auto track = base::ReadJson<ServerTrackData>(Text(file), file.string());
            d.trackLayouts[file.stem().string()] = track.trackGuid;
        }
        return d;
    }();
    return design;
}

// ---- small makers ----

std::shared_ptr<CardRecordDTO> Record(const std::string& id, int32_t level, int32_t amount = 1) {
    auto record = std::make_shared<CardRecordDTO>();
    record->cardId = id;
    record->level = level;
    record->amount = amount;
    return record;
}

std::shared_ptr<TeamLoadoutDTO> LoadoutOf(const TeamLoadoutData& data, int32_t levelChange = 0) {
    auto card = [levelChange](const CardIdentifier& id) {
        return Record(id.Guid, std::clamp(id.Level + levelChange, 0, 9));
    };
    auto loadout = std::make_shared<TeamLoadoutDTO>();
    loadout->car1Driver = card(data.m_driver1Component);
    loadout->car2Driver = card(data.m_driver2Component);
    loadout->frontwing = card(data.m_frontWingComponent);
    loadout->rearWing = card(data.m_rearWingComponent);
    loadout->suspension = card(data.m_suspensionComponent);
    loadout->brakes = card(data.m_brakesComponent);
    loadout->engine = card(data.m_engineComponent);
    loadout->gearbox = card(data.m_gearboxComponent);
    return loadout;
}

template <typename T>
std::vector<std::shared_ptr<T>>& Items(base::WireRecordArray<T>& array) {
    if (!array) array.emplace();
    return *array;
}

template <typename T>
std::vector<std::shared_ptr<T>> Present(const base::WireRecordArray<T>& array) {
    std::vector<std::shared_ptr<T>> kept;
    for (const auto& item : array.value_or(std::vector<std::shared_ptr<T>>{}))
        if (item) kept.push_back(item);
    return kept;
}

// Keeps the first `most` entries (at least one, a fresh record when the generator drew none).
template <typename T>
void KeepFirst(base::WireRecordArray<T>& array, std::size_t most) {
    auto kept = Present(array);
    if (kept.size() > most) kept.resize(most);
    if (kept.empty()) kept.push_back(std::make_shared<T>());
    array = std::move(kept);
}

// ---- the content ----

// The catalogue's crates, one of each kind (the client keeps one crate per series and kind).
struct CrateKind {
    int32_t type;  // a CrateType value
    const char* id;
    const char* name;
    const char* opening;  // ISO-8601 duration
    int32_t cards;
};
constexpr std::array<CrateKind, 7> kCrates{{{1, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f201", "Standard Crate", "PT3H", 4},
                                            {2, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f202", "Gold Crate", "PT8H", 8},
                                            {3, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f203", "Epic Crate", "PT12H", 14},
                                            {4, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f204", "Legendary Crate", "PT24H", 24},
                                            {5, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f205", "Race Crate", "PT1H", 3},
                                            {6, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f206", "Starter Crate", "PT0S", 8},
                                            {0, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f207", "Free Crate", "PT0S", 2}}};
constexpr const char* kCrateStandard = kCrates[0].id;
constexpr const char* kCrateGold = kCrates[1].id;
constexpr const char* kCrateEpic = kCrates[2].id;
constexpr const char* kCrateLegendary = kCrates[3].id;
constexpr const char* kCrateRace = kCrates[4].id;
// Two of the boosts the game holds as its standard set (BoostCard::StandardBoostGuids).
constexpr const char* kStandardSpeedBoost = "599fd54b-4438-4928-9d4c-51eb3c0c5a24";
constexpr const char* kStandardOvertakeBoost = "645835dc-03d0-464f-9800-c974e6712fa8";

// Every reward names something the player can receive: coins, bucks or a standard, gold or epic
// crate (the drawn amount picks which).
// A club's badge made of the client's badge palette (data/client/club_badge_palette.json): 8
// foreground and 6 background sprites, 10 foreground and 10 background colours, 6 outlines.
QZ::Clubs::QZClubBadge PaletteBadge(const QZ::Clubs::QZClubBadge& drawn) {
    const auto in = [](int32_t index, int32_t count) { return std::abs(index) % count; };
    return QZ::Clubs::QZClubBadge(in(drawn.foregroundIcon, 8), in(drawn.foregroundColor, 10), in(drawn.backgroundIcon, 6),
                                  in(drawn.backgroundColor, 10), in(drawn.outlineColor, 6));
}

void CohereReward(RewardDataDTO& reward) {
    const int64_t drawn = reward.amount < 0 ? -(reward.amount + 1) : reward.amount;
    const int64_t kind = drawn % 3;
    if (kind == 2) {
        reward.type = 6;  // a crate
        reward.itemGUID = kCrates[static_cast<std::size_t>(drawn / 3 % 3)].id;
        reward.amount = 1;
    } else {
        reward.type = static_cast<int32_t>(kind);  // soft or hard currency
        reward.itemGUID.reset();
        reward.amount = kind == 0 ? 250 + drawn % 20 * 250 : 5 + drawn % 10 * 5;
    }
    reward.displayIcon.reset();
}

DriverStatsDTO DriverStatsOf(const DriverStats& s) {
    DriverStatsDTO dto;
    dto.overtaking = static_cast<int32_t>(s.Overtaking);
    dto.blocking = static_cast<int32_t>(s.Blocking);
    dto.qualifying = static_cast<int32_t>(s.Qualifying);
    dto.tyreUse = static_cast<int32_t>(s.TyreUse);
    dto.raceStart = static_cast<int32_t>(s.RaceStart);
    return dto;
}

CarComponentStatsDTO ComponentStatsOf(const ComponentStats& s) {
    CarComponentStatsDTO dto;
    dto.speed = static_cast<int32_t>(s.Speed);
    dto.cornering = static_cast<int32_t>(s.Cornering);
    dto.powerUnit = static_cast<int32_t>(s.PowerUnit);
    dto.qualifying = static_cast<int32_t>(s.Qualifying);
    dto.drs = static_cast<int32_t>(s.DRS);
    dto.pitStopTime = static_cast<float>(s.PitStopTime);
    return dto;
}

std::shared_ptr<AiStatsConfigDTO> AiConfigOf(const std::string& name, const std::vector<CarStats>& teams) {
    auto config = std::make_shared<AiStatsConfigDTO>();
    config->name = name;
    std::vector<std::shared_ptr<AiLoadoutDTO>> loadouts;
    int team = 0;
    for (const CarStats& stats : teams) {
        auto loadout = std::make_shared<AiLoadoutDTO>();
        loadout->teamName = "AI Team " + std::to_string(++team);
        loadout->m_driver1 = std::make_shared<DriverStatsDTO>(DriverStatsOf(stats.m_driver1));
        loadout->m_driver2 = std::make_shared<DriverStatsDTO>(DriverStatsOf(stats.m_driver2));
        loadout->m_frontWing = std::make_shared<CarComponentStatsDTO>(ComponentStatsOf(stats.m_frontWing));
        loadout->m_rearWing = std::make_shared<CarComponentStatsDTO>(ComponentStatsOf(stats.m_rearWing));
        loadout->m_suspension = std::make_shared<CarComponentStatsDTO>(ComponentStatsOf(stats.m_suspension));
        loadout->m_engine = std::make_shared<CarComponentStatsDTO>(ComponentStatsOf(stats.m_engine));
        loadout->m_gearbox = std::make_shared<CarComponentStatsDTO>(ComponentStatsOf(stats.m_gearbox));
        loadout->m_brakes = std::make_shared<CarComponentStatsDTO>(ComponentStatsOf(stats.m_brakes));
        loadouts.push_back(loadout);
    }
    config->botLoadouts = std::move(loadouts);
    return config;
}

// The first `count` cards of the rarity, in the content's order.
template <typename Card>
std::vector<std::string> CardsOfRarity(const std::vector<std::shared_ptr<Card>>& cards, int32_t rarity, std::size_t count) {
    std::vector<std::string> ids;
    for (const auto& card : cards)
        if (card->rarity == rarity && ids.size() < count) ids.push_back(card->id.value_or(""));
    return ids;
}

// What a crate of a kind features, as its info popup's banner shows it: the two common drivers
// at a raised chance for the everyday crates, two rare drivers guaranteed for the gold crate, an
// epic driver and two epic parts the designers highlight for the epic crate, two legendary
// drivers guaranteed for the legendary one.
struct CrateFeatures {
    std::vector<std::string> increased, highlighted;
    int32_t featuredDropRate = 0;  // over 99: one of the increased cards is guaranteed
};
CrateFeatures FeaturesOf(int32_t type, const ContentLatestResponse& content) {
    const auto drivers = Present(content.drivers);
    const auto parts = Present(content.carparts);
    CrateFeatures features;
    switch (type) {
        case 2: features = {CardsOfRarity(drivers, 2, 2), {}, 100}; break;
        case 3: {
            features.highlighted = CardsOfRarity(drivers, 3, 1);
            for (const auto& part : CardsOfRarity(parts, 3, 2)) features.highlighted.push_back(part);
            break;
        }
        case 4: features = {CardsOfRarity(drivers, 4, 2), {}, 100}; break;
        default: features = {CardsOfRarity(drivers, 1, 2), {}, 25}; break;
    }
    return features;
}

// A crate kind's chance of a bonus legendary driver, in percent (none from the starter and free crates).
float BonusLegendaryChance(int32_t type) {
    switch (type) {
        case 1: return 1.0f;
        case 2: return 2.5f;
        case 3: return 5.0f;
        case 4: return 25.0f;
        case 5: return 0.5f;
        default: return 0.0f;
    }
}

// The crates of the store and the races, one of each kind, all of the first series, with the
// content's boosts and cards among their prizes.
void CohereCatalogueCrates(ContentLatestResponse& content) {
    auto drawn = Present(content.crates);
    std::vector<std::string> cards, boosts;
    for (const auto& driver : Present(content.drivers)) cards.push_back(driver->id.value_or(""));
    for (const auto& boost : Present(content.boosts)) boosts.push_back(boost->id.value_or(""));
    std::vector<std::shared_ptr<CrateDTO>> crates;
    for (std::size_t i = 0; i < kCrates.size(); ++i) {
        auto crate =
            i < drawn.size() ? drawn[i] : std::make_shared<CrateDTO>(drawn.empty() ? CrateDTO{} : *drawn.front());
        const CrateKind& kind = kCrates[i];
        crate->id = std::string(kind.id);
        crate->name = kind.name;
        crate->type = kind.type;
        crate->series = 0;
        crate->minSeries = 0;
        crate->customCrateType.reset();
        // Drawn by its type's look in the client's crates palette: no custom name, icon or
        // material the client would not have.
        crate->localisationKey.reset();
        crate->spriteName.reset();
        crate->materialName.reset();
        crate->openingDurationISO8061 = kind.opening;
        crate->totalCards = kind.cards;
        crate->numberOfPrizes = 3;
        crate->guaranteedRares = kind.type >= 2 ? 1 : 0;
        crate->guaranteedEpics = kind.type >= 3 ? 1 : 0;
        crate->softCurrencyAmountExpression = "100 * (series + 1)";
        crate->hardCurrencyAmountExpression = "5";
        crate->boostAmountExpression = "1";
        crate->legacyPointAmountExpression = "0";
        crate->bonusLegendaryAmountExpression = "1";
        crate->possibleBoosts = std::vector<base::WireText>(boosts.begin(), boosts.end());
        const CrateFeatures features = FeaturesOf(kind.type, content);
        crate->increasedDropChanceCards = std::vector<base::WireText>(features.increased.begin(), features.increased.end());
        crate->highlights = std::vector<base::WireText>(features.highlighted.begin(), features.highlighted.end());
        crate->featuredAssetDropRate = features.featuredDropRate;
        crate->bonusLegendaryChance = BonusLegendaryChance(kind.type);
        crate->bonusLegendaryCards =
            std::vector<base::WireText>(cards.end() - std::min<std::size_t>(3, cards.size()), cards.end());
        crate->guaranteedPrizes = std::vector<std::shared_ptr<RewardDataDTO>>{};
        crates.push_back(crate);
    }
    // The free crate and the race crate of each series (the home screen and the store show the
    // free one of the player's series; home's race crate button opens the race crate of his
    // series), beside the ones above.
    const auto freeCrate = crates.back();
    const auto raceCrate = crates[4];
    const std::size_t seriesCount = Present(content.series).size();
    for (std::size_t series = 1; series <= seriesCount; ++series) {
        auto crate = std::make_shared<CrateDTO>(*freeCrate);
        char id[40];
        std::snprintf(id, sizeof id, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f3%02zu", series);
        crate->id = std::string(id);
        crate->series = static_cast<int32_t>(series);
        crate->minSeries = static_cast<int32_t>(series);
        crates.push_back(crate);
    }
    for (std::size_t series = 1; series <= seriesCount; ++series) {
        auto crate = std::make_shared<CrateDTO>(*raceCrate);
        char id[40];
        std::snprintf(id, sizeof id, "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f4%02zu", series);
        crate->id = std::string(id);
        crate->series = static_cast<int32_t>(series);
        crate->minSeries = static_cast<int32_t>(series);
        crates.push_back(crate);
    }
    content.crates = std::move(crates);
}

// The thirteen league divisions and thirteen club divisions the client knows, each promoting
// further up than the one below; the club league shows one to five loadouts.
void CohereLeagues(ContentLatestResponse& content) {
    static constexpr std::array<const char*, 13> kClubDivisions{
        "Rookie",        "Junior I",       "Junior II",        "Junior III",   "Challenger I",
        "Challenger II", "Challenger III", "Contender I",      "Contender II", "Contender III",
        "Champion",      "Super Champion", "Top 100 Champions"};
    auto drawnClubs = Present(content.clubLeagueDivisions);
    std::vector<std::shared_ptr<ClubDivisionDataDTO>> clubs;
    for (int32_t i = 0; i < 13; ++i) {
        auto division = std::make_shared<ClubDivisionDataDTO>(
            drawnClubs.empty() ? ClubDivisionDataDTO{} : *drawnClubs[static_cast<std::size_t>(i) % drawnClubs.size()]);
        division->index = i;
        division->name = kClubDivisions[static_cast<std::size_t>(i)];
        division->exhibitionUnlockIndex = std::min(i + 1, 12);
        division->promotionThreshold1Tier = 1000 * (i + 1);
        division->promotionThreshold2Tier = 1500 * (i + 1);
        division->promotionThreshold3Tier = 2000 * (i + 1);
        division->demotionThreshold = 500 * i;
        division->dataVersion = 1;
        division->clientLoadouts = 1 + i * 4 / 12;
        division->increasedBucksChancePercentage = 2 * i;
        division->bonusWinFlags = i;
        clubs.push_back(division);
    }
    content.clubLeagueDivisions = std::move(clubs);
    auto drawn = Present(content.divisions);
    std::vector<std::shared_ptr<DivisionDataDTO>> divisions;
    for (int32_t i = 0; i < 13; ++i) {
        auto division = std::make_shared<DivisionDataDTO>(
            drawn.empty() ? DivisionDataDTO{} : *drawn[static_cast<std::size_t>(i) % drawn.size()]);
        division->index = i;
        division->version = 1;
        division->dataVersion = 1;
        division->name = "Division " + std::to_string(i + 1);
        division->promotionThreshold = 100 * (i + 1);
        division->demotionThreshold = 100 * i;
        division->bonusCardMultiplier = 1.0f + 0.1f * static_cast<float>(i);
        division->firstPlaceCrate = kCrateLegendary;
        division->secondPlaceCrate = kCrateEpic;
        division->thirdPlaceCrate = kCrateGold;
        division->rewardBracketCrate = kCrateStandard;
        division->rewardBracketSize = 10;
        divisions.push_back(division);
    }
    content.divisions = std::move(divisions);
}

// The season's scoring tables, rectangular, and its milestones in rising order.
void CohereSeasonConfig(ContentLatestResponse& content) {
    if (!content.seasonRefreshConfig) content.seasonRefreshConfig = std::make_shared<SeasonRefreshConfigDTO>();
    SeasonRefreshConfigDTO& config = *content.seasonRefreshConfig;
    config.CoinsToCCPointsMap = std::map<int64_t, int64_t>{{1000, 10}, {5000, 60}, {20000, 300}};
    config.CoinsToCCPointsStringsMap = std::map<std::string, int64_t>{{"1000", 10}, {"5000", 60}, {"20000", 300}};
    std::vector<base::WireArray<float>> medals, placings;
    for (int tier = 0; tier < 4; ++tier) {
        medals.emplace_back(std::vector<float>{10.0f * (tier + 1), 20.0f * (tier + 1), 40.0f * (tier + 1)});
        placings.emplace_back(std::vector<float>{50.0f * (tier + 1), 25.0f * (tier + 1), 10.0f * (tier + 1)});
    }
    config.MedalValues = std::move(medals);
    config.HighestGrandPrixEventPositionValues = std::move(placings);
    config.WinsLadderSteps = std::vector<int32_t>{5, 15, 30, 60, 100};
    config.RacesLadderSteps = std::vector<int32_t>{10, 30, 60, 120, 200};
    auto milestones = Present(config.SeasonMilestoneList);
    int32_t total = 0;
    for (std::size_t i = 0; i < milestones.size(); ++i) {
        SeasonMilestoneDataDTO& m = *milestones[i];
        m.seasonScorePercentRequired = static_cast<int32_t>(100 * (i + 1) / milestones.size());
        m.milestoneName = "Milestone " + std::to_string(i + 1);
        m.ccPointsEarned = 50 * static_cast<int32_t>(i + 1);
        total += m.ccPointsEarned;
        m.totalCCPointsEarned = total;
        m.crateTimeReductionPercent = 5 * static_cast<int32_t>(i);
        m.crateTimeReductionPeriod = 24;
        m.crateId = kCrates[i % 4].id;
        m.profileFramePaletteID.reset();
    }
    config.SeasonMilestoneList = std::move(milestones);
}

// The rest of the catalogue: the program's one product (bucks for money), boost tiers that
// rise, spinners of the series, liveries, collection points and milestones of the season, and
// no texts of its own (the client's tables hold them).
void CohereCatalogueExtras(ContentLatestResponse& content) {
    auto product = std::make_shared<IAPDTO>();
    product->id = "gems_small";
    product->rewardType = 1;  // bucks
    product->reward = 100;
    product->referencePrice = "0.99";
    product->restorable = false;
    content.iaps = std::vector{product};
    if (!content.boostStats) content.boostStats = std::make_shared<BoostStatsDTO>();
    const std::vector<int32_t> tiers{0, 5, 10, 15, 20, 25};
    BoostStatsDTO& boosts = *content.boostStats;
    for (auto* modifiers :
         {&boosts.overtakeModifiers, &boosts.blockModifiers, &boosts.tyreUseModifiers, &boosts.raceStartModifiers,
          &boosts.speedModifiers, &boosts.cornersModifiers, &boosts.powerUnitModifiers, &boosts.pitStopTimeModifiers,
          &boosts.reliabilityModifiers, &boosts.drsModifiers})
        *modifiers = tiers;
    int32_t series = 0;
    for (auto& spinner : Present(content.spinners)) {
        spinner->name = "Spinner " + std::to_string(series + 1);
        spinner->series = series++;
        spinner->iap.reset();
        for (auto& slot : Present(spinner->slots))
            slot->rollChanceShares = 1 + std::abs(slot->rollChanceShares.value_or(0)) % 10;
    }
    int32_t livery = 0;
    for (auto& entry : Present(content.liveries)) {
        entry->id = "livery-" + std::to_string(++livery);
        entry->cost = 500 * livery;
        entry->purchaseType = livery % 2;
        entry->liveryType = livery % 3;
    }
    int32_t points = 0;
    for (auto& entry : Present(content.collectionPoints)) {
        entry->season = kWorldSeason;
        entry->rarity = 1 + points % 4;
        entry->assetLevel = 1 + points % 10;
        entry->points = 5 * (entry->rarity + entry->assetLevel);
        ++points;
    }
    int32_t milestone = 0;
    for (auto& entry : Present(content.collectionMilestones)) {
        entry->index = milestone;
        entry->season = kWorldSeason;
        entry->pointsToUnlock = 100 * ++milestone;
    }
    for (auto& theme : Present(content.pitPassThemeMetadata)) {
        theme->theme = "season-" + std::to_string(kWorldSeason);
        theme->teamName = "Pitlune Works";
        theme->teamPrincipalName = "Ada Renner";
        theme->liveryId = "livery-1";
    }
    content.localisations = std::vector<std::shared_ptr<LocalisationEntryDTO>>{};
}

void CohereWorldContent(ContentLatestResponse& content) {
    const WorldDesign& design = Design();
    content.serverTime = kWorldMoment;
    content.globalhash = "world-content-2";
    // The catalogue's cards are the current season's.
    for (auto& driver : Items(content.drivers)) driver->season = kWorldSeason;
    for (auto& part : Items(content.carparts)) part->season = kWorldSeason;
    std::vector<std::shared_ptr<BoostCardDTO>> boosts;
    for (const ServerBoostData& boost : design.boosts) {
        auto card = std::make_shared<BoostCardDTO>();
        card->id = boost.Guid;
        card->name = boost.Namelocalisationkey;  // the boost's name as the game's texts key it
        card->icon = boost.Icon;
        card->overtakeTier = boost.Overtaketier;
        card->blockTier = boost.Blocktier;
        card->speedTier = boost.Speedtier;
        card->cornersTier = boost.Cornerstier;
        card->tyreUseTier = boost.Tyreusetier;
        card->pitStopTimeTier = boost.PitStoptier;
        card->powerUnitTier = boost.PowerUnitTier;
        card->raceStartTier = boost.RaceStartTier;
        card->DrsTier = boost.DrsTier;
        boosts.push_back(card);
    }
    // He buys with his coins and bucks (the store's entries, boosts, power-ups, coin packs).
    for (auto& flag : Items(content.featureFlagsDatabase))
        if (flag->key == static_cast<int32_t>(FeatureFlagKey::InGameCurrencyPurchasingEnabled)) flag->defaultValue = true;
    // Two of the game's standard boosts (its fixed set, sold in packs), one tier each.
    for (const auto& [id, name, speed, overtake] : {std::tuple{kStandardSpeedBoost, "BOOST_STANDARD_SPEED_NAME", 1, 0},
                                                    std::tuple{kStandardOvertakeBoost, "BOOST_STANDARD_OVERTAKE_NAME", 0, 1}}) {
        auto card = std::make_shared<BoostCardDTO>();
        card->id = id;
        card->name = name;
        card->speedTier = speed;
        card->overtakeTier = overtake;
        boosts.push_back(card);
    }
    content.boosts = std::move(boosts);
    // The series of the design data on the content's tracks (named by layout), each with ten AI
    // teams around its rival's loadout.
    std::vector<std::shared_ptr<SeriesDTO>> series;
    for (const SeriesExportData& s : design.series) {
        auto dto = std::make_shared<SeriesDTO>();
        dto->index = s.index;
        dto->entryFee = s.entryFee;
        dto->winFlags = s.winFlags;
        dto->lossFlags = s.lossFlags;
        dto->winRep = s.winRep;
        dto->flagsToUnlock = s.flagsToUnlock;
        dto->maxFlags = s.maxFlags;
        auto layouts = [&](const std::vector<std::string>& ids) {
            std::vector<base::WireText> out;
            for (const std::string& id : ids)
                if (auto found = design.trackLayouts.find(id); found != design.trackLayouts.end())
                    out.emplace_back(found->second);
            return out;
        };
        dto->trackIds = layouts(s.trackIds);
        dto->comingSoonTrackIds = layouts(s.comingSoonTrackIds);
        dto->botLoadout = std::vector{LoadoutOf(s.botLoadout)};
        std::vector<std::shared_ptr<TeamLoadoutDTO>> ai;
        for (int32_t team = 0; team < 10; ++team) ai.push_back(LoadoutOf(s.botLoadout, team % 5 - 2));
        dto->aiCarLoadouts = std::move(ai);
        series.push_back(dto);
    }
    content.series = std::move(series);
    // The rules tables, each of its own type; the AI fields, with the fallback the client needs.
    std::vector<std::shared_ptr<GameRulesDTO>> rules;
    static constexpr std::array<const char*, 4> kRulesTypes{"Custom", "Default", "FTUE", "EasyRaces"};
    for (const auto& [name, text] : design.gameRules) {
        auto dto = std::make_shared<GameRulesDTO>();
        dto->name = name;
        dto->jsonRules = text;
        const auto read = base::ReadJson<GameRules>(text, name);
        dto->type = kRulesTypes.at(static_cast<std::size_t>(read.Type));
        rules.push_back(dto);
    }
    content.gameRules = std::move(rules);
    std::vector<std::shared_ptr<AiStatsConfigDTO>> ai;
    for (const auto& [name, teams] : design.aiStats) ai.push_back(AiConfigOf(name, teams));
    if (!design.aiStats.empty()) ai.push_back(AiConfigOf("Default Fallback", design.aiStats.front().second));
    content.trackAILoadouts = std::move(ai);
    // A default loadout for every season up to the world's.
    std::vector<std::shared_ptr<TeamLoadoutDTO>> defaults;
    for (int32_t season = 0; season <= kWorldSeason; ++season) defaults.push_back(StarterLoadout(content));
    content.perSeasonDefaultLoadouts = std::move(defaults);
    CohereCatalogueCrates(content);
    CohereLeagues(content);
    CohereSeasonConfig(content);
    CohereCatalogueExtras(content);
    EachRecord<RewardDataDTO>(content, CohereReward);
}

// ---- the sync ----

// The player, as every section names him.
constexpr const char* kPlayerId = "6f1c2a9e-4b7d-4e25-9a3c-1d8e5b2f7c40";
constexpr const char* kPlayerName = "Mara Quell";
// His bucket of the weekly league, whose board the world's league reply holds.
constexpr const char* kWorldLeagueBucket = "3c9d2e71-5a84-4f06-b1d3-7e2a9c5f8b14";

void CohereUser(QZUserAppProfile& user, const ContentLatestResponse& content, const std::vector<std::string>& records,
                const std::vector<std::string>& crateIds) {
    user.quarnId = kPlayerId;
    user.socialName = kPlayerName;
    user.region = "GB";
    user.registrationDate = Iso(At(-120));
    user.previousLoginDate = Iso(At(-2));
    user.lastLoginDate = Iso(At(-1));
    user.season = kWorldSeason;
    // In the third series, with the flags the first two ask and some of his own.
    const auto series = Present(content.series);
    user.currentSeries = std::min<int32_t>(2, static_cast<int32_t>(series.size()) - 1);
    std::vector<int32_t> flags(series.size(), 0);
    int32_t best = 0;
    for (std::size_t i = 0; i < series.size() && static_cast<int32_t>(i) <= user.currentSeries; ++i) {
        flags[i] = static_cast<int32_t>(i) < user.currentSeries ? series[i]->maxFlags : series[i]->flagsToUnlock + 40;
        best += flags[i];
    }
    user.seriesFlags = flags;
    user.bestEverFlags = best;
    user.currentDivision = 3;
    user.highestDivision = 4;
    user.crateCount = static_cast<int32_t>(records.size());
    user.crateRecordIDs = std::vector<base::WireText>(records.begin(), records.end());
    user.crateIDs = std::vector<base::WireText>(crateIds.begin(), crateIds.end());
}

// Three crates in the first three slots (a standard, a gold and an epic one): one unlocking
// (ready in three hours), one ready, one waiting. The last slot is free: a series race may start
// without the full-slots notice, and the crate its win brings has a place.
void CohereCrates(SyncResponse& sync) {
    constexpr std::size_t kHeld = 3;
    auto records = Present(sync.crates);
    while (records.size() < kHeld) records.push_back(std::make_shared<CrateRecordDTO>());
    records.resize(kHeld);
    for (int32_t slot = 0; slot < static_cast<int32_t>(kHeld); ++slot) {
        CrateRecordDTO& record = *records[static_cast<std::size_t>(slot)];
        record.id = "0c3d9a5e-71b2-4e8f-a604-2f9b1d7c8e1" + std::to_string(slot);
        record.crateId = kCrates[static_cast<std::size_t>(slot)].id;
        record.slotIndex = slot;
        record.type = kCrates[static_cast<std::size_t>(slot)].type;
        record.timeReductionApplied = 0;
        if (slot == 0)
            record.expiryDate = At(3.0 / 24);
        else if (slot == 1)
            record.expiryDate = At(-1.0 / 24);
        else
            record.expiryDate.reset();
    }
    sync.crates = std::move(records);
}

// The season began five weeks ago; the next starts in seven weeks. The grand slam qualifies
// now and races in a month.
void CohereSeasons(SyncResponse& sync) {
    sync.currentSeason = std::make_shared<SeasonDTO>();
    sync.currentSeason->index = kWorldSeason;
    sync.currentSeason->startDate = At(-35);
    sync.currentSeason->seasonStage = 0;  // in progress
    sync.nextSeason = std::make_shared<SeasonDTO>();
    sync.nextSeason->index = kWorldSeason + 1;
    sync.nextSeason->startDate = At(49);
    sync.nextSeason->seasonStage = 0;
    sync.tradeInResetTime = At(3);
    sync.freeCrateClaimTime = At(-0.5);
    sync.crateTimeReduction = 0;
    sync.crateTimeReductionExpiry.reset();
    if (!sync.configVars) sync.configVars = std::make_shared<RemoteConfigDTO>();
    RemoteConfigDTO& config = *sync.configVars;
    config.GrandSlamQualifyingStartTime = Iso(At(-10));
    config.GrandSlamQualifyingEndTime = Iso(At(20));
    config.GrandSlamEventStartTime = Iso(At(27));
    config.GrandSlamEventEndTime = Iso(At(29));
    config.ClubsEnabled = "true";
    config.ClubTournamentsEnabled = "true";
    config.TradeInCosts = R"({"Common":100,"Rare":400,"Epic":1500,"Legendary":6000})";
    config.TradeInAmounts = R"({"Common":10,"Rare":6,"Epic":3,"Legendary":1})";
    config.WinsRequiredToUnlockLegendaryDrivers = 50;
    config.QZGPRecommendedTeamScore1 = 300;
    config.QZGPRecommendedTeamScore2 = 600;
    config.QZGPRecommendedTeamScore3 = 900;
    sync.winsRemainingToUnlockLegendaryDrivers = 18;
}

// Past the first run: his easy races all entered, most won.
void CohereFirstRun(SyncResponse& sync) {
    if (!sync.ftueProgress) sync.ftueProgress = std::make_shared<FTUEProgressDTO>();
    sync.ftueProgress->easyRacesCount = 6;
    sync.ftueProgress->easyRacesWinCount = 4;
}

// Rewarded adverts watched today, each under its cap, with cooldowns of minutes and rewards of
// coins or bucks.
void CohereAdverts(SyncResponse& sync) {
    if (!sync.rewardedAd) return;
    sync.rewardedAd->serverTime = kWorldMoment;
    int watched = 2;
    for (auto* advert : {&sync.rewardedAd->adRewardWTE, &sync.rewardedAd->adRewardBoost,
                         &sync.rewardedAd->adRewardCrateTimeReduction}) {
        if (!*advert) continue;
        AdRewardDTO& reward = **advert;
        if (!reward.adRewardConfig) reward.adRewardConfig = std::make_shared<AdRewardConfigDTO>();
        AdRewardConfigDTO& config = *reward.adRewardConfig;
        config.cap = 5;
        config.capPeriod = 24 * 3600;
        config.cooldown = 300;
        config.midnightReset = true;
        if (config.gameConfig) config.gameConfig->crateTimeReduction = 1800;
        if (!reward.adRewardProgress) reward.adRewardProgress = std::make_shared<AdRewardProgressDTO>();
        reward.adRewardProgress->numAdsWatched = watched--;
        if (watched < 0) watched = 0;
    }
}

// A tier's challenges: a podium, five overtakes, a win.
void CohereChallenges(base::WireRecordArray<RaceChallengeDTO>& challenges) {
    KeepFirst(challenges, 3);
    static constexpr std::array<RaceChallengeType, 3> kTypes{
        RaceChallengeType::FinishOnThePodium, RaceChallengeType::PerformXOvertakes, RaceChallengeType::WinRace};
    int32_t index = 0;
    for (auto& challenge : *challenges) {
        challenge->type = kTypes[static_cast<std::size_t>(index) % kTypes.size()];
        challenge->index = index;
        challenge->amount = challenge->type == RaceChallengeType::PerformXOvertakes ? 5 : 1;
        challenge->target = 0;
        challenge->multipleRaces = false;
        challenge->targetTeam = Team::Player;
        challenge->targetDriverIndex = 0;
        challenge->requiredDrivers = std::vector<base::WireText>{};
        ++index;
    }
}

// Two feature races run on the content's tracks, each with a tier of the four kinds (junior to
// champion), every tier with its challenges, and his progress on every tier (none yet).
void CohereFeatureRaces(SyncResponse& sync, const ContentLatestResponse& content) {
    std::vector<std::string> tracks, drivers;
    for (const auto& track : Present(content.trackData)) tracks.push_back(track->id.value_or(""));
    for (const auto& driver : Present(content.drivers)) drivers.push_back(driver->id.value_or(""));
    if (sync.featureRaces) {
        FeatureRacesDTO& races = *sync.featureRaces;
        KeepFirst(races.featureRaces, 2);
        std::vector<std::shared_ptr<FeatureRaceUserProgressDTO>> progress;
        int32_t n = 0;
        for (auto& race : *races.featureRaces) {
            race->id = "feature-race-" + std::to_string(++n);
            race->internalName = "Feature Race " + std::to_string(n);
            race->version = 1;
            race->startDate = At(-2.0 * n);
            race->endDate = At(3.0 * n);
            race->trackId = tracks.empty() ? std::string() : tracks[static_cast<std::size_t>(n) % tracks.size()];
            race->isSingleDriver = n == 2;
            KeepFirst(race->difficulties, 4);
            while (race->difficulties->size() < 4)
                race->difficulties->push_back(
                    std::make_shared<FeatureRaceDifficultyTierDTO>(*race->difficulties->front()));
            int32_t tier = 0;
            auto entry = std::make_shared<FeatureRaceUserProgressDTO>();
            entry->quarnId = kPlayerId;
            entry->featureRaceId = race->id;
            std::vector<std::shared_ptr<FeatureRaceDifficultyProgressDTO>> tiers;
            for (auto& difficulty : *race->difficulties) {
                difficulty = std::make_shared<FeatureRaceDifficultyTierDTO>(*difficulty);
                difficulty->minSeries = 3 * tier;  // junior, challenger, contender, champion
                difficulty->entryFee = 200 * (tier + 1);
                difficulty->title = "Feature Race " + std::to_string(n) + " tier " + std::to_string(tier + 1);
                difficulty->secondDriverId =
                    drivers.empty() ? std::string() : drivers[static_cast<std::size_t>(tier) % drivers.size()];
                difficulty->loadoutChallenge.reset();
                difficulty->theme.reset();
                // The tier's words are the game's texts; its speaker one of the three the game
                // names (the driver, the strategist, the team principal).
                difficulty->description = "FEATURE_RACE_TIER_DESCRIPTION";
                difficulty->characterType = tier % 3;
                CohereChallenges(difficulty->raceChallenges);
                auto state = std::make_shared<FeatureRaceDifficultyProgressDTO>();
                state->completed = false;
                state->claimed = false;
                // One entry per challenge of the tier, in their order: none met, none claimed.
                std::vector<std::shared_ptr<RaceChallengeProgressDTO>> made;
                std::vector<std::shared_ptr<RaceChallengeStatusDTO>> completed, claimed;
                for (const auto& challenge : Present(difficulty->raceChallenges)) {
                    auto entry = std::make_shared<RaceChallengeProgressDTO>();
                    entry->type = static_cast<int32_t>(challenge->type);
                    made.push_back(entry);
                    auto none = std::make_shared<RaceChallengeStatusDTO>();
                    none->type = entry->type;
                    completed.push_back(none);
                    claimed.push_back(std::make_shared<RaceChallengeStatusDTO>(*none));
                }
                state->progress = std::move(made);
                state->completedChallenges = std::move(completed);
                state->claimedRewards = std::move(claimed);
                tiers.push_back(state);
                ++tier;
            }
            entry->difficulties = std::move(tiers);
            progress.push_back(entry);
        }
        races.featureRaceUserProgress = std::move(progress);
    }
}

// The sprint has a day left, the weekly league three, the club tournament five; he is in each.
void CohereSprintAndLeagues(SyncResponse& sync) {
    const base::Guid player = base::Guid::Parse(kPlayerId);
    if (sync.sprintRaceInfo) {
        SprintRaceInfoDTO& sprint = *sync.sprintRaceInfo;
        if (!sprint.sprintRace) sprint.sprintRace = std::make_shared<SprintRaceDTO>();
        SprintRaceDTO& race = *sprint.sprintRace;
        race.id = base::Guid::Parse("3b8e1f20-7c4d-4a19-b6e2-5d0f9a7c1e83");
        race.version = 1;
        race.startDate = At(-1);
        race.endDate = At(1);
        race.name = "Weekend Sprint";
        race.description = "Score sprint points in every race this weekend.";
        race.bucketSize = 20;
        race.state = 1;
        int64_t points = 0;
        int64_t index = 0;
        for (auto& prize : Present(race.prizeDefinitions)) {
            prize->index = index++;
            prize->dataVersion = 1;
            points += 100;
            prize->requiredSprintRacePoints = points;
        }
        const base::Guid bucket = base::Guid::Parse("9d4c2b71-0e5a-4f38-8c16-7a2e3b9f0d54");
        if (!sprint.sprintRacePlayerData) sprint.sprintRacePlayerData = std::make_shared<SprintRacePlayerDataDTO>();
        sprint.sprintRacePlayerData->quarnId = player;
        sprint.sprintRacePlayerData->eventId = race.id;
        sprint.sprintRacePlayerData->bucketId = bucket;
        sprint.sprintRacePlayerData->entryDateTime = At(-0.5);
        sprint.sprintRacePlayerData->displayName = kPlayerName;
        sprint.sprintRaceAllEventPlayerData =
            std::vector{std::make_shared<SprintRacePlayerDataDTO>(*sprint.sprintRacePlayerData)};
        int64_t score = 900;
        for (auto& entry : Present(sprint.sprintRaceLeaderboardEntries)) {
            entry->bucketId = bucket;
            entry->eventScore = score;
            score -= 60;
        }
        if (auto entries = Present(sprint.sprintRaceLeaderboardEntries); !entries.empty()) {
            entries.back()->quarnId = player;
            entries.back()->socialName = kPlayerName;
            entries.back()->isFake = false;
        }
    }

    if (sync.weeklyEvent) {
        WeeklyLeagueDTO& league = *sync.weeklyEvent;
        league.id = "weekly-league-24";
        league.name = "Weekly League";
        league.description = "Race the week for your division's prizes.";
        league.eventType = 0;
        league.version = 1;
        league.startDate = At(-4);
        league.endDate = At(3);
        league.state = 1;
        league.bucketSize = 50;
    }
    if (sync.weeklyEventPlayerData) {
        WeeklyLeaguePlayerDataDTO& data = *sync.weeklyEventPlayerData;
        data.quarnId = kPlayerId;
        data.eventId = sync.weeklyEvent ? sync.weeklyEvent->id : base::WireText("weekly-league-24");
        data.eventVersion = 1;
        data.entryDateTime = At(-3.5);
        data.region = "GB";
        data.displayName = kPlayerName;
        data.bucketId = kWorldLeagueBucket;
    }
    sync.allEventPlayerData =
        sync.weeklyEventPlayerData
            ? std::vector{std::make_shared<WeeklyLeaguePlayerDataDTO>(*sync.weeklyEventPlayerData)}
            : std::vector<std::shared_ptr<WeeklyLeaguePlayerDataDTO>>{};

    if (sync.clubTournamentInfo && sync.clubTournamentInfo->clubTournament) {
        ClubTournamentDTO& tournament = *sync.clubTournamentInfo->clubTournament;
        tournament.version = 1;
        tournament.name = "Club Tournament";
        tournament.description = "Clubs of a division race for reputation all week.";
        tournament.eventType = 0;
        tournament.startDate = At(-2);
        tournament.endDate = At(5);
        tournament.state = 1;
        tournament.bucketSize = 10;
        tournament.minimumClubMembersRequired = 5;
        // One prize definition per division, numbered from 0; his club's bucket is in the
        // first division, whose prizes the leaderboard shows.
        int32_t division = 0;
        for (auto& prize : Present(tournament.prizeDefinitions)) {
            prize->index = division;
            prize->name = "Division " + std::to_string(++division);
            prize->icon.reset();
        }
        sync.clubTournamentInfo->clubTournamentBucketDivisionIndex = 0;
        if (sync.clubTournamentInfo->clubTournamentData) {
            sync.clubTournamentInfo->clubTournamentData->quarnId = player;
            sync.clubTournamentInfo->clubTournamentData->eventId = tournament.id;
            sync.clubTournamentInfo->clubTournamentData->entryDateTime = At(-1.5);
            sync.clubTournamentInfo->clubTournamentData->division = 0;
        }
    }
}

// The running race weekend: qualifying began yesterday in three rounds of a day, the opening and
// all-out rounds follow, on the content's tracks; the player has not entered it yet.
void CohereRaceWeekend(SyncResponse& sync, const ContentLatestResponse& content) {
    const auto tracks = Present(content.trackData);
    KeepFirst(sync.gpEvents, 1);
    RaceWeekendDTO& event = *sync.gpEvents->front();
    event.id = "race-weekend-summer";
    event.name = "Summer Grand Prix";
    event.themeName = "summer";
    event.season = kWorldSeason;
    event.advertiseFrom = At(-3);
    event.startDate = At(-1);
    event.endDate = At(4.5);
    event.buffedCards = std::vector<base::WireText>{};
    event.buffPercentage = 10;
    event.enableLegendaryDrivers = false;
    auto drawnRounds = Present(event.rounds);
    std::vector<std::shared_ptr<RaceWeekendRoundDTO>> rounds;
    for (int32_t r = 0; r < 5; ++r) {
        auto round = std::make_shared<RaceWeekendRoundDTO>(
            drawnRounds.empty() ? RaceWeekendRoundDTO{}
                                : *drawnRounds[static_cast<std::size_t>(r) % drawnRounds.size()]);
        round->roundType = r < 3 ? 0 : r - 2;
        round->startDate = At(-1.0 + r);
        round->endDate = At(r == 4 ? 4.5 : r);
        round->bucketSize = 10;
        std::vector<std::shared_ptr<RaceWeekendTrackConfigDTO>> configs;
        for (std::size_t t = 0; t < 3 && !tracks.empty(); ++t) {
            const TrackDataDTO& track = *tracks[(static_cast<std::size_t>(r) + t) % tracks.size()];
            auto config = std::make_shared<RaceWeekendTrackConfigDTO>();
            config->id = track.id;
            config->trackGuid = track.trackGuid;
            config->lapCount = track.lapcount;
            config->weather.reset();
            configs.push_back(config);
        }
        round->tracks = std::move(configs);
        rounds.push_back(round);
    }
    event.rounds = std::move(rounds);
    auto drawnTiers = Present(event.difficultyTiers);
    std::vector<std::shared_ptr<RaceWeekendDifficultyTierDTO>> tiers;
    for (int32_t t = 0; t < 4; ++t) {
        auto tier = std::make_shared<RaceWeekendDifficultyTierDTO>(
            drawnTiers.empty() ? RaceWeekendDifficultyTierDTO{}
                               : *drawnTiers[static_cast<std::size_t>(t) % drawnTiers.size()]);
        tier->index = t;
        tier->eventEntryFee = 1000 * (t + 1);
        tier->raceEntryFee = 100 * (t + 1);
        tier->divisionRequired = 3 * t;
        tier->cardPrizeSeries = t + 1;
        tier->maxSeries = 0;
        tier->loadoutChallenges = std::vector<std::shared_ptr<RaceWeekendLoadoutChallengeDTO>>{};
        auto crates = std::vector<std::shared_ptr<RewardDataDTO>>{};
        for (int stage = 0; stage < 3; ++stage) {
            auto crate = std::make_shared<RewardDataDTO>();
            crate->type = 6;
            crate->itemGUID = kCrateRace;
            crate->amount = 1;
            crates.push_back(crate);
        }
        tier->gpRaceCrates = std::move(crates);
        tiers.push_back(tier);
    }
    event.difficultyTiers = std::move(tiers);
    sync.gpEventPlayerDataArray = std::vector<std::shared_ptr<RaceWeekendPlayerDataDTO>>{};
    // The medals of the race weekends he finished before, each of a theme the client's race
    // weekend palettes hold (data/client/race_weekend_palettes.json); the last three of them
    // are the past three events matchmaking shows.
    static constexpr std::array<const char*, 4> kThemes = {"SPRING", "SUMMER", "AUTUMN", "WINTER"};
    std::vector<base::WireText> pastIds, pastThemes;
    std::size_t n = 0;
    for (auto& medal : Present(sync.medals)) {
        medal->season = kWorldSeason - 1 + std::abs(medal->season) % 2;
        medal->difficulty = std::abs(medal->difficulty) % 4;
        medal->tier = std::abs(medal->tier) % 3;
        medal->icon = kThemes[n++ % kThemes.size()];
        if (pastIds.size() < 3) {
            pastIds.push_back(medal->grandPrixId);
            pastThemes.push_back(medal->icon);
        }
    }
    sync.pastThreeEventIds = std::move(pastIds);
    sync.pastThreeEventThemes = std::move(pastThemes);
}

// The week's offers ended two days ago (none is on show at launch), the first of them bought.
void CohereStoreSide(SyncResponse& sync, const ContentLatestResponse& content) {
    KeepFirst(sync.offers, 2);
    int32_t n = 0;
    for (auto& offer : *sync.offers) {
        ++n;
        offer->id = "offer-" + std::to_string(n);
        offer->internalName = "Summer offer " + std::to_string(n);
        offer->name = "Summer Bundle " + std::to_string(n);
        offer->description = "A bundle for the summer races.";
        offer->version = 1;
        offer->type = 0;  // bought with currency
        offer->analyticsCategory = "summer";
        offer->maxClaims = 1;
        offer->softCurrency1Cost = n == 1 ? 3000 : 0;
        offer->hardCurrency1Cost = n == 1 ? 0 : 150;
        offer->nonDiscountedCost = n == 1 ? 5000 : 250;
        offer->duration = 72 * 3600;
        offer->startDate = At(-5);
        offer->expiryDate = At(-2);
        offer->priority = n;
        offer->isKilled = false;
        offer->iap.reset();
        offer->cooldown = 0;
        offer->claimCooldown = 0;
        offer->triggerEvent.reset();
        offer->storeId.reset();
        offer->groupId.reset();
        const auto rewards = Present(offer->rewards);
        offer->primaryRewardIndex = 0;
        if (rewards.empty()) offer->rewards = std::vector{std::make_shared<RewardDataDTO>()};
        offer->backgroundImage.reset();
        offer->badgeText.reset();
        offer->buttonText.reset();
        offer->buttonIcon.reset();
        offer->buttonBackground.reset();
        offer->offerDetails.reset();
    }
    auto receipt = std::make_shared<OfferReceiptDTO>();
    receipt->offerId = "offer-1";
    receipt->triggeredDate = At(-5);
    receipt->numTimesClaimed = 1;
    receipt->lastClaimDate = At(-4);
    receipt->offer = std::make_shared<OfferDTO>(*sync.offers->front());
    sync.offerReceipts = std::vector{receipt};
    // His liveries are the content's first two, the first on his car in the design's own
    // colours (the zero id: no colour chosen; the content lists no colours to choose from).
    const auto liveries = Present(content.liveries);
    if (sync.liveryInfo) {
        std::vector<std::shared_ptr<LiveryDTO>> owned;
        for (std::size_t i = 0; i < liveries.size() && i < 2; ++i)
            owned.push_back(std::make_shared<LiveryDTO>(*liveries[i]));
        sync.liveryInfo->ownedLiveries = owned;
        if (auto& current = sync.liveryInfo->currentLivery; current && !owned.empty()) {
            current->liveryId = owned.front()->id;
            const std::string noColour = base::Guid().ToString();
            current->liveryColourId = noColour;
            current->liveryColourId2 = noColour;
            current->liveryColourId3 = noColour;
        }
    }
    // Two free spin tickets; his timed free spin comes later in the day, so the boot goes home (a
    // due one would open the spinner first), where the spin entry offers the tickets.
    if (sync.spinnerInfo) {
        sync.spinnerInfo->freeSpinTickets = 2;
        sync.spinnerInfo->goldSpinTickets = 0;
        sync.spinnerInfo->nextAvailableFreeSpinUse = At(0.25);
        sync.spinnerInfo->nextAvailableGoldSpinUse = At(-0.25);
    }
    sync.sprintRacesUnlocked = 1;
    sync.profileFrame.reset();
    sync.legacyPoints = 120;
    // The pit pass (CoherePitPass) is under maintenance at the world's moment: open, its new pass
    // would greet every first launch with its welcome popup over the home screen, where the
    // program's checks tap.
    if (sync.configVars) sync.configVars->PitPassMaintenance = true;
}

// His club, its chat, his collection and his objectives: one campaign runs this week.
void CohereSocial(SyncResponse& sync, const ContentLatestResponse& content) {
    const base::Guid player = base::Guid::Parse(kPlayerId);
    if (sync.clubsConfig) {
        QZ::Clubs::ClubsConfigObject& config = *sync.clubsConfig;
        config.clubMaxMembers = 30;
        config.maxNameLength = 24;
        config.maxDescLength = 140;
        config.clubCreationCost = 500;
        config.cohort.reset();
    }
    // His club: a badge of the palette's elements, twelve members of thirty.
    if (sync.club) {
        QZ::Clubs::QZClub& club = *sync.club;
        club.clubBadge = QZ::Clubs::QZClubBadge(3, 2, 1, 4, 0);
        club.numMembers = 12;
        club.name = "Pit Lane Collective";
        club.description = "Weekly league regulars; friendly, active, racing most evenings.";
        club.region = "GB";
        club.shortcode = "PLC24";
        club.clubRep = 5400;
        club.lastActive = At(-1.0 / 24);
        club.createdAtDate = At(-300);
    }
    if (sync.clubChatPlayerData) {
        auto& chat = *sync.clubChatPlayerData;
        chat.quarnId = player;
        chat.rulesAccepted = At(-100);
        chat.blocked = At(-100);
        chat.numChatBans = 0;
        chat.mutedPlayers = std::vector<base::Guid>{};
    }
    sync.chatAvailable = true;
    sync.maxMessageLength = 500;
    if (sync.collectionMilestonePlayerData) {
        sync.collectionMilestonePlayerData->quarnId = kPlayerId;
        sync.collectionMilestonePlayerData->currentPoints = 150;
        sync.collectionMilestonePlayerData->prizeLevelsClaimed =
            std::vector<bool>(Present(content.collectionMilestones).size(), false);
    }
    if (sync.objectivesSync) {
        ObjectiveSyncDTO& objectives = *sync.objectivesSync;
        KeepFirst(objectives.objectivesCampaigns, 1);
        ObjectiveCampaignDTO& campaign = *objectives.objectivesCampaigns->front();
        campaign.startDate = At(-3);
        campaign.endDate = At(4);
        campaign.name = "Summer Campaign";
        campaign.description = "Race through the summer week.";
        campaign.theme.reset();
        KeepFirst(objectives.qzObjectives, 3);
        std::vector<std::shared_ptr<ProgressDTO>> progress;
        int32_t n = 0;
        for (auto& objective : *objectives.qzObjectives) {
            objective->campaignId = campaign.id;
            objective->objectiveRefreshType = n == 0 ? 0 : 1;  // a daily, then weeklies
            objective->startDate = n == 0 ? At(-0.5) : campaign.startDate;
            objective->endDate = n == 0 ? At(0.5) : campaign.endDate;
            objective->objectiveType = std::array{0, 1, 2}[static_cast<std::size_t>(n) % 3];
            objective->requiredProgress = 3 + 2 * n;
            objective->adRequiredToClaim = false;
            objective->name = "Objective " + std::to_string(n + 1);
            auto entry = std::make_shared<ProgressDTO>();
            entry->objectiveId = objective->objectiveId;
            entry->campaignId = campaign.id;
            entry->progress = n;
            entry->claimed = false;
            entry->unlocked = true;
            progress.push_back(entry);
            ++n;
        }
        objectives.playerObjectiveProgress = std::move(progress);
        objectives.totalObjectivePoints = 40;
        objectives.completedCampaigns = std::vector<base::Guid>{};
    }
}

// The season's pit pass runs for its month: a week in, with trophies towards its milestones.
void CoherePitPass(SyncResponse& sync) {
    if (!sync.pitPass) return;
    KeepFirst(sync.pitPass->pitPasses, 1);
    PitPassDTO& pass = *sync.pitPass->pitPasses->front();
    if (!pass.pitPassEvent) pass.pitPassEvent = std::make_shared<PitPassEventDTO>();
    PitPassEventDTO& event = *pass.pitPassEvent;
    event.version = 1;
    event.index = kWorldSeason;
    event.startDate = At(-7);
    event.endDate = At(23);
    event.debugCalendarDaySpanInMinutes.reset();
    event.theme = "season-" + std::to_string(kWorldSeason);
    event.iapCode.reset();
    // Ten milestones of a hundred trophies each.
    KeepFirst(event.milestones, 10);
    while (event.milestones->size() < 10)
        event.milestones->push_back(std::make_shared<MilestoneDTO>(*event.milestones->back()));
    int32_t points = 0;
    int32_t day = 0;
    for (auto& milestone : *event.milestones) {
        points += 100;
        milestone->points = points;
        milestone->calendarDayIndex = day;
        milestone->featured = day % 5 == 4;  // every fifth milestone's prizes are the featured ones
        ++day;
    }
    if (!pass.pitPassPlayerData) pass.pitPassPlayerData = std::make_shared<PitPassPlayerDataDTO>();
    PitPassPlayerDataDTO& player = *pass.pitPassPlayerData;
    player.quarnId = kPlayerId;
    player.passId = event.id.ToString();
    player.currentPoints = 150;
    player.isPro = false;
    player.prizeLevelsClaimed = std::vector<int32_t>{0};
    player.prizeLevelsUnlockedSeries = std::vector<int32_t>{};
    player.bonusBankClaimedAt.reset();
}

void CohereWorldSync(SyncResponse& sync, const ContentLatestResponse& content) {
    sync.serverTime = kWorldMoment;
    // Every date the generator drew (over three years) becomes a past one of the month before the
    // moment, in the same order; the sections that run now set their own below.
    EachDate(sync, [](base::DateTime& date) {
        const base::DateTime first(2024, 1, 1, 0, 0, 0, base::DateTimeKind::Utc);
        const double into = std::clamp((date - first).TotalDays() / (3 * 365.0), 0.0, 1.0);
        date = At(-30.0 + 29.0 * into);
    });
    EachRecord<RewardDataDTO>(sync, CohereReward);
    // The cards he holds are at the levels a player of his series has reached (none maxed).
    if (sync.deck) {
        for (auto* cards : {&sync.deck->drivers, &sync.deck->carparts})
            for (auto& record : Present(*cards)) {
                record->level %= 5;
                record->amount = 1 + record->amount % 12;
            }
    }
    CohereCrates(sync);
    std::vector<std::string> records, crateIds;
    for (const auto& record : Present(sync.crates)) {
        records.push_back(record->id.value_or(""));
        crateIds.push_back(record->crateId.value_or(""));
    }
    if (!sync.user) sync.user = std::make_shared<QZUserAppProfile>();
    CohereUser(*sync.user, content, records, crateIds);
    // Two power-ups run: double coins for a day, faster crates for two hours.
    sync.powerUpEffects =
        std::vector{std::make_shared<PowerUpEffectDTO>(1, At(1)), std::make_shared<PowerUpEffectDTO>(5, At(2.0 / 24))};
    CohereSeasons(sync);
    CohereFirstRun(sync);
    CohereAdverts(sync);
    CohereFeatureRaces(sync, content);
    CohereSprintAndLeagues(sync);
    CohereRaceWeekend(sync, content);
    CoherePitPass(sync);
    CohereStoreSide(sync, content);
    CohereSocial(sync, content);
    // Every club the leaderboards show wears a badge of the palette.
    EachRecord<QZClubProperties>(sync, [](QZClubProperties& club) { club.clubBadge = PaletteBadge(club.clubBadge); });
    // Nothing waits to be claimed at launch: he claimed every prize before.
    sync.pendingEventPrizes = std::vector<std::shared_ptr<WeeklyLeaguePendingPrizeDTO>>{};
    if (sync.sprintRaceInfo)
        sync.sprintRaceInfo->sprintRacePendingEventPrizes = std::vector<std::shared_ptr<SprintRacePendingPrizeDTO>>{};
    if (sync.clubTournamentInfo)
        sync.clubTournamentInfo->clubTournamentPendingResults =
            std::vector<std::shared_ptr<ClubTournamentMemberResultDTO>>{};
}

// The store's entries of the day: crates for coins and bucks, boosts and driver cards for coins,
// and bucks for money (the program's configured product).
StoreContentResponse WorldStore(const ContentLatestResponse& content) {
    StoreContentResponse store;
    store.serverTime = kWorldMoment;
    store.refreshTime = At(0.5);
    auto entry = [](const std::string& id, const std::string& name, int32_t type, const std::string& item,
                    int64_t amount, int64_t soft, int64_t hard, int64_t most) {
        auto dto = std::make_shared<StoreItemDTO>();
        dto->id = id;
        dto->displayName = name;
        dto->type = type;
        dto->itemId = item;
        dto->amount = amount;
        dto->maxAmount = most;
        dto->numberPurchased = 0;
        dto->softCurrencyPrice = soft;
        dto->hardCurrencyPrice = hard;
        return dto;
    };
    std::vector<std::shared_ptr<StoreItemDTO>> entries;
    entries.push_back(entry("store-crate-gold", "Gold Crate", 6, kCrateGold, 1, 2500, 0, 3));
    entries.push_back(entry("store-crate-epic", "Epic Crate", 6, kCrateEpic, 1, 0, 120, 1));
    if (const auto boosts = Present(content.boosts); !boosts.empty())
        entries.push_back(
            entry("store-boost", boosts.front()->name.value_or(""), 3, boosts.front()->id.value_or(""), 3, 800, 0, 5));
    if (const auto drivers = Present(content.drivers); drivers.size() > 3)
        entries.push_back(
            entry("store-driver", drivers[3]->name.value_or(""), 4, drivers[3]->id.value_or(""), 5, 4000, 0, 2));
    // The standard speed boost in three packs, a power-up of double coins in three durations for
    // bucks, and coins for bucks.
    entries.push_back(entry("store-boost-speed-5", "BOOST_STANDARD_SPEED_NAME", 3, kStandardSpeedBoost, 5, 450, 0, 10));
    entries.push_back(entry("store-boost-speed-1", "BOOST_STANDARD_SPEED_NAME", 3, kStandardSpeedBoost, 1, 100, 0, 10));
    entries.push_back(entry("store-boost-speed-15", "BOOST_STANDARD_SPEED_NAME", 3, kStandardSpeedBoost, 15, 1200, 0, 10));
    entries.push_back(entry("store-powerup-coins-1h", "Double coins", 10, "", 3600, 0, 18, 10));
    entries.push_back(entry("store-powerup-coins-30m", "Double coins", 10, "", 1800, 0, 10, 10));
    entries.push_back(entry("store-powerup-coins-1d", "Double coins", 10, "", 86400, 0, 120, 10));
    entries.push_back(entry("store-coins-small", "Coins", 1, "", 1000, 0, 20, 10));
    auto bucks = entry("store-bucks-small", "Bucks", 2, "", 100, 0, 0, 100);
    bucks->iapID = "gems_small";
    entries.push_back(bucks);
    store.entries = std::move(entries);
    store.objectiveStoreEntries = std::vector<std::shared_ptr<ObjectiveStoreItemDTO>>{};
    store.deliverables = std::map<std::string, base::WireText>{};
    return store;
}

// His weekly league bucket's board: five rivals and him, by score, each with a player id, some in
// clubs with badges of the palette.
WeeklyLeagueLeaderboardResponse WorldLeagueBoard() {
    WeeklyLeagueLeaderboardResponse board;
    board.serverTime = kWorldMoment;
    struct Racer {
        const char* id;
        const char* name;
        int64_t score;
        const char* club;
    };
    static constexpr std::array<Racer, 6> kRacers = {{{"a41f6c2e-0d9b-4e37-8c15-2b7e9f3a6d01", "Ivo Brandt", 4820, "Apex Hunters"},
                                                      {"b52a7d3f-1e0c-4f48-9d26-3c8f0a4b7e02", "Lena Voss", 4310, nullptr},
                                                      {kPlayerId, kPlayerName, 3975, "Pitlune Works"},
                                                      {"c63b8e40-2f1d-4a59-8e37-4d9a1b5c8f03", "Tomas Reyes", 3520, "Slipstream"},
                                                      {"d74c9f51-3a2e-4b6a-9f48-5eab2c6d9a04", "Noor Haddad", 2890, nullptr},
                                                      {"e85da062-4b3f-4c7b-8a59-6fbc3d7eab05", "Kai Lindqvist", 2105, "Apex Hunters"}}};
    std::vector<std::shared_ptr<LeaderboardEntryDTO>> entries;
    int32_t n = 0;
    for (const Racer& racer : kRacers) {
        auto entry = std::make_shared<LeaderboardEntryDTO>();
        entry->quarnId = racer.id;
        entry->socialName = racer.name;
        entry->region = "GB";
        entry->eventScore = racer.score;
        entry->flags = 0;
        if (racer.club != nullptr)
            entry->clubProperties = std::make_shared<QZClubProperties>(
                base::Guid::Parse("f96eb173-5c40-4d8c-9b6a-70cd4e8fbc" + std::to_string(10 + n)), racer.club,
                PaletteBadge(QZ::Clubs::QZClubBadge(n, 2 * n, n + 1, 3 * n, n)));
        entries.push_back(entry);
        ++n;
    }
    board.leaderboardEntries = std::move(entries);
    return board;
}

// The objectives store of the running campaign: coins without a limit, a gold crate and a
// content boost, each of a kind the store shows (coins 1, boosts 3, crates 6), priced in
// objective points.
Objectives::DTOs::ObjectivesStoreContentResponse WorldObjectivesStore(const ContentLatestResponse& content) {
    Objectives::DTOs::ObjectivesStoreContentResponse store;
    store.serverTime = kWorldMoment;
    auto entry = [](const std::string& id, const std::string& name, int32_t type, const std::string& item, int64_t amount,
                    int64_t price, int64_t most, int32_t ordinal) {
        auto dto = std::make_shared<ObjectiveStoreItemDTO>();
        dto->id = id;
        dto->displayName = name;
        dto->type = type;
        dto->itemId = item;
        dto->amount = amount;
        dto->maxAmount = most;
        dto->numberPurchased = 0;
        dto->objectivePointsPrice = price;
        dto->ordinal = ordinal;
        dto->series = kWorldSeason;
        return dto;
    };
    std::vector<std::shared_ptr<ObjectiveStoreItemDTO>> entries;
    entries.push_back(entry("objectives-coins", "Coins", 1, "", 500, 400, 0, 1));
    entries.push_back(entry("objectives-crate-gold", "Gold Crate", 6, kCrateGold, 1, 300, 1, 2));
    if (const auto boosts = Present(content.boosts); !boosts.empty())
        entries.push_back(entry("objectives-boost", boosts.front()->name.value_or(""), 3, boosts.front()->id.value_or(""), 3,
                                200, 2, 3));
    store.storeContent = std::move(entries);
    return store;
}

}  // namespace

std::shared_ptr<ContentLatestResponse> MakeWorldContent() {
    auto content = DrawContent(kWorldContentSeed, {.width = 4, .depthCut = 1, .absents = false});
    CohereContent(*content, RepositoryDesignCards());
    CohereWorldContent(*content);
    return content;
}

std::shared_ptr<SyncResponse> MakeWorldSync() {
    auto sync = DrawSync(kWorldSyncSeed, {.width = 4, .depthCut = 1, .absents = false});
    const auto content = MakeWorldContent();
    CohereSync(*sync, *content);
    CohereWorldSync(*sync, *content);
    return sync;
}

// A content crate's published drop rates, in percent: its coins and cash, each boost it may
// give, and each card of the content by its rarity, the cards the crate features (its banner's)
// three times as likely.
CrateDropRatesDTO WorldDropRates(const CrateDTO& crate, const ContentLatestResponse& content) {
    const auto rate = [](float percent, int32_t min, int32_t max) {
        auto r = std::make_shared<CrateRewardDropRateDTO>();
        r->dropRate = percent;
        r->min = min;
        r->max = max;
        return r;
    };
    std::set<std::string> featured;
    for (const auto* list : {&crate.increasedDropChanceCards, &crate.highlights})
        for (const auto& id : list->value_or(std::vector<base::WireText>{})) featured.insert(id.value_or(""));
    const auto cardRates = [&](const auto& cards, const std::array<float, 4>& byRarity) {
        std::map<std::string, std::shared_ptr<CrateRewardDropRateDTO>> rates;
        for (const auto& card : Present(cards)) {
            const std::string id = card->id.value_or("");
            const float base = byRarity[static_cast<std::size_t>(std::clamp(card->rarity, 1, 4) - 1)];
            rates[id] = rate(featured.contains(id) ? 3.0f * base : base, 1, crate.totalCards);
        }
        return rates;
    };
    CrateDropRatesDTO rates;
    rates.crateId = crate.id;
    const int32_t coins = 100 * (crate.series + 1);
    rates.softCurrency = rate(100.0f, coins, coins);
    rates.hardCurrency = rate(10.0f, 5, 5);
    rates.drivers = cardRates(content.drivers, {6.0f, 3.0f, 1.5f, 0.5f});
    rates.carparts = cardRates(content.carparts, {2.0f, 1.0f, 0.5f, 0.25f});
    std::map<std::string, std::shared_ptr<CrateRewardDropRateDTO>> boosts;
    for (const auto& boost : crate.possibleBoosts.value_or(std::vector<base::WireText>{})) boosts[boost.value_or("")] = rate(5.0f, 1, 1);
    rates.boosts = std::move(boosts);
    rates.timestamp = Moment();
    return rates;
}

// The coins the world's ready crate pays when opened.
constexpr int64_t kWorldOpenedCrateCoins = 500;

std::vector<std::pair<std::string, std::string>> WorldReplies(const SyncResponse& sync) {
    std::vector<std::pair<std::string, std::string>> replies;
    // The rewarded adverts' progress is the sync's.
    if (sync.rewardedAd) replies.emplace_back("api/user/adprogress_v2", SampleJson(*sync.rewardedAd));
    // The club's inbox holds nothing new; the web store holds no unclaimed purchase.
    const std::string stamp =
        std::string(R"({"serverId":"world","requestId":"7d0e3c51-2a94-4f6b-8e17-c5b9a2d40f68","serverTime":")") +
        kWorldMoment + R"(","nextSessionNonce":null,)";
    replies.emplace_back(
        "api/game/clubs/inbox",
        stamp +
            R"("messages":[],"pitPassActivationGifts":[],"pitPassActivationClaimed":0,"pitPassActivationPayout":0})");
    replies.emplace_back("api/game/paddock/hasunclaimedprizes", stamp + R"("hasUnclaimedPrizes":false})");
    // Opening his ready crate pays its coins and frees its slot: the reply carries his own
    // profile (a reply of another account's would restart the game's session) and the crates
    // left.
    {
        const nlohmann::ordered_json whole = nlohmann::ordered_json::parse(SampleJson(sync));
        nlohmann::ordered_json opened = nlohmann::ordered_json::parse(stamp + R"("crateRewards":[]})");
        nlohmann::ordered_json user = whole.value("user", nlohmann::ordered_json::object());
        user["softCurrency"] = user.value("softCurrency", int64_t{0}) + kWorldOpenedCrateCoins;
        opened["user"] = std::move(user);
        opened["crateRewards"] = nlohmann::ordered_json::array(
            {{{"itemGUID", nullptr}, {"type", 0}, {"amount", kWorldOpenedCrateCoins}, {"displayIcon", nullptr}}});
        nlohmann::ordered_json left = nlohmann::ordered_json::array();
        for (const auto& crate : whole.value("crates", nlohmann::ordered_json::array())) {
            const bool ready = crate.contains("expiryDate") && crate["expiryDate"].is_string() &&
                               crate["expiryDate"].get<std::string>() <= std::string(kWorldMoment);
            if (!ready) left.push_back(crate);
        }
        opened["crates"] = std::move(left);
        replies.emplace_back("api/game/opencrate", opened.dump());
    }
    const auto content = MakeWorldContent();
    // Each crate's drop rates, one crate's by its id and every crate's in the page the client asks
    // for by ids.
    CrateDropRatesResponse page;
    page.serverTime = kWorldMoment;
    std::vector<std::shared_ptr<CrateDropRatesDTO>> pageRates;
    for (const auto& crate : Present(content->crates)) {
        CrateDropRateResponse one;
        one.serverTime = kWorldMoment;
        one.crateDropRates = std::make_shared<CrateDropRatesDTO>(WorldDropRates(*crate, *content));
        pageRates.push_back(one.crateDropRates);
        replies.emplace_back("api/game/cratesdroprates/" + crate->id.value_or(""), SampleJson(one));
    }
    page.crateDropRates = std::move(pageRates);
    replies.emplace_back("api/game/cratesdroprates/querycratedropratesbyids", SampleJson(page));
    replies.emplace_back("api/game/storecontent", SampleJson(WorldStore(*content)));
    replies.emplace_back("api/game/objectives/storecontent", SampleJson(WorldObjectivesStore(*content)));
    if (sync.weeklyEvent && sync.weeklyEvent->id)
        replies.emplace_back("api/game/league/weeklyleague/" + *sync.weeklyEvent->id + "/" + kWorldLeagueBucket,
                             SampleJson(WorldLeagueBoard()));
    // The running objectives campaign's progress is the sync's.
    if (sync.objectivesSync && sync.objectivesSync->objectivesCampaigns &&
        !sync.objectivesSync->objectivesCampaigns->empty()) {
        const ObjectiveSyncDTO& objectives = *sync.objectivesSync;
        CheckCampaignProgressResponse progress;
        progress.serverTime = kWorldMoment;
        progress.campaignId = objectives.objectivesCampaigns->front()->id.ToString();
        progress.totalObjectivePoints = objectives.totalObjectivePoints;
        progress.objectiveProgressUpdates = objectives.playerObjectiveProgress;
        replies.emplace_back("api/game/objectives/campaigns/" + *progress.campaignId + "/checkobjectiveprogress",
                             SampleJson(progress));
    }
    return replies;
}

}  // namespace pitlune::samples
