// Feature races on the local race host: the tier's challenges go to the race as the race
// server's feature race payload (the JSON text of the initialisation object's extra payload),
// and the field is the caller's teams in slot order.

#include "race/live/local/FakeServer.h"

#include "base/Exceptions.h"
#include "base/JsonWriter.h"
#include "base/Record.h"

namespace QZSimulation {

namespace {

// The payload's document form, as the race reads it (FeatureRacePayloadExtensions).
struct LocalFeatureRacePayload {
    std::vector<FeatureRaces::RaceChallenges::RaceChallengeSetup> Challenges;
    bool IsOneDriverRace = false;
    BASE_RECORD(LocalFeatureRacePayload, Challenges, IsOneDriverRace)
};

// The race has no rival slot in a feature race (it drops a bot rival's stats): every team after
// the player's takes the next AI slot, a rival's first, with the stats it had.
std::shared_ptr<ClientRaceTeamsData> FeatureRaceField(const ClientRaceTeamsData& teams) {
    auto field = std::make_shared<ClientRaceTeamsData>();
    const auto player = teams.TryGetTeam(pitlune::Team::Player);
    if (!player) throw base::ArgumentException("A local feature race needs the player's team");
    field->AddTeam(player);
    auto slot = static_cast<int32_t>(pitlune::Team::AITeam1);
    for (const auto& entry : teams.AllTeams()) {
        if (!entry || entry->TeamType == pitlune::Team::Player) continue;
        if (slot > static_cast<int32_t>(pitlune::Team::AITeam10)) break;
        field->AddTeam(static_cast<pitlune::Team>(slot++), entry->LoadoutData, entry->GetCarStats());
    }
    return field;
}

}  // namespace

FakeServer::EasyRace FakeServer::CreateFeatureRace(const LocalFeatureRace& featureRace) {
    if (!featureRace.teams) throw base::ArgumentNullException("teamsData");
    if (!featureRace.track || !featureRace.track->GameRules || !featureRace.track->ServerTrackData)
        throw base::ArgumentNullException("trackData");
    const std::shared_ptr<ClientRaceTeamsData> field = FeatureRaceField(*featureRace.teams);
    LocalFeatureRacePayload payload;
    payload.Challenges = featureRace.challenges;
    payload.IsOneDriverRace = featureRace.isOneDriverRace;
    auto rules = std::make_shared<pitlune::GameRules>(*featureRace.track->GameRules);
    const std::vector<pitlune::TeamLoadoutData> loadouts{field->TryGetTeam(pitlune::Team::Player)->LoadoutData};
    Messages::RaceReady ready = CreateRace(pitlune::RaceType::FeatureRace, base::WriteJson(payload), rules, *featureRace.track,
                                           nullptr, featureRace.track->Weather(), loadouts, field->GetCarStats(), false, UtcSeed(),
                                           featureRace.isDebug, 2);
    const int32_t series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*m_lastTrackData);
    auto race = std::make_shared<ClientRace>(rules, ready, ClientRace::TrackInfo{serverTrack, serverTrack->weather, series}, field,
                                             m_services.raceServices);
    race->LocalRaceHostRunning = true;
    race->LocalRaceHostCars = m_race ? m_race->Cars.get() : nullptr;
    return EasyRace{std::move(race), std::move(ready), featureRace.track};
}

}  // namespace QZSimulation
