/*
 * Prepares the cars for the start and then counts down in whole seconds, telling the clients the
 * current number on every update. Enter must run first: it sets the count from the start
 * conditions, sets up the cars and sends one fast and one slow tick. Update then only lowers the
 * count, and the mode is finished once it drops below 1.
 */
#include "race/instance/RaceCountdownMode.h"

#include "base/Exceptions.h"
#include "net/realtime/race/RaceCountDown.h"
#include "net/realtime/race/RaceTickFast.h"
#include "sim/math/HMathf.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

RaceCountdownMode::RaceCountdownMode(StartConditions startConditions, std::shared_ptr<ServerCarManager> carManager,
                                     std::shared_ptr<INetworkingServer> networking)
    : m_carManager(std::move(carManager)), m_startConditions(startConditions), m_networking(std::move(networking)) {
    if (!m_carManager || !m_networking) throw base::ArgumentNullException();
    const auto numCars = static_cast<std::size_t>(m_carManager->NumCars());
    m_carTicksFast = std::make_shared<std::vector<Messages::CarTickFast>>(numCars);
    m_carTicksSlow = std::make_shared<std::vector<Messages::CarTickSlow>>(numCars);
}

void RaceCountdownMode::Enter() {
    m_countdown = m_startConditions.Duration;
    // Rounded up, so a part second is counted too: a Duration of 2.5 starts at 3 and drops to 2
    // after half a second.
    m_countdownInt = HMathf::CeilToInt(m_startConditions.Duration);
    ServerCarManager& cars = *m_carManager;
    cars.UpdateTeamRankings();
    cars.SetupRace();
    // Tyres already chosen are kept; otherwise the choice uses the rain forecast in the start
    // conditions.
    if (!m_startConditions.StartingTyresHaveBeenSet) {
        m_carManager->SetInitialTyres(m_startConditions.TimeUntilRain, m_startConditions.DurationInSecondsOfNextRain);
    }
    m_carManager->GetFastTicks(*m_carTicksFast);
    m_networking->SendMessageToClients(std::make_shared<Messages::RaceTickFast>(m_carTicksFast, 0.0f));
    m_carManager->GetSlowTicks(*m_carTicksSlow);
    m_networking->SendMessageToClients(std::make_shared<Messages::RaceTickSlow>(
        m_startConditions.Wetness, m_startConditions.Temperature, m_carTicksSlow));
}

void RaceCountdownMode::Update(float deltaTime) {
    m_countdown -= deltaTime;
    // The count falls by at most one per update. From 3 it drops once the remaining time is 2 or
    // less; after a long step it catches up over the following updates, so no number is skipped.
    if (m_countdown <= static_cast<float>(m_countdownInt - 1)) m_countdownInt -= 1;
    m_networking->SendMessageToClients(std::make_shared<Messages::RaceCountDown>(static_cast<uint8_t>(m_countdownInt)));
}

}  // namespace QZSimulation
