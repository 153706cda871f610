#include "debug/composition/RaceNeighbours.h"

#include "app/game/Game.h"
#include "base/Guid.h"
#include "features/collection/cards/CardManager.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/SetBoost.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/RaceManager.h"

#include <optional>

namespace pitlune::debug_neighbours {

namespace {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

ClientRace* CurrentRace() { return dynamic_cast<ClientRace*>(Game::Race()); }

// The GUID as the wire carries it; a text that is no GUID gives none (and nothing is sent).
std::optional<base::Guid> WireGuid(const std::string& guid) {
    if (guid.empty()) return base::Guid();
    try {
        return base::Guid::Parse(guid);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The boost instance the car takes: none for an empty GUID, the other car's when it carries the
// same boost, else the card's race data. False when a boost GUID names no card.
bool BoostFor(const std::string& guid, const ClientCar* other, std::shared_ptr<BoostRaceData>& boost) {
    boost = nullptr;
    if (guid.empty()) return true;
    if (other != nullptr && other->Boost && other->Boost->Guid == guid) {
        boost = other->Boost;
        return true;
    }
    const auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    boost = cards != nullptr ? cards->GetBoostModifiersData(guid) : nullptr;
    return boost != nullptr;
}

void SendSetBoost(ClientRace& race, int32_t team, int32_t driverIndex, const base::Guid& guid) {
    race.SendNetworkedMessage(std::make_shared<QZSimulation::Messages::SetBoost>(team, driverIndex, guid));
}

}  // namespace

QZSimulation::MatchMakingManager* MatchMaking() { return dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking()); }

const QZSimulation::ClientTrackData* CurrentTrackData() {
    const QZSimulation::MatchMakingManager* matchmaking = MatchMaking();
    if (matchmaking == nullptr || Game::Race() == nullptr) return nullptr;
    const auto* request = matchmaking->CurrentMatchRequest();
    return request != nullptr ? request->TrackData.get() : nullptr;
}

int32_t CurrentRaceSeed() {
    const QZSimulation::MatchMakingManager* matchmaking = MatchMaking();
    if (matchmaking == nullptr || Game::Race() == nullptr || !matchmaking->RaceReadyMessage) return 0;
    return matchmaking->RaceReadyMessage->RandomSeed;
}

void FocusCar(int32_t carIndex) {
    QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance();
    if (scene != nullptr && scene->m_cameraController != nullptr) scene->m_cameraController->OnSwitchDrivers(carIndex);
}

void SetPlayerBoost(int32_t driverIndex, const std::string& guid) {
    ClientRace* race = CurrentRace();
    ClientCar* car = race != nullptr ? race->Cars.GetLocalPlayerCar(driverIndex) : nullptr;
    const std::optional<base::Guid> wire = WireGuid(guid);
    std::shared_ptr<BoostRaceData> boost;
    if (car == nullptr || !wire || !BoostFor(guid, race->Cars.GetLocalPlayerCar(1 - driverIndex), boost)) return;
    car->Boost = std::move(boost);
    SendSetBoost(*race, race->PlayerTeamIndex(), driverIndex, *wire);
}

void SetRivalBoost(int32_t driverIndex, const std::string& guid) {
    ClientRace* race = CurrentRace();
    ClientCar* car = race != nullptr ? race->Cars.GetRivalCar(driverIndex) : nullptr;
    const std::optional<base::Guid> wire = WireGuid(guid);
    std::shared_ptr<BoostRaceData> boost;
    if (car == nullptr || !wire || !BoostFor(guid, race->Cars.GetRivalCar(1 - driverIndex), boost)) return;
    car->Boost = std::move(boost);
    if (guid.empty()) SendSetBoost(*race, race->RivalTeamIndex, driverIndex, *wire);
}

std::string BoostLocalisedName(const BoostCard& boost) {
    if (boost.LocalisationKey.empty() || !Game::LocaliseKeyExists(boost.LocalisationKey)) return {};
    return Game::Localise(std::string_view(boost.LocalisationKey));
}

}  // namespace pitlune::debug_neighbours
