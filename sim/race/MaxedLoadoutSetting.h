#pragma once
// The caps of every car stat: the value at which a stat normalises to 1, built from the
// points cards reach and the fractions that buffs add. Card totals count only what cards
// can reach (no boost or race-start share) and round halves to even.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace pitlune {

struct MaxedStatSetting {
    int32_t Base = 0;
    float GPBuff = 0.0f;
    float Boost = 0.0f;
    float RaceStart = 0.0f;
    float LoadoutChallengeBuff = 0.0f;
    float DrsBuff = 0.0f;

    float Total() const;
    int32_t CardTotal() const;

    static float GetTotal(float baseValue, float gpBuff, float boostBuff, float raceStartBuff,
                          float loadoutChallengeBuff, float drsBuff);
    static int32_t GetCardTotal(float baseValue, float gpBuff, float loadoutChallengeBuff, float drsBuff);

    bool operator==(const MaxedStatSetting&) const = default;

    BASE_RECORD(MaxedStatSetting, Base, GPBuff, Boost, RaceStart, LoadoutChallengeBuff, DrsBuff)
};

// Components and drivers both carry the qualifying stat, so its cap has two halves.
struct MaxedQualifyingStatSetting {
    int32_t BaseComponent = 0;
    int32_t BaseDriver = 0;
    float GPBuffComponent = 0.0f;
    float GPBuffDriver = 0.0f;
    float LoadoutChallengeBuffComponent = 0.0f;
    float LoadoutChallengeBuffDriver = 0.0f;

    float Total() const;
    float TotalComponent() const;
    float TotalDriver() const;
    int32_t ComponentCardTotal() const;
    int32_t DriverCardTotal() const;

    static float GetTotal(float baseComponentValue, float baseDriverValue, float componentGpBuff, float driverGpBuff,
                          float componentLoadoutChallengeBuff, float driverLoadoutChallengeBuff);
    static int32_t GetCardTotal(float baseValue, float gpBuff, float loadoutChallengeBuff);

    bool operator==(const MaxedQualifyingStatSetting&) const = default;

    BASE_RECORD(MaxedQualifyingStatSetting, BaseComponent, BaseDriver, GPBuffComponent, GPBuffDriver,
                LoadoutChallengeBuffComponent, LoadoutChallengeBuffDriver)

private:
    static float GetTotal(float baseValue, float gpBuff, float loadoutChallengeBuff);
};

struct MaxedLoadoutSetting {
    MaxedStatSetting Overtaking;
    MaxedStatSetting Defending;
    MaxedStatSetting TyreManagement;
    MaxedStatSetting RaceStart;
    MaxedStatSetting Speed;
    MaxedStatSetting Cornering;
    MaxedStatSetting PowerUnit;
    MaxedStatSetting DRS;
    int32_t PitStopTime = 0;
    MaxedQualifyingStatSetting Qualifying;

    // The full cap of a stat, buffs included.
    float GetTotal(ECarStat statType) const;
    // The card cap of a driver stat; any other stat raises an argument error.
    int32_t GetForDriverCard(ECarStat statType) const;
    // The card cap of a component stat; any other stat raises an argument error.
    int32_t GetForComponentCard(ECarStat statType) const;

    bool operator==(const MaxedLoadoutSetting&) const = default;

    BASE_RECORD(MaxedLoadoutSetting, Overtaking, Defending, TyreManagement, RaceStart, Speed, Cornering, PowerUnit,
                DRS, PitStopTime, Qualifying)
};

}  // namespace pitlune
