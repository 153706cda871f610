/*
 * Times laps by stepping cars with a fixed time step until each measured car's session is
 * complete. Run resets the cars, then feeds ticks to ScaledUpdate, which cuts them into whole
 * steps for Update. A finished lap comes back through the OnFinishLap event, which records it in
 * m_sessions, picks the next compound and puts the car back on the grid. The averages read those
 * sessions, so Run must come first. Sessions are not cleared between runs, so a car that has
 * already finished gets no new laps from a second Run.
 */
#include "sim/tools/TrackLapTimeMeasurer.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/math/HMathf.h"
#include "sim/race/HDebug.h"

#include <cmath>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarType;
using pitlune::ETyreType;

namespace {
// Serves both as the tick Run feeds in and, multiplied by GameModeTimeWarp, as the length of one
// simulation step.
constexpr float k_step = 0.033f;
// The order matters twice: OnFinishLap picks the next compound by it, and GetAverageTimes pairs
// its entries by index with result fields and log lines.
constexpr std::array<ETyreType, 4> k_compounds{ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium};

bool IsPlayerType(const ServerCar& car) { return car.Type() == ECarType::Player || car.Type() == ECarType::PlayerBot; }
}  // namespace

TrackLapTimeMeasurer::TrackLapTimeMeasurer(std::shared_ptr<SharedRaceState> raceState,
                                           std::shared_ptr<ServerCarManager> carManager,
                                           std::shared_ptr<WeatherSystem> weather)
    : m_raceState(std::move(raceState)), m_carManager(std::move(carManager)), m_weather(std::move(weather)) {}

void TrackLapTimeMeasurer::Run() {
    for (const auto& car : m_carManager->AllCars()) {
        car->Init();
        car->UpdatedCachedStats(true);
        car->SetDrivingStyle(pitlune::EDrivingStyle::Neutral);
        // A car pulls away from the grid over a time that grows with its grid rank; without
        // one (rank 99) that is two minutes. Every car here starts from the first slot.
        car->SetQualifyingRank(1);
        car->TeleportToStartingPosition(1);
        car->DebugSetLap(-1);
    }
    for (const auto& car : m_carManager->AllCars()) {
        if (car->Type() != ECarType::Player) continue;
        // Indexing creates the session before the first lap. References into a std::map survive
        // later insertions, so the loop condition sees the runs that OnFinishLap adds to this
        // entry.
        const LapTimingSession& session = m_sessions[car->CarIndex()];
        // The handle is held for one iteration, which ties the subscription to the car being
        // measured, also when the time limit throws.
        const base::ScopedEventHandle subscription = car->OnFinishLap.Subscribe(
            [this](int32_t carIndex, int32_t lap, float time) { OnFinishLap(carIndex, lap, time); });
        const float start = m_raceState->ElapsedRealTime;
        while (!session.HasFinishedQualifyingRuns()) {
            // The limit is counted from this car's own start on the clock that Update advances,
            // not in wall time. With both time scales at 1, 3600 s is roughly 109,000 steps.
            if (m_raceState->ElapsedRealTime - start > MaxSecondsPerCar) {
                throw base::InvalidOperationException(base::Format(
                    "Car {0} did not finish its qualifying laps within {1} s", car->CarIndex(), MaxSecondsPerCar));
            }
            ScaledUpdate(k_step);
        }
    }
}

void TrackLapTimeMeasurer::ScaledUpdate(float dt) {
    const float scaled = m_raceState->RaceTimeScale * dt;
    const float d = scaled + m_dtCarry;
    const float step = m_raceState->GameModeTimeWarp * k_step;
    // A tick that differs from one step only by rounding runs as exactly one. Without this, a
    // value just under the step would floor to 0 and the whole tick would wait in the carry.
    if (HMathf::Approximately(d, step)) {
        m_dtCarry = 0.0f;
        Update(d);
        return;
    }
    // Only whole steps run and the rest is kept for the next call. With RaceTimeScale 2.5 and a
    // time warp of 1, a 0.033 tick gives 0.0825: two steps run and about 0.0165 is carried.
    const int32_t n = HMathf::FloorToInt(d / step);
    m_dtCarry = std::fmod(d, step);
    for (int32_t i = 0; i < n; ++i) Update(step);
}

void TrackLapTimeMeasurer::Update(float deltaTime) {
    m_raceState->ElapsedRealTime += deltaTime;
    // The car's pull-away from the grid is timed on the simulated clock, which only the race
    // modes advance; a car stepped without it would never leave the grid.
    m_raceState->ElapsedSimTime += deltaTime;
    for (const auto& car : m_carManager->AllCars()) {
        if (!IsPlayerType(*car)) continue;
        // Looked up with find, so that merely checking a car does not create a session for it.
        const auto found = m_sessions.find(car->CarIndex());
        if (found != m_sessions.end() && found->second.HasFinishedQualifyingRuns()) continue;
        car->UpdatePhysicsA(deltaTime);
        car->UpdatePhysicsB(deltaTime);
        car->QualifyingUpdate(deltaTime);
        car->UpdateWheels(m_weather->Wetness(), false, deltaTime);
        // Refilled after every step, so neither wear nor battery drain builds up over the laps.
        car->TyreCondition = 1.0f;
        car->PowerUnitBattery = 1.0f;
        // Only the first unfinished car in manager order moves in a step; the others wait for
        // their turn.
        return;
    }
}

void TrackLapTimeMeasurer::OnFinishLap(int32_t carIndex, int32_t, float) {
    const auto car = m_carManager->GetCar(carIndex);
    LapTimingSession& session = m_sessions[carIndex];
    // The lap must be stored before the compound changes below, because it is filed under the
    // tyres the car is wearing now.
    session.AddRun(pitlune::QualifyingRun(car->CurrentTyres, car->LastLapTime()));
    if (session.HasFinishedQualifyingRuns()) return;
    // The choice is made anew after each lap. A car that starts on Medium logs one Medium lap,
    // then runs Soft, Hard and Wet to completion before returning to Medium.
    for (const ETyreType compound : k_compounds) {
        if (!session.HasFinishedRunsOn(compound)) {
            car->CurrentTyres = compound;
            break;
        }
    }
    car->TeleportToStartingPosition(1);
    car->DebugSetLap(-1);
}

const LapTimingSession* TrackLapTimeMeasurer::Session(int32_t carIndex) const {
    const auto found = m_sessions.find(carIndex);
    return found == m_sessions.end() ? nullptr : &found->second;
}

float TrackLapTimeMeasurer::GetAvgTime(ETyreType tyre, int32_t teamIndex) const {
    float sum = 0.0f;
    // Team t owns cars 2t + 1 and 2t + 2, so team 0 has cars 1 and 2 and team 3 has cars 7 and 8.
    for (const int32_t carIndex : {2 * teamIndex + 1, 2 * teamIndex + 2}) {
        const LapTimingSession* session = Session(carIndex);
        if (!session) throw base::KeyNotFoundException(base::Format("Car {0} was not measured", carIndex));
        const std::vector<float> times = session->GetQualifyingTimes(tyre);
        float carSum = 0.0f;
        for (const float time : times) carSum += time;
        // Each car is averaged on its own first, so both weigh the same: means of 80 and 82 give
        // 81. The empty check avoids dividing by zero.
        sum += times.empty() ? 0.0f : carSum / static_cast<float>(times.size());
    }
    return sum / 2.0f;
}

QualifyingTimesResult TrackLapTimeMeasurer::GetAverageTimes(int32_t worstTeamIndex, int32_t bestTeamIndex) const {
    QualifyingTimesResult result;
    // Slots and log lines follow the order of k_compounds and must change together with it. Each
    // pair is best then worst, the reverse of the parameter order.
    const std::array<std::pair<float*, float*>, 4> slots{{{&result.BestSoft, &result.WorstSoft},
                                                          {&result.BestHard, &result.WorstHard},
                                                          {&result.BestWet, &result.WorstWet},
                                                          {&result.BestMedium, &result.WorstMedium}}};
    const std::array<const char*, 4> lines{"Soft tyre best: {0} worst: {1}", "Hard tyre best: {0} worst: {1}",
                                           "Wet tyre best: {0} worst: {1}", "Medium tyre best: {0} worst: {1}"};
    for (std::size_t i = 0; i < k_compounds.size(); ++i) {
        *slots[i].first = GetAvgTime(k_compounds[i], bestTeamIndex);
        *slots[i].second = GetAvgTime(k_compounds[i], worstTeamIndex);
        HDebug::LogFormat(lines[i], *slots[i].first, *slots[i].second);
    }
    return result;
}

}  // namespace QZSimulation
