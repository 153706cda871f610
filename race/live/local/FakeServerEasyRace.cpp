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

FakeServer::LocalTeams FakeServer::LocalRaceTeams(const pitlune::LocalRaceConfig& setup,
                                                  const pitlune::LocalRaceConfig::Modifiers& modifiers) const {
    const pitlune::LocalRaceConfig::CardStatsOf statsOf = [this](const pitlune::TeamLoadoutData& loadout) {
        return m_services.loadoutStats ? m_services.loadoutStats(loadout) : pitlune::CarStats{};
    };
    LocalTeams local{setup.GetTeamsData(modifiers, statsOf), setup.GetCarStats(modifiers, statsOf)};
    const std::size_t players = setup.HasRival ? 2 : 1;
    const std::size_t aiSlots = setup.FilledAiSlots();
    if (aiSlots < pitlune::LocalRaceConfig::k_aiTeamCount) {
        std::vector<pitlune::Team> kept{pitlune::Team::Player};
        if (setup.HasRival) kept.push_back(pitlune::Team::Rival);
        for (std::size_t slot = 0; slot < aiSlots; ++slot)
            kept.push_back(static_cast<pitlune::Team>(static_cast<int32_t>(ClientRaceTeamsData::k_firstAiTeam) + static_cast<int32_t>(slot)));
        local.teams = std::make_shared<ClientRaceTeamsData>(local.teams->GetSubset(kept));
        local.carStats.resize(players + aiSlots);
    }
    return local;
}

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

    // The setup gives the tracks and whether the race has a rival; the player races the active
    // loadout against the series' default rival and AI loadouts. AI slots the series has no
    // loadout for race the easy field's stats (the first difficulty's); every side is scaled by
    // the phase's modifiers within the race's stat bounds.
    pitlune::LocalRaceConfig setup = config;
    setup.CustomRules = rules;
    setup.Player = m_services.activeLoadout ? m_services.activeLoadout() : pitlune::TeamLoadoutData{};
    setup.Rival = m_services.seriesRivalLoadoutOf ? m_services.seriesRivalLoadoutOf(series)
                  : m_services.seriesRivalLoadout ? m_services.seriesRivalLoadout()
                                                  : setup.Player;
    const std::vector<pitlune::TeamLoadoutData> aiLoadouts =
        m_services.seriesAiLoadoutsOf ? m_services.seriesAiLoadoutsOf(series)
        : m_services.seriesAiLoadouts ? m_services.seriesAiLoadouts()
                                      : std::vector<pitlune::TeamLoadoutData>{};
    for (std::size_t slot = 0; slot < pitlune::LocalRaceConfig::k_aiTeamCount; ++slot)
        setup.AiTeams[slot] = slot < aiLoadouts.size() ? aiLoadouts[slot] : pitlune::TeamLoadoutData{};
    setup.AiFieldStats = m_services.simData->GetAIStatsForRaceWeekendMatch(RaceWeekendEventDifficultyTierIndex::Difficulty1, *track);
    const LocalTeams local = LocalRaceTeams(setup, modifiers);
    Messages::RaceReady ready = CreateRegularRace(rules, *track, nullptr, track->Weather(), {setup.Player, setup.Rival}, local.carStats,
                                                  setup.HasRival, UtcSeed(), false, 2);

    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*m_lastTrackData);
    auto race = std::make_shared<ClientRace>(rules, ready, ClientRace::TrackInfo{serverTrack, serverTrack->weather, series}, local.teams,
                                             m_services.raceServices);
    return EasyRace{std::move(race), std::move(ready), std::move(track)};
}

}  // namespace QZSimulation
