/*
 * Turns the track and weather records read from the wire into the objects the simulation runs on,
 * copying member by member in one direction. Optional text becomes plain text on the way, and a
 * track always leaves with a weather object, if need be one built from the record's own defaults.
 */
#include "wire/core/messages/TrackDataDTO.h"

#include "engine/Log.h"

namespace pitlune {

// The caller gets an object of its own, so changing it doesn't touch this record or an earlier
// result. A member added to WeatherDTO has to be copied here by hand.
std::shared_ptr<QZSimulation::Weather> WeatherDTO::ToSimWeather() const {
    auto weather = std::make_shared<QZSimulation::Weather>();
    weather->MinWeatherFactor = MinWeatherFactor;
    weather->MaxWeatherFactor = MaxWeatherFactor;
    weather->Frequency = Frequency;
    weather->FrequencyVariation = FrequencyVariation;
    weather->RateOfChange = RateOfChange;
    weather->MinTemperature = MinTemperature;
    weather->MaxTemperature = MaxTemperature;
    return weather;
}

std::shared_ptr<ServerTrackData> TrackDataDTO::ToServerTrackData() const {
    auto track = std::make_shared<ServerTrackData>();
    // From here on, an absent text and an empty one look the same to the race.
    track->id = id.value_or(std::string());
    track->trackGuid = trackGuid.value_or(std::string());
    track->lapcount = lapcount;
    if (weather) {
        track->weather = weather->ToSimWeather();
    } else {
        // The placeholder appears only in the log; the track's own id stays empty.
        kiln::Debug::LogWarning("Track data " + id.value_or("(no id)") + " has no weather; using the default weather");
        // Yields, for example, a weather factor from 0 to 100, a frequency of 60 and temperatures
        // from 5 to 35.
        track->weather = WeatherDTO{}.ToSimWeather();
    }
    track->gameRules = gameRulesName.value_or(std::string());
    track->bestSoftTime = bestSoftTime;
    track->bestHardTime = bestHardTime;
    track->bestWetTime = bestWetTime;
    track->bestMediumTime = bestMediumTime;
    track->worstSoftTime = worstSoftTime;
    track->worstHardTime = worstHardTime;
    track->worstWetTime = worstWetTime;
    track->worstMediumTime = worstMediumTime;
    // The negative defaults pass through unchanged: -1 leaves the choice to the rules, while 0 is
    // a real value, so don't clamp here.
    track->aiCarCrashChance = aiCarCrashChance;
    track->maxAICarCrashes = maxAICarCrashes;
    track->aiCarBreakdownChance = aiCarBreakdownChance;
    track->maxAICarBreakdowns = maxAICarBreakdowns;
    track->corneringXSpeed = corneringXSpeed;
    track->strongStatA = strongStatA.value_or(std::string());
    track->strongStatB = strongStatB.value_or(std::string());
    track->strongStatBalance = strongStatBalance;
    track->safetyCarPrefabIndex = safetyCarPrefabIndex;
    track->aiStatsConfigDuels = aiStatsConfigDuels.value_or(std::string());
    track->aiStatsConfigJunior = aiStatsConfigJunior.value_or(std::string());
    track->aiStatsConfigChallenger = aiStatsConfigChallenger.value_or(std::string());
    track->aiStatsConfigContender = aiStatsConfigContender.value_or(std::string());
    track->aiStatsConfigChampion = aiStatsConfigChampion.value_or(std::string());
    return track;
}

}  // namespace pitlune
