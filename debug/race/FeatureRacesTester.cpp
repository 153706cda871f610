#include "debug/race/FeatureRacesTester.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <algorithm>

namespace pitlune {

using QZSimulation::FeatureRaceDifficultyType;

std::string_view DifficultyName(FeatureRaceDifficultyType difficulty) {
    switch (difficulty) {
        case FeatureRaceDifficultyType::Junior: return "Junior";
        case FeatureRaceDifficultyType::Challenger: return "Challenger";
        case FeatureRaceDifficultyType::Contender: return "Contender";
        case FeatureRaceDifficultyType::Champion: return "Champion";
        case FeatureRaceDifficultyType::Open: return "Open";
    }
    return "Unknown";
}

void FeatureRacesTester::Init(std::function<void()> onTrackLoaded) {
    if (!m_featureRaceConfig)
        throw base::InvalidOperationException(
            "TRACK TESTER: Feature Race Config Data is null! Check the linked feature race config asset.");
    const auto& tiers = m_featureRaceConfig->GetDifficultyTiers();
    if (std::find(tiers.begin(), tiers.end(), m_featureRaceDifficulty) == tiers.end())
        throw base::InvalidOperationException(base::Format(
            "TRACK TESTER: Feature Race Config Data doesn't have selected difficulty {0}!", DifficultyName(m_featureRaceDifficulty)));

    TrackTestingFeatureRace race{"trackTesting", *m_featureRaceConfig, m_playerLoadoutOverride, m_aiStatsOverride};
    if (m_services.tryCreateLocalServerFeatureRace)
        m_services.tryCreateLocalServerFeatureRace(race, m_featureRaceDifficulty, false);
    if (m_services.setPlayerUserName) m_services.setPlayerUserName("Tester");
    if (m_services.setRivalUserName) m_services.setRivalUserName("Opponent");
    const std::string scene = m_services.raceSceneOf ? m_services.raceSceneOf(race.Setup.Track) : race.Setup.Track;
    if (m_services.loadTrack) m_services.loadTrack(scene, std::move(onTrackLoaded));
}

}  // namespace pitlune
