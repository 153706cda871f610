#include "testing/backendgen/SampleCoherence.h"

#include "backend/api/FTUEFlags.h"
#include "base/DurableFile.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

namespace pitlune::samples {

namespace {

// The part files in part-type order (0 gearbox ... 5 rear wing).
constexpr std::array<const char*, 6> kPartFiles{"Gearbox", "Brakes", "Engine", "Suspension", "Front Wing", "Rear Wing"};

template <typename T>
std::vector<T> ReadTable(const std::string& path) {
    const auto text = base::ReadWholeFile(path);
    if (!text) throw base::FileNotFoundException(path);
    return base::ReadJson<std::vector<T>>(*text, path);
}

// The generator's entries become the design's records in order: a null entry stays where it is,
// entries past the design's end go, and design records past the generator's end are appended.
template <typename Dto, typename Design, typename Fill>
void TakeDesign(base::WireRecordArray<Dto>& entries, const std::vector<Design>& design, Fill fill) {
    std::vector<std::shared_ptr<Dto>> taken;
    std::size_t next = 0;
    for (auto& entry : entries.value_or(std::vector<std::shared_ptr<Dto>>{})) {
        if (!entry) {
            taken.push_back(nullptr);
        } else if (next < design.size()) {
            fill(*entry, design[next++]);
            taken.push_back(entry);
        }
    }
    for (; next < design.size(); ++next) {
        auto entry = std::make_shared<Dto>();
        fill(*entry, design[next]);
        taken.push_back(entry);
    }
    entries = std::move(taken);
}

template <typename Design>
void FillCard(CardDTO& card, const Design& design) {
    card.id = design.id;
    card.name = design.name;
    card.rarity = design.rarity;
    card.series = design.series;
    card.cardType = design.cardType;
    card.season = design.season;
}

void FillDriver(DriverDTO& driver, const DriverExportData& design) {
    FillCard(driver, design);
    driver.icon = design.icon;  // the design data names no component icons: theirs stay as drawn
    driver.cardType = DriverExportData::k_driverCardType;
    driver.minGpTier = 0;  // open in every grand prix tier, as the design data has no tiers
    std::vector<std::shared_ptr<DriverStatsDTO>> levels;
    for (const DriverCardStats& level : design.driverStatsPerLevel) {
        auto stats = std::make_shared<DriverStatsDTO>();
        stats->overtaking = level.overtaking;
        stats->blocking = level.blocking;
        stats->qualifying = level.qualifying;
        stats->tyreUse = level.tyreUse;
        stats->raceStart = level.raceStart;
        stats->cardsToUpgrade = level.cardsToUpgrade;
        stats->softCurrencyToUpgrade = level.softCurrencyToUpgrade;
        levels.push_back(stats);
    }
    driver.driverStatsPerLevel = std::move(levels);
}

void FillComponent(CarComponentDTO& component, const CarComponentExportData& design) {
    FillCard(component, design);
    component.cardType = CarComponentExportData::k_componentCardType;
    component.carPartType = design.carPartType;
    std::vector<std::shared_ptr<CarComponentStatsDTO>> levels;
    for (const CarComponentStats& level : design.carPartStatsPerLevel) {
        auto stats = std::make_shared<CarComponentStatsDTO>();
        stats->speed = level.speed;
        stats->cornering = level.cornering;
        stats->powerUnit = level.powerUnit;
        stats->qualifying = level.qualifying;
        stats->drs = level.drs;
        stats->pitStopTime = level.pitStopTime;
        stats->cardsToUpgrade = level.cardsToUpgrade;
        stats->softCurrencyToUpgrade = level.softCurrencyToUpgrade;
        levels.push_back(stats);
    }
    component.carPartStatsPerLevel = std::move(levels);
}

// A design track as the content carries it: its name without the season prefix, its layout GUID
// as its id (unique in the content, one track per layout).
void FillTrack(TrackDataDTO& dto, const ServerTrackData& design) {
    const std::size_t underscore = design.id.find('_');
    dto.name = underscore == std::string::npos ? design.id : design.id.substr(underscore + 1);
    dto.id = design.trackGuid;
    dto.trackGuid = design.trackGuid;
    dto.lapcount = design.lapcount;
    dto.weather = std::make_shared<WeatherDTO>();
    if (design.weather) {
        const QZSimulation::Weather& w = *design.weather;
        dto.weather->MinWeatherFactor = w.MinWeatherFactor;
        dto.weather->MaxWeatherFactor = w.MaxWeatherFactor;
        dto.weather->Frequency = w.Frequency;
        dto.weather->FrequencyVariation = w.FrequencyVariation;
        dto.weather->RateOfChange = w.RateOfChange;
        dto.weather->MinTemperature = w.MinTemperature;
        dto.weather->MaxTemperature = w.MaxTemperature;
    }
    dto.bestSoftTime = design.bestSoftTime;
    dto.bestHardTime = design.bestHardTime;
    dto.bestWetTime = design.bestWetTime;
    dto.bestMediumTime = design.bestMediumTime;
    dto.worstSoftTime = design.worstSoftTime;
    dto.worstHardTime = design.worstHardTime;
    dto.worstWetTime = design.worstWetTime;
    dto.worstMediumTime = design.worstMediumTime;
    dto.aiCarCrashChance = design.aiCarCrashChance;
    dto.maxAICarCrashes = design.maxAICarCrashes;
    dto.aiCarBreakdownChance = design.aiCarBreakdownChance;
    dto.maxAICarBreakdowns = design.maxAICarBreakdowns;
    dto.gameRulesName = design.gameRules;
    dto.corneringXSpeed = design.corneringXSpeed;
    dto.strongStatA = design.strongStatA;
    dto.strongStatB = design.strongStatB;
    dto.strongStatBalance = design.strongStatBalance;
    dto.safetyCarPrefabIndex = design.safetyCarPrefabIndex;
    dto.aiStatsConfigDuels = design.aiStatsConfigDuels;
    dto.aiStatsConfigJunior = design.aiStatsConfigJunior;
    dto.aiStatsConfigChallenger = design.aiStatsConfigChallenger;
    dto.aiStatsConfigContender = design.aiStatsConfigContender;
    dto.aiStatsConfigChampion = design.aiStatsConfigChampion;
}

std::vector<ServerTrackData> OneTrackPerLayout(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ServerTrackData> tracks;
    std::set<std::string> layouts;
    for (const auto& file : files) {
        const auto text = base::ReadWholeFile(file.string());
        if (!text) throw base::FileNotFoundException(file.string());
        ServerTrackData track = base::ReadJson<ServerTrackData>(*text, file.string());
        if (layouts.insert(track.trackGuid).second) tracks.push_back(std::move(track));
    }
    return tracks;
}

std::shared_ptr<CardRecordDTO> Record(const std::string& id) {
    auto record = std::make_shared<CardRecordDTO>();
    record->cardId = id;
    record->amount = 1;
    return record;
}

// A card's id and its number of levels (boosts have one).
using HeldCard = std::pair<std::string, int32_t>;

template <typename Dto, typename Levels>
std::vector<HeldCard> HeldCards(const base::WireRecordArray<Dto>& cards, Levels levels) {
    std::vector<HeldCard> held;
    for (const auto& card : cards.value_or(std::vector<std::shared_ptr<Dto>>{}))
        if (card && card->id && !card->id->empty()) held.emplace_back(*card->id, std::max<int32_t>(1, levels(*card)));
    return held;
}

// The generator's records name the cards in order, each once, at a level the card has (the
// drawn level folded into its range); a null record stays, and a card no record names is added
// at its first level.
void NameCards(base::WireRecordArray<CardRecordDTO>& records, const std::vector<HeldCard>& cards) {
    TakeDesign(records, cards, [](CardRecordDTO& record, const HeldCard& card) {
        record.cardId = card.first;
        record.level = std::max<int32_t>(0, record.level) % card.second;
        record.amount = std::max<int32_t>(1, record.amount);
    });
}

// The features composed against the fixture backend; every other flag is off by default.
constexpr std::array kFlagsOn{FeatureFlagKey::ClubsEnabled, FeatureFlagKey::FeatureRacesEnabled,
                              FeatureFlagKey::WebStoreEnabled};

// One flag the client knows; the drawn providers keep their priorities and name a provider the
// client knows (a flag without any takes the server's).
void FillFlag(FeatureFlagInfoDTO& info, FeatureFlagKey key) {
    info.key = static_cast<int32_t>(key);
    info.defaultValue = std::find(kFlagsOn.begin(), kFlagsOn.end(), key) != kFlagsOn.end();
    info.analyticsName = std::string(base::WireEnumName(key));
    if (!info.providers || info.providers->empty()) {
        auto server = std::make_shared<FeatureFlagsProviderPriorityDTO>();
        server->key = static_cast<int32_t>(FeatureFlagsProviderName::QZServer);
        info.providers = std::vector{server};
    }
    for (auto& provider : *info.providers)
        if (provider) provider->key = std::abs(provider->key) % 3;  // QZServer, KilnRemoteConfig or Braze
}

std::vector<FeatureFlagKey> AllFlags() {
    std::vector<FeatureFlagKey> keys;
    for (const auto& member : base::kWireEnumMembers<FeatureFlagKey>) keys.push_back(member.value);
    return keys;
}

// A player past the first run: every server flag of the first run completed (the easy-race
// counts stay as drawn).
void CompleteFirstRun(FTUEProgressDTO& progress) {
    std::map<std::string, int32_t> flags;
    for (int32_t flag = 1;; ++flag) {
        const auto name = FTUEServerFlagName(static_cast<EFTUEServerFlag>(flag));
        if (!name) break;
        flags[std::string(*name)] = static_cast<int32_t>(EFTUEFlagState::Completed);
    }
    progress.ftueFlags = std::move(flags);
}

// The player's club as a club the client can show: a named club in a division and location the
// client knows, with room for its members; the drawn id, badge and counts stay.
void CohereClub(QZ::Clubs::QZClub& club, const QZ::Clubs::ClubsConfigObject* config) {
    constexpr int32_t kDivisions = 13;  // Rookie ... Top100Champions
    club.clubDivision = std::abs(club.clubDivision) % kDivisions;
    club.minWeeklyLeagueDivision = std::abs(club.minWeeklyLeagueDivision) % kDivisions;
    if (!club.name || club.name->empty()) club.name = "Apex Collective";
    club.locale = "en";
    club.location = "WORLD";
    club.hidden = false;
    club.joinType = Quarn::Clubs::DTOs::ClubJoinType::Open;
    const int32_t most = config && config->clubMaxMembers > 0 ? config->clubMaxMembers : 25;
    club.numMembers = 1 + std::abs(club.numMembers) % most;
}

}  // namespace

std::shared_ptr<TeamLoadoutDTO> StarterLoadout(const ContentLatestResponse& content) {
    auto lowest = [](const auto& cards, auto keep) {
        std::vector<std::shared_ptr<CardRecordDTO>> picked;
        std::vector<const CardDTO*> sorted;
        for (const auto& card : cards.value_or(std::remove_cvref_t<decltype(*cards)>{}))
            if (card && keep(*card)) sorted.push_back(card.get());
        std::stable_sort(sorted.begin(), sorted.end(), [](const CardDTO* a, const CardDTO* b) { return a->rarity < b->rarity; });
        for (const CardDTO* card : sorted) picked.push_back(Record(card->id.value_or("")));
        return picked;
    };
    auto loadout = std::make_shared<TeamLoadoutDTO>();
    const auto drivers = lowest(content.drivers, [](const DriverDTO&) { return true; });
    if (!drivers.empty()) loadout->car1Driver = drivers[0];
    if (drivers.size() > 1) loadout->car2Driver = drivers[1];
    std::shared_ptr<CardRecordDTO>* parts[] = {&loadout->gearbox,    &loadout->brakes,    &loadout->engine,
                                               &loadout->suspension, &loadout->frontwing, &loadout->rearWing};
    for (int32_t type = 0; type < 6; ++type) {
        const auto cards = lowest(content.carparts, [type](const CarComponentDTO& c) { return c.carPartType == type; });
        if (!cards.empty()) *parts[type] = cards[0];
    }
    return loadout;
}

DesignCards LoadDesignCards(const std::string& designFolder) {
    DesignCards cards;
    cards.drivers = ReadTable<DriverExportData>(designFolder + "/Drivers/Drivers.json");
    for (const char* part : kPartFiles) {
        auto components = ReadTable<CarComponentExportData>(designFolder + "/CarComponentList/" + part + ".json");
        cards.components.insert(cards.components.end(), components.begin(), components.end());
    }
    cards.tracks = OneTrackPerLayout(designFolder + "/ServerTrackData");
    return cards;
}

void CohereContent(ContentLatestResponse& content, const DesignCards& design) {
    TakeDesign(content.drivers, design.drivers, FillDriver);
    TakeDesign(content.carparts, design.components, FillComponent);
    TakeDesign(content.trackData, design.tracks, FillTrack);
    if (content.perSeasonDefaultLoadouts) {
        for (auto& loadout : *content.perSeasonDefaultLoadouts)
            if (loadout) loadout = StarterLoadout(content);
    }
    TakeDesign(content.featureFlagsDatabase, AllFlags(), FillFlag);
}

void CohereSync(SyncResponse& sync, const ContentLatestResponse& content) {
    if (!sync.deck) sync.deck = std::make_shared<CardDeckDTO>();
    NameCards(sync.deck->drivers, HeldCards(content.drivers, [](const DriverDTO& d) {
                  return d.driverStatsPerLevel ? static_cast<int32_t>(d.driverStatsPerLevel->size()) : 0;
              }));
    NameCards(sync.deck->carparts, HeldCards(content.carparts, [](const CarComponentDTO& c) {
                  return c.carPartStatsPerLevel ? static_cast<int32_t>(c.carPartStatsPerLevel->size()) : 0;
              }));
    NameCards(sync.deck->boosts, HeldCards(content.boosts, [](const BoostCardDTO&) { return 1; }));
    // Each feature race is run on a track of the content (the client refuses one it cannot find).
    std::vector<std::string> tracks;
    for (const auto& track : content.trackData.value_or(std::vector<std::shared_ptr<TrackDataDTO>>{}))
        if (track && track->id && !track->id->empty()) tracks.push_back(*track->id);
    if (sync.featureRaces && sync.featureRaces->featureRaces && !tracks.empty()) {
        std::size_t next = 0;
        for (auto& race : *sync.featureRaces->featureRaces)
            if (race) race->trackId = tracks[next++ % tracks.size()];
    }
    if (!sync.ftueProgress) sync.ftueProgress = std::make_shared<FTUEProgressDTO>();
    CompleteFirstRun(*sync.ftueProgress);
    if (!sync.club) sync.club = std::make_shared<QZ::Clubs::QZClub>();
    CohereClub(*sync.club, sync.clubsConfig.get());
    // The client applies the configuration block: a sunset date stops every boot at the sunset
    // notice once it is near, and a shortest name above the longest refuses every name.
    if (!sync.configVars) sync.configVars = std::make_shared<RemoteConfigDTO>();
    sync.configVars->RegionWillSunsetAt.reset();
    sync.configVars->ChangeNameMinLength = 2;
    sync.configVars->ChangeNameMaxLength = 12;
}

}  // namespace pitlune::samples
