/*
 * Finds the race's parts of the running game anew at each call and answers with null, zero, an
 * empty text or no action when a link is missing. Track and seed come from the matchmaking manager
 * but also need a current race, so a match still being made gives neither. The camera calls go
 * through the race scene instead.
 */
#include "debug/composition/RaceNeighbours.h"

#include "app/game/Game.h"
#include "features/collection/cards/CardManager.h"
#include "net/realtime/race/RaceReady.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/RaceManager.h"

namespace pitlune::debug_neighbours {

QZSimulation::MatchMakingManager* MatchMaking() { return dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking()); }

const QZSimulation::ClientTrackData* CurrentTrackData() {
    const QZSimulation::MatchMakingManager* matchmaking = MatchMaking();
    if (matchmaking == nullptr || Game::Race() == nullptr) return nullptr;
    const auto* request = matchmaking->CurrentMatchRequest();
    // The request keeps ownership of the track, so the pointer is for immediate use.
    return request != nullptr ? request->TrackData.get() : nullptr;
}

int32_t CurrentRaceSeed() {
    const QZSimulation::MatchMakingManager* matchmaking = MatchMaking();
    // A real seed of 0 looks the same to the caller as no race.
    if (matchmaking == nullptr || Game::Race() == nullptr || !matchmaking->RaceReadyMessage) return 0;
    return matchmaking->RaceReadyMessage->RandomSeed;
}

void FocusCar(int32_t carIndex) {
    QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance();
    if (scene != nullptr && scene->m_cameraController != nullptr) scene->m_cameraController->OnSwitchDrivers(carIndex);
}

void ToggleFootageCaptureMode() {
    QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance();
    if (scene != nullptr && scene->m_cameraController != nullptr) scene->m_cameraController->ToggleFootageCaptureMode();
}

std::string BoostLocalisedName(const BoostCard& boost) {
    if (boost.LocalisationKey.empty() || !Game::LocaliseKeyExists(boost.LocalisationKey)) return {};
    return Game::Localise(std::string_view(boost.LocalisationKey));
}

}  // namespace pitlune::debug_neighbours
