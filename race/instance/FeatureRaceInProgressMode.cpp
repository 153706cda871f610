/*
 * Runs a feature race from entry to exit over one shared car manager and race state. The
 * constructor builds the helpers, Enter prepares the cars, hooks up their events and sends the
 * opening messages, and Update then moves speed, simulation and challenges on in that order while
 * streaming ticks. Sector, lap and weather events reach the mode through subscriptions that last
 * until Exit. Once the player's cars are done the mode only marks itself finished; leaving it is
 * up to its owner.
 */
#include "race/instance/FeatureRaceInProgressMode.h"

#include "race/instance/RaceWeatherUpdate.h"

#include "base/Exceptions.h"
#include "sim/race/ArgCheck.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HMathf.h"
#include "sim/race/RaceLogExtensions.h"

#include <array>

namespace QZSimulation::FeatureRaces {

using KilnEngineNetStandard::HMathf;

// Members are initialised in the order of their declaration, not of this list. The race director
// reads the members, since the parameters have been moved from, so it must stay declared after all
// those it uses.
FeatureRaceInProgressMode::FeatureRaceInProgressMode(std::shared_ptr<const pitlune::GameRules> rules,
                                                     StartConditions startConditions,
                                                     std::shared_ptr<ServerCarManager> carManager,
                                                     std::shared_ptr<SharedRaceState> sharedRaceState,
                                                     std::shared_ptr<pitlune::IRaceManipulator> raceManipulator,
                                                     std::shared_ptr<const TrackLayout> trackLayout,
                                                     std::shared_ptr<INetworkingServer> networking,
                                                     std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger)
    : m_rules(std::move(rules)), m_carManager(std::move(carManager)), m_startConditions(std::move(startConditions)),
      m_raceState(std::move(sharedRaceState)), m_raceManipulator(std::move(raceManipulator)),
      m_trackLayout(std::move(trackLayout)), m_networking(std::move(networking)), m_logger(std::move(logger)),
      m_raceDirector(m_rules, Helpers::ArgCheck::Deref(m_carManager, "carManager"), m_raceState,
                     m_raceManipulator, m_logger) {
    // The race director has refused the other absent collaborators.
    if (!m_raceState->GetWeather() || !m_networking) throw base::ArgumentNullException();
    m_cachedRaceTickFast = std::make_shared<QZSimulation::Messages::RaceTickFast>(
        std::make_shared<std::vector<QZSimulation::Messages::CarTickFast>>(), 0.0f);
    m_cachedRaceTickSlow = std::make_shared<QZSimulation::Messages::RaceTickSlow>(
        0.0f, 0.0f, std::make_shared<std::vector<QZSimulation::Messages::CarTickSlow>>());
    m_weatherSystem = m_raceState->GetWeather();
    ServerCarManager& cars = *m_carManager;
    const auto numCars = static_cast<std::size_t>(cars.NumCars());
    // The record lists get their size once, one entry per car, and are refilled for each tick
    // instead of being allocated again.
    m_carTicksFast = std::make_shared<std::vector<QZSimulation::Messages::CarTickFast>>(numCars);
    m_carTicksSlow = std::make_shared<std::vector<QZSimulation::Messages::CarTickSlow>>(numCars);
    _raceSpeedController = std::make_unique<RaceSpeedController>(m_raceState, m_logger);
    _raceChallengeManager = std::make_unique<RaceChallenges::RaceChallengesManager>(
        _mainPlayerIndex, cars, m_raceState, m_networking, m_logger);
    _simRunner = std::make_unique<RaceSimRunner>(m_carManager, m_weatherSystem, m_raceState, m_trackLayout, m_logger,
                                                 m_raceDirector);
    const auto playerTeam = cars.GetTeam(_mainPlayerIndex);
    if (!playerTeam) throw base::ArgumentException("A feature race needs the player's team");
    _playerCars = playerTeam->Cars();
}

FeatureRaceInProgressMode::~FeatureRaceInProgressMode() = default;

void FeatureRaceInProgressMode::Enter() {
    ServerCarManager& cars = *m_carManager;
    m_raceState->ElapsedRealTime = 0.0f;
    cars.UpdateTeamRankings();
    cars.SetupRace();
    m_raceDirector.Init();
    _raceChallengeManager->Init(m_startConditions.RaceChallenges);
    for (const auto& car : cars) {
        car->CrashBehaviour.ResetBreakdownSchedule();
        car->CrashBehaviour.ResetCrashSchedule();
    }
    // Tyres fitted earlier are kept. Otherwise they are chosen here from the time to the next rain
    // and its duration.
    if (!m_startConditions.StartingTyresHaveBeenSet) {
        const float timeToRain = m_weatherSystem->GetTimeToNextRain();
        const float duration = m_weatherSystem->GetDurationOfNextRain();
        m_carManager->SetInitialTyres(timeToRain, duration);
    }
    for (const auto& car : cars) {
        // The handlers hold a plain pointer to this mode, so the handles are kept for Exit to end
        // them.
        m_carSubscriptions.push_back(car->OnFinishSector.Subscribe(
            [this](int32_t carIndex, int32_t lap, int32_t sector, float raceTime) {
                SendCarHasFinishedSector(carIndex, lap, sector, raceTime);
            }));
        m_carSubscriptions.push_back(
            car->OnFinishLap.Subscribe([this](int32_t carIndex, int32_t, float) { OnFinishLap(carIndex); }));
    }
    // Clients get the initial records first, then one tick of each kind, and only then the start
    // message, so they know the cars before the race begins.
    SendRaceInitTick();
    m_networking->SendMessageToClients(GetFastTick());
    m_networking->SendMessageToClients(GetSlowTick());
    m_networking->SendMessageToClients(std::make_shared<QZSimulation::Messages::RaceStarted>());
    // The first weather is sent by hand, because the subscription made next reports only later
    // changes.
    SendWeatherUpdate();
    m_weatherSubscription = m_weatherSystem->OnWeatherChanged().Subscribe([this] { SendWeatherUpdate(); });
    Helpers::RaceLogExtensions::LogRaceStarted(*m_logger, cars, *m_rules);
    if (m_startConditions.IsOneDriverRace) {
        const auto team = cars.GetTeam(pitlune::Team::Player);
        if (team && team->Cars().size() >= 2) {
            cars.GetCar(team->Cars()[1]->CarIndex())->SetType(pitlune::ECarType::AIBot);
        }
    }
}

void FeatureRaceInProgressMode::Update(float dt) {
    m_nextUpdateRank -= dt;
    if (m_nextUpdateRank <= 0.0f) {
        // Adding the interval keeps the overshoot, so the average stays at one second: a timer at
        // -0.2 restarts at 0.8. It starts at 0, so the first update already refreshes the ranks.
        m_nextUpdateRank += k_rankUpdateFrequency;
        m_carManager->Update();
    }
    _raceSpeedController->Update(dt);
    // The speed has been moved on before this step, and the fast tick is sent after it, so clients
    // see the positions of this update.
    _simRunner->Update(dt);
    m_networking->SendMessageToClients(GetFastTick());
    m_nextSlowTick -= dt;
    if (m_nextSlowTick < 0.0f) {
        m_networking->SendMessageToClients(GetSlowTick());
        // Unlike the rank timer, this one drops the overshoot. With updates of 0.033 seconds a
        // slow tick goes out on every eighth, or about every 0.264 seconds.
        m_nextSlowTick = k_slowTickFrequency;
    }
    _raceChallengeManager->Update(dt);
    if (m_raceState->NeedsToUpdateTrackProfileBuffs) {
        // The request is cleared before it is served, so one raised during the rebuild is kept for
        // the next update. Coming after the challenges, this also serves a request they raise in
        // the same update.
        m_raceState->NeedsToUpdateTrackProfileBuffs = false;
        m_raceDirector.UpdateTrackProfileBuffsAndCarStats();
    }
    // Update is still called after the finish; the flag keeps FinishRace from running again.
    if (!_isFinished && CheckIfPlayerFinishedRace()) {
        m_logger->Log("All player cars have finished or retired");
        FinishRace();
    }
}

bool FeatureRaceInProgressMode::CheckIfPlayerFinishedRace() const {
    // With the first car home and the second still racing, a one-driver race is over but a two-car
    // race is not.
    if (m_startConditions.IsOneDriverRace || _playerCars.size() == 1) return _playerCars[0]->FinishedRace();
    return _playerCars[0]->FinishedRace() && _playerCars[1]->FinishedRace();
}

void FeatureRaceInProgressMode::FinishRace() {
    if (const auto& safety = m_carManager->GetSafetyCar()) safety->FinalRaceRank = 0;
    // The flag is set before the last challenge update, so IsFinished already answers true while
    // the challenges are settled.
    _isFinished = true;
    _raceChallengeManager->FinalObjectivesUpdate();
}

void FeatureRaceInProgressMode::Exit() {
    for (const auto& car : *m_carManager) {
        // Pit orders still open are withdrawn, so none is carried past the race.
        car->SetPittingThisLap(false);
        car->SetNextPitTyres(pitlune::ETyreType::None);
    }
    for (auto& subscription : m_carSubscriptions) subscription.Unsubscribe();
    // Dropping the ended handles lets a later Enter start with an empty list.
    m_carSubscriptions.clear();
    m_weatherSubscription.Unsubscribe();
}

// The list is the caller's own, but its pointers lead to the live challenges, so their progress
// goes on changing.
std::vector<FeatureRaceInProgressMode::ChallengePtr> FeatureRaceInProgressMode::GetRaceChallenges() const {
    std::vector<ChallengePtr> challenges;
    const int32_t count = _raceChallengeManager->Count();
    challenges.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) challenges.push_back((*_raceChallengeManager)[i]);
    return challenges;
}

void FeatureRaceInProgressMode::Reset() { m_logger->LogError("RESET RACE: TODO - Not yet implemented"); }

void FeatureRaceInProgressMode::PauseRace() {
    // The race slows to a stop over two seconds instead of at once. The easing advances only in
    // Update, which must go on being called and still sends ticks during a pause.
    _raceSpeedController->SetSpeedMultipler(0.0f, k_defaultRaceSpeedChangeDuration, k_defaultPauseEase);
}

void FeatureRaceInProgressMode::ResumeRace() {
    _raceSpeedController->SetSpeedMultipler(1.0f, k_defaultRaceSpeedChangeDuration, k_defaultResumeEase);
}

// Each call refills and returns the same message and the same car list. Anyone who wants to keep a
// tick must copy it before the next call.
std::shared_ptr<QZSimulation::Messages::RaceTickFast> FeatureRaceInProgressMode::GetFastTick() {
    m_carManager->GetFastTicks(*m_carTicksFast);
    m_cachedRaceTickFast->Init(m_carTicksFast, m_raceState->ElapsedRealTime);
    return m_cachedRaceTickFast;
}

std::shared_ptr<QZSimulation::Messages::RaceTickSlow> FeatureRaceInProgressMode::GetSlowTick() {
    m_carManager->GetSlowTicks(*m_carTicksSlow);
    m_cachedRaceTickSlow->Init(m_weatherSystem->m_trackWetness, m_weatherSystem->CurrentTemperature(), m_carTicksSlow);
    return m_cachedRaceTickSlow;
}

void FeatureRaceInProgressMode::ReconcileWithTick(const QZSimulation::Messages::RaceTickFast& tick) {
    ServerCarManager& cars = *m_carManager;
    const int32_t numCars = cars.NumCars();
    // The size is tested before the clock is set, so a short tick leaves the race as it was.
    // Records match cars by position, and extra ones are ignored.
    if (!tick.TickUpdates || static_cast<int32_t>(tick.TickUpdates->size()) < numCars) {
        throw base::ArgumentOutOfRangeException("tick", "The tick has fewer car records than the race has cars");
    }
    m_raceState->ElapsedRealTime = tick.RaceTime;
    for (int32_t i = 0; i < numCars; ++i) {
        cars.CarAtIndex(i).ReconcileWithTick((*tick.TickUpdates)[static_cast<std::size_t>(i)]);
    }
}

void FeatureRaceInProgressMode::OnFinishLap(int32_t carIndex) {
    const ServerCar& car = m_carManager->CarAtIndex(carIndex);
    // The car's best lap so far is offered, not the lap just completed: after laps of 80.1 and
    // 81.0 seconds, 80.1 is offered again.
    m_raceState->RegisterLapTime(car.BestLapTime(), carIndex);
}

void FeatureRaceInProgressMode::SendRaceInitTick() {
    m_networking->SendMessageToClients(std::make_shared<QZSimulation::Messages::RaceInitTick>(m_carManager->GetInitTicks()));
}

void FeatureRaceInProgressMode::SendCarHasFinishedSector(int32_t carIndex, int32_t lap, int32_t sector,
                                                         float raceTime) {
    m_networking->SendMessageToClients(std::make_shared<QZSimulation::Messages::CarFinishedSector>(carIndex, lap, sector, raceTime));
}

void FeatureRaceInProgressMode::SendWeatherUpdate() {
    m_networking->SendMessageToClients(NextRaceWeatherUpdate(*m_weatherSystem, *m_raceState));
}

}  // namespace QZSimulation::FeatureRaces
