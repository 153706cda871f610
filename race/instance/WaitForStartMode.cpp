/*
 * Sends one RaceReady on entry and then only polls the teams' m_readyToStartQualifying flags,
 * which are set elsewhere. There is no timer, so a team that never reports ready keeps the mode
 * from finishing.
 */
#include "race/instance/WaitForStartMode.h"

#include "base/Exceptions.h"
#include "net/realtime/race/RaceReady.h"

namespace QZSimulation {

WaitForStartMode::WaitForStartMode(std::shared_ptr<INetworkingServer> networking, StartConditions startConditions,
                                   std::shared_ptr<ServerCarManager> carManager,
                                   std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger, bool hasRival)
    : m_networking(std::move(networking)), m_startConditions(std::move(startConditions)),
      m_carManager(std::move(carManager)), m_logger(std::move(logger)), m_hasRival(hasRival) {
    if (!m_networking || !m_carManager) throw base::ArgumentNullException();
}

void WaitForStartMode::Enter() {
    const auto laps = static_cast<uint8_t>(m_startConditions.LapCount);
    std::shared_ptr<Messages::RaceReady> message;
    // The receiver is always team 0. With a rival, the message also carries team index 1 and the
    // rival's data; without one, the shorter constructor leaves both out.
    if (m_hasRival) {
        message = std::make_shared<Messages::RaceReady>(m_startConditions.RaceType, m_startConditions.TrackDataGuid,
                                                        laps, 0, 1, m_startConditions.Rival);
    } else {
        message = std::make_shared<Messages::RaceReady>(m_startConditions.RaceType, m_startConditions.TrackDataGuid,
                                                        laps, 0);
    }
    // Not a constructor argument, so it has to be set before the send.
    message->RandomSeed = m_startConditions.SeedToSendToClient;
    m_networking->SendMessageToClient(message, 0);
}

bool WaitForStartMode::IsFinished() {
    // With no teams at all the loop is skipped and the mode counts as finished.
    for (const auto& team : m_carManager->Teams()) {
        if (!team->m_readyToStartQualifying) return false;
    }
    return true;
}

void WaitForStartMode::Exit() {
    if (m_startConditions.OnExitCallback) m_startConditions.OnExitCallback();
}

}  // namespace QZSimulation
