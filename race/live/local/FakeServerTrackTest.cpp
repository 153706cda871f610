// Track tests: a regular race on the local race host over a layout the caller gives (a track
// being designed or checked), with the caller's rules, weather, teams and seed, the race's debug
// commands allowed; the client race over it says it is a track-testing race.

#include "race/live/local/FakeServer.h"

#include "base/Exceptions.h"

namespace QZSimulation {

FakeServer::EasyRace FakeServer::CreateTrackTestRace(const TrackTest& test) {
    if (!test.rules) throw base::ArgumentNullException("rules");
    if (!test.track) throw base::ArgumentNullException("trackData");
    if (!test.teams) throw base::ArgumentNullException("teamsData");
    // The player teams' loadouts (the player's, and the rival's with a rival) go in the race-ready
    // message; every team's stats make the cars.
    std::vector<pitlune::TeamLoadoutData> loadouts;
    for (const auto& team : test.teams->GetPlayerTeams(test.hasRival ? 2 : 1).AllTeams()) loadouts.push_back(team->LoadoutData);
    Messages::RaceReady ready = CreateRegularRace(test.rules, *test.track, test.layout, test.weather, loadouts,
                                                  test.teams->GetCarStats(), test.hasRival, test.seed, true, test.driversPerTeam);
    const int32_t series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*m_lastTrackData);
    auto race = std::make_shared<ClientRace>(test.rules, ready,
                                             ClientRace::TrackInfo{serverTrack, test.weather ? test.weather : serverTrack->weather, series},
                                             test.teams, m_services.raceServices);
    race->IsTrackTestingRace = true;
    return EasyRace{std::move(race), std::move(ready), test.track};
}

}  // namespace QZSimulation
