#pragma once
// A real server race for the loopback rig, run as the race server's host runs one: the race
// is built from its initialisation object, given its id and initialised, and its networking is
// the live server networking (one server session per player, on the rig's session clock, so
// the whole race runs in virtual time), seen through a recorder of everything the race sends.
// Step is called once per rig step and advances the race's step routine once every
// GetUpdateFrequencyInMilliseconds() of session-clock time, as the host does.

#include <cstdint>
#include <functional>
#include <memory>

#include "net/realtime/transport/SessionClock.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "race/instance/ServerRace.h"
#include "testing/RecordingNetworkingServer.h"

namespace pitlune::testing {

class LiveServerRace {
public:
    LiveServerRace(const QZSimulation::QZServerRaceInitializationObject& init, uint8_t raceId,
                   std::shared_ptr<Quarn::Core::UDP::ISessionClock> clock);
    LiveServerRace(const LiveServerRace&) = delete;
    LiveServerRace& operator=(const LiveServerRace&) = delete;

    QZSimulation::ServerRace& Race() { return *m_race; }
    RecordingNetworkingServer& Networking() { return *m_networking; }

    // Runs the race's due steps; once the step routine has ended it does nothing.
    void Step();
    // The step routine has ended (the race reported its result and sent its last finish).
    bool Ended() const { return m_ended; }
    int32_t StepsRun() const { return m_stepsRun; }
    // Runs after every step of the race, on the rig's thread.
    std::function<void()> AfterStep;
    // The car of a team's driver.
    QZSimulation::ServerCar& Car(int32_t team, int32_t driver) const;

private:
    std::shared_ptr<Quarn::Core::UDP::ISessionClock> m_clock;
    std::unique_ptr<QZSimulation::ServerRace> m_race;
    std::shared_ptr<RecordingNetworkingServer> m_networking;
    QZSimulation::AbstractRace::UpdateSequence m_steps;
    int64_t m_nextStepAt;
    int32_t m_stepsRun = 0;
    bool m_ended = false;
};

}  // namespace pitlune::testing
