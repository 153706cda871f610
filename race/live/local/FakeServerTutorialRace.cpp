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

    // The teams come from the setup: its player, rival and AI loadouts named in the design data,
    // scaled by its own modifiers within its rules' stat bounds. A player loadout the design data
    // does not hold falls back to the active one; AI slots without a loadout race the series' AI
    // field.
    pitlune::LocalRaceConfig setup = config;
    std::string problem;
    const bool resolved = setup.Resolve(
        [this](const std::string& name) {
            return m_services.designLoadout ? m_services.designLoadout(name) : std::optional<pitlune::TeamLoadoutData>{};
        },
        [this](const std::string& name) {
            std::shared_ptr<const pitlune::GameRules> named;
            return m_services.simData->TryGetGameRules(name, named) ? named : nullptr;
        },
        &problem);
    if (!resolved) Log(ClientRaceLogLevel::Warning, "[MatchMakingManager - FTUE Match] " + problem);
    if (setup.Player == pitlune::TeamLoadoutData{} && m_services.activeLoadout) setup.Player = m_services.activeLoadout();
    if (setup.HasRival && setup.rivalLoadout.empty()) setup.Rival = setup.Player;
    setup.AiFieldStats =
        m_services.simData->GetAIStatsForDuelMatch(m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0, *track);
    const LocalTeams local = LocalRaceTeams(setup, setup.StatsModifiers());
    const std::vector<pitlune::CarStats>& carStats = local.carStats;
    Messages::RaceReady ready = CreateFTUERace(rules, *track, nullptr, track->Weather(), setup.Player, carStats, setup.HasRival,
                                               m_services.userId ? m_services.userId() : std::string(), &setup.Rival);
    ready.LapCount = static_cast<uint8_t>(std::min(laps, k_maxLapsOfFastTick));
    m_race->SetLapCount(ready.LapCount);
    m_lastTrackData->lapcount = ready.LapCount;

    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*m_lastTrackData);
    const int32_t series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    auto race = std::make_shared<ClientRace>(rules, ready, ClientRace::TrackInfo{serverTrack, serverTrack->weather, series}, local.teams,
                                             m_services.raceServices);
    return EasyRace{std::move(race), std::move(ready), std::move(track)};
}

}  // namespace QZSimulation
