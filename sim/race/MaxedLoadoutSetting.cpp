/*
 * Computes the highest value each car stat can reach from a base number of points and buff
 * fractions. Single stats and the two qualifying halves each have static formulas, and their
 * member totals feed the stored fields into these. The loadout-level methods pick the setting for
 * a stat and return either its full float cap or the rounded cap of a driver or component card.
 * Qualifying is the one stat both card kinds answer for, each with its own half.
 */
#include "sim/race/MaxedLoadoutSetting.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/race/ETyreTypeExtensions.h"

#include <string>

namespace pitlune {

using KilnEngineNetStandard::HMathf;
using QZSimulation::Helpers::ETyreTypeExtensions;

// Every buff is a fraction of the base, so buffs add up and do not compound: base 100 with gpBuff
// 0.25 and boostBuff 0.5 goes 125, then 175, not 187.5.
float MaxedStatSetting::GetTotal(float baseValue, float gpBuff, float boostBuff, float raceStartBuff,
                                 float loadoutChallengeBuff, float drsBuff) {
    float total = baseValue * gpBuff + baseValue;
    total = total + baseValue * boostBuff;
    total = total + baseValue * raceStartBuff;
    total = total + baseValue * loadoutChallengeBuff;
    total = total + baseValue * drsBuff;
    return total;
}

int32_t MaxedStatSetting::GetCardTotal(float baseValue, float gpBuff, float loadoutChallengeBuff, float drsBuff) {
    float total = baseValue * gpBuff + baseValue;
    total = total + baseValue * loadoutChallengeBuff;
    total = total + baseValue * drsBuff;
    // Rounding happens once, on the finished sum. Base 50 with gpBuff 0.25 gives 62.5, which
    // becomes 62; rounding each share first could shift the result.
    return HMathf::RoundToInt(total);
}

float MaxedStatSetting::Total() const {
    // RaceStart is here a buff fraction of this one stat, unlike the field of the same name in
    // MaxedLoadoutSetting, which is a whole stat setting.
    return GetTotal(static_cast<float>(Base), GPBuff, Boost, RaceStart, LoadoutChallengeBuff, DrsBuff);
}

int32_t MaxedStatSetting::CardTotal() const {
    return GetCardTotal(static_cast<float>(Base), GPBuff, LoadoutChallengeBuff, DrsBuff);
}

float MaxedQualifyingStatSetting::GetTotal(float baseValue, float gpBuff, float loadoutChallengeBuff) {
    const float total = baseValue * gpBuff + baseValue;
    return total + baseValue * loadoutChallengeBuff;
}

// Each half is raised by its own buffs before the two are added, so a driver buff never scales
// component points. The sum stays unrounded.
float MaxedQualifyingStatSetting::GetTotal(float baseComponentValue, float baseDriverValue, float componentGpBuff,
                                           float driverGpBuff, float componentLoadoutChallengeBuff,
                                           float driverLoadoutChallengeBuff) {
    const float component = GetTotal(baseComponentValue, componentGpBuff, componentLoadoutChallengeBuff);
    const float driver = GetTotal(baseDriverValue, driverGpBuff, driverLoadoutChallengeBuff);
    return component + driver;
}

// Each half is rounded on its own, so the two card totals need not add up to Total(). With both
// bases 10 and both GP buffs 0.25, each card gives 12.5, rounded to 12, together 24, while Total()
// is 25.
int32_t MaxedQualifyingStatSetting::GetCardTotal(float baseValue, float gpBuff, float loadoutChallengeBuff) {
    return HMathf::RoundToInt(GetTotal(baseValue, gpBuff, loadoutChallengeBuff));
}

float MaxedQualifyingStatSetting::TotalComponent() const {
    return GetTotal(static_cast<float>(BaseComponent), GPBuffComponent, LoadoutChallengeBuffComponent);
}

float MaxedQualifyingStatSetting::TotalDriver() const {
    return GetTotal(static_cast<float>(BaseDriver), GPBuffDriver, LoadoutChallengeBuffDriver);
}

float MaxedQualifyingStatSetting::Total() const {
    return GetTotal(static_cast<float>(BaseComponent), static_cast<float>(BaseDriver), GPBuffComponent, GPBuffDriver,
                    LoadoutChallengeBuffComponent, LoadoutChallengeBuffDriver);
}

int32_t MaxedQualifyingStatSetting::ComponentCardTotal() const {
    return GetCardTotal(static_cast<float>(BaseComponent), GPBuffComponent, LoadoutChallengeBuffComponent);
}

int32_t MaxedQualifyingStatSetting::DriverCardTotal() const {
    return GetCardTotal(static_cast<float>(BaseDriver), GPBuffDriver, LoadoutChallengeBuffDriver);
}

// Blocking reads the Defending setting and TyreUse the TyreManagement setting. The pit stop cap is
// a plain number without buffs, so it is only converted to float.
float MaxedLoadoutSetting::GetTotal(ECarStat statType) const {
    switch (statType) {
        case ECarStat::Speed: return Speed.Total();
        case ECarStat::Cornering: return Cornering.Total();
        case ECarStat::PowerUnit: return PowerUnit.Total();
        case ECarStat::Overtaking: return Overtaking.Total();
        case ECarStat::Blocking: return Defending.Total();
        case ECarStat::TyreUse: return TyreManagement.Total();
        case ECarStat::RaceStart: return RaceStart.Total();
        case ECarStat::Drs: return DRS.Total();
        case ECarStat::PitStopTime: return static_cast<float>(PitStopTime);
        case ECarStat::Qualifying: return Qualifying.Total();
    }
    throw base::ArgumentException("Could not find value for provided ECarStat: " + ToString(statType) + "!");
}

int32_t MaxedLoadoutSetting::GetForDriverCard(ECarStat statType) const {
    // Rejects other stats before the lookup; the default below still throws should the predicate
    // accept a stat that has no case here.
    if (!ETyreTypeExtensions::IsDriverStat(statType)) throw base::ArgumentException(ToString(statType));
    switch (statType) {
        case ECarStat::Qualifying: return Qualifying.DriverCardTotal();
        case ECarStat::Overtaking: return Overtaking.CardTotal();
        case ECarStat::Blocking: return Defending.CardTotal();
        case ECarStat::TyreUse: return TyreManagement.CardTotal();
        case ECarStat::RaceStart: return RaceStart.CardTotal();
        default: throw base::ArgumentException(ToString(statType));
    }
}

int32_t MaxedLoadoutSetting::GetForComponentCard(ECarStat statType) const {
    // Builds the exception without throwing it, so the check and the default branch raise the same
    // message.
    auto notComponent = [statType] {
        return base::ArgumentException("Provided ECarStat [" + ToString(statType) + "] is not a Component stat!");
    };
    if (!ETyreTypeExtensions::IsComponentStat(statType)) throw notComponent();
    switch (statType) {
        case ECarStat::Speed: return Speed.CardTotal();
        case ECarStat::Cornering: return Cornering.CardTotal();
        case ECarStat::PowerUnit: return PowerUnit.CardTotal();
        case ECarStat::Drs: return DRS.CardTotal();
        case ECarStat::PitStopTime: return PitStopTime;
        // Takes only the component half; the driver half is reached through GetForDriverCard.
        case ECarStat::Qualifying: return Qualifying.ComponentCardTotal();
        default: throw notComponent();
    }
}

}  // namespace pitlune
