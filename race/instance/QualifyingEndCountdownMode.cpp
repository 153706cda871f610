/*
 * Runs a timed countdown that ready teams can shorten. Enter must run first, since it loads the
 * countdown and draws the bot time; each Update then takes off the step, readies bots, sends the
 * count to player teams and last applies the all-ready cut. IsFinished turns true once the time
 * reaches zero, and Exit applies the boosts. The ready flags live on the shared teams, not in this
 * object.
 */
#include "race/instance/QualifyingEndCountdownMode.h"

#include "base/Exceptions.h"
#include "net/realtime/race/QualifyingFinishCountdown.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "sim/math/HMathf.h"

#include <random>
#include <vector>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarType;

int32_t QualifyingEndCountdownMode::DrawBotReadyUpTime() {
    // Each call seeds a new generator, so draws cannot be repeated; pass another function to the
    // constructor for a fixed value.
    std::random_device seed;
    std::mt19937 generator(seed());
    return std::uniform_int_distribution<int32_t>(5, 11)(generator);
}

QualifyingEndCountdownMode::QualifyingEndCountdownMode(std::shared_ptr<ServerCarManager> carManager,
                                                       std::shared_ptr<INetworkingServer> networking, float duration,
                                                       bool hasRival, int32_t driversPerTeam,
                                                       BotReadyUpDraw drawBotReadyUpTime)
    : m_carManager(std::move(carManager)), m_networking(std::move(networking)), m_duration(duration),
      m_hasRival(hasRival), m_driversPerTeam(driversPerTeam), m_drawBotReadyUpTime(std::move(drawBotReadyUpTime)) {
    if (!m_carManager || !m_networking || !m_drawBotReadyUpTime) throw base::ArgumentNullException();
}

void QualifyingEndCountdownMode::Enter() {
    m_botReadyUpTime = m_drawBotReadyUpTime();
    m_countdown = m_duration;
    m_countdownInt = HMathf::CeilToInt(m_duration);
}

void QualifyingEndCountdownMode::Update(float deltaTime) {
    m_countdown -= deltaTime;
    // The whole count drops when the time reaches the next lower second: from 10, a time of 9.02
    // leaves it at 10 and 8.99 makes it 9. A long tick that skips seconds still lands right
    // because the count is recomputed, not decremented.
    if (m_countdown <= static_cast<float>(m_countdownInt - 1)) {
        m_countdownInt = HMathf::CeilToInt(m_countdown);
        // Bots are looked at only on such a drop. With a duration of 20 and a draw of 5 they ready
        // up at the first drop below 15 s; exactly 15 is not enough.
        if (m_countdown < m_duration - static_cast<float>(m_botReadyUpTime)) {
            for (const auto& team : m_carManager->Teams()) {
                if (team->Type() == ECarType::AIBot && !team->m_qualifyingReadiedUp) {
                    RpcQualifyingPlayerReadyUp(team->Index(), true);
                }
            }
        }
    }
    RpcQualifyingFinishCountdown(m_countdownInt);
    // Min keeps a countdown already under 3 s from being raised. Since this follows the send, the
    // shorter count goes out from the next tick.
    if (AllTeamsReady()) m_countdown = HMathf::Min(m_countdown, k_allReadyCountdown);
}

bool QualifyingEndCountdownMode::AllTeamsReady() const {
    for (const auto& team : m_carManager->Teams()) {
        if (!team->m_qualifyingReadiedUp) return false;
    }
    return true;
}

void QualifyingEndCountdownMode::RpcQualifyingPlayerReadyUp(int32_t teamIndex, bool ready) {
    const auto team = m_carManager->GetTeam(teamIndex);
    if (!team) throw base::ArgumentOutOfRangeException("teamIndex");
    team->m_qualifyingReadiedUp = ready;
}

void QualifyingEndCountdownMode::RpcQualifyingFinishCountdown(int32_t count) {
    const ServerCarManager& cars = *m_carManager;
    const auto team0 = cars.GetTeam(0);
    const auto team1 = cars.GetTeam(1);
    const auto shown = static_cast<uint16_t>(count);
    // Each player is told the other team's ready state; a missing opponent counts as not ready.
    if (team0 && team0->Type() == ECarType::Player) {
        m_networking->SendMessageToClient(
            std::make_shared<Messages::QualifyingFinishCountdown>(shown, team1 && team1->m_qualifyingReadiedUp), 0);
    }
    if (team1 && team1->Type() == ECarType::Player) {
        m_networking->SendMessageToClient(
            std::make_shared<Messages::QualifyingFinishCountdown>(shown, team0 && team0->m_qualifyingReadiedUp), 1);
    }
}

void QualifyingEndCountdownMode::RpcUpdateOpponentBoosts() {
    if (!m_hasRival) return;
    for (int32_t t = 0; t < m_driversPerTeam; ++t) {
        std::vector<std::shared_ptr<pitlune::BoostRaceData>> boosts;
        for (const auto& car : m_carManager->GetTeamCars(t)) boosts.push_back(car->Boost());
        m_networking->SendMessageToClient(std::make_shared<Messages::UpdateOpponentBoosts>(boosts),
                                          static_cast<uint8_t>(1 - t));
    }
}

void QualifyingEndCountdownMode::Exit() {
    for (const auto& car : *m_carManager) car->ApplyBoost();
    RpcUpdateOpponentBoosts();
}

}  // namespace QZSimulation
