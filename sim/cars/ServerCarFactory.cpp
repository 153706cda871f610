/*
 * Turns one race's initialisation object into a list in which a car's position is its car index,
 * then schedules crashes and breakdowns for the AI cars. CreateCars keeps a second list of the AI
 * cars alone and hands it to the two draws. Each draw clears old schedules, settles its limits,
 * asks the shared lookup table for events and writes them into the cars' CrashBehaviour. A drawn
 * CarIndex is a position in the list that draw works on, not a car index of the race. Missing
 * rules, race state or logger fail in the constructor, missing track data only when a draw asks
 * for it.
 */
#include "sim/cars/ServerCarFactory.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "sim/race/PrecomputedRNGLookupTable.h"
#include "sim/race/ServerTrackData.h"
#include "sim/race/UnstableSort.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarType;

namespace {

// Chance and count of a schedule: the track's, unless either is negative, then the rules'.
struct ScheduleLimits {
    float chance;
    int32_t count;
};

// The pair is taken whole and never mixed: a track with chance 0.4 and count -1 uses both rules
// values, say 0.25 and 3, and with two cars the count then drops to 2.
ScheduleLimits ClampedLimits(float trackChance, int32_t trackCount, float rulesChance, int32_t rulesCount,
                             std::size_t numCars) {
    ScheduleLimits limits{trackChance, trackCount};
    if (trackChance < 0.0f || trackCount < 0) limits = {rulesChance, rulesCount};
    // Clamping has to follow the choice above: a track value of -1 clamped first would become 0,
    // and the rules' values would not be picked.
    limits.chance = HMathf::Clamp01(limits.chance);
    limits.count = HMathf::Clamp(limits.count, 0, static_cast<int32_t>(numCars));
    return limits;
}

// False for a negative position and for any position in an empty list, so a drawn event can be
// tested before it is used as a subscript.
bool HasCarAt(const std::vector<ServerCarFactory::CarPtr>& cars, int32_t position) {
    return position >= 0 && static_cast<std::size_t>(position) < cars.size();
}

}  // namespace

ServerCarFactory::ServerCarFactory(QZServerRaceInitializationObject init, std::shared_ptr<SharedRaceState> raceState,
                                   ServerCarManager& carManager, std::shared_ptr<Logger> logger)
    : m_init(std::move(init)), m_raceState(std::move(raceState)), m_carManager(carManager),
      m_logger(std::move(logger)) {
    // The members are tested, not the parameters, which have already been moved from.
    if (!m_raceState || !m_logger) throw base::ArgumentNullException();
    if (!m_init.gameRules) throw base::ArgumentException("Rules have not been assigned in constructor");
}

const pitlune::GameRules& ServerCarFactory::Rules() const { return *m_init.gameRules; }

// Checked on use, so a race whose rules switch both draws off, or one without AI teams, gets its
// cars built without track data.
const pitlune::ServerTrackData& ServerCarFactory::Track() const {
    if (!m_init.TrackData) throw base::ArgumentException("Server Track Data is null");
    return *m_init.TrackData;
}

// ---- Building the cars ----

ServerCarFactory::CarPtr ServerCarFactory::CreateCar(const ServerCar::CarIdentity& identity,
                                                     const pitlune::CarStats& stats) const {
    return std::make_shared<ServerCar>(identity, m_raceState, &m_carManager, m_init.gameRules, stats, m_init.layout,
                                       m_logger);
}

// Team indices run on through players, bot rivals and AI teams. With two drivers per team, two
// players, no bots and one AI team, the safety car is 0, team 0 has cars 1 and 2, team 1 has 3 and
// 4, and the AI team, index 2, has 5 and 6.
std::vector<ServerCarFactory::CarPtr> ServerCarFactory::CreateCars() {
    const int32_t driversPerTeam = m_init.DriversPerTeam;
    std::vector<CarPtr> cars;
    std::vector<CarPtr> aiCars;
    auto create = [&](ECarType type, pitlune::Team team, const std::string& playerId, int32_t teamIndex,
                      int32_t driverIndex, const pitlune::CarStats& stats) {
        // The index is the list's size before the push, so it equals the car's position.
        // ServerCarManager subscripts its own car list with CarIndex and depends on that match.
        const ServerCar::CarIdentity identity(type, team, playerId, teamIndex, driverIndex,
                                              static_cast<int32_t>(cars.size()));
        cars.push_back(CreateCar(identity, stats));
        // Returned by value, as the lambda's deduced type drops the reference; later pushes may
        // reallocate the list without harming the caller's pointer.
        return cars.back();
    };

    // Team index -1 keeps the safety car out of the numbering that starts at 0 for the first
    // player.
    create(ECarType::SafetyCar, pitlune::Team::Safety, "", -1, 0, Rules().CreateMaximumLoadoutForSeason(true));
    int32_t teamIndex = 0;
    for (std::size_t i = 0; i < m_init.players.size(); ++i, ++teamIndex) {
        // A local race may name no player ids; its cars then carry none.
        const std::string playerId = i < m_init.PlayerIDs.size() ? m_init.PlayerIDs[i] : std::string();
        for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
            create(ECarType::Player, pitlune::Team::Player, playerId, teamIndex, driver, m_init.players[i]);
        }
    }
    if (m_init.botRivals) {
        for (std::size_t j = 0; j < m_init.botRivals->size(); ++j, ++teamIndex) {
            for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
                create(ECarType::AIBot, pitlune::Team::Rival, "", teamIndex, driver, (*m_init.botRivals)[j]);
            }
        }
    }
    for (std::size_t k = 0; k < m_init.aiTeams.size(); ++k, ++teamIndex) {
        // AI teams take consecutive enum values from 2 upwards: k = 0 gives 2, k = 3 gives 5.
        // Renumbering Team would change which team these cars belong to.
        const auto team = static_cast<pitlune::Team>(2 + static_cast<int32_t>(k));
        for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
            aiCars.push_back(create(ECarType::AI, team, "", teamIndex, driver, m_init.aiTeams[k]));
        }
    }

    if (Rules().IsCrashSystemActive && !m_init.aiTeams.empty()) SelectCarsToCrash(aiCars);
    if (Rules().IsBreakdownEnabled && !m_init.aiTeams.empty()) SelectCarsToBreakdown(aiCars);
    return cars;
}

// ---- Crash and breakdown draws ----

void ServerCarFactory::SelectCarsToCrash(const std::vector<CarPtr>& cars) const {
    const pitlune::GameRules& rules = Rules();
    const pitlune::ServerTrackData& track = Track();
    // Cleared for the whole field first, so a car that is not drawn this time keeps no crash from
    // an earlier call.
    for (const CarPtr& car : cars) car->CrashBehaviour.ResetCrashSchedule();
    const ScheduleLimits limits = ClampedLimits(track.aiCarCrashChance, track.maxAICarCrashes,
                                                rules.DefaultAICarCrashChance, rules.DefaultMaxAICarCrashes,
                                                cars.size());
    // Three sectors to a lap: 10 laps give 30 sectors, and with MinLapForCarCrash at 2 the bounds
    // passed below are 4 and 25.
    const int32_t sectors = track.lapcount * 3;
    const auto events = m_raceState->LookupTable->PickAICarsToCrash(limits.chance, limits.count,
                                                                    rules.MinLapForCarCrash * 3 - 2, sectors - 5, 3);
    m_logger->Log(base::Format("[Crash Scheduler] Number of crashes = {0}", events.size()));
    for (const auto& event : events) {
        if (!HasCarAt(cars, event.CarIndex)) {
            m_logger->LogWarning(base::Format("[Crash Scheduler] No AI car at position {0}: the crash on sector {1} "
                                              "is dropped",
                                              event.CarIndex, event.EventSector));
            // One unusable position costs only its own event; the remaining ones are still
            // scheduled.
            continue;
        }
        ServerCar& car = *cars[static_cast<std::size_t>(event.CarIndex)];
        car.CrashBehaviour.ScheduleCrash(event.EventSector, sectors - 5, sectors - 7);
        m_logger->Log(base::Format("[Crash Scheduler] {0} is set to crash on sector {1} (lap {2})", car,
                                   event.EventSector, event.EventSector / 3 + 1));
    }
}

// Compares instead of subtracting, since a 64-bit difference might not fit the 32-bit result.
// Scores 300 and 200 give -1, so the 300 team comes first.
int32_t ServerCarFactory::DescendingTeamScoreComparison(const CarPtr& a, const CarPtr& b) {
    const int64_t scoreA = a->TeamScore();
    const int64_t scoreB = b->TeamScore();
    return scoreB < scoreA ? -1 : (scoreB > scoreA ? 1 : 0);
}

void ServerCarFactory::SelectCarsToBreakdown(const std::vector<CarPtr>& cars) const {
    const pitlune::GameRules& rules = Rules();
    const pitlune::ServerTrackData& track = Track();
    // Sorted as a copy, which leaves the caller's creation order alone.
    std::vector<CarPtr> byScore = cars;
    // Teammates always tie; the race's one sort orders them the same way on every host.
    pitlune::UnstableSort(byScore, DescendingTeamScoreComparison);
    for (const CarPtr& car : byScore) car->CrashBehaviour.ResetBreakdownSchedule();
    const ScheduleLimits limits = ClampedLimits(track.aiCarBreakdownChance, track.maxAICarBreakdowns,
                                                rules.DefaultAICarBreakdownChance, rules.DefaultMaxAICarBreakdowns,
                                                byScore.size());
    // The weights go by team score rank, so a drawn CarIndex counts places in byScore: position 0
    // is a car of the highest-scoring team. Looking it up in cars instead could break down a
    // different car.
    const auto events = m_raceState->LookupTable->PickAICarsToBreakdown(limits.chance, limits.count, 4,
                                                                        track.lapcount * 3,
                                                                        rules.WeightOfBreakDownForTeamScoreRank);
    m_logger->Log(base::Format("[Crash Scheduler] Number of breakdowns = {0}", events.size()));
    for (const auto& event : events) {
        if (!HasCarAt(byScore, event.CarIndex)) {
            m_logger->LogWarning(base::Format("[Crash Scheduler] No AI car at position {0}: the breakdown on sector "
                                              "{1} is dropped",
                                              event.CarIndex, event.EventSector));
            continue;
        }
        ServerCar& car = *byScore[static_cast<std::size_t>(event.CarIndex)];
        car.CrashBehaviour.ScheduleBreakdown(event.EventSector);
        m_logger->Log(base::Format("[Crash Scheduler] {0} is set to breakdown on sector {1} (lap {2})", car,
                                   event.EventSector, event.EventSector / 3 + 1));
    }
}

}  // namespace QZSimulation
