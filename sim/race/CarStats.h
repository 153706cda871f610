#pragma once
// The integer stats a team's car is raced with: five per driver (two drivers), six per
// component (six components) and a team score. Stats arrive with the race initialisation
// object, come from the AI stats documents, are generated from the rules for synthetic
// loadouts and are scaled for easy and local races. Float steps follow the race server's
// order exactly.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pitlune {

struct MinMaxStats;

struct DriverStats {
    int32_t Overtaking = 0;
    int32_t Blocking = 0;
    int32_t Qualifying = 0;
    int32_t TyreUse = 0;
    int32_t RaceStart = 0;

    DriverStats() = default;
    explicit DriverStats(int32_t value)
        : Overtaking(value), Blocking(value), Qualifying(value), TyreUse(value), RaceStart(value) {}

    // Qualifying, Overtaking, Blocking, TyreUse, RaceStart; other stats are ignored / read 0.
    void SetStat(ECarStat stat, int32_t value);
    int32_t GetStat(ECarStat stat) const;
    static CardStatFlag GetIncludedStats();
    int32_t PowerLevel() const;
    // Scales each stat, rounds it and clamps it to the driver stat bounds.
    void ModifyStats(float modifier, const MinMaxStats& minMaxStats);

    bool operator==(const DriverStats&) const = default;

    BASE_RECORD(DriverStats, Overtaking, Blocking, Qualifying, TyreUse, RaceStart)
};

struct ComponentStats {
    int32_t Speed = 0;
    int32_t Cornering = 0;
    int32_t PowerUnit = 0;
    int32_t Qualifying = 0;
    int32_t DRS = 0;
    float PitStopTime = 0.0f;  // seconds of pit-stop work for this component

    struct ComponentStatModifiers {
        float SpeedModifier = 0.0f;
        float CorneringModifier = 0.0f;
        float PowerUnitModifier = 0.0f;
        float QualifyingModifier = 0.0f;
        float DRSModifier = 0.0f;
    };

    // Whole-number stats store the value truncated toward zero; PitStopTime stores it truncated
    // to whole seconds. Other stats are ignored.
    void SetStat(ECarStat stat, float value);
    float GetStat(ECarStat stat) const;
    static CardStatFlag GetIncludedStats();
    // Each whole-number stat becomes round(modifier * stat); PitStopTime stays.
    void ModifyStats(const ComponentStatModifiers& modifiers);
    void CopyValues(const ComponentStats& other);
    void Clear();

    bool operator==(const ComponentStats&) const = default;

    BASE_RECORD(ComponentStats, Speed, Cornering, PowerUnit, Qualifying, DRS, PitStopTime)
};

struct CarStats {
    // Maps (driver index, stat) to a normalised position between minimum and maximum.
    using StatGetter = std::function<float(int32_t driverIndex, ECarStat stat)>;

    DriverStats m_driver1;
    DriverStats m_driver2;
    ComponentStats m_frontWing;
    ComponentStats m_rearWing;
    ComponentStats m_suspension;
    ComponentStats m_engine;
    ComponentStats m_gearbox;
    ComponentStats m_brakes;
    int64_t m_teamScore = 0;  // the strength by which AI teams are ranked

    // Integer sums over the six components.
    int32_t GetCarSpeedLevel() const;
    int32_t GetCarCorneringLevel() const;
    int32_t GetCarQualifyingLevel() const;
    int32_t GetCarPowerUnitLevel() const;
    // The car's drag-reduction stat is the rear wing's alone.
    int32_t GetCarDrsLevel() const;
    int32_t GetTotalQualifyingLevel(int32_t driverIndex) const;
    int32_t GetDriversPowerLevel() const;

    float Speed(float scale = 1.0f) const;
    float Cornering(float scale = 1.0f) const;
    float PowerUnit(float scale = 1.0f) const;
    float Qualifying(float scale = 1.0f) const;
    float DRS(float scale = 1.0f) const;
    float PitStopTime() const;

    // Throws base::Exception "Unsupported Stat Type!" for a value outside the enumeration.
    float GetStat(ECarStat statType, int32_t driverIndex) const;

    void ApplyDriversModifier(float modifier, const MinMaxStats& minMaxStats);
    void ApplyComponentsModifier(float modifier, const MinMaxStats& minMaxStats);

    static CarStats CreateLoadout(const StatGetter& getter, const MinMaxStats& minMaxStats, bool withBuffs);
    // Lays one component stat at normalised position n over the six components; throws
    // base::ArgumentException before writing anything for a stat that is not a component stat.
    void SetComponentStats(float normalisedValue, ECarStat type, const MinMaxStats& minMaxStats, bool withBuffs);

    bool operator==(const CarStats&) const = default;

    BASE_RECORD(CarStats, m_driver1, m_driver2, m_frontWing, m_rearWing, m_suspension, m_engine, m_gearbox, m_brakes,
                m_teamScore)

private:
    const DriverStats& Driver(int32_t driverIndex) const { return driverIndex != 0 ? m_driver2 : m_driver1; }
};

// The breakdown of one stat of a car: base, boost part, race-start part and result.
class StatCalculationData {
public:
    StatCalculationData() = default;
    StatCalculationData(float baseValue, float boostBonus, float raceStartBonus, float finalValue)
        : m_baseValue(baseValue), m_boostBonus(boostBonus), m_raceStartBonus(raceStartBonus), m_finalValue(finalValue) {}

    float BaseValue() const { return m_baseValue; }
    float BoostBonus() const { return m_boostBonus; }
    float RaceStartBonus() const { return m_raceStartBonus; }
    float FinalValue() const { return m_finalValue; }

private:
    float m_baseValue = 0.0f;
    float m_boostBonus = 0.0f;
    float m_raceStartBonus = 0.0f;
    float m_finalValue = 0.0f;
};

struct ECarStatExtensions {
    // Only the drag-reduction stat may be 0 on a card.
    static bool IsZeroBasedStat(ECarStat stat) { return stat == ECarStat::Drs; }
};

struct CardStatFlagExtensions {
    // Throws base::ArgumentOutOfRangeException ("cardStatFlag") for None or several flags.
    static ECarStat ConvertSingleStat(CardStatFlag cardStatFlag);
    // The stats of every single flag wholly contained, in ascending flag order.
    static std::vector<ECarStat> ConvertToStats(CardStatFlag cardStatFlag);
};

}  // namespace pitlune
