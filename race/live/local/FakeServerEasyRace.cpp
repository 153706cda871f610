// The easy races of a new player's first sessions: local races on a track of the first-run
// flow's setup, with the easy bot behaviour and each side's stats scaled by the phase's
// modifiers within the rules' stat bounds.

#include "race/live/local/FakeServer.h"

#include "base/DeepCopy.h"
#include "base/Exceptions.h"
#include "race/live/SimDataEnums.h"
#include "race/live/SimDataManager.h"

#include <algorithm>

namespace QZSimulation {
namespace {

void Scale(pitlune::CarStats& stats, float driverModifier, float componentsModifier, const pitlune::MinMaxStats& bounds) {
    stats.ApplyDriversModifier(driverModifier, bounds);
    stats.ApplyComponentsModifier(componentsModifier, bounds);
}

}  // namespace

std::shared_ptr<ClientTrackData> FakeServer::SetupTrack(const pitlune::LocalRaceConfig& config, std::string_view match) {
    const std::string& guid = config.GetRandomTrack(m_services.randomIndex);
    std::shared_ptr<ClientTrackData> track;
    if (m_services.simData->TryGetTrackData(guid, track) && track) return track;
    Log(ClientRaceLogLevel::Error,
        "[MatchMakingManager - " + std::string(match) + "] Failed to locate track data received from Server, using local data instead");
    track = m_services.simData->GetClientBakedTrackData(guid);
    if (!track) throw base::InvalidOperationException("No track data for the local race's track " + guid + ".");
    return track;
}

std::shared_ptr<pitlune::GameRules> FakeServer::EasyRaceRules(const ClientTrackData& track) const {
    // The race's own copy: the track's rules are shared by every race on it.
    auto rules = std::make_shared<pitlune::GameRules>(base::DeepCopy(*track.GameRules));
    std::shared_ptr<const pitlune::GameRules> easy;
    if (m_services.simData->TryGetBaseGameRules(pitlune::GameRules::RulesType::EasyRaces, easy) && easy) {
        rules->BotBehaviourSettings = easy->BotBehaviourSettings;
    } else {
        Log(ClientRaceLogLevel::Error, "Couldn't load EasyRaces GameRules! Not using easy bot settings");
    }
    return rules;
}

FakeServer::EasyRace FakeServer::CreateEasyRace(const pitlune::LocalRaceConfig& config,
                                                const pitlune::LocalRaceConfig::Modifiers& modifiers) {
    if (!m_services.simData) throw base::InvalidOperationException("No simulation data for a local race.");
    // A modifier of 0 or less would give cars that never move.
    if (!modifiers.IsValid()) throw base::ArgumentException("The easy race's stat modifiers must be above 0.");
    std::shared_ptr<ClientTrackData> track = SetupTrack(config, "Easy Match");
    std::shared_ptr<pitlune::GameRules> rules = EasyRaceRules(*track);

    const int32_t current = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    std::optional<int32_t> found = m_services.seriesOfTrack ? m_services.seriesOfTrack(track->TrackDataGuid()) : std::nullopt;
    if (!found)
        Log(ClientRaceLogLevel::Warning,
            "Easy Races: Can't find Series for track [" + track->TrackDataGuid() + "], using current series instead...");
    const int32_t series = found.value_or(current);

    const pitlune::TeamLoadoutData player = m_services.activeLoadout ? m_services.activeLoadout() : pitlune::TeamLoadoutData{};
    const pitlune::TeamLoadoutData rival = m_services.seriesRivalLoadoutOf ? m_services.seriesRivalLoadoutOf(series)
                                           : m_services.seriesRivalLoadout ? m_services.seriesRivalLoadout()
                                                                           : player;
    std::vector<pitlune::TeamLoadoutData> aiLoadouts =
        m_services.seriesAiLoadoutsOf ? m_services.seriesAiLoadoutsOf(series)
        : m_services.seriesAiLoadouts ? m_services.seriesAiLoadouts()
                                      : std::vector<pitlune::TeamLoadoutData>{};

    auto statsOf = [this](const pitlune::TeamLoadoutData& loadout) {
        return m_services.loadoutStats ? m_services.loadoutStats(loadout) : pitlune::CarStats{};
    };
    pitlune::CarStats playerStats = statsOf(player);
    Scale(playerStats, modifiers.PlayerDriverStatsModifier, modifiers.PlayerComponentsStatsModifier, rules->MinMaxStats);
    pitlune::CarStats rivalStats = statsOf(rival);
    Scale(rivalStats, modifiers.RivalDriverStatsModifier, modifiers.RivalComponentsStatsModifier, rules->MinMaxStats);
    std::vector<pitlune::CarStats> aiStats =
        m_services.simData->GetAIStatsForRaceWeekendMatch(RaceWeekendEventDifficultyTierIndex::Difficulty1, *track);
    for (pitlune::CarStats& stats : aiStats)
        Scale(stats, modifiers.AiDriverStatsModifier, modifiers.AiComponentsStatsModifier, rules->MinMaxStats);
    // The host and the client race the same AI teams: without loadouts each team gets an empty
    // one, otherwise as many teams as there are both loadouts and stats.
    if (aiLoadouts.empty()) aiLoadouts.resize(aiStats.size());
    const std::size_t aiTeams = std::min(aiLoadouts.size(), aiStats.size());
    aiLoadouts.resize(aiTeams);
    aiStats.resize(aiTeams);

    auto teams = std::make_shared<ClientRaceTeamsData>();
    teams->AddTeam(pitlune::Team::Player, player, playerStats);
    teams->AddTeam(pitlune::Team::Rival, rival, rivalStats);
    teams->AddAiTeams(aiLoadouts, aiStats);

    std::vector<pitlune::CarStats> carStats{playerStats, rivalStats};
    carStats.insert(carStats.end(), aiStats.begin(), aiStats.end());
    Messages::RaceReady ready =
        CreateRegularRace(rules, *track, nullptr, track->Weather(), {player, rival}, carStats, true, UtcSeed(), false, 2);

    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*m_lastTrackData);
    auto race = std::make_shared<ClientRace>(rules, ready, ClientRace::TrackInfo{serverTrack, serverTrack->weather, series}, teams,
                                             m_services.raceServices);
    return EasyRace{std::move(race), std::move(ready), std::move(track)};
}

}  // namespace QZSimulation
