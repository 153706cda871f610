/*
 * Builds a server race with live networking behind a recorder and runs it by the session clock.
 * The constructor initialises the race first, because the networking is made from its logger,
 * player count and update interval. After that Step is the only driver: it moves the step routine
 * on until the routine ends.
 */
#include "testing/LiveServerRace.h"

#include "base/Exceptions.h"
#include "net/realtime/race/ServerToClientNetworking.h"

namespace pitlune::testing {

namespace {

std::unique_ptr<QZSimulation::ServerRace> Built(const QZSimulation::QZServerRaceInitializationObject& init,
                                                uint8_t raceId) {
    auto race = std::make_unique<QZSimulation::ServerRace>(init);
    // The sessions take the race's id as their session id: set it before they are built.
    race->SetId(raceId);
    race->Init();
    return race;
}

}  // namespace

// Without a clock the system clock is used. The first step is due at once, as its time is set to
// the moment of construction.
LiveServerRace::LiveServerRace(const QZSimulation::QZServerRaceInitializationObject& init, uint8_t raceId,
                               std::shared_ptr<Quarn::Core::UDP::ISessionClock> clock)
    : m_clock(clock ? std::move(clock) : Quarn::Core::UDP::ISessionClock::System()),
      m_race(Built(init, raceId)),
      m_networking(std::make_shared<RecordingNetworkingServer>(std::make_shared<QZSimulation::ServerToClientNetworking>(
          *m_race, m_race->GetLogger(), m_race->NumPlayers(), m_race->GetUpdateFrequencyInMilliseconds(),
          init.secrets, m_clock))),
      m_steps(m_race->RunNextUpdate()),
      m_nextStepAt(m_clock->MonotonicMilliseconds()) {
    // Before the start mode is built: it keeps the networking it is given.
    m_race->ReplaceNetworking(m_networking);
}

void LiveServerRace::Step() {
    const int64_t now = m_clock->MonotonicMilliseconds();
    // Catches up when the clock has jumped. With an interval of 100 ms, a first step due at 0 and
    // the clock at 250, it runs the steps due at 0, 100 and 200 and leaves the next at 300.
    // Counting from the due time and not from now keeps the rhythm from drifting.
    while (!m_ended && now >= m_nextStepAt) {
        m_nextStepAt += m_race->GetUpdateFrequencyInMilliseconds();
        if (m_steps.MoveNext()) {
            ++m_stepsRun;
            if (AfterStep) AfterStep();
        } else {
            m_ended = true;
        }
    }
}

// The safety car is skipped even if its indices match. The reference belongs to the race and must
// not outlive it.
QZSimulation::ServerCar& LiveServerRace::Car(int32_t team, int32_t driver) const {
    for (const auto& car : *m_race->Cars)
        if (car->TeamIndex() == team && car->DriverIndex() == driver && !car->IsSafetyCar()) return *car;
    throw base::ArgumentOutOfRangeException("team");
}

}  // namespace pitlune::testing
