/*
 * Keeps the race's cars in two orders, by car index and by track distance, and derives ranks,
 * gaps, tick records and the result from them. SetUpTeams must run before the look-ups by index,
 * the physics pass and the ticks, because it fills the raw-pointer snapshot they read. SetupRace
 * then builds the sorted list, which UpdateRaceRank reorders in place. MarkGapTimes appends the
 * times that UpdateGapTimes later reads back. The raw pointers own nothing: they are valid as long
 * as m_cars holds the cars.
 */
#include "sim/cars/ServerCarManager.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Format.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/HDebug.h"
#include "sim/race/HDebugWrapper.h"
#include "sim/race/UnstableSort.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarType;
using pitlune::ETyreType;

namespace {

// A float comparison as the race server's: NaN before every number, equal to itself.
int32_t CompareFloats(float a, float b) {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    // Reached only when at least one side is NaN, for which the three tests above are all false.
    // Giving NaN a fixed place keeps the order consistent, which a sort needs.
    if (std::isnan(a)) return std::isnan(b) ? 0 : -1;
    return 1;
}

bool IsBotOrAI(const ServerCar& car) { return car.Type() == ECarType::AIBot || car.Type() == ECarType::AI; }

}  // namespace

// ---- Look-ups ----

ServerCarManager::CarPtr ServerCarManager::GetCar(int32_t carIndex) const {
    // The bound is the snapshot's size, so every index throws until SetUpTeams has run.
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= m_fastServerCars.size()) {
        throw base::IndexOutOfRangeException();
    }
    return m_cars[static_cast<std::size_t>(carIndex)];
}

ServerCar& ServerCarManager::CarAtIndex(int32_t carIndex) const {
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= m_fastServerCars.size()) {
        throw base::IndexOutOfRangeException();
    }
    return *m_fastServerCars[static_cast<std::size_t>(carIndex)];
}

void ServerCarManager::SetUpTeams() {
    // Rebuilt from scratch, so calling this again after m_cars has changed leaves no pointer to a
    // car that is gone.
    m_fastServerCars.clear();
    for (const CarPtr& car : m_cars) m_fastServerCars.push_back(car.get());
    CarManager::SetUpTeams();
}

ServerCarManager::CarPtr ServerCarManager::GetCarAtRaceRank(int32_t raceRank) const {
    ServerCar* car = CarAtRaceRank(raceRank);
    if (car == nullptr) return nullptr;
    // The sorted list holds raw pointers; the shared one is fetched from m_cars, which works
    // because a car's index is its position there.
    return m_cars[static_cast<std::size_t>(car->CarIndex())];
}

ServerCar* ServerCarManager::CarAtRaceRank(int32_t raceRank) const {
    if (raceRank < 0 || static_cast<std::size_t>(raceRank) >= m_carsSortedByTrackDistance.size()) return nullptr;
    return m_carsSortedByTrackDistance[static_cast<std::size_t>(raceRank)];
}

ServerCarManager::ServerCarManager(std::shared_ptr<ServerCar::Logger> logger)
    : m_logger(pitlune::HDebugWrapper::Or(std::move(logger))) {}

void ServerCarManager::LogError(const std::string& line) const { m_logger->LogError(line); }

void ServerCarManager::LogInfo(const std::string& line) const { m_logger->Log(line); }

// ---- Grid ----

void ServerCarManager::SetupRace() {
    if (const CarPtr& safety = GetSafetyCar()) safety->SetupSafety();
    for (const CarPtr& car : m_cars) {
        if (!car->IsSafetyCar()) car->SetupRace();
    }
    m_bestFinalRaceRank = 1;
    ReserveGapMarks();
    // The list is filled only here, so UpdateRaceRank has no cars to rank before this call. The
    // first order comes from the race ranks, with the safety car in front; later sorts use track
    // distance.
    m_carsSortedByTrackDistance.clear();
    for (const CarPtr& car : m_cars) m_carsSortedByTrackDistance.push_back(car.get());
    pitlune::UnstableSort(m_carsSortedByTrackDistance, [](const ServerCar* a, const ServerCar* b) {
        if (a->IsSafetyCar() != b->IsSafetyCar()) return a->IsSafetyCar() ? -1 : 1;
        return a->RaceRank() < b->RaceRank() ? -1 : (a->RaceRank() > b->RaceRank() ? 1 : 0);
    });
}

void ServerCarManager::ReserveGapMarks() {
    for (const CarPtr& car : m_cars) {
        if (!car->Layout() || !car->RaceState()) continue;
        // The race's marks and a lap more, which the leader drives before the field is in, so
        // that marking never allocates during the race.
        const float raceLength = car->Layout()->TrackDistance * static_cast<float>(car->RaceState()->LapCount + 1);
        const int32_t marks = base::FloatToInt32(raceLength / k_gapMarkSpacing);
        // A zero or negative length reserves nothing; a negative count cast to size_t would ask
        // for an enormous block. A 5000 m track with LapCount 3 gives 20000 m, hence 4000 marks
        // and room for 4002.
        if (marks > 0) m_gapTimes.reserve(static_cast<std::size_t>(marks) + 2);
        return;
    }
}

// Takes car indices in grid order: {3, 1} puts car 3 first and car 1 second. An index outside the
// snapshot throws after the cars before it have already been changed. UpdateRaceRank then assigns
// race ranks again from track distance, while the qualifying rank stays as set here.
void ServerCarManager::SetStartingPositions(std::span<const int32_t> carIndices) {
    for (std::size_t i = 0; i < carIndices.size(); ++i) {
        ServerCar& car = CarAtIndex(carIndices[i]);
        const int32_t rank = static_cast<int32_t>(i) + 1;
        car.SetRaceRank(rank);
        car.SetQualifyingRank(rank);
    }
    UpdateRaceRank();
}

void ServerCarManager::SetInitialTyres(float timeUntilRain, float durationOfRain) {
    for (const CarPtr& car : m_cars) car->SetInitialTyres(car->PickNextTyres(timeUntilRain, durationOfRain));
    // Bot rivals share one group (their Team value); each AI team is its own.
    std::vector<pitlune::Team> order;
    std::map<pitlune::Team, std::vector<ServerCar*>> groups;
    for (const CarPtr& car : m_cars) {
        if (!IsBotOrAI(*car)) continue;
        auto [it, added] = groups.try_emplace(car->Team());
        if (added) order.push_back(car->Team());
        it->second.push_back(car.get());
    }
    for (pitlune::Team team : order) {
        const auto& group = groups[team];
        if (group.size() < 2) continue;
        ServerCar& second = *group[1];
        // Only the compound changes: the fitting record keeps the first choice.
        if (group[0]->CurrentTyres == second.CurrentTyres && second.CurrentTyres != ETyreType::Wet) {
            second.CurrentTyres = second.PickNextDryTyre();
        }
    }
    m_haveInitialTyresBeenSet = true;
}

// ---- Every sub-step ----

void ServerCarManager::UpdatePhysics(float dt) {
    const auto& cars = m_fastServerCars;
    const int32_t count = static_cast<int32_t>(cars.size());
    // Each car finishes both half-steps before the next one starts, so a car collides with
    // higher-index cars that have not yet moved in this sub-step. Visiting the cars in another
    // order would change the result.
    for (int32_t i = 0; i < count; ++i) {
        ServerCar* car = cars[static_cast<std::size_t>(i)];
        if (car == nullptr) continue;
        car->IsColliding = false;
        car->UpdatePhysicsA(dt);
        if (!car->IsSafetyCar()) car->CollideWithTrack();
        // Drops the bits of this car and the lower ones, whose pairs were handled on their turn.
        // Shifting a 32-bit value by 32 is undefined, hence the guard.
        uint32_t overlap = i + 1 < 32 ? car->GetOverlapCars() >> (i + 1) : 0u;
        // The collision itself ignores cars that are too far away.
        for (int32_t j = i + 1; overlap != 0 && j < count; ++j, overlap >>= 1) {
            if (ServerCar* other = cars[static_cast<std::size_t>(j)]) car->CollideWithCar(*other);
        }
        car->UpdatePhysicsB(dt);
    }
}

void ServerCarManager::UpdateCachedCars() {
    if (m_cars.empty()) throw base::Exception("Updating cachedCars before they've been created");
    // Sized on the first call only; a car index at or beyond that first count throws below.
    if (m_cachedCars.empty()) m_cachedCars.resize(m_cars.size());
    for (const CarPtr& car : m_cars) {
        const int32_t index = car->CarIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= m_cachedCars.size()) throw base::IndexOutOfRangeException();
        ServerCar::CachedServerCarData& cached = m_cachedCars[static_cast<std::size_t>(index)];
        cached.TrackSpeed = car->TrackSpeed;
        cached.InPitLane = car->InPitLane;
        cached.Retired = car->Retired();
        cached.RaceRank = car->RaceRank();
    }
}

const ServerCar::CachedServerCarData& ServerCarManager::GetCachedCar(int32_t carIndex) const {
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= m_cachedCars.size()) {
        throw base::IndexOutOfRangeException();
    }
    return m_cachedCars[static_cast<std::size_t>(carIndex)];
}

// Safety car first, then running cars, then retired ones, each group by falling distance. The
// arguments to CompareFloats are swapped to get the falling order, which also puts a car with a
// NaN distance last in its group.
int32_t ServerCarManager::CompareByTrackDistance(const ServerCar* a, const ServerCar* b) {
    if (a->IsSafetyCar() != b->IsSafetyCar()) return a->IsSafetyCar() ? -1 : 1;
    if (a->Retired() != b->Retired()) return a->Retired() ? 1 : -1;
    return CompareFloats(b->TrackDistance(), a->TrackDistance());
}

void ServerCarManager::UpdateRaceRank() {
    if (const CarPtr& safety = GetSafetyCar()) safety->SetRaceRank(0);
    pitlune::UnstableSort(m_carsSortedByTrackDistance, CompareByTrackDistance);
    // Counting starts after the places already given out for good. With m_bestFinalRaceRank at 3,
    // the first car still to be ranked gets 3; if it is waiting for its final rank it keeps 3, the
    // member moves to 4, and the next car ranks 4.
    int32_t counter = m_bestFinalRaceRank;
    for (ServerCar* car : m_carsSortedByTrackDistance) {
        if (car->IsSafetyCar()) continue;
        // Both conditions are needed: a finished car whose FinalRaceRank is still -1 must go on to
        // be ranked below.
        if (car->FinishedRace() && car->FinalRaceRank != -1) continue;
        if (counter <= k_maxRank) {
            if (car->IsWaitingForFinalRaceRank()) {
                car->FinalRaceRank = counter;
                m_bestFinalRaceRank += 1;
            }
            car->SetRaceRank(counter);
            counter += 1;
        } else {
            LogError(base::Format("Invalid race rank: {0} for car: {1}", counter, *car));
        }
    }
}

// Tells whether the next UpdateRaceRank has a final rank to hand out; this call changes nothing.
bool ServerCarManager::HasToUpdateFinalRaceRanks() const {
    for (const CarPtr& car : m_cars) {
        if (car->IsWaitingForFinalRaceRank()) return true;
    }
    return false;
}

void ServerCarManager::Update() {
    UpdateRaceRank();
    UpdateTeamRankings();
    UpdateGapTimes();
}

// Entry k is the time at which a car was first seen at (k + 1) * 5 m. With seven entries stored,
// the eighth is added once some car reaches 40 m. A car that passes several marks between two
// calls has them filled in one per call.
void ServerCarManager::MarkGapTimes(float raceTime) {
    const std::size_t marks = m_gapTimes.size();
    for (ServerCar* car : m_fastServerCars) {
        const int32_t mark = HMathf::FloorToInt(car->TrackDistance() / k_gapMarkSpacing);
        // The sign test comes first because a negative mark cast to size_t would pass as a huge
        // one.
        if (mark >= 0 && static_cast<std::size_t>(mark) > marks) {
            m_gapTimes.push_back(raceTime);
            return;
        }
    }
}

void ServerCarManager::UpdateGapTimes() {
    const std::size_t marks = m_gapTimes.size();
    for (ServerCar* car : m_fastServerCars) {
        const int32_t mark = HMathf::FloorToInt(car->TrackDistance() / k_gapMarkSpacing);
        if (mark > 0 && static_cast<std::size_t>(mark) < marks) {
            // The newest mark's time minus the time the lead passed this car's next mark. With ten
            // entries and a car at 22 m, mark is 4 and the gap is entry 9 minus entry 4, the
            // lead's time from 25 m to 50 m. The test above also ensures that back() is not called
            // on an empty list.
            car->GapTime = m_gapTimes.back() - m_gapTimes[static_cast<std::size_t>(mark)];
        } else {
            car->GapTime = 0.0f;
        }
    }
}

// ---- End of the race ----

bool ServerCarManager::HavePlayersFinished(int32_t lapCount) const {
    bool allDone = true;
    for (const auto& team : m_teamInfo) {
        if (!team->IsPlayerOrRival()) continue;
        const auto& cars = team->Cars();
        // One team with its first two cars off the track settles the answer for everyone. That is
        // why the loop goes on after allDone turns false: a later team may still return true here.
        if (cars.size() >= 2 && cars[0]->RemovedFromTrack() && cars[1]->RemovedFromTrack()) return true;
        for (const auto& entry : cars) {
            const ServerCar& car = CarAtIndex(entry->CarIndex());
            if (car.CurrentLap() <= lapCount && !car.RemovedFromTrack()) allDone = false;
        }
    }
    return allDone;
}

int32_t ServerCarManager::GetWinningTeam() const {
    std::vector<std::shared_ptr<pitlune::TeamInfo>> taken;
    for (const auto& team : m_teamInfo) {
        if (team->IsPlayerOrRival() && team->HighestRaceRank() < 99) taken.push_back(team);
    }
    for (const CarPtr& car : m_cars) {
        if (car->IsSafetyCar()) continue;
        LogInfo(base::Format("[GetWinningTeam] {0} in position {1}, Score: {2}, Retired State: {3}, Finished race: {4}",
                             *car, car->FinalRaceRank, car->Score(), car->RetiredState(), car->FinishedRace()));
    }
    // Tested on the filtered list, so a player team whose highest rank is 99 or more does not
    // count as present, and rivals alone end in -1.
    const bool anyPlayer = std::any_of(taken.begin(), taken.end(),
                                       [](const auto& team) { return team->Type() == ECarType::Player; });
    if (!anyPlayer) {
        LogInfo("[GetWinningTeam] no players connected, return -1 (draw)");
        return -1;
    }
    // Higher score wins, then the better best-placed car: at 50 points each, a team whose highest
    // rank is 1 beats one at 3. If both are equal, the stable sort keeps the order of m_teamInfo,
    // so the earlier team wins and no draw is reported.
    std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) {
        const int32_t scoreA = a->Score();
        const int32_t scoreB = b->Score();
        if (scoreA != scoreB) return scoreA > scoreB;
        return a->HighestRaceRank() < b->HighestRaceRank();
    });
    if (taken.empty()) {
        LogInfo("[GetWinningTeam] No ranked teams found, return -1 (draw)");
        return -1;
    }
    return taken.front()->Index();
}

// Selects by team type alone; neither laps nor ranks are read, so a player team that retired is
// listed too.
std::vector<int32_t> ServerCarManager::GetFinishers() const {
    std::vector<int32_t> finishers;
    for (const auto& team : m_teamInfo) {
        if (team->Type() == ECarType::Player) finishers.push_back(team->Index());
    }
    std::sort(finishers.begin(), finishers.end());
    return finishers;
}

// ---- Tick records ----

std::vector<Messages::CarTickFast> ServerCarManager::GetFastTicks() {
    std::vector<Messages::CarTickFast> ticks(m_fastServerCars.size());
    GetFastTicks(ticks);
    return ticks;
}

// The vector's length decides how many cars are read. One longer than the snapshot makes
// CarAtIndex throw after the existing cars' records have been written; an empty one stays empty.
void ServerCarManager::GetFastTicks(std::vector<Messages::CarTickFast>& ticks) {
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        ticks[i] = CarAtIndex(static_cast<int32_t>(i)).GetCarFastTick();
    }
}

void ServerCarManager::GetSlowTicks(std::vector<Messages::CarTickSlow>& ticks) const {
    // Never shrinks the vector: records past the last car keep their old contents, so a reader has
    // to go by the number of cars.
    if (ticks.size() < m_fastServerCars.size()) ticks.resize(m_fastServerCars.size());
    for (std::size_t i = 0; i < m_fastServerCars.size(); ++i) {
        ticks[i] = m_fastServerCars[i]->GetSlowTick();
    }
}

std::vector<Messages::CarInitTick> ServerCarManager::GetInitTicks() const {
    std::vector<Messages::CarInitTick> ticks;
    ticks.reserve(m_fastServerCars.size());
    for (ServerCar* car : m_fastServerCars) ticks.push_back(car->GetInitTick());
    return ticks;
}

// ---- Queries ----

std::vector<ServerCar*> ServerCarManager::GetCarsScheduledToCrash() const {
    std::vector<ServerCar*> cars;
    for (ServerCar* car : m_fastServerCars) {
        if (car->CrashBehaviour.IsSetToCrash()) cars.push_back(car);
    }
    return cars;
}

std::vector<ServerCar*> ServerCarManager::GetCarsScheduledToBreakdown() const {
    std::vector<ServerCar*> cars;
    for (ServerCar* car : m_fastServerCars) {
        if (car->CrashBehaviour.IsSetToBreakdown()) cars.push_back(car);
    }
    return cars;
}

// Throws on an index without a car, unlike the queries below that go through CarOrNone and answer
// with false or zero.
float ServerCarManager::GetCarPitStopTime(int32_t carIndex) const { return CarAtIndex(carIndex).GetPitTyreChangeTime(); }

ServerCar* ServerCarManager::CarOrNone(int32_t carIndex) const {
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= m_fastServerCars.size()) return nullptr;
    return m_fastServerCars[static_cast<std::size_t>(carIndex)];
}

bool ServerCarManager::IsDrsInstalledOn(int32_t carIndex) const {
    const ServerCar* car = CarOrNone(carIndex);
    return car != nullptr && car->DrsScale() > 0.0f;
}

float ServerCarManager::GetDrsCooldownMaxInMillis(int32_t carIndex) const {
    const ServerCar* car = CarOrNone(carIndex);
    return car != nullptr ? car->DrsCooldownMaxInMilliseconds() : 0.0f;
}

// FinalRaceRank is not touched, so for a car where it is still -1 the forced rank lasts only until
// the next UpdateRaceRank.
void ServerCarManager::ForceRaceRankIssue() {
    for (const auto& car : GetTeamCars(0)) {
        car->SetRaceRank(1);
        car->SetFinishedRace(true);
    }
}

std::pair<float, float> ServerCarManager::GetMaxSpeedFor(int32_t carIndex) const {
    const ServerCar* found = CarOrNone(carIndex);
    if (found == nullptr) return {0.0f, 0.0f};
    const ServerCar& car = *found;
    const auto& normal = car.GetNormalCarPerformanceCache();
    // A car whose normal performance cache does not exist yet also reports (0, 0), so zeros do not
    // prove that the index is wrong.
    if (!normal) return {0.0f, 0.0f};
    const float maxSpeed = normal->MaxSpeedOnStraights();
    const auto& drs = car.GetDrsCarPerformanceCacheOnStraights();
    return {maxSpeed, drs ? drs->MaxSpeedOnStraights() : maxSpeed};
}

}  // namespace QZSimulation
