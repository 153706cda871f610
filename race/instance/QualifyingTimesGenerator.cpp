/*
 * Turns a car's stats, a precomputed random value and the weather into one lap time.
 * GetTimeForCarUsingTyre picks the stat, BlendedScore mixes it with the random value, and
 * GetLapTimeForTyre uses that mix to choose a point in the track's time range after scaling the
 * range for heat and rain. The methods are const and keep no results between calls, so the order
 * of calls does not matter.
 */
#include "race/instance/QualifyingTimesGenerator.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ETyreType;

QualifyingTimesGenerator::QualifyingTimesGenerator(std::shared_ptr<const pitlune::ServerTrackData> trackData,
                                                   std::shared_ptr<const pitlune::GameRules> rules)
    : m_trackData(std::move(trackData)), m_rules(std::move(rules)) {
    if (!m_trackData || !m_rules) throw base::ArgumentNullException();
}

float QualifyingTimesGenerator::GetTimeForCarUsingTyre(const ServerCar& car, bool isQualifyingLap, ETyreType tyreType,
                                                       pitlune::WeatherType qualifyingWeather,
                                                       float qualifyingTemperature,
                                                       const pitlune::PrecomputedRNGLookupTable& lookupTable) const {
    // The value is looked up by car index alone, so the tyre and the kind of lap play no part in
    // it.
    const float randomValue = lookupTable.GetQualifyingPerformance(car.CarIndex());
    const bool isWet =
        qualifyingWeather == pitlune::WeatherType::LightRain || qualifyingWeather == pitlune::WeatherType::HeavyRain;
    if (isQualifyingLap) {
        return GetQualifyingTimeForTyre(tyreType, randomValue, car.NormalisedStats.Qualifying, isWet,
                                        qualifyingTemperature);
    }
    // The tyre screen rates the loadout score rather than the qualifying stat, so its soft time
    // can differ from the car's grid time.
    const float loadoutScore = m_rules->QualifyingSettings.LoadoutLapTimeScore.GetTotal(car.NormalisedStats, true);
    return GetTyreScreenLapTimeForTyre(tyreType, randomValue, loadoutScore, isWet, qualifyingTemperature);
}

float QualifyingTimesGenerator::BlendedScore(float randomValue, float score) const {
    // The two weights add up to 1. With a scale of 0.2, a random value of 0.5 and a score of 0.8
    // give 0.1 + 0.64 = 0.74.
    const float scale = m_rules->QualifyingSettings.QualifyingRandomValueScale;
    const float randomPart = scale * randomValue;
    const float statShare = 1.0f - scale;
    const float statPart = statShare * score;
    return randomPart + statPart;
}

float QualifyingTimesGenerator::GetQualifyingTimeForTyre(ETyreType tyreType, float qualifyingRandomValue,
                                                         float totalQualifyingStat, bool isWet,
                                                         float qualifyingTemperature) const {
    return GetLapTimeForTyre(tyreType, BlendedScore(qualifyingRandomValue, totalQualifyingStat), isWet,
                             qualifyingTemperature);
}

float QualifyingTimesGenerator::GetTyreScreenLapTimeForTyre(ETyreType tyreType, float randomValue, float loadoutScore,
                                                            bool isWet, float qualifyingTemperature) const {
    return GetLapTimeForTyre(tyreType, BlendedScore(randomValue, loadoutScore), isWet, qualifyingTemperature);
}

float QualifyingTimesGenerator::GetLapTimeForTyre(ETyreType tyreType, float t, bool isWet, float temperature) const {
    float worst = 0.0f;
    float best = 0.0f;
    GetTrackQualifyingTimeRangesForTyre(tyreType, worst, best);
    // Heat is 0 at the cold temperature and 1 at the hot one; the two must differ, as their
    // difference is the divisor. With 10 and 30, a temperature of 25 gives 0.75, and a multiplier
    // of 1.04 then scales both times by 1.03; anything colder than 10 leaves them unchanged.
    const float heat = (temperature - m_rules->ColdTyreTemperature) /
                       (m_rules->HotTyreTemperature - m_rules->ColdTyreTemperature);
    const float hot = HMathf::Lerp(1.0f, m_rules->QualifyingSettings.HotLapMultiplier, HMathf::Clamp01(heat));
    worst = hot * worst;
    best = hot * best;
    // A value that is not a compound has no wet multiplier; its times stay 0.
    const bool isCompound = tyreType == ETyreType::Soft || tyreType == ETyreType::Hard || tyreType == ETyreType::Wet ||
                            tyreType == ETyreType::Medium;
    if (isWet && isCompound) {
        // Rain multiplies the range after heat, so the two effects compound.
        const float wet = m_rules->QualifyingSettings.WetWeatherTimeMultiplier.GetValueForTyreType(tyreType);
        worst = worst * wet;
        best = best * wet;
    }
    // A higher blend means a shorter lap: between 90 and 80 s, 0.74 gives 82.6.
    return HMathf::Lerp(worst, best, t);
}

void QualifyingTimesGenerator::GetTrackQualifyingTimeRangesForTyre(ETyreType tyreType, float& worstTime,
                                                                   float& bestTime) const {
    switch (tyreType) {
        case ETyreType::Soft:
            worstTime = m_trackData->worstSoftTime;
            bestTime = m_trackData->bestSoftTime;
            return;
        case ETyreType::Hard:
            worstTime = m_trackData->worstHardTime;
            bestTime = m_trackData->bestHardTime;
            return;
        case ETyreType::Wet:
            worstTime = m_trackData->worstWetTime;
            bestTime = m_trackData->bestWetTime;
            return;
        case ETyreType::Medium:
            worstTime = m_trackData->worstMediumTime;
            bestTime = m_trackData->bestMediumTime;
            return;
        // Zero bounds keep both outputs defined, and the heat factor leaves them at 0.
        default:
            worstTime = 0.0f;
            bestTime = 0.0f;
            return;
    }
}

}  // namespace QZSimulation
