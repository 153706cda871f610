#include "testing/backendgen/SampleCoherence.h"

#include "base/DurableFile.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"

#include <algorithm>
#include <array>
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

std::shared_ptr<CardRecordDTO> Record(const std::string& id) {
    auto record = std::make_shared<CardRecordDTO>();
    record->cardId = id;
    record->amount = 1;
    return record;
}

// The cheapest team the content holds: the two lowest-rarity drivers and the lowest-rarity card
// of each part, at the first level.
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

}  // namespace

DesignCards LoadDesignCards(const std::string& designFolder) {
    DesignCards cards;
    cards.drivers = ReadTable<DriverExportData>(designFolder + "/Drivers/Drivers.json");
    for (const char* part : kPartFiles) {
        auto components = ReadTable<CarComponentExportData>(designFolder + "/CarComponentList/" + part + ".json");
        cards.components.insert(cards.components.end(), components.begin(), components.end());
    }
    return cards;
}

void CohereContent(ContentLatestResponse& content, const DesignCards& design) {
    TakeDesign(content.drivers, design.drivers, FillDriver);
    TakeDesign(content.carparts, design.components, FillComponent);
    if (content.perSeasonDefaultLoadouts) {
        for (auto& loadout : *content.perSeasonDefaultLoadouts)
            if (loadout) loadout = StarterLoadout(content);
    }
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
    // The design cards are all of one season: the sync's current season is theirs.
    std::optional<int32_t> season;
    for (const auto& driver : content.drivers.value_or(std::vector<std::shared_ptr<DriverDTO>>{}))
        if (driver && !season) season = driver->season;
    if (season && sync.currentSeason) sync.currentSeason->index = *season;
    if (season && sync.nextSeason) sync.nextSeason->index = *season + 1;
}

}  // namespace pitlune::samples
