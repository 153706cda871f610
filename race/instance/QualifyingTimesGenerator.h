#pragma once
// Qualifying lap times, computed at once rather than driven: a car's time on a tyre lies
// between the track's worst and best time for that compound, placed by a blend of the car's
// stat and one precomputed random value, stretched by heat and by rain. Used for the
// qualifying lap (soft tyres in the qualifying weather) and for the tyre-screen times each
// player sees for both drivers on all four compounds.

#include "base/Determinism.h"
#include "sim/cars/ServerCar.h"
#include "sim/race/GameRules.h"
#include "sim/race/PrecomputedRNGLookupTable.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/ServerTrackData.h"

#include <memory>

namespace QZSimulation {

class QualifyingTimesGenerator {
public:
    QualifyingTimesGenerator(std::shared_ptr<const pitlune::ServerTrackData> trackData,
                             std::shared_ptr<const pitlune::GameRules> rules);

    // Seconds. isQualifyingLap: the car's qualifying stat decides, else its loadout lap-time
    // score (the tyre screen).
    float GetTimeForCarUsingTyre(const ServerCar& car, bool isQualifyingLap, pitlune::ETyreType tyreType,
                                 pitlune::WeatherType qualifyingWeather, float qualifyingTemperature,
                                 const pitlune::PrecomputedRNGLookupTable& lookupTable) const;
    float GetQualifyingTimeForTyre(pitlune::ETyreType tyreType, float qualifyingRandomValue,
                                   float totalQualifyingStat, bool isWet, float qualifyingTemperature) const;

private:
    float GetTyreScreenLapTimeForTyre(pitlune::ETyreType tyreType, float randomValue, float loadoutScore, bool isWet,
                                      float qualifyingTemperature) const;
    // t = 0 gives the worst time, 1 the best.
    float GetLapTimeForTyre(pitlune::ETyreType tyreType, float t, bool isWet, float temperature) const;
    // 0 and 0 for a value that is not one of the four compounds.
    void GetTrackQualifyingTimeRangesForTyre(pitlune::ETyreType tyreType, float& worstTime, float& bestTime) const;
    float BlendedScore(float randomValue, float score) const;

    std::shared_ptr<const pitlune::ServerTrackData> m_trackData;
    std::shared_ptr<const pitlune::GameRules> m_rules;
};

}  // namespace QZSimulation
