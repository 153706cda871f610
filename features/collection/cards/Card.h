#pragma once
// Card definitions (one immutable object per card GUID and level, built from the content
// reply), the player's owned record of one card, boost definitions and the process-wide boost
// effect tables. The card manager owns every definition; screens, loadouts and the race set-up
// read them through it.

#include "sim/race/BoostRaceData.h"
#include "sim/race/CardIdentifier.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/RaceEnums.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CardMessages.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune {

class Card {
public:
    enum class Type : int32_t { None = -1, CarPart = 0, Driver = 1, Boost = 2 };

    static constexpr int32_t k_GPTier1MaxSeries = 3;
    static constexpr int32_t k_GPTier2MaxSeries = 6;
    static constexpr int32_t k_GPTier3MaxSeries = 9;

    std::string GUID;
    std::string Name;
    std::string Icon;
    Type CardType = Type::None;
    int32_t Level = 0;
    int32_t CardsToUpgrade = 0;  // 0: this is the card's maximum level
    Rarity CardRarity = Rarity::Starter;
    int32_t CoinsToUpgrade = 0;
    int32_t Series = 0;
    int32_t Season = 0;  // -1 belongs to every season
    int32_t CCStorePrice = 0;
    int32_t CCAmountAfterUnlock = 0;

    Card(std::string guid, std::string name, Type type, int32_t level, int32_t cardsToUpgrade, Rarity rarity,
         int32_t coinsToUpgrade, int32_t series, int32_t season, std::string icon, int32_t ccStorePrice,
         int32_t ccAmountAfterUnlock);
    Card(const CardDTO& dto, int32_t level, int32_t cardsToUpgrade, int32_t coinsToUpgrade);
    virtual ~Card() = default;

    float BuffPercentage() const { return m_buffPercentage; }
    void SetBuffPercentage(float value) { m_buffPercentage = value; }
    bool IsBuffed() const { return m_buffPercentage != 0.0f; }
    bool IsStarterCard() const { return CardRarity == Rarity::Starter; }
    // A single-level card that is not Legendary.
    bool IsStock() const { return Level == 1 && CardsToUpgrade == 0 && CardRarity != Rarity::Legendary; }
    std::string UniqueReadableName() const;
    std::string UniqueReadableNameWithRarity() const;
    // Localisation keys of the card's type and of its race-weekend tier.
    std::string TypeLocalisationKey() const { return GetTypeLocalisationKey(); }
    std::string GPTierAvailablity() const { return GetGPTierAvailabilityName(); }

protected:
    virtual std::string GetTypeLocalisationKey() const;
    virtual std::string GetGPTierAvailabilityName() const;

private:
    float m_buffPercentage = 0.0f;
};

class DriverCard : public Card {
public:
    std::string TagName;

    DriverCard(std::string guid, std::string name, std::string tagName, int32_t level, int32_t cardsToUpgrade,
               Rarity rarity, int32_t coinsToUpgrade, std::string icon, int32_t overtaking, int32_t blocking,
               int32_t qualifying, int32_t tyreUse, int32_t raceStart, int32_t series, int32_t season,
               int32_t sortPriority, int32_t minGpTier, int32_t ccStorePrice, int32_t ccAmountAfterUnlock,
               const GameRules& rules);
    // Reads the stats of element level-1 of driverStatsPerLevel.
    DriverCard(const DriverDTO& dto, int32_t level, int32_t cardsToUpgrade, int32_t coinsToUpgrade,
               int32_t legacyPointsToUpgrade, const GameRules& rules);

    int32_t OvertakingUnbuffed() const { return m_overtaking; }
    int32_t BlockingUnbuffed() const { return m_blocking; }
    int32_t QualifyingUnbuffed() const { return m_qualifying; }
    int32_t TyreUseUnbuffed() const { return m_tyreUse; }
    int32_t RaceStartUnbuffed() const { return m_raceStart; }
    int32_t OvertakingBuffed() const;
    int32_t BlockingBuffed() const;
    int32_t QualifyingBuffed() const;
    int32_t TyreUseBuffed() const;
    int32_t RaceStartBuffed() const;
    int32_t PowerLevelUnbuffed() const;
    int32_t PowerLevelBuffed() const;
    int32_t LegacyPointsToUpgrade() const { return m_legacyPointsToUpgrade; }
    int32_t SortPriority() const { return m_sortPriority; }
    int32_t MinGPTier() const { return m_minGpTier; }
    bool IsLegendary() const { return CardRarity == Rarity::Legendary; }
    bool IsTestDriver() const { return IsStock(); }
    std::string ShortFirstLongLastName() const;
    std::string LastName() const;

protected:
    std::string GetGPTierAvailabilityName() const override;

private:
    void Clamp(const GameRules& rules);

    int32_t m_overtaking = 0;
    int32_t m_blocking = 0;
    int32_t m_qualifying = 0;
    int32_t m_tyreUse = 0;
    int32_t m_raceStart = 0;
    int32_t m_legacyPointsToUpgrade = 0;
    int32_t m_sortPriority = 0;
    int32_t m_minGpTier = 0;
};

class ComponentCard : public Card {
public:
    enum class CarpartType : int32_t {
        Gearbox = 0, Brakes = 1, Engine = 2, Suspension = 3, FrontWing = 4, RearWing = 5,
        Max = 6,   // every part type, in queries
        None = 7,  // an invalid part
    };

    struct CarInspectionStats {
        static const std::vector<ECarStat>& Base();
        static const std::vector<ECarStat>& All();
    };

    ComponentCard(std::string guid, std::string name, int32_t level, int32_t cardsToUpgrade, Rarity rarity,
                  int32_t coinsToUpgrade, CarpartType componentType, int32_t speed, int32_t cornering,
                  int32_t powerUnit, int32_t qualifying, int32_t drs, float pitStopTime, int32_t series,
                  int32_t season, std::string icon, int32_t price, int32_t amountAfterUnlock, const GameRules& rules);
    // Reads element level-1 of carPartStatsPerLevel.
    ComponentCard(const CarComponentDTO& dto, int32_t level, int32_t cardsToUpgrade, int32_t coinsToUpgrade,
                  const GameRules& rules);

    CarpartType ComponentType() const { return m_componentType; }
    int32_t SpeedUnbuffed() const { return m_speed; }
    int32_t CorneringUnbuffed() const { return m_cornering; }
    int32_t PowerUnitUnbuffed() const { return m_powerUnit; }
    int32_t QualifyingUnbuffed() const { return m_qualifying; }
    int32_t DrsUnbuffed() const { return m_drs; }
    float PitStopTimeUnbuffed() const { return m_pitStopTime; }
    int32_t SpeedBuffed() const;
    int32_t CorneringBuffed() const;
    int32_t PowerUnitBuffed() const;
    int32_t QualifyingBuffed() const;
    int32_t DrsBuffed() const;
    float PitStopTimeBuffed() const { return GetBuffedPitStopTime(m_pitStopTime); }
    float GetBuffedPitStopTime(float time) const;
    int32_t PowerLevelUnbuffed() const;
    // The rear wing alone carries drag reduction.
    const std::vector<ECarStat>& GetInspectionStatsList() const;

protected:
    std::string GetTypeLocalisationKey() const override;

private:
    void Clamp(const GameRules& rules);

    CarpartType m_componentType = CarpartType::None;
    int32_t m_speed = 0;
    int32_t m_cornering = 0;
    int32_t m_powerUnit = 0;
    int32_t m_qualifying = 0;
    int32_t m_drs = 0;
    float m_pitStopTime = 0.0f;  // seconds, never clamped
};

// The player's ownership of one card. Built from a wire record it holds the wire level (from
// 0) until the card manager converts it; inside the collection the level counts from 1.
class CardRecord {
public:
    CardRecord() = default;
    CardRecord(int32_t level, int32_t amount, std::string cardId)
        : m_level(level), m_amount(amount), m_cardId(std::move(cardId)) {}
    explicit CardRecord(const CardRecordDTO& dto) { SetData(dto); }
    void SetData(const CardRecordDTO& dto) {
        m_level = dto.level;
        m_amount = dto.amount;
        m_cardId = dto.cardId.value_or("");
    }

    int32_t Level() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    int32_t Amount() const { return m_amount; }
    void SetAmount(int32_t amount) { m_amount = amount; }
    const std::string& CardId() const { return m_cardId; }

private:
    int32_t m_level = 0;
    int32_t m_amount = 0;
    std::string m_cardId;
};

enum class BoostEffectType : int32_t {
    None = 0, Overtake = 1, Block = 2, TyreUse = 3, RaceStart = 4, Speed = 5, Cornering = 6, PowerUnit = 7,
    Reliability = 8, PitStopTime = 9, Drs = 10,
};

class BoostCard {
public:
    std::string LocalisationKey;
    std::string GUID;
    std::string Name;
    std::string Icon;
    int32_t SpeedTier = 0;
    int32_t CornersTier = 0;
    int32_t PowerUnitTier = 0;
    int32_t PitStopTimeTier = 0;
    int32_t DrsTier = 0;
    int32_t OvertakeTier = 0;
    int32_t BlockTier = 0;
    int32_t TyreUseTier = 0;
    int32_t RaceStartTier = 0;

    explicit BoostCard(const BoostCardDTO& dto);

    static const std::set<std::string>& StandardBoostGuids();
    bool IsStandardBoost() const { return StandardBoostGuids().contains(GUID); }
    std::shared_ptr<BoostRaceData> ToRaceData() const;
};

// The per-tier effect values of boosts; element i is the value of tier i+1. Process-wide, empty
// until the content's boost statistics arrive.
class BoostEffects {
public:
    static constexpr int32_t k_kindCount = 9;

    void GetBoostStatsFromServer(const std::shared_ptr<BoostStatsDTO>& data);
    // Tier 0 gives 0; a tier outside the table logs and gives 0; a kind without a table throws
    // base::ArgumentException.
    static int32_t ValueAtTier(BoostEffectType kind, int32_t tier);
    static void Clear();
};

class BoostModifier {
public:
    BoostEffectType Type = BoostEffectType::None;
    int32_t Tier = 0;
    BoostModifier(BoostEffectType type, int32_t tier) : Type(type), Tier(tier) {}
};

// The driver tag table and the one driver whose family name comes first in the card name:
// facts of the roster, read from data/client/driver_names.json.
struct DriverNameSettings {
    std::map<std::string, std::string> tagsByGuid;  // driver GUID to its three-letter tag
    std::string familyNameFirst;                    // a text the card name of that driver contains

    // Reads {"tags":[{"guid":..,"tag":..}],"familyNameFirst":".."}; bad JSON gives empty settings, logged.
    static DriverNameSettings Parse(std::string_view json);
    static const DriverNameSettings& Current();
    static void SetCurrent(DriverNameSettings settings);
};

// The buffed value of a stat: ceil(((b + 100) / 100) * v) in single precision.
int32_t BuffedStat(int32_t value, float buffPercentage);
// v + ceil((b + e) * v * 0.01) in single precision: only the increment is rounded up.
int32_t BuffedStatWithBonus(int32_t value, float buffPercentage, float extraBonus);
// The nearest integer to (t - 1.035) / -0.035, halves to even.
int32_t CalculatePitStopLevel(float pitStopTime);

using ExtraBonuses = std::map<ECarStat, float>;

// The enumerator name of a rarity (its number when it has none).
std::string RarityName(Rarity rarity);

namespace CardExtensions {
std::pair<std::string, std::string> FirstLastNames(std::string_view name);
inline std::pair<std::string, std::string> FirstLastNames(const Card& card) { return FirstLastNames(card.Name); }
std::string GetDriverNameCardFormat(const Card& card);
inline bool IsAtMaximumLevel(const Card& card) { return card.CardsToUpgrade == 0; }
CardIdentifier ToCardIdentifier(const CardRecordDTO& record);
std::shared_ptr<DriverCard> Clone(const DriverCard& card, const GameRules& rules);
std::shared_ptr<ComponentCard> Clone(const ComponentCard& card, const GameRules& rules);
// The tag the driver gets when the content sends none.
std::string DeriveTagName(const std::string& guid, const std::string& name);

DriverStats ToStatsUnbuffed(const DriverCard* card);
DriverStats ToStatsBuffed(const DriverCard* card);
DriverStats ToStatsBuffed(const DriverCard* card, const ExtraBonuses& extraBonuses);
ComponentStats ToStatsUnbuffed(const ComponentCard* card);
ComponentStats ToStatsBuffed(const ComponentCard* card);
ComponentStats ToStatsBuffed(const ComponentCard* card, const ExtraBonuses& extraBonuses);
}  // namespace CardExtensions

}  // namespace pitlune
