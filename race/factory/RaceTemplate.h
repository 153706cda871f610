#pragma once
// A recipe for races on one initialisation object: it builds server races on the in-process
// link with a dummy client per human team (for the balancing tools and the tests to step with
// RunNextUpdate or RunUntil), single race modes on a fresh race state and car manager, and a
// solo car. Any number of races and modes may be built from one template; each race gets the
// template's seed as it stands when the race is built.

#include "base/Determinism.h"
#include "net/realtime/race/DummyClient.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/CarStats.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/SignalManager.h"
#include "race/factory/SoloCarRace.h"
#include "race/instance/QualifyingEndCountdownMode.h"
#include "race/instance/QualifyingMode.h"
#include "race/instance/RaceCountdownMode.h"
#include "race/instance/RaceInProgressMode.h"
#include "race/instance/ServerRace.h"
#include "race/instance/WaitForConnectionMode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {

// A race built by a template: the race, in state ReadyToStart with its cars set up, on the
// in-process link, and the dummy clients that answer for its human teams. The clients are
// declared last so they go first: the link inside the race refers to them, never the reverse.
struct TemplateRace {
    std::unique_ptr<ServerRace> Race;
    std::vector<std::unique_ptr<DummyClient>> Clients;
};

class RaceTemplate {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;

    // The seed starts as the low 32 bits of the current UTC time in 100-ns ticks.
    RaceTemplate(QZServerRaceInitializationObject init, int32_t numPlayers);

    // The human teams as they are, as bots, or as AI.
    TemplateRace CreateRace() const { return Build(Drivers::Players); }
    TemplateRace CreateBotsRace() const { return Build(Drivers::Bots); }
    TemplateRace CreateAIRace() const { return Build(Drivers::AI); }

    // ---- Parts of a race, each new ----

    std::shared_ptr<SharedRaceState> CreateStartingState() const;
    // Every car of the init object created, registered in creation order, teams set up.
    std::shared_ptr<ServerCarManager> CreateCarManager(const std::shared_ptr<SharedRaceState>& raceState) const;

    std::shared_ptr<RaceCountdownMode> CreateRaceCountdownMode(std::shared_ptr<INetworkingServer> networking,
                                                               RaceCountdownMode::StartConditions startConditions) const;
    std::shared_ptr<RaceInProgressMode> CreateRaceInProgressMode(
        std::shared_ptr<INetworkingServer> networking, RaceInProgressMode::StartConditions startConditions) const;
    std::shared_ptr<QualifyingMode> CreateQualifyingMode(std::shared_ptr<INetworkingServer> networking,
                                                         QualifyingMode::StartConditions startConditions) const;
    std::shared_ptr<QualifyingModeDebug> CreateQualifyingModeDebug(std::shared_ptr<INetworkingServer> networking,
                                                                   QualifyingMode::StartConditions startConditions) const;
    std::shared_ptr<QualifyingEndCountdownMode> CreateQualifyingEndCountdownMode(
        std::shared_ptr<INetworkingServer> networking, float duration, bool hasRival, int32_t driversPerTeam) const;
    std::shared_ptr<WaitForConnectionMode> CreateWaitForConnectionMode(
        std::shared_ptr<INetworkingServer> networking,
        std::shared_ptr<WaitForConnectionMode::ConnectionStates> prevConnectionStates,
        std::shared_ptr<pitlune::SignalManager> signalManager, float connectionTimeout, float trackLoadTimeout) const;
    std::unique_ptr<SoloCarRace> CreateSoloCarRace() const;

    // ---- Settings ----

    void SetSeed(int32_t seed) { m_seed = seed; }
    void SetPlayerLoadout(const pitlune::CarStats& stats);
    // The second player's loadout with two players, else the bot rival's.
    void SetRivalLoadout(const pitlune::CarStats& stats);
    void SetBotStatBuff(int32_t buff) { m_init.BotStatImprovementWeight = buff; }
    // Races of that many laps: the template's track data becomes its own copy with that count.
    void SetLapCount(int32_t laps);
    // The logger of the races and modes built from now on; none: the default debug log.
    void SetLogger(std::shared_ptr<Logger> logger) { m_init.SetLogger(std::move(logger)); }

    int32_t Seed() const { return m_seed; }
    int32_t NumPlayers() const { return m_numPlayers; }
    const QZServerRaceInitializationObject& Init() const { return m_init; }

private:
    enum class Drivers { Players, Bots, AI };

    TemplateRace Build(Drivers drivers) const;
    std::shared_ptr<Logger> ModeLogger() const;
    template <typename TMode>
    std::shared_ptr<TMode> BuildQualifying(std::shared_ptr<INetworkingServer> networking,
                                           QualifyingMode::StartConditions startConditions) const;

    QZServerRaceInitializationObject m_init;
    int32_t m_seed;
    int32_t m_numPlayers;
};

}  // namespace QZSimulation
