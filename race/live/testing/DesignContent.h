/*
 * Copies baked records into the transfer objects that SimDataManager takes from a server, then
 * hands them over in one call. Tracks are filtered by design id, while the rules tables all go in,
 * whichever track is chosen.
 */
#pragma once
// The content reply's three race arrays made from the design data, for tests: the rules tables,
// and one track record (the road circuit, or the one named) whose id is its layout's GUID, as a
// race sends the track data id to the phones.

#include "base/JsonWriter.h"
#include "race/live/SimDataManager.h"

#include <string>
#include <vector>

namespace QZSimulation::testing {

// The baked data is only read. Each track and rules entry must have its Data set, since it is
// dereferenced without a check.
inline void LoadDesignContent(SimDataManager& sim, const LocalSimData& baked,
                              const std::string& trackId = "S01_CrescentPark") {
    std::vector<pitlune::TrackDataDTO> tracks;
    for (const auto& track : baked.AllBakedTrackDatas) {
        // The match is on the design id, not on the GUID that the record carries as its id below.
        // An unknown trackId therefore leaves the track list empty, while the rules are still
        // loaded.
        if (track.Data->id != trackId) continue;
        const auto& d = *track.Data;
        pitlune::TrackDataDTO dto;
        dto.name = track.trackname;
        dto.id = d.trackGuid;
        dto.trackGuid = d.trackGuid;
        dto.lapcount = d.lapcount;
        // Weather is optional: a track without it leaves dto.weather as constructed, so readers
        // must allow for its absence.
        if (d.weather) {
            dto.weather = std::make_shared<pitlune::WeatherDTO>();
            dto.weather->MinWeatherFactor = d.weather->MinWeatherFactor;
            dto.weather->MaxWeatherFactor = d.weather->MaxWeatherFactor;
            dto.weather->Frequency = d.weather->Frequency;
            dto.weather->FrequencyVariation = d.weather->FrequencyVariation;
            dto.weather->RateOfChange = d.weather->RateOfChange;
            dto.weather->MinTemperature = d.weather->MinTemperature;
            dto.weather->MaxTemperature = d.weather->MaxTemperature;
        }
        dto.bestSoftTime = d.bestSoftTime;
        dto.bestHardTime = d.bestHardTime;
        dto.bestWetTime = d.bestWetTime;
        dto.bestMediumTime = d.bestMediumTime;
        dto.worstSoftTime = d.worstSoftTime;
        dto.worstHardTime = d.worstHardTime;
        dto.worstWetTime = d.worstWetTime;
        dto.worstMediumTime = d.worstMediumTime;
        // Only the name of the rules is stored here; the tables themselves travel in the separate
        // rules list, each under its own name.
        dto.gameRulesName = d.gameRules;
        dto.corneringXSpeed = d.corneringXSpeed;
        dto.strongStatA = d.strongStatA;
        dto.strongStatB = d.strongStatB;
        dto.strongStatBalance = d.strongStatBalance;
        dto.aiStatsConfigDuels = d.aiStatsConfigDuels;
        dto.aiStatsConfigJunior = d.aiStatsConfigJunior;
        dto.aiStatsConfigChallenger = d.aiStatsConfigChallenger;
        dto.aiStatsConfigContender = d.aiStatsConfigContender;
        dto.aiStatsConfigChampion = d.aiStatsConfigChampion;
        tracks.push_back(dto);
    }
    std::vector<pitlune::GameRulesDTO> rules;
    for (const auto& bakedRules : baked.AllBakedGameRules) {
        pitlune::GameRulesDTO dto;
        dto.name = bakedRules.name;
        dto.type = pitlune::ToString(bakedRules.Data->Type);
        // The whole rules object travels as JSON text inside the record, next to its type written
        // as a string.
        dto.jsonRules = base::WriteJson(*bakedRules.Data);
        rules.push_back(dto);
    }
    // Called once after both lists are complete, even if no track matched; the third argument is
    // passed as absent.
    sim.SetDataFromServer(tracks, rules, std::nullopt);
}

}  // namespace QZSimulation::testing
