/*
 * Adds up, scales and generates the integer stats of two drivers and six car components. Two small
 * lookups turn a stat into a pointer to its member, null when the struct has no such member, and
 * the setters, getters and scaling go through them. The component sums wrap and feed the float
 * accessors, from which ApplyComponentsModifier derives one factor per stat. CreateLoadout fills a
 * new car from a getter in a fixed order: drivers, components, pit-stop times, then the team
 * score, which reads what the earlier steps wrote. The flag table at the end converts card stat
 * flags to stats.
 */
#include "sim/race/CarStats.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "sim/math/HMathf.h"
#include "sim/race/ETyreTypeExtensions.h"
#include "sim/race/MinMaxStats.h"
#include "sim/race/WrappingInt.h"

#include <array>

namespace pitlune {

using KilnEngineNetStandard::HMathf;
using QZSimulation::Helpers::ETyreTypeExtensions;

namespace {

// Stat sums wrap as the race server's 32-bit sums do, so that no document value can reach an
// undefined signed overflow.
template <typename Member>
int32_t SumOfComponents(const CarStats& car, Member member) {
    int32_t sum = car.m_frontWing.*member;
    sum = WrapAdd(sum, car.m_rearWing.*member);
    sum = WrapAdd(sum, car.m_suspension.*member);
    sum = WrapAdd(sum, car.m_engine.*member);
    sum = WrapAdd(sum, car.m_gearbox.*member);
    return WrapAdd(sum, car.m_brakes.*member);
}

// CreateLoadout calls its getter in this order for both drivers, so a getter that keeps state
// between calls gives different loadouts if the entries move. Each entry must also have a case in
// DriverMember.
constexpr std::array<ECarStat, 5> kDriverStatOrder = {ECarStat::Overtaking, ECarStat::Blocking,
                                                      ECarStat::Qualifying, ECarStat::TyreUse,
                                                      ECarStat::RaceStart};

// A template so that one switch serves both SetStat and GetStat: a const DriverStats yields a
// pointer to const, a mutable one a pointer that can be written through.
template <typename Stats>
auto DriverMember(Stats& stats, ECarStat stat) -> decltype(&stats.Overtaking) {
    switch (stat) {
        case ECarStat::Qualifying: return &stats.Qualifying;
        case ECarStat::Overtaking: return &stats.Overtaking;
        case ECarStat::Blocking: return &stats.Blocking;
        case ECarStat::TyreUse: return &stats.TyreUse;
        case ECarStat::RaceStart: return &stats.RaceStart;
        default: return nullptr;
    }
}

// PitStopTime has no case because it is a float while this returns pointers to integers. SetStat
// and GetStat therefore test for it before they come here.
template <typename Stats>
auto ComponentMember(Stats& stats, ECarStat stat) -> decltype(&stats.Speed) {
    switch (stat) {
        case ECarStat::Speed: return &stats.Speed;
        case ECarStat::Cornering: return &stats.Cornering;
        case ECarStat::PowerUnit: return &stats.PowerUnit;
        case ECarStat::Qualifying: return &stats.Qualifying;
        case ECarStat::Drs: return &stats.DRS;
        default: return nullptr;
    }
}

// The product is formed in float and then rounded: 1.1 * 13 is about 14.3 and becomes 14.
int32_t Scaled(float modifier, int32_t stat) { return HMathf::RoundToInt(modifier * static_cast<float>(stat)); }

}  // namespace

// DriverStats

void DriverStats::SetStat(ECarStat stat, int32_t value) {
    if (int32_t* member = DriverMember(*this, stat)) *member = value;
}

int32_t DriverStats::GetStat(ECarStat stat) const {
    const int32_t* member = DriverMember(*this, stat);
    return member ? *member : 0;
}

CardStatFlag DriverStats::GetIncludedStats() {
    return CardStatFlag::Overtaking | CardStatFlag::Blocking | CardStatFlag::Qualifying | CardStatFlag::RaceStart |
           CardStatFlag::TyreUse;
}

// The five stats count equally. This total reaches the team score through GetDriversPowerLevel, so
// a change of weight here also changes the ranking value that CreateLoadout stores.
int32_t DriverStats::PowerLevel() const {
    int32_t sum = Overtaking;
    sum = WrapAdd(sum, Blocking);
    sum = WrapAdd(sum, Qualifying);
    sum = WrapAdd(sum, TyreUse);
    return WrapAdd(sum, RaceStart);
}

// Rounds first and clamps second, with one lower bound for all stats and an upper bound per stat.
// A stat of 50 with modifier 1.5 becomes 75, and is stored as 70 if that stat's card maximum is
// 70.
void DriverStats::ModifyStats(float modifier, const MinMaxStats& minMaxStats) {
    for (ECarStat stat : kDriverStatOrder) {
        // The pointer is dereferenced without a null check, which holds only while
        // kDriverStatOrder lists nothing that DriverMember maps to null.
        int32_t& member = *DriverMember(*this, stat);
        const int32_t value = HMathf::RoundToInt(static_cast<float>(member) * modifier);
        member = HMathf::Clamp(value, minMaxStats.MinimumDriverStat, minMaxStats.MaxedStatValues.GetForDriverCard(stat));
    }
}

// ComponentStats

void ComponentStats::SetStat(ECarStat stat, float value) {
    // A time of 2.7 is stored as 2.0. CreateLoadout writes the field directly instead, which keeps
    // fractions such as 0.75 that would become 0 here.
    if (stat == ECarStat::PitStopTime) {
        PitStopTime = static_cast<float>(base::FloatToInt32(value));
    } else if (int32_t* member = ComponentMember(*this, stat)) {
        *member = base::FloatToInt32(value);
    }
}

float ComponentStats::GetStat(ECarStat stat) const {
    if (stat == ECarStat::PitStopTime) return PitStopTime;
    const int32_t* member = ComponentMember(*this, stat);
    return member ? static_cast<float>(*member) : 0.0f;
}

CardStatFlag ComponentStats::GetIncludedStats() {
    return CardStatFlag::Speed | CardStatFlag::Cornering | CardStatFlag::PowerUnit | CardStatFlag::PitStopTime |
           CardStatFlag::Qualifying | CardStatFlag::DRS;
}

// Modifiers default to 0, so one left unset wipes its stat; callers must fill in all five. Nothing
// is clamped here, as bounds are the business of whoever chooses the factors.
void ComponentStats::ModifyStats(const ComponentStatModifiers& modifiers) {
    Speed = Scaled(modifiers.SpeedModifier, Speed);
    Cornering = Scaled(modifiers.CorneringModifier, Cornering);
    PowerUnit = Scaled(modifiers.PowerUnitModifier, PowerUnit);
    Qualifying = Scaled(modifiers.QualifyingModifier, Qualifying);
    DRS = Scaled(modifiers.DRSModifier, DRS);
}

void ComponentStats::CopyValues(const ComponentStats& other) { *this = other; }

void ComponentStats::Clear() { *this = ComponentStats{}; }

// CarStats

int32_t CarStats::GetCarSpeedLevel() const { return SumOfComponents(*this, &ComponentStats::Speed); }
int32_t CarStats::GetCarCorneringLevel() const { return SumOfComponents(*this, &ComponentStats::Cornering); }
int32_t CarStats::GetCarQualifyingLevel() const { return SumOfComponents(*this, &ComponentStats::Qualifying); }
int32_t CarStats::GetCarPowerUnitLevel() const { return SumOfComponents(*this, &ComponentStats::PowerUnit); }
int32_t CarStats::GetCarDrsLevel() const { return m_rearWing.DRS; }

int32_t CarStats::GetTotalQualifyingLevel(int32_t driverIndex) const {
    return WrapAdd(GetCarQualifyingLevel(), Driver(driverIndex).Qualifying);
}

int32_t CarStats::GetDriversPowerLevel() const { return WrapAdd(m_driver1.PowerLevel(), m_driver2.PowerLevel()); }

float CarStats::Speed(float scale) const { return static_cast<float>(GetCarSpeedLevel()) * scale; }
float CarStats::Cornering(float scale) const { return static_cast<float>(GetCarCorneringLevel()) * scale; }
float CarStats::PowerUnit(float scale) const { return static_cast<float>(GetCarPowerUnitLevel()) * scale; }
float CarStats::Qualifying(float scale) const { return static_cast<float>(GetCarQualifyingLevel()) * scale; }
float CarStats::DRS(float scale) const { return static_cast<float>(m_rearWing.DRS) * scale; }

// Float addition depends on order, so the terms must stay as they are. Brakes come before engine
// and gearbox here, unlike in the integer sums, where order makes no difference.
float CarStats::PitStopTime() const {
    float sum = m_frontWing.PitStopTime + m_rearWing.PitStopTime;
    sum = sum + m_suspension.PitStopTime;
    sum = sum + m_brakes.PitStopTime;
    sum = sum + m_engine.PitStopTime;
    return sum + m_gearbox.PitStopTime;
}

float CarStats::GetStat(ECarStat statType, int32_t driverIndex) const {
    switch (statType) {
        case ECarStat::Speed: return static_cast<float>(GetCarSpeedLevel());
        case ECarStat::Cornering: return static_cast<float>(GetCarCorneringLevel());
        case ECarStat::PowerUnit: return static_cast<float>(GetCarPowerUnitLevel());
        case ECarStat::PitStopTime: return PitStopTime();
        case ECarStat::Qualifying:
            // Adds two floats, whereas GetTotalQualifyingLevel adds wrapping integers. The results
            // agree as long as the values are small enough for a float to hold exactly, up to
            // 2^24.
            return static_cast<float>(Driver(driverIndex).Qualifying) + static_cast<float>(GetCarQualifyingLevel());
        case ECarStat::Overtaking:
        case ECarStat::Blocking:
        case ECarStat::TyreUse:
        case ECarStat::RaceStart: return static_cast<float>(Driver(driverIndex).GetStat(statType));
        case ECarStat::Drs: return static_cast<float>(m_rearWing.DRS);
    }
    throw base::Exception("Unsupported Stat Type!");
}

void CarStats::ApplyDriversModifier(float modifier, const MinMaxStats& minMaxStats) {
    // A modifier of about 1 returns before any clamping, so stats that already lie outside the
    // bounds stay there.
    if (HMathf::Approximately(modifier, 1.0f)) return;
    m_driver1.ModifyStats(modifier, minMaxStats);
    m_driver2.ModifyStats(modifier, minMaxStats);
}

void CarStats::ApplyComponentsModifier(float modifier, const MinMaxStats& minMaxStats) {
    if (HMathf::Approximately(modifier, 1.0f)) return;
    // A factor per stat from the unchanged sums: the modifier itself, or, where the scaled sum
    // would leave the stat's bounds, the factor that lands the sum on the bound.
    const auto factor = [&](ECarStat stat, float (CarStats::*sum)(float) const) {
        const int32_t scaled = HMathf::RoundToInt((this->*sum)(modifier));
        // The bounds are compared with the sum over all six components, not with a single
        // component's share.
        const int32_t clamped = HMathf::Clamp(scaled, minMaxStats.MinimumComponentStat,
                                              minMaxStats.MaxedStatValues.GetForComponentCard(stat));
        // With a sum of 300, modifier 1.5 and a maximum of 400, the scaled 450 is clamped to 400,
        // and the factor becomes 400 / 300, about 1.333.
        return clamped == scaled ? modifier : static_cast<float>(clamped) / (this->*sum)(1.0f);
    };
    // The factors must all be known before the loop below writes to a component, since each is
    // derived from the car's current sums.
    ComponentStats::ComponentStatModifiers modifiers;
    modifiers.SpeedModifier = factor(ECarStat::Speed, &CarStats::Speed);
    modifiers.CorneringModifier = factor(ECarStat::Cornering, &CarStats::Cornering);
    modifiers.PowerUnitModifier = factor(ECarStat::PowerUnit, &CarStats::PowerUnit);
    modifiers.QualifyingModifier = factor(ECarStat::Qualifying, &CarStats::Qualifying);
    // A scaled car keeps its drag-reduction stat: only the four scaled sums change.
    modifiers.DRSModifier = 1.0f;
    // Each component is rounded by itself, so the new sum can differ from the scaled sum by a few
    // points. Six components of 3 with factor 1.1 stay at 3 each, 18 in total, although 18 * 1.1
    // is 19.8.
    for (ComponentStats* component : {&m_frontWing, &m_rearWing, &m_suspension, &m_engine, &m_gearbox, &m_brakes}) {
        component->ModifyStats(modifiers);
    }
}

CarStats CarStats::CreateLoadout(const StatGetter& getter, const MinMaxStats& minMaxStats, bool withBuffs) {
    CarStats stats;
    const auto& maxed = minMaxStats.MaxedStatValues;
    const float minimumDriver = static_cast<float>(minMaxStats.MinimumDriverStat);
    for (int32_t driverIndex = 0; driverIndex < 2; ++driverIndex) {
        DriverStats& driver = driverIndex == 0 ? stats.m_driver1 : stats.m_driver2;
        for (ECarStat stat : kDriverStatOrder) {
            // Qualifying keeps the plain card maximum even with buffs; SetComponentStats makes the
            // same exception.
            const float cap = withBuffs && stat != ECarStat::Qualifying
                                  ? maxed.GetTotal(stat)
                                  : static_cast<float>(maxed.GetForDriverCard(stat));
            // Position 0 gives the minimum and 1 the cap: with 10 and 110, position 0.5 gives 60.
            // The unclamped form lets a position above 1 go past the cap.
            driver.SetStat(stat, HMathf::RoundToInt(HMathf::LerpUnclamped(minimumDriver, cap, getter(driverIndex, stat))));
        }
    }
    // Components belong to the car, so the getter is asked with driver index 0. Drs is not in the
    // list, and the rear wing's DRS keeps its initial 0.
    for (ECarStat stat : {ECarStat::Speed, ECarStat::Cornering, ECarStat::PowerUnit, ECarStat::Qualifying}) {
        stats.SetComponentStats(getter(0, stat), stat, minMaxStats, withBuffs);
    }

    const float p = getter(0, ECarStat::PitStopTime);
    const int32_t m = minMaxStats.MinimumComponentStat;
    const int32_t capPitStop = maxed.GetForComponentCard(ECarStat::PitStopTime);
    const int32_t span = WrapSub(capPitStop, m);
    const float position = (p - static_cast<float>(m)) / static_cast<float>(span);
    // Turns the position round so that a higher one means less time: 0 gives 1.0 seconds per
    // component and 1 gives 0.5, hence 6.0 to 3.0 seconds for the six together.
    const float pitStopTime = HMathf::Lerp(0.5f, 1.0f, 1.0f - position);
    for (ComponentStats* component : {&stats.m_frontWing, &stats.m_rearWing, &stats.m_suspension, &stats.m_engine,
                                      &stats.m_gearbox, &stats.m_brakes}) {
        component->PitStopTime = pitStopTime;
    }

    // Counts both drivers in full but only the engine among the components, without its qualifying
    // points. The sum wraps at 32 bits and is widened to 64 only when stored.
    int32_t teamScore = stats.GetDriversPowerLevel();
    teamScore = WrapAdd(teamScore, stats.m_engine.Speed);
    teamScore = WrapAdd(teamScore, stats.m_engine.Cornering);
    teamScore = WrapAdd(teamScore, stats.m_engine.PowerUnit);
    stats.m_teamScore = teamScore;
    return stats;
}

void CarStats::SetComponentStats(float normalisedValue, ECarStat type, const MinMaxStats& minMaxStats, bool withBuffs) {
    if (!ETyreTypeExtensions::IsComponentStat(type)) {
        throw base::ArgumentException("Stat " + ToString(type) + " is NOT a component stat!");
    }
    const auto& maxed = minMaxStats.MaxedStatValues;
    const float total = withBuffs && type != ECarStat::Qualifying ? maxed.GetTotal(type)
                                                                   : static_cast<float>(maxed.GetForComponentCard(type));
    const int32_t carValue = HMathf::RoundToInt(total * normalisedValue);
    const int32_t share = HMathf::FloorToInt((normalisedValue / 6.0f) * total);
    // With total 100 and position 0.5 the car value is 50 and the share 8, leaving 2 points:
    // brakes and front wing get 9, the other four 8. The remainder can reach 6, because one value
    // is rounded and the other floored: a product of 5.7 gives car value 6 and share 0, and then
    // the gearbox gets a point too.
    const int32_t remainder = WrapSub(carValue, WrapMul(6, share));

    // Not split over the components, because the car's DRS level is read from the rear wing alone.
    if (type == ECarStat::Drs) {
        m_rearWing.DRS = carValue;
        return;
    }
    // CreateLoadout sets the times itself. Going on would dereference the null that
    // ComponentMember returns for this stat.
    if (type == ECarStat::PitStopTime) return;
    // The remainder points go to the brakes first, then front wing, rear wing, suspension and engine.
    const auto points = [&](int32_t rank) { return WrapAdd(share, remainder > rank ? 1 : 0); };
    *ComponentMember(m_brakes, type) = points(0);
    *ComponentMember(m_frontWing, type) = points(1);
    *ComponentMember(m_rearWing, type) = points(2);
    *ComponentMember(m_suspension, type) = points(3);
    *ComponentMember(m_engine, type) = points(4);
    *ComponentMember(m_gearbox, type) = points(5);
}

// CardStatFlagExtensions

namespace {

struct FlagStat {
    CardStatFlag flag;
    ECarStat stat;
};

// The order of the rows is the order of ConvertToStats' result, so a new row belongs at its flag's
// place.
constexpr FlagStat kFlagStats[] = {
    {CardStatFlag::Speed, ECarStat::Speed},           {CardStatFlag::Cornering, ECarStat::Cornering},
    {CardStatFlag::PowerUnit, ECarStat::PowerUnit},   {CardStatFlag::PitStopTime, ECarStat::PitStopTime},
    {CardStatFlag::Overtaking, ECarStat::Overtaking}, {CardStatFlag::Blocking, ECarStat::Blocking},
    {CardStatFlag::Qualifying, ECarStat::Qualifying}, {CardStatFlag::RaceStart, ECarStat::RaceStart},
    {CardStatFlag::TyreUse, ECarStat::TyreUse},       {CardStatFlag::DRS, ECarStat::Drs},
};

}  // namespace

ECarStat CardStatFlagExtensions::ConvertSingleStat(CardStatFlag cardStatFlag) {
    for (const FlagStat& entry : kFlagStats) {
        if (entry.flag == cardStatFlag) return entry.stat;
    }
    throw base::ArgumentOutOfRangeException("cardStatFlag",
                                            "Unsupported CardStatFlag (value: " + ToString(cardStatFlag) + ")");
}

// No flags give an empty list, and bits without a row are passed over in silence, where
// ConvertSingleStat would throw.
std::vector<ECarStat> CardStatFlagExtensions::ConvertToStats(CardStatFlag cardStatFlag) {
    std::vector<ECarStat> stats;
    for (const FlagStat& entry : kFlagStats) {
        if (HasFlag(cardStatFlag, entry.flag)) stats.push_back(entry.stat);
    }
    return stats;
}

}  // namespace pitlune
