/*
 * Starts a local feature race for track testing from a configured set-up. Init checks the set-up
 * and its difficulty first, then creates the race, names both players and loads the scene last. A
 * service left empty is skipped.
 */
#include "debug/race/FeatureRacesTester.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <algorithm>

namespace pitlune {

using SimDifficulty = QZSimulation::FeatureRaceDifficultyType;

std::string_view DifficultyName(SimDifficulty difficulty) {
    switch (difficulty) {
        case SimDifficulty::Junior: return "Junior";
        case SimDifficulty::Challenger: return "Challenger";
        case SimDifficulty::Contender: return "Contender";
        case SimDifficulty::Champion: return "Champion";
        case SimDifficulty::Open: return "Open";
    }
    // Reached by a value outside the named enumerators, such as one cast from a number.
    return "Unknown";
}

void FeatureRacesTester::Init(std::function<void()> onTrackLoaded) {
    if (!m_featureRaceConfig)
        throw base::InvalidOperationException(
            "TRACK TESTER: Feature Race Config Data is null! Check the linked feature race config asset.");
    const auto& tiers = m_featureRaceConfig->DificultyTiersSetup;
    // The set-up and the simulation have separate difficulty enums that are compared by number, so
    // their values must stay in step.
    const auto wanted = static_cast<FeatureRaceDifficultyType>(m_featureRaceDifficulty);
    if (std::none_of(tiers.begin(), tiers.end(), [wanted](const auto& tier) {
            return static_cast<FeatureRaceDifficultyType>(tier.DifficultyType) == wanted;
        }))
        throw base::InvalidOperationException(base::Format(
            "TRACK TESTER: Feature Race Config Data doesn't have selected difficulty {0}!", DifficultyName(m_featureRaceDifficulty)));

    auto race = std::make_shared<FeatureRaceDebug>("trackTesting", *m_featureRaceConfig);
    // Both overrides go on the race before it is handed to the service below.
    race->TrackTestingPlayerLoadout = m_playerLoadoutOverride;
    race->TrackTestingAiStats = m_aiStatsOverride;
    if (m_services.tryCreateLocalServerFeatureRace) m_services.tryCreateLocalServerFeatureRace(race, m_featureRaceDifficulty, false);
    if (m_services.setPlayerUserName) m_services.setPlayerUserName("Tester");
    if (m_services.setRivalUserName) m_services.setRivalUserName("Opponent");
    const std::string& track = m_featureRaceConfig->Track;
    // Without a scene lookup the track's own name serves as the scene name.
    const std::string scene = m_services.raceSceneOf ? m_services.raceSceneOf(track) : track;
    if (m_services.loadTrack) m_services.loadTrack(scene, std::move(onTrackLoaded));
}

}  // namespace pitlune
