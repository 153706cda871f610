// The first-run flow's practice race: the new player's team alone against the AI field on a
// track of the setup, under the first-run rules, for the laps the flow asks.

#include "race/live/local/FakeServer.h"

#include "base/DeepCopy.h"
#include "base/Exceptions.h"
#include "race/live/SimDataManager.h"

#include <algorithm>

namespace QZSimulation {
namespace {

// The practice race's rules: the content's first-run rules, else the rules the setup names.
std::shared_ptr<pitlune::GameRules> TutorialRules(const SimDataManager& simData, const pitlune::LocalRaceConfig& config,
                                                  const std::function<void(std::string_view)>& logError) {
    std::shared_ptr<const pitlune::GameRules> rules;
    if (!simData.TryGetBaseGameRules(pitlune::GameRules::RulesType::FTUE, rules) || !rules) {
        logError("[MatchMakingManager - FTUE Match] The first-run rules from the server are missing, using the setup's rules '" +
                 config.gameRules + "' instead");
        simData.TryGetGameRules(config.gameRules, rules);  // the default rules when it names none known
    }
    if (!rules) throw base::InvalidOperationException("No rules for the practice race.");
    // The race's own copy: content rules are shared by every race that uses them.
    return std::make_shared<pitlune::GameRules>(base::DeepCopy(*rules));
}

}  // namespace

FakeServer::EasyRace FakeServer::CreateTutorialRace(const pitlune::LocalRaceConfig& config, int32_t laps) {
    if (!m_services.simData) throw base::InvalidOperationException("No simulation data for a local race.");
    if (laps <= 0) throw base::ArgumentException("The practice race needs at least one lap.");
    std::shared_ptr<ClientTrackData> track = SetupTrack(config, "FTUE Match");
    std::shared_ptr<pitlune::GameRules> rules =
        TutorialRules(*m_services.simData, config, [this](std::string_view line) { Log(ClientRaceLogLevel::Error, line); });

    std::optional<pitlune::TeamLoadoutData> player =
        m_services.designLoadout && !config.playerLoadout.empty() ? m_services.designLoadout(config.playerLoadout) : std::nullopt;
    if (!player) player = m_services.activeLoadout ? m_services.activeLoadout() : pitlune::TeamLoadoutData{};
    const pitlune::CarStats playerStats = m_services.loadoutStats ? m_services.loadoutStats(*player) : pitlune::CarStats{};
    std::vector<pitlune::CarStats> aiStats =
        m_services.simData->GetAIStatsForDuelMatch(m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0, *track);
    // The AI teams race on the host with their stats only; the client's teams hold empty loadouts.
    auto teams = std::make_shared<ClientRaceTeamsData>();
    teams->AddTeam(pitlune::Team::Player, *player, playerStats);
    teams->AddAiTeams(std::vector<pitlune::TeamLoadoutData>(aiStats.size()), aiStats);

    std::vector<pitlune::CarStats> carStats{playerStats};
    carStats.insert(carStats.end(), aiStats.begin(), aiStats.end());
    Messages::RaceReady ready = CreateFTUERace(rules, *track, nullptr, track->Weather(), *player, carStats, false,
                                               m_services.userId ? m_services.userId() : std::string());
    ready.LapCount = static_cast<uint8_t>(std::min(laps, k_maxLapsOfFastTick));
    m_race->SetLapCount(ready.LapCount);
    m_lastTrackData->lapcount = ready.LapCount;

    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*m_lastTrackData);
    const int32_t series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    auto race = std::make_shared<ClientRace>(rules, ready, ClientRace::TrackInfo{serverTrack, serverTrack->weather, series}, teams,
                                             m_services.raceServices);
    return EasyRace{std::move(race), std::move(ready), std::move(track)};
}

}  // namespace QZSimulation
