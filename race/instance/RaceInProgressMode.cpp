/*
 * Runs the race itself, from the start state sent to the clients until the mode is left. Each
 * Update advances the weather, then cuts the scaled time into simulation steps, then refreshes
 * rankings and sends ticks. Every step moves the physics first and then the race logic: ranks,
 * cars, safety car and race director. These parts communicate through the shared race state, so
 * their order within a step decides which values each of them sees. Enter subscribes to car and
 * weather events and Exit releases them, while Reset restarts the race without touching the
 * subscriptions.
 */
#include "race/instance/RaceInProgressMode.h"

#include "race/instance/RaceWeatherUpdate.h"

#include "base/Exceptions.h"
#include "sim/race/ArgCheck.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HMathf.h"
#include "sim/race/RaceLogExtensions.h"

#include <cmath>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ESafetyCarState;

// The director and the DRS manager are built from the members, not from the moved-from parameters.
// The members they use must therefore stay declared ahead of them, because C++ initialises in
// declaration order.
RaceInProgressMode::RaceInProgressMode(std::shared_ptr<const pitlune::GameRules> rules,
                                       StartConditions startConditions, std::shared_ptr<ServerCarManager> carManager,
                                       std::shared_ptr<SharedRaceState> sharedRaceState,
                                       std::shared_ptr<pitlune::IRaceManipulator> raceManipulator,
                                       std::shared_ptr<const TrackLayout> trackLayout,
                                       std::shared_ptr<INetworkingServer> networking,
                                       std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger)
    : m_rules(std::move(rules)), m_startConditions(startConditions), m_carManager(std::move(carManager)),
      m_raceState(std::move(sharedRaceState)), m_raceManipulator(std::move(raceManipulator)),
      m_trackLayout(std::move(trackLayout)), m_networking(std::move(networking)), m_logger(std::move(logger)),
      m_raceDirector(m_rules, Helpers::ArgCheck::Deref(m_carManager, "carManager"), m_raceState,
                     m_raceManipulator, m_logger),
      m_drsManager(m_rules, *m_carManager, m_logger) {
    if (!m_networking) throw base::ArgumentNullException();
    m_cachedRaceTickFast = std::make_shared<Messages::RaceTickFast>(
        std::make_shared<std::vector<Messages::CarTickFast>>(), 0.0f);
    m_cachedRaceTickSlow = std::make_shared<Messages::RaceTickSlow>(
        0.0f, 0.0f, std::make_shared<std::vector<Messages::CarTickSlow>>());
    AllocateTickArrays();
}

void RaceInProgressMode::AllocateTickArrays() {
    // New vectors are made rather than the old ones resized, so a holder of the earlier pointers
    // keeps its own data. Each has one slot per car at the time of the call.
    const auto numCars = static_cast<std::size_t>(m_carManager->NumCars());
    m_carTicksFast = std::make_shared<std::vector<Messages::CarTickFast>>(numCars);
    m_carTicksSlow = std::make_shared<std::vector<Messages::CarTickSlow>>(numCars);
}

void RaceInProgressMode::Enter() {
    ServerCarManager& cars = *m_carManager;
    WeatherSystem& weather = *m_raceState->GetWeather();
    m_raceState->ElapsedRealTime = 0.0f;
    cars.UpdateTeamRankings();
    cars.SetupRace();
    m_raceDirector.Init();
    if (!m_startConditions.StartingTyresHaveBeenSet) {
        const float timeToRain = weather.GetTimeToNextRain();
        const float duration = weather.GetDurationOfNextRain();
        m_carManager->SetInitialTyres(timeToRain, duration);
    }
    for (const auto& car : cars) {
        // The handlers capture this, so each subscription is kept for Exit to release.
        m_sectorSubscriptions.push_back(
            car->OnFinishSector.Subscribe([this](int32_t carIndex, int32_t lap, int32_t sector, float raceTime) {
                // Skips building a message when the networking would not deliver it.
                if (!m_networking->DeliversMessages()) return;
                m_networking->SendMessageToClients(
                    std::make_shared<Messages::CarFinishedSector>(carIndex, lap, sector, raceTime));
            }));
    }
    m_drsManager.TryPutAllCarsWithOnCooldown();
    SendStartState(true);
    // Subscribed after the start state, which already includes a weather update of its own.
    m_weatherSubscription = weather.OnWeatherChanged().Subscribe([this] { SendWeatherUpdate(); });
    Helpers::RaceLogExtensions::LogRaceStarted(*m_logger, cars, *m_rules);
}

void RaceInProgressMode::SendStartState(bool withInitTick) {
    if (withInitTick) {
        m_networking->SendMessageToClients(std::make_shared<Messages::RaceInitTick>(m_carManager->GetInitTicks()));
    }
    m_networking->SendMessageToClients(GetFastTick());
    m_networking->SendMessageToClients(GetSlowTick());
    m_networking->SendMessageToClients(std::make_shared<Messages::RaceStarted>());
    SendWeatherUpdate();
}

void RaceInProgressMode::Update(float dt) {
    // Real time grows by the unscaled dt; the simulated time in RaceUpdate grows by the scaled
    // steps.
    m_raceState->ElapsedRealTime += dt;
    // The weather moves before the simulation, so the wheels are updated with this tick's wetness.
    m_raceState->GetWeather()->Update(dt);
    UpdateSimulation(dt);
    m_nextUpdateRank -= dt;
    if (m_nextUpdateRank <= 0.0f) {
        // Adding the period keeps the overshoot, so the average rate holds. The slow tick timer
        // below is instead set back to its full period and drops the overshoot.
        m_nextUpdateRank += k_rankUpdateFrequency;
        m_carManager->Update();
    }
    m_networking->SendMessageToClients(GetFastTick());
    m_nextSlowTick -= dt;
    if (m_nextSlowTick < 0.0f) {
        m_networking->SendMessageToClients(GetSlowTick());
        m_nextSlowTick = k_slowTickFrequency;
    }
    // The flag latches, so the message is logged once and the check is not repeated afterwards.
    if (!m_playerAndRivalFinished && m_carManager->HavePlayersFinished(m_raceState->LapCount)) {
        m_logger->Log("All player cars have finished or retired");
        m_playerAndRivalFinished = true;
    }
    if (m_raceState->NeedsToUpdateTrackProfileBuffs) {
        // Cleared before the call, so a request raised while the buffs are being updated survives
        // until the next update.
        m_raceState->NeedsToUpdateTrackProfileBuffs = false;
        m_raceDirector.UpdateTrackProfileBuffsAndCarStats();
    }
}

void RaceInProgressMode::UpdateSimulation(float dt) {
    // In this mode each update makes exactly one step of the scaled time, however long. The
    // clamped cases still run a step, so a scale of 0.5 with a dt of 0.001 gives 0.0005, which
    // becomes a step of 0.
    if (m_startConditions.ScalePhysicsTickWithTimeScale) {
        float scaled = m_raceState->RaceTimeScale * dt;
        // NaN needs its own test, since every comparison below would be false for it and it would
        // reach the physics.
        if (std::isnan(scaled)) {
            m_logger->LogError("scaledDt is NaN. Forcing it to 0");
            scaled = 0.0f;
        } else if (scaled < 0.0f) {
            m_logger->LogError("scaledDt is negative. Forcing it to 0");
            scaled = 0.0f;
        } else if (scaled > 0.0f && scaled < 0.001f) {
            m_logger->LogWarning("scaledDt is very small (< 0.001f). Forcing it to 0");
            scaled = 0.0f;
        } else if (scaled > 100.0f) {
            m_logger->LogWarning("scaledDt is very big (> 100f). Forcing it to 100f");
            scaled = 100.0f;
        }
        SubStep(scaled);
        return;
    }
    const float scaledDt = m_raceState->RaceTimeScale * dt;
    const float total = scaledDt + m_dtCarry;
    const float step = m_raceState->GameModeTimeWarp * kPhysicsTick;
    // A total that matches one step is run whole. Without this, a total a rounding error below the
    // step would give 0 steps and make the cars stand still for a tick.
    if (HMathf::Approximately(total, step)) {
        m_dtCarry = 0.0f;
        SubStep(total);
        return;
    }
    const int32_t steps = HMathf::FloorToInt(total / step);
    // The unused part waits for the next update. If the step were 0.02 and the total 0.05, two
    // steps would run and 0.01 would be carried.
    m_dtCarry = std::fmod(total, step);
    // Beyond the threshold a single large step replaces the many small ones, which bounds the work
    // done in one update.
    if (steps > k_physicTicksThresholdToScale) {
        SubStep(m_raceState->RaceTimeScale * dt);
        return;
    }
    for (int32_t i = 0; i < steps; ++i) SubStep(step);
}

void RaceInProgressMode::SubStep(float dt) {
    PhysicsUpdate(dt);
    RaceUpdate(dt);
}

void RaceInProgressMode::PhysicsUpdate(float dt) { m_carManager->UpdatePhysics(dt); }

void RaceInProgressMode::RaceUpdate(float dt) {
    ServerCarManager& cars = *m_carManager;
    m_raceState->TotalTicks += 1;
    // Advanced before the cars are updated, so the gap times marked below carry the time at the
    // end of this step.
    m_raceState->ElapsedSimTime += dt;
    m_raceState->m_spanCarMap->UpdateTouchedSpans(cars.FastServerCars());
    bool brokenDown = false;
    for (ServerCar* car : cars.FastServerCars()) brokenDown = brokenDown || car->WaitingToBeRemoved();
    m_raceState->BrokenDownCarsOnTrack = brokenDown;
    // Cached cars and race ranks are refreshed ahead of the loop, so the cars update against this
    // step's order.
    cars.UpdateCachedCars();
    cars.UpdateRaceRank();
    const pitlune::TrackWetness wetness = m_raceState->GetWeather()->Wetness();
    for (ServerCar* car : cars.CarsSortedByTrackDistance()) {
        car->PreUpdate();
        car->UpdateCarMetrics(dt);
        car->RaceUpdate(dt);
        car->UpdateWheels(wetness, true, dt);
    }
    m_carManager->MarkGapTimes(m_raceState->ElapsedSimTime);
    const ESafetyCarState state = UpdateSafety(m_raceState->SafetyCarState, m_raceState->BrokenDownCarsOnTrack);
    m_raceState->SafetyCarState = state;
    // The safety car counts as active from WaitingInPit, before it is on the track, and stops
    // counting as soon as it heads back into the pit.
    m_raceState->IsSafetyCarActive = state != ESafetyCarState::NotInPlay && state != ESafetyCarState::ReturningToPit;
    // Runs last, once the safety car state of this step is in the shared race state.
    m_raceDirector.Update(dt);
}

// Gives the next state without changing anything, and moves at most one state per step. The cycle
// is NotInPlay, WaitingInPit, LeavingPit, Racing, ReturningToPit and back. Only the first move
// looks at broken down cars, so a call-out continues even if the track clears meanwhile. Without a
// safety car, the last three states hold.
ESafetyCarState RaceInProgressMode::UpdateSafety(ESafetyCarState state, bool brokenDownCarsOnTrack) const {
    ServerCarManager& cars = *m_carManager;
    const ServerCar* leader = cars.CarAtRaceRank(1);
    const auto& safety = cars.GetSafetyCar();
    switch (state) {
        case ESafetyCarState::NotInPlay:
            // No call-out late in the race: with a LapCount of 10, the leader's CurrentLap must be
            // 8 or less.
            if (brokenDownCarsOnTrack && leader && leader->CurrentLap() < m_raceState->LapCount - 1) {
                return ESafetyCarState::WaitingInPit;
            }
            return state;
        case ESafetyCarState::WaitingInPit: {
            if (!leader || !m_trackLayout) return state;
            const TrackLayout& layout = *m_trackLayout;
            const float pitSpan = layout.GetSpan(layout.GetPitLaneSafetyCarSpan()).Distance;
            const float pit = pitSpan + k_safetyCarPitLaneForwardSlack;
            const float lead = layout.GetSpan(leader->NextSpan()).Distance;
            float distance = lead - pit;
            // Wraps the distance past the start line, giving how far the leader is beyond the pit
            // point going forwards.
            if (lead < pit) distance = distance + layout.TrackDistance;
            // What is left of the lap is the leader's distance to the pit point. On a track of
            // 5000 with the pit point at 200, a leader at 4900 has distance 4700 and gap 300. The
            // safety car leaves only while this gap is above the minimum and not over the maximum,
            // so ahead of the leader but not by too much.
            const float gap = std::fabs(distance - layout.TrackDistance);
            if (gap > k_safetyCarExitThresholdMin && gap <= k_safetyCarExitThresholdMax) {
                return ESafetyCarState::LeavingPit;
            }
            return state;
        }
        case ESafetyCarState::LeavingPit:
            return safety && !safety->InPitLane ? ESafetyCarState::Racing : state;
        case ESafetyCarState::Racing:
            return safety && safety->InPitLane ? ESafetyCarState::ReturningToPit : state;
        case ESafetyCarState::ReturningToPit:
            // A speed just above zero already counts as stopped, so the state does not wait for an
            // exact 0.
            return safety && safety->TrackSpeed < 0.1f ? ESafetyCarState::NotInPlay : state;
    }
    return state;
}

std::shared_ptr<Messages::RaceTickFast> RaceInProgressMode::GetFastTick() {
    // The same message object and car list are refilled on every call, so anyone who keeps the
    // returned pointer sees it change with the next tick. The slow tick works the same way.
    m_carManager->GetFastTicks(*m_carTicksFast);
    m_cachedRaceTickFast->Init(m_carTicksFast, m_raceState->ElapsedRealTime);
    return m_cachedRaceTickFast;
}

std::shared_ptr<Messages::RaceTickSlow> RaceInProgressMode::GetSlowTick() {
    m_carManager->GetSlowTicks(*m_carTicksSlow);
    const WeatherSystem& weather = *m_raceState->GetWeather();
    m_cachedRaceTickSlow->Init(weather.m_trackWetness, weather.CurrentTemperature(), m_carTicksSlow);
    return m_cachedRaceTickSlow;
}

void RaceInProgressMode::SendWeatherUpdate() {
    m_networking->SendMessageToClients(NextRaceWeatherUpdate(*m_raceState->GetWeather(), *m_raceState));
}

void RaceInProgressMode::Exit() {
    for (const auto& car : *m_carManager) {
        // Pit plans are cleared so that none outlives this mode.
        car->SetPittingThisLap(false);
        car->SetNextPitTyres(pitlune::ETyreType::None);
    }
    // Released here because the handlers point at this object and would otherwise still be called
    // after the mode has ended.
    for (auto& subscription : m_sectorSubscriptions) subscription.Unsubscribe();
    m_sectorSubscriptions.clear();
    m_weatherSubscription.Unsubscribe();
}

void RaceInProgressMode::Reset() {
    ServerCarManager& cars = *m_carManager;
    // Goes back to the lookup table's seed, so the restarted race does not continue from wherever
    // the random state had got to.
    m_raceState->SetSeed(m_raceState->LookupTable->Seed());
    m_raceState->ElapsedRealTime = 0.0f;
    m_raceState->ElapsedSimTime = 0.0f;
    cars.UpdateTeamRankings();
    cars.SetupRace();
    // Asks the car manager rather than the start conditions, since tyres may have been set after
    // those were made.
    if (!m_carManager->HaveInitialTyresBeenSet()) {
        const WeatherSystem& weather = *m_raceState->GetWeather();
        const float timeToRain = weather.GetTimeToNextRain();
        const float duration = weather.GetDurationOfNextRain();
        m_carManager->SetInitialTyres(timeToRain, duration);
    }
    AllocateTickArrays();
    m_raceDirector.Init();
    // No init tick this time. The subscriptions from Enter are still in place, and subscribing
    // again would send each sector message twice.
    SendStartState(false);
}

}  // namespace QZSimulation

