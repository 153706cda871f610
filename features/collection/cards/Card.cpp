/*
 * Builds driver, component and boost cards from server records or plain values, and computes the
 * stats and names shown for them. A card picks the stats of its level and clamps them at
 * construction; buffs are worked out on each call from those clamped values, so they never change
 * the stored stats. Two pieces of state are shared by all cards: the boost tables, filled by
 * GetBoostStatsFromServer, and the driver name settings. Both have to be set before the cards that
 * depend on them are built or converted to race data.
 */
#include "features/collection/cards/Card.h"

#include "base/AsciiCase.h"
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "foundation/logging/QZLogUtil.h"
#include "sim/math/HMathf.h"
#include "sim/race/CardIdentifier.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace pitlune {

using KilnEngineNetStandard::HMathf;

namespace {

// Indexed by the number of the Rarity value, so the order must follow that enum.
constexpr std::string_view kRarityNames[] = {"Starter", "Common", "Rare", "Epic", "Legendary"};

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters: std::isspace is undefined for negative values, which plain char can give
    // for non-ASCII bytes.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

bool IsFamilyNameFirst(const std::string& name) {
    const std::string& familyName = DriverNameSettings::Current().familyNameFirst;
    // The setting holds a single name, matched anywhere in the driver's full name. The empty check
    // is needed because searching for an empty text succeeds at position 0 and would match every
    // driver.
    return !familyName.empty() && name.find(familyName) != std::string::npos;
}

// The nine tables, in the order Overtake, Block, TyreUse, RaceStart, Speed, Cornering,
// PowerUnit, PitStopTime, Drs; absent until the content's boost statistics arrive.
std::array<std::optional<std::vector<int32_t>>, BoostEffects::k_kindCount>& Tables() {
    // One set of tables for the whole process, created on first use. An absent table differs from
    // an empty one only in kind: ValueAtTier rejects tiers above 0 for both.
    static std::array<std::optional<std::vector<int32_t>>, BoostEffects::k_kindCount> tables;
    return tables;
}

// These positions must match the order in which GetBoostStatsFromServer fills the tables. Kinds
// without a table, such as None and Reliability, give -1, which ValueAtTier turns into an
// exception.
int32_t TableIndex(BoostEffectType kind) {
    switch (kind) {
        case BoostEffectType::Overtake: return 0;
        case BoostEffectType::Block: return 1;
        case BoostEffectType::TyreUse: return 2;
        case BoostEffectType::RaceStart: return 3;
        case BoostEffectType::Speed: return 4;
        case BoostEffectType::Cornering: return 5;
        case BoostEffectType::PowerUnit: return 6;
        case BoostEffectType::PitStopTime: return 7;
        case BoostEffectType::Drs: return 8;
        default: return -1;
    }
}

// Serves the exception text of ValueAtTier, where the kinds without a table are the ones that turn
// up; other values appear as their number.
std::string BoostEffectTypeName(BoostEffectType kind) {
    switch (kind) {
        case BoostEffectType::None: return "None";
        case BoostEffectType::Reliability: return "Reliability";
        default: return std::to_string(static_cast<int32_t>(kind));
    }
}

// The one writable access to the settings; Current hands out the same object as const.
DriverNameSettings& CurrentNames() {
    static DriverNameSettings settings;
    return settings;
}

// The settings file's records.
struct DriverTagEntry {
    // Both texts can be missing in the file, so Parse checks them before use.
    base::WireText guid;
    base::WireText tag;
    BASE_WIRE(DriverTagEntry, void, ReceiveOnly, (), (guid, tag))
};
struct DriverNameSettingsFile {
    base::WireRecordArray<DriverTagEntry> tags;
    base::WireText familyNameFirst;
    BASE_WIRE(DriverNameSettingsFile, void, ReceiveOnly, (), (tags, familyNameFirst))
};

}  // namespace

std::string RarityName(Rarity rarity) {
    const auto index = static_cast<int32_t>(rarity);
    if (index >= 0 && index < 5) {
        return std::string(kRarityNames[index]);
    }
    // A value outside the five names is shown as its number, so 7 gives "7".
    return std::to_string(index);
}

// ---- Card ----

Card::Card(std::string guid, std::string name, Type type, int32_t level, int32_t cardsToUpgrade, Rarity rarity,
           int32_t coinsToUpgrade, int32_t series, int32_t season, std::string icon, int32_t ccStorePrice,
           int32_t ccAmountAfterUnlock)
    : GUID(std::move(guid)), Name(std::move(name)), Icon(std::move(icon)), CardType(type), Level(level),
      CardsToUpgrade(cardsToUpgrade), CardRarity(rarity), CoinsToUpgrade(coinsToUpgrade), Series(series),
      Season(season), CCStorePrice(ccStorePrice), CCAmountAfterUnlock(ccAmountAfterUnlock) {}

// Level and upgrade costs come from the caller, because the record describes the card and not the
// player's copy. Missing texts become empty, and the type and rarity numbers are cast without a
// range check.
Card::Card(const CardDTO& dto, int32_t level, int32_t cardsToUpgrade, int32_t coinsToUpgrade)
    : Card(dto.id.value_or(""), dto.name.value_or(""), static_cast<Type>(dto.cardType), level, cardsToUpgrade,
           static_cast<Rarity>(dto.rarity), coinsToUpgrade, dto.series, dto.season, dto.icon.value_or(""), dto.ccPrice,
           dto.numDuplicatesAfterUnlock) {}

std::string Card::UniqueReadableName() const { return Name + " [S" + std::to_string(Season) + "]"; }

std::string Card::UniqueReadableNameWithRarity() const {
    // For season 5 and rarity 3 the name is followed by " [S5 - Epic]".
    return Name + " [S" + std::to_string(Season) + " - " + RarityName(CardRarity) + "]";
}

std::string Card::GetTypeLocalisationKey() const {
    switch (CardType) {
        case Type::Driver: return "RACE_RANKING_HEADER_DRIVER_NAME";
        case Type::Boost: return "CAR_UPGRADE_BOOST";
        // Car parts end up here too; ComponentCard has its own version that names the kind of
        // part.
        default: return "None";
    }
}

std::string Card::GetGPTierAvailabilityName() const {
    // The bounds are inclusive and must be tested in rising order, since each test relies on the
    // earlier ones having failed.
    if (Series <= k_GPTier1MaxSeries) {
        return "RACE_WEEKEND_DIFFICULTY_1";
    }
    if (Series <= k_GPTier2MaxSeries) {
        return "RACE_WEEKEND_DIFFICULTY_2";
    }
    if (Series <= k_GPTier3MaxSeries) {
        return "RACE_WEEKEND_DIFFICULTY_3";
    }
    return "RACE_WEEKEND_DIFFICULTY_4";
}

// ---- stat arithmetic (single precision throughout: the race server computes the same) ----

int32_t BuffedStat(int32_t value, float buffPercentage) {
    // Rounds up after scaling: value 51 with a buff of 10 gives 1.1 * 51 = 56.1, so 57. Keep the
    // float type and the order of operations, because a tiny difference near a whole number can
    // move the ceiling by one.
    const float scale = (buffPercentage + 100.0f) / 100.0f;
    const float buffed = scale * static_cast<float>(value);
    return HMathf::CeilToInt(buffed);
}

int32_t BuffedStatWithBonus(int32_t value, float buffPercentage, float extraBonus) {
    // Buff and bonus are added first, and only the increase is rounded up. Value 51 with buff 10
    // and bonus 5 gives 15 * 51 * 0.01 = 7.65, so 8 is added and the result is 59.
    const float percent = buffPercentage + extraBonus;
    const float increment = percent * static_cast<float>(value) * 0.01f;
    return value + HMathf::CeilToInt(increment);
}

int32_t CalculatePitStopLevel(float pitStopTime) {
    // Inverts time = 1.035 - 0.035 * level, so a shorter stop gives a higher level: 1.0 gives 1
    // and 0.86 gives 5. The result is not limited, and times well above 1.035 give negative
    // levels.
    const float quotient = (pitStopTime - 1.035f) / -0.035f;
    return HMathf::RoundToInt(quotient);
}

// ---- DriverCard ----

DriverCard::DriverCard(std::string guid, std::string name, std::string tagName, int32_t level, int32_t cardsToUpgrade,
                       Rarity rarity, int32_t coinsToUpgrade, std::string icon, int32_t overtaking, int32_t blocking,
                       int32_t qualifying, int32_t tyreUse, int32_t raceStart, int32_t series, int32_t season,
                       int32_t sortPriority, int32_t minGpTier, int32_t ccStorePrice, int32_t ccAmountAfterUnlock,
                       const GameRules& rules)
    : Card(std::move(guid), std::move(name), Type::Driver, level, cardsToUpgrade, rarity, coinsToUpgrade, series, season,
           std::move(icon), ccStorePrice, ccAmountAfterUnlock),
      TagName(std::move(tagName)), m_overtaking(overtaking), m_blocking(blocking), m_qualifying(qualifying),
      m_tyreUse(tyreUse), m_raceStart(raceStart), m_sortPriority(sortPriority), m_minGpTier(minGpTier) {
    // Runs last in both constructors, so the stored stats are within the rules however the card
    // was made.
    Clamp(rules);
}

DriverCard::DriverCard(const DriverDTO& dto, int32_t level, int32_t cardsToUpgrade, int32_t coinsToUpgrade,
                       int32_t legacyPointsToUpgrade, const GameRules& rules)
    : Card(dto, level, cardsToUpgrade, coinsToUpgrade), m_legacyPointsToUpgrade(legacyPointsToUpgrade),
      m_sortPriority(dto.ordinal), m_minGpTier(dto.minGpTier) {
    const std::string tag = dto.tagName.value_or("");
    // A tag from the server wins. The derived one is settled now from the current name settings,
    // so settings loaded later do not change this card's tag.
    TagName = tag.empty() ? CardExtensions::DeriveTagName(GUID, Name) : tag;
    // Levels count from 1 and the list from 0, so level 3 reads entry 2. With no list, a level
    // outside it or a null entry, the stats keep their member defaults and are still clamped.
    if (dto.driverStatsPerLevel && level >= 1 && static_cast<std::size_t>(level) <= dto.driverStatsPerLevel->size()) {
        const auto& stats = (*dto.driverStatsPerLevel)[static_cast<std::size_t>(level - 1)];
        if (stats) {
            m_overtaking = stats->overtaking;
            m_blocking = stats->blocking;
            m_qualifying = stats->qualifying;
            m_tyreUse = stats->tyreUse;
            m_raceStart = stats->raceStart;
        }
    }
    Clamp(rules);
}

// Limits the base stats only. Buffs are applied on top later and are not clamped again in this
// class.
void DriverCard::Clamp(const GameRules& rules) {
    m_overtaking = rules.ClampDriverCardStat(m_overtaking, ECarStat::Overtaking);
    m_blocking = rules.ClampDriverCardStat(m_blocking, ECarStat::Blocking);
    m_qualifying = rules.ClampDriverCardStat(m_qualifying, ECarStat::Qualifying);
    m_tyreUse = rules.ClampDriverCardStat(m_tyreUse, ECarStat::TyreUse);
    m_raceStart = rules.ClampDriverCardStat(m_raceStart, ECarStat::RaceStart);
}

int32_t DriverCard::OvertakingBuffed() const { return BuffedStat(m_overtaking, BuffPercentage()); }
int32_t DriverCard::BlockingBuffed() const { return BuffedStat(m_blocking, BuffPercentage()); }
int32_t DriverCard::QualifyingBuffed() const { return BuffedStat(m_qualifying, BuffPercentage()); }
int32_t DriverCard::TyreUseBuffed() const { return BuffedStat(m_tyreUse, BuffPercentage()); }
int32_t DriverCard::RaceStartBuffed() const { return BuffedStat(m_raceStart, BuffPercentage()); }

int32_t DriverCard::PowerLevelUnbuffed() const {
    // Starter cards count as 0 here and in the buffed version, whatever their stats are.
    if (IsStarterCard()) {
        return 0;
    }
    return m_overtaking + m_blocking + m_qualifying + m_tyreUse + m_raceStart;
}

int32_t DriverCard::PowerLevelBuffed() const {
    if (IsStarterCard()) {
        return 0;
    }
    // Adds stats that were each rounded up already, which can exceed the buffed total: five stats
    // of 51 with a buff of 10 give 5 * 57 = 285, while 255 * 1.1 rounds up to 281.
    return OvertakingBuffed() + BlockingBuffed() + QualifyingBuffed() + TyreUseBuffed() + RaceStartBuffed();
}

std::string DriverCard::GetGPTierAvailabilityName() const {
    // Legendary drivers go by their minimum tier, not by their series.
    if (!IsLegendary()) {
        return Card::GetGPTierAvailabilityName();
    }
    // The tier counts from 0 and the key from 1, so tier 2 gives the key ending in 3. Tier 0 and
    // unexpected values share the first key.
    switch (m_minGpTier) {
        case 1: return "RACE_WEEKEND_DIFFICULTY_2";
        case 2: return "RACE_WEEKEND_DIFFICULTY_3";
        case 3: return "RACE_WEEKEND_DIFFICULTY_4";
        default: return "RACE_WEEKEND_DIFFICULTY_1";
    }
}

std::string DriverCard::ShortFirstLongLastName() const {
    // Splits at the first blank only, so "Jan van Dorn" becomes "J. van Dorn". A name without a
    // blank is returned whole.
    const std::size_t blank = Name.find(' ');
    if (blank == std::string::npos) {
        return Name;
    }
    // With the family name in front, the second part is shortened: "Doe Jane" becomes "Doe J.".
    if (IsFamilyNameFirst(Name)) {
        std::string result = Name.substr(0, blank) + " ";
        if (blank + 1 < Name.size()) {
            result += Name.substr(blank + 1, 1);
        }
        return result + ".";
    }
    return Name.substr(0, 1) + ". " + Name.substr(blank + 1);
}

// Uses the same split as ShortFirstLongLastName, so all words after the first blank belong to the
// last name unless the family name comes first.
std::string DriverCard::LastName() const {
    const std::size_t blank = Name.find(' ');
    if (blank == std::string::npos) {
        return Name;
    }
    if (IsFamilyNameFirst(Name)) {
        return Name.substr(0, blank);
    }
    return Name.substr(blank + 1);
}

// ---- ComponentCard ----

const std::vector<ECarStat>& ComponentCard::CarInspectionStats::Base() {
    static const std::vector<ECarStat> stats{ECarStat::Speed, ECarStat::Cornering, ECarStat::PowerUnit,
                                             ECarStat::Qualifying};
    return stats;
}

const std::vector<ECarStat>& ComponentCard::CarInspectionStats::All() {
    // The base list with Drs added at the end. Pit stop time is in neither list.
    static const std::vector<ECarStat> stats{ECarStat::Speed, ECarStat::Cornering, ECarStat::PowerUnit,
                                             ECarStat::Qualifying, ECarStat::Drs};
    return stats;
}

ComponentCard::ComponentCard(std::string guid, std::string name, int32_t level, int32_t cardsToUpgrade, Rarity rarity,
                             int32_t coinsToUpgrade, CarpartType componentType, int32_t speed, int32_t cornering,
                             int32_t powerUnit, int32_t qualifying, int32_t drs, float pitStopTime, int32_t series,
                             int32_t season, std::string icon, int32_t price, int32_t amountAfterUnlock,
                             const GameRules& rules)
    : Card(std::move(guid), std::move(name), Type::CarPart, level, cardsToUpgrade, rarity, coinsToUpgrade, series,
           season, std::move(icon), price, amountAfterUnlock),
      m_componentType(componentType), m_speed(speed), m_cornering(cornering), m_powerUnit(powerUnit),
      m_qualifying(qualifying), m_drs(drs), m_pitStopTime(pitStopTime) {
    Clamp(rules);
}

ComponentCard::ComponentCard(const CarComponentDTO& dto, int32_t level, int32_t cardsToUpgrade, int32_t coinsToUpgrade,
                             const GameRules& rules)
    : Card(dto, level, cardsToUpgrade, coinsToUpgrade), m_componentType(static_cast<CarpartType>(dto.carPartType)) {
    // Same level rule as for drivers: level 1 reads entry 0, and a missing entry leaves the member
    // defaults.
    if (dto.carPartStatsPerLevel && level >= 1 &&
        static_cast<std::size_t>(level) <= dto.carPartStatsPerLevel->size()) {
        const auto& stats = (*dto.carPartStatsPerLevel)[static_cast<std::size_t>(level - 1)];
        if (stats) {
            m_speed = stats->speed;
            m_cornering = stats->cornering;
            m_powerUnit = stats->powerUnit;
            m_qualifying = stats->qualifying;
            m_drs = stats->drs;
            m_pitStopTime = stats->pitStopTime;
        }
    }
    Clamp(rules);
}

// Pit stop time is left out, so it stays as the record or the caller gave it.
void ComponentCard::Clamp(const GameRules& rules) {
    m_speed = rules.ClampComponentCardStat(m_speed, ECarStat::Speed);
    m_cornering = rules.ClampComponentCardStat(m_cornering, ECarStat::Cornering);
    m_powerUnit = rules.ClampComponentCardStat(m_powerUnit, ECarStat::PowerUnit);
    m_qualifying = rules.ClampComponentCardStat(m_qualifying, ECarStat::Qualifying);
    m_drs = rules.ClampComponentCardStat(m_drs, ECarStat::Drs);
}

int32_t ComponentCard::SpeedBuffed() const { return BuffedStat(m_speed, BuffPercentage()); }
int32_t ComponentCard::CorneringBuffed() const { return BuffedStat(m_cornering, BuffPercentage()); }
int32_t ComponentCard::PowerUnitBuffed() const { return BuffedStat(m_powerUnit, BuffPercentage()); }
int32_t ComponentCard::QualifyingBuffed() const { return BuffedStat(m_qualifying, BuffPercentage()); }
int32_t ComponentCard::DrsBuffed() const { return BuffedStat(m_drs, BuffPercentage()); }

float ComponentCard::GetBuffedPitStopTime(float time) const {
    // A buff shortens the time, so it goes into the divisor: a buff of 25 gives 100 / 125 = 0.8,
    // and 0.9 becomes 0.72.
    const float factor = 100.0f / (BuffPercentage() + 100.0f);
    return time * factor;
}

int32_t ComponentCard::PowerLevelUnbuffed() const {
    // The pit stop time enters the sum as a level, since the raw time falls as the part gets
    // better. Unlike drivers, starter parts are not set to 0.
    return m_speed + m_cornering + m_powerUnit + m_qualifying + m_drs + CalculatePitStopLevel(m_pitStopTime);
}

const std::vector<ECarStat>& ComponentCard::GetInspectionStatsList() const {
    // Only the rear wing lists Drs.
    return m_componentType == CarpartType::RearWing ? CarInspectionStats::All() : CarInspectionStats::Base();
}

std::string ComponentCard::GetTypeLocalisationKey() const {
    switch (m_componentType) {
        case CarpartType::Gearbox: return "CAR_UPGRADE_GEARBOX";
        case CarpartType::Brakes: return "CAR_UPGRADE_BRAKES";
        case CarpartType::Engine: return "CAR_UPGRADE_ENGINE";
        case CarpartType::Suspension: return "CAR_UPGRADE_SUSPENSION";
        case CarpartType::FrontWing: return "CAR_UPGRADE_FRONTWING";
        case CarpartType::RearWing: return "CAR_UPGRADE_REARWING";
        default: return "None";
    }
}

// ---- BoostCard and BoostEffects ----

BoostCard::BoostCard(const BoostCardDTO& dto)
    : LocalisationKey(dto.name.value_or("")), GUID(dto.id.value_or("")), Name(dto.name.value_or("")),
      Icon(dto.icon.value_or("")), SpeedTier(dto.speedTier), CornersTier(dto.cornersTier),
      PowerUnitTier(dto.powerUnitTier), PitStopTimeTier(dto.pitStopTimeTier), DrsTier(dto.DrsTier),
      OvertakeTier(dto.overtakeTier), BlockTier(dto.blockTier), TyreUseTier(dto.tyreUseTier),
      RaceStartTier(dto.raceStartTier) {}

const std::set<std::string>& BoostCard::StandardBoostGuids() {
    // Built once and shared. The set compares exact text, so a GUID in another letter case is not
    // found.
    static const std::set<std::string> guids{
        "599fd54b-4438-4928-9d4c-51eb3c0c5a24", "645835dc-03d0-464f-9800-c974e6712fa8",
        "192fcf08-1f37-4c1a-91c3-6cd26e89eeca", "250b1fd6-924a-41b6-aefe-ce1de81d97ef",
        "cf38d7e6-437f-4518-ad84-ecf18d2e8b4a", "fce48870-011d-4541-b3eb-fb85f6d5111b",
    };
    return guids;
}

// Resolves tiers to numbers at the time of the call, so the result does not follow later table
// changes. The boost tables must have arrived first; without them each tier above 0 is logged and
// becomes 0.
std::shared_ptr<BoostRaceData> BoostCard::ToRaceData() const {
    auto data = std::make_shared<BoostRaceData>();
    data->Guid = GUID;
    data->SpeedModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::Speed, SpeedTier));
    data->CornersModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::Cornering, CornersTier));
    data->PowerUnitModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::PowerUnit, PowerUnitTier));
    data->PitStopTimeModifier =
        static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::PitStopTime, PitStopTimeTier));
    data->DrsModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::Drs, DrsTier));
    data->OvertakeModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::Overtake, OvertakeTier));
    data->BlockModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::Block, BlockTier));
    data->TyreUseModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::TyreUse, TyreUseTier));
    data->RaceStartModifier = static_cast<float>(BoostEffects::ValueAtTier(BoostEffectType::RaceStart, RaceStartTier));
    return data;
}

void BoostEffects::GetBoostStatsFromServer(const std::shared_ptr<BoostStatsDTO>& data) {
    // A null record keeps the tables from the last one.
    if (!data) {
        return;
    }
    auto& tables = Tables();
    // The positions must match TableIndex; a swapped pair would give boosts the values of another
    // effect without any error.
    tables[0] = data->overtakeModifiers;
    tables[1] = data->blockModifiers;
    tables[2] = data->tyreUseModifiers;
    tables[3] = data->raceStartModifiers;
    tables[4] = data->speedModifiers;
    tables[5] = data->cornersModifiers;
    tables[6] = data->powerUnitModifiers;
    tables[7] = data->pitStopTimeModifiers;
    tables[8] = data->drsModifiers;
}

int32_t BoostEffects::ValueAtTier(BoostEffectType kind, int32_t tier) {
    const int32_t index = TableIndex(kind);
    // Tested before the tier, so an unsupported kind throws even for tier 0.
    if (index < 0) {
        throw base::ArgumentException(BoostEffectTypeName(kind) + " is not supported by GetModifiersForType");
    }
    // Tier 0 is the normal case of no effect, so it returns before the table check and logs
    // nothing, even while the tables are absent.
    if (tier == 0) {
        return 0;
    }
    const auto& table = Tables()[static_cast<std::size_t>(index)];
    // Tiers count from 1: with a table of 5, 10, 15, tier 2 gives 10, while tier 4 is logged and
    // gives 0.
    if (tier < 1 || !table || static_cast<std::size_t>(tier) > table->size()) {
        QZLogUtil::LogError(std::to_string(tier) + " is not a valid boost tier");
        return 0;
    }
    return (*table)[static_cast<std::size_t>(tier - 1)];
}

// Makes the tables absent again, so tiers above 0 give 0 until the next server data.
void BoostEffects::Clear() {
    for (auto& table : Tables()) {
        table.reset();
    }
}

// ---- DriverNameSettings ----

DriverNameSettings DriverNameSettings::Parse(std::string_view json) {
    DriverNameSettings settings;
    try {
        auto file = base::ReadWire<DriverNameSettingsFile>(json, "DriverNameSettings");
        if (!file) {
            return settings;
        }
        settings.familyNameFirst = file->familyNameFirst.value_or("");
        if (file->tags) {
            for (const auto& entry : *file->tags) {
                // Entries lacking a GUID or a tag are skipped one by one. If a GUID occurs twice,
                // the later entry wins.
                if (entry && entry->guid && entry->tag) {
                    settings.tagsByGuid[*entry->guid] = *entry->tag;
                }
            }
        }
    } catch (const std::exception& e) {
        QZLogUtil::LogError("CardManager", std::string("Driver name settings not read: ") + e.what());
        // Returns fresh settings instead of the local ones, so a failure halfway leaves no partly
        // filled result.
        return DriverNameSettings{};
    }
    return settings;
}

const DriverNameSettings& DriverNameSettings::Current() { return CurrentNames(); }

// Overwrites the shared object in place, so references from Current see the new values. Name order
// follows at once because it is read on each call, but tags already derived stay in their cards.
void DriverNameSettings::SetCurrent(DriverNameSettings settings) { CurrentNames() = std::move(settings); }

// ---- CardExtensions ----

namespace CardExtensions {

std::pair<std::string, std::string> FirstLastNames(std::string_view name) {
    const std::size_t blank = name.find(' ');
    if (blank == std::string_view::npos) {
        return {std::string(name), std::string()};
    }
    // Trimming absorbs extra blanks around the split: "Jane", two blanks and "Doe" still give
    // "Jane" and "Doe". Without a blank the whole name is the first part and the last is empty.
    return {Trim(name.substr(0, blank)), Trim(name.substr(blank + 1))};
}

std::string GetDriverNameCardFormat(const Card& card) {
    const auto [first, last] = FirstLastNames(card);
    return first + " " + last;
}

CardIdentifier ToCardIdentifier(const CardRecordDTO& record) {
    // The record counts levels from 0 and the identifier from 1, so record level 0 becomes 1.
    return CardIdentifier(record.cardId.value_or(""), record.level + 1);
}

std::shared_ptr<DriverCard> Clone(const DriverCard& card, const GameRules& rules) {
    // Copies the unbuffed stats, so a buff is not built into the copy's base values. The
    // constructor clamps them again, by the rules passed here.
    return std::make_shared<DriverCard>(card.GUID, card.Name, card.TagName, card.Level, card.CardsToUpgrade,
                                        card.CardRarity, card.CoinsToUpgrade, card.Icon, card.OvertakingUnbuffed(),
                                        card.BlockingUnbuffed(), card.QualifyingUnbuffed(), card.TyreUseUnbuffed(),
                                        card.RaceStartUnbuffed(), card.Series, card.Season, card.SortPriority(),
                                        card.MinGPTier(), card.CCStorePrice, card.CCAmountAfterUnlock, rules);
}

std::shared_ptr<ComponentCard> Clone(const ComponentCard& card, const GameRules& rules) {
    // As for drivers, the base values are copied, including the unbuffed pit stop time.
    return std::make_shared<ComponentCard>(card.GUID, card.Name, card.Level, card.CardsToUpgrade, card.CardRarity,
                                           card.CoinsToUpgrade, card.ComponentType(), card.SpeedUnbuffed(),
                                           card.CorneringUnbuffed(), card.PowerUnitUnbuffed(),
                                           card.QualifyingUnbuffed(), card.DrsUnbuffed(), card.PitStopTimeUnbuffed(),
                                           card.Series, card.Season, card.Icon, card.CCStorePrice,
                                           card.CCAmountAfterUnlock, rules);
}

std::string DeriveTagName(const std::string& guid, const std::string& name) {
    const auto& tags = DriverNameSettings::Current().tagsByGuid;
    // The settings table overrides the derived tag.
    if (auto it = tags.find(guid); it != tags.end()) {
        return it->second;
    }
    const std::size_t blank = name.find(' ');
    // Takes up to three characters after the first blank, or from the start of a single word:
    // "Jane Doe" gives "DOE", "Stone" gives "STO" and "Jan van Dorn" gives "VAN".
    std::string tag = blank == std::string::npos ? name.substr(0, 3) : name.substr(blank + 1, 3);
    return base::AsciiUppered(tag);
}

DriverStats ToStatsUnbuffed(const DriverCard* card) {
    DriverStats stats;
    // A null driver gives default stats without a log entry; the component versions log a warning.
    if (card == nullptr) {
        return stats;
    }
    stats.Overtaking = card->OvertakingUnbuffed();
    stats.Blocking = card->BlockingUnbuffed();
    stats.Qualifying = card->QualifyingUnbuffed();
    stats.TyreUse = card->TyreUseUnbuffed();
    stats.RaceStart = card->RaceStartUnbuffed();
    return stats;
}

DriverStats ToStatsBuffed(const DriverCard* card) {
    DriverStats stats;
    if (card == nullptr) {
        return stats;
    }
    stats.Overtaking = card->OvertakingBuffed();
    stats.Blocking = card->BlockingBuffed();
    stats.Qualifying = card->QualifyingBuffed();
    stats.TyreUse = card->TyreUseBuffed();
    stats.RaceStart = card->RaceStartBuffed();
    return stats;
}

namespace {
float BonusOf(const ExtraBonuses& bonuses, ECarStat stat) {
    auto it = bonuses.find(stat);
    // A stat without an entry has no bonus, so callers need to pass only the stats that have one.
    return it == bonuses.end() ? 0.0f : it->second;
}
}  // namespace

DriverStats ToStatsBuffed(const DriverCard* card, const ExtraBonuses& extraBonuses) {
    DriverStats stats;
    if (card == nullptr) {
        return stats;
    }
    // Buff and bonus both apply to the unbuffed stat and do not compound: 200 with buff 10 and
    // bonus 10 gives 240, not 242.
    const float b = card->BuffPercentage();
    stats.Overtaking = BuffedStatWithBonus(card->OvertakingUnbuffed(), b, BonusOf(extraBonuses, ECarStat::Overtaking));
    stats.Blocking = BuffedStatWithBonus(card->BlockingUnbuffed(), b, BonusOf(extraBonuses, ECarStat::Blocking));
    stats.Qualifying = BuffedStatWithBonus(card->QualifyingUnbuffed(), b, BonusOf(extraBonuses, ECarStat::Qualifying));
    stats.TyreUse = BuffedStatWithBonus(card->TyreUseUnbuffed(), b, BonusOf(extraBonuses, ECarStat::TyreUse));
    stats.RaceStart = BuffedStatWithBonus(card->RaceStartUnbuffed(), b, BonusOf(extraBonuses, ECarStat::RaceStart));
    return stats;
}

ComponentStats ToStatsUnbuffed(const ComponentCard* card) {
    ComponentStats stats;
    if (card == nullptr) {
        QZLogUtil::LogWarning("Trying to get stats of null Component Card");
        return stats;
    }
    stats.Speed = card->SpeedUnbuffed();
    stats.Cornering = card->CorneringUnbuffed();
    stats.PowerUnit = card->PowerUnitUnbuffed();
    stats.Qualifying = card->QualifyingUnbuffed();
    stats.DRS = card->DrsUnbuffed();
    stats.PitStopTime = card->PitStopTimeUnbuffed();
    return stats;
}

ComponentStats ToStatsBuffed(const ComponentCard* card) {
    ComponentStats stats;
    if (card == nullptr) {
        QZLogUtil::LogWarning("Trying to get stats of null Component Card");
        return stats;
    }
    stats.Speed = card->SpeedBuffed();
    stats.Cornering = card->CorneringBuffed();
    stats.PowerUnit = card->PowerUnitBuffed();
    stats.Qualifying = card->QualifyingBuffed();
    stats.DRS = card->DrsBuffed();
    stats.PitStopTime = card->PitStopTimeBuffed();
    return stats;
}

ComponentStats ToStatsBuffed(const ComponentCard* card, const ExtraBonuses& extraBonuses) {
    ComponentStats stats;
    if (card == nullptr) {
        QZLogUtil::LogWarning("Trying to get stats of null Component Card");
        return stats;
    }
    const float b = card->BuffPercentage();
    stats.Speed = BuffedStatWithBonus(card->SpeedUnbuffed(), b, BonusOf(extraBonuses, ECarStat::Speed));
    stats.Cornering = BuffedStatWithBonus(card->CorneringUnbuffed(), b, BonusOf(extraBonuses, ECarStat::Cornering));
    stats.PowerUnit = BuffedStatWithBonus(card->PowerUnitUnbuffed(), b, BonusOf(extraBonuses, ECarStat::PowerUnit));
    stats.Qualifying = BuffedStatWithBonus(card->QualifyingUnbuffed(), b, BonusOf(extraBonuses, ECarStat::Qualifying));
    stats.DRS = BuffedStatWithBonus(card->DrsUnbuffed(), b, BonusOf(extraBonuses, ECarStat::Drs));
    const float e = BonusOf(extraBonuses, ECarStat::PitStopTime);
    // The bonus joins the buff in the divisor, so it shortens the stop: buff 15 and bonus 10 give
    // 100 / 125 = 0.8 of the unbuffed time. The result is not rounded.
    const float factor = 100.0f / (b + e + 100.0f);
    stats.PitStopTime = factor * card->PitStopTimeUnbuffed();
    return stats;
}

}  // namespace CardExtensions

}  // namespace pitlune
