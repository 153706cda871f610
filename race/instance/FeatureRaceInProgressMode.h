#pragma once
// The race of a feature race: a single race with race challenges that the player tries to
// complete, with one or both of the team's cars. It steps the same car simulation as the
// ordinary race mode and streams the same ticks, sector and weather messages, but:
//   - the sub-steps run in its RaceSimRunner (no collapsing of many sub-steps into one, slow
//     motion below 1x speed, ranks taken after the cars move);
//   - a speed controller can ease the race to a stop and back;
//   - no car has a scheduled crash or breakdown, and the player and rival cars cannot break
//     down;
//   - every completed lap competes for the race's fastest lap;
//   - the challenges are evaluated every tick and their progress reported to the player;
//   - it ends when the player's own cars have finished (only the first in a one-driver race,
//     whose second car the bot driver takes over).
// The race keeps updating the mode after it has finished, until it leaves it.

#include "base/Determinism.h"
#include "base/Event.h"
#include "net/realtime/race/CarTickFast.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/RaceDirector.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HEase.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"
#include "sim/race/RaceChallengeBase.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/IRaceMode.h"
#include "race/instance/RaceChallengesManager.h"
#include "race/instance/RaceSimRunner.h"
#include "race/instance/RaceSpeedController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation::FeatureRaces {

class FeatureRaceInProgressMode final : public IRaceMode {
public:
    using ChallengePtr = std::shared_ptr<RaceChallenges::RaceChallengeBase>;
    using HEase = KilnEngineNetStandard::HEase;

    struct StartConditions {
        // When false, the mode fits the starting tyres at entry.
        bool StartingTyresHaveBeenSet = false;
        // Not a live match (runs on the phone).
        bool IsLocalRace = false;
        // In challenge order; the mode's runners write their progress into these objects.
        std::vector<ChallengePtr> RaceChallenges;
        // The player controls only the team's first car.
        bool IsOneDriverRace = false;
    };

    static constexpr float kPhysicsTick = 0.033f;
    static constexpr float k_slowTickFrequency = 0.25f;
    static constexpr float k_rankUpdateFrequency = 1.0f;
    static constexpr float k_defaultRaceSpeedChangeDuration = 2.0f;
    static constexpr HEase k_defaultPauseEase = HEase::OutCubic;
    static constexpr HEase k_defaultResumeEase = HEase::InCubic;
    static constexpr int32_t _mainPlayerIndex = 0;

    FeatureRaceInProgressMode(std::shared_ptr<const pitlune::GameRules> rules, StartConditions startConditions,
                              std::shared_ptr<ServerCarManager> carManager,
                              std::shared_ptr<SharedRaceState> sharedRaceState,
                              std::shared_ptr<pitlune::IRaceManipulator> raceManipulator,
                              std::shared_ptr<const TrackLayout> trackLayout,
                              std::shared_ptr<INetworkingServer> networking,
                              std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);
    ~FeatureRaceInProgressMode() override;
    FeatureRaceInProgressMode(const FeatureRaceInProgressMode&) = delete;
    FeatureRaceInProgressMode& operator=(const FeatureRaceInProgressMode&) = delete;

    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    bool IsFinished() override { return _isFinished; }
    pitlune::RaceMode AsEnum() const override { return pitlune::RaceMode::FeatureRace; }

    RaceChallenges::RaceChallengesManager& RaceChallengesManager() { return *_raceChallengeManager; }
    // The challenges as the match report sees them (debug overrides included).
    std::vector<ChallengePtr> GetRaceChallenges() const;
    // The debug restart is not offered in a feature race: logged, nothing changes.
    void Reset();
    bool IsLocalRace() const { return m_startConditions.IsLocalRace; }
    // The debug end of the match: finished, without the final challenge update.
    void EndNow() { _isFinished = true; }
    void PauseRace();
    void ResumeRace();
    const RaceSpeedController& SpeedController() const { return *_raceSpeedController; }

    std::shared_ptr<QZSimulation::Messages::RaceTickFast> GetFastTick();
    std::shared_ptr<QZSimulation::Messages::RaceTickSlow> GetSlowTick();
    // For a predicting copy of the race: the tick's race time and every car from its record.
    // A tick with fewer records than cars fails with an argument error before anything changes.
    void ReconcileWithTick(const QZSimulation::Messages::RaceTickFast& tick);

private:
    bool CheckIfPlayerFinishedRace() const;
    void FinishRace();
    void OnFinishLap(int32_t carIndex);
    void SendRaceInitTick();
    void SendWeatherUpdate();
    void SendCarHasFinishedSector(int32_t carIndex, int32_t lap, int32_t sector, float raceTime);

    std::shared_ptr<const pitlune::GameRules> m_rules;
    std::shared_ptr<ServerCarManager> m_carManager;
    StartConditions m_startConditions;
    std::shared_ptr<WeatherSystem> m_weatherSystem;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<pitlune::IRaceManipulator> m_raceManipulator;
    std::shared_ptr<const TrackLayout> m_trackLayout;
    std::shared_ptr<INetworkingServer> m_networking;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_logger;
    // The race proper's referee (duels, the race manipulator, race-start order and buffs). The
    // sim runner steps it, so it is declared before the runner and outlives it.
    RaceDirector m_raceDirector;
    std::unique_ptr<RaceSimRunner> _simRunner;
    std::unique_ptr<RaceSpeedController> _raceSpeedController;
    std::unique_ptr<RaceChallenges::RaceChallengesManager> _raceChallengeManager;
    std::shared_ptr<std::vector<QZSimulation::Messages::CarTickFast>> m_carTicksFast;
    std::shared_ptr<std::vector<QZSimulation::Messages::CarTickSlow>> m_carTicksSlow;
    std::shared_ptr<QZSimulation::Messages::RaceTickFast> m_cachedRaceTickFast;
    std::shared_ptr<QZSimulation::Messages::RaceTickSlow> m_cachedRaceTickSlow;
    float m_nextSlowTick = 0.0f;
    float m_nextUpdateRank = 0.0f;
    bool _isFinished = false;
    pitlune::TeamInfo::CarList _playerCars;
    std::vector<base::EventHandle> m_carSubscriptions;
    base::EventHandle m_weatherSubscription;
};

}  // namespace QZSimulation::FeatureRaces
