#include "sim/race/instance/RaceCarSystems.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/ETyreTypeExtensions.h"
#include "sim/race/MathHelpers.h"
#include "sim/race/ServerTrackData.h"
#include "sim/race/UnstableSort.h"

#include <algorithm>
#include <map>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarType;
using pitlune::ETyreType;

namespace {

// Chance and count of a schedule: the track's, unless either is negative, then the rules'.
struct ScheduleLimits {
    float chance;
    int32_t count;
};

ScheduleLimits ClampedLimits(float trackChance, int32_t trackCount, float rulesChance, int32_t rulesCount,
                             std::size_t numCars) {
    ScheduleLimits limits{trackChance, trackCount};
    if (trackChance < 0.0f || trackCount < 0) limits = {rulesChance, rulesCount};
    limits.chance = HMathf::Clamp01(limits.chance);
    limits.count = HMathf::Clamp(limits.count, 0, static_cast<int32_t>(numCars));
    return limits;
}

const pitlune::ServerTrackData& TrackDataOf(const QZServerRaceInitializationObject& init) {
    if (!init.TrackData) throw base::ArgumentException("Server Track Data is null");
    return *init.TrackData;
}

const pitlune::GameRules& RulesOf(const QZServerRaceInitializationObject& init) {
    if (!init.gameRules) throw base::ArgumentException("Rules have not been assigned in constructor");
    return *init.gameRules;
}

}  // namespace

RaceCarSystems::RaceCarSystems(std::shared_ptr<ServerCarManager> cars, std::shared_ptr<SharedRaceState> raceState,
                               std::shared_ptr<const pitlune::GameRules> rules, std::shared_ptr<Logger> logger)
    : m_cars(std::move(cars)), m_raceState(std::move(raceState)), m_rules(std::move(rules)),
      m_logger(std::move(logger)) {
    if (!m_cars || !m_raceState || !m_rules || !m_logger) throw base::ArgumentNullException();
}

ServerCar::Logger RaceCarSystems::CarLogger(std::shared_ptr<Logger> logger) {
    if (!logger) return {};
    return [logger](HDebugLevel level, std::string_view message) {
        const std::string line(message);
        switch (level) {
            case HDebugLevel::Information: logger->Log(line); break;
            case HDebugLevel::Warning: logger->LogWarning(line); break;
            default: logger->LogError(line); break;
        }
    };
}

// ---- Building the cars ----

std::vector<RaceCarSystems::CarPtr> RaceCarSystems::CreateCars(const QZServerRaceInitializationObject& init,
                                                                const std::shared_ptr<SharedRaceState>& raceState,
                                                                ServerCarManager& cars,
                                                                const std::shared_ptr<Logger>& logger) {
    const pitlune::GameRules& rules = RulesOf(init);
    const int32_t driversPerTeam = init.DriversPerTeam;
    const ServerCar::Logger carLogger = CarLogger(logger);
    std::vector<CarPtr> created;
    std::vector<CarPtr> aiCars;
    auto create = [&](ECarType type, pitlune::Team team, const std::string& playerId, int32_t teamIndex,
                      int32_t driverIndex, const pitlune::CarStats& stats) {
        const ServerCar::CarIdentity identity(type, team, playerId, teamIndex, driverIndex,
                                              static_cast<int32_t>(created.size()));
        auto car = std::make_shared<ServerCar>(identity, raceState, &cars, init.gameRules, stats, init.layout,
                                               carLogger);
        created.push_back(car);
        return car;
    };

    create(ECarType::SafetyCar, pitlune::Team::Safety, "", -1, 0, rules.CreateMaximumLoadoutForSeason(true));
    int32_t teamIndex = 0;
    for (std::size_t i = 0; i < init.players.size(); ++i, ++teamIndex) {
        // A local race may name no player ids; its cars then carry none.
        const std::string playerId = i < init.PlayerIDs.size() ? init.PlayerIDs[i] : std::string();
        for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
            create(ECarType::Player, pitlune::Team::Player, playerId, teamIndex, driver, init.players[i]);
        }
    }
    if (init.botRivals) {
        for (std::size_t j = 0; j < init.botRivals->size(); ++j, ++teamIndex) {
            for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
                create(ECarType::AIBot, pitlune::Team::Rival, "", teamIndex, driver, (*init.botRivals)[j]);
            }
        }
    }
    for (std::size_t k = 0; k < init.aiTeams.size(); ++k, ++teamIndex) {
        const auto team = static_cast<pitlune::Team>(2 + static_cast<int32_t>(k));
        for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
            aiCars.push_back(create(ECarType::AI, team, "", teamIndex, driver, init.aiTeams[k]));
        }
    }

    if (rules.IsCrashSystemActive && !init.aiTeams.empty()) SelectCarsToCrash(init, *raceState, aiCars, *logger);
    if (rules.IsBreakdownEnabled && !init.aiTeams.empty()) SelectCarsToBreakdown(init, *raceState, aiCars, *logger);
    return created;
}

void RaceCarSystems::SelectCarsToCrash(const QZServerRaceInitializationObject& init, const SharedRaceState& raceState,
                                       const std::vector<CarPtr>& aiCars, Logger& logger) {
    const pitlune::GameRules& rules = RulesOf(init);
    const pitlune::ServerTrackData& track = TrackDataOf(init);
    for (const CarPtr& car : aiCars) car->CrashBehaviour.ResetCrashSchedule();
    const ScheduleLimits limits = ClampedLimits(track.aiCarCrashChance, track.maxAICarCrashes,
                                                rules.DefaultAICarCrashChance, rules.DefaultMaxAICarCrashes,
                                                aiCars.size());
    const int32_t sectors = track.lapcount * 3;
    const auto events = raceState.LookupTable->PickAICarsToCrash(limits.chance, limits.count,
                                                                 rules.MinLapForCarCrash * 3 - 2, sectors - 5, 3);
    logger.Log(base::Format("[Crash Scheduler] Number of crashes = {0}", events.size()));
    for (const auto& event : events) {
        // The table draws positions among its twenty AI places; a smaller field has no car there.
        if (event.CarIndex < 0 || static_cast<std::size_t>(event.CarIndex) >= aiCars.size()) continue;
        ServerCar& car = *aiCars[static_cast<std::size_t>(event.CarIndex)];
        car.CrashBehaviour.ScheduleCrash(event.EventSector, sectors - 5, sectors - 7);
        logger.Log(base::Format("[Crash Scheduler] {0} is set to crash on sector {1} (lap {2})", car,
                                event.EventSector, event.EventSector / 3 + 1));
    }
}

void RaceCarSystems::SelectCarsToBreakdown(const QZServerRaceInitializationObject& init,
                                           const SharedRaceState& raceState, const std::vector<CarPtr>& aiCars,
                                           Logger& logger) {
    const pitlune::GameRules& rules = RulesOf(init);
    const pitlune::ServerTrackData& track = TrackDataOf(init);
    std::vector<CarPtr> byScore = aiCars;
    pitlune::UnstableSort(byScore, [](const CarPtr& a, const CarPtr& b) {
        const int64_t scoreA = a->TeamScore();
        const int64_t scoreB = b->TeamScore();
        return scoreB < scoreA ? -1 : (scoreB > scoreA ? 1 : 0);
    });
    for (const CarPtr& car : byScore) car->CrashBehaviour.ResetBreakdownSchedule();
    const ScheduleLimits limits = ClampedLimits(track.aiCarBreakdownChance, track.maxAICarBreakdowns,
                                                rules.DefaultAICarBreakdownChance, rules.DefaultMaxAICarBreakdowns,
                                                byScore.size());
    const auto events = raceState.LookupTable->PickAICarsToBreakdown(limits.chance, limits.count, 4,
                                                                     track.lapcount * 3,
                                                                     rules.WeightOfBreakDownForTeamScoreRank);
    logger.Log(base::Format("[Crash Scheduler] Number of breakdowns = {0}", events.size()));
    for (const auto& event : events) {
        if (event.CarIndex < 0 || static_cast<std::size_t>(event.CarIndex) >= byScore.size()) continue;
        ServerCar& car = *byScore[static_cast<std::size_t>(event.CarIndex)];
        car.CrashBehaviour.ScheduleBreakdown(event.EventSector);
        logger.Log(base::Format("[Crash Scheduler] {0} is set to breakdown on sector {1} (lap {2})", car,
                                event.EventSector, event.EventSector / 3 + 1));
    }
}

// ---- Grid ----

void RaceCarSystems::SetInitialTyres(float timeUntilRain, float durationOfRain) {
    for (const CarPtr& car : *m_cars) SetInitialTyres(*car, PickNextTyres(*car, timeUntilRain, durationOfRain));
    std::vector<pitlune::Team> order;
    std::map<pitlune::Team, std::vector<ServerCar*>> groups;
    for (const CarPtr& car : *m_cars) {
        if (car->Type() != ECarType::AIBot && car->Type() != ECarType::AI) continue;
        auto [it, added] = groups.try_emplace(car->Team());
        if (added) order.push_back(car->Team());
        it->second.push_back(car.get());
    }
    for (pitlune::Team team : order) {
        const auto& group = groups[team];
        if (group.size() < 2) continue;
        ServerCar& second = *group[1];
        if (group[0]->CurrentTyres == second.CurrentTyres && second.CurrentTyres != ETyreType::Wet) {
            second.CurrentTyres = PickNextDryTyre(second.CurrentTyres);
        }
    }
    m_haveInitialTyresBeenSet = true;
}

ETyreType RaceCarSystems::PickNextTyres(const ServerCar& car, float timeToRain, float durationOfRain) const {
    if (timeToRain < m_raceState->BestPossibleLapTime && durationOfRain >= m_rules->MinSecondsOfRainForWetTyreSelection) {
        return ETyreType::Wet;
    }
    if (car.Type() != ECarType::AIBot && car.Type() != ECarType::AI) return ETyreType::Soft;
    const float trackLength = car.Layout() ? car.Layout()->TrackDistance : 0.0f;
    const float raceDistance = trackLength * static_cast<float>(m_raceState->LapCount);
    const float remaining = raceDistance - car.TrackDistance();
    const float wearScale = car.GetCarPerformanceCache().TyreUseWearScale();
    for (ETyreType tyre : {ETyreType::Soft, ETyreType::Medium, ETyreType::Hard}) {
        if (m_rules->GetTyreRangeMeters(tyre, car.DrivingStyle(), wearScale) > remaining) return tyre;
    }
    return m_raceState->LookupTable->GetAITyreChoice(car.CarIndex(), car.CurrentLap());
}

ETyreType RaceCarSystems::PickNextDryTyre(ETyreType current) {
    switch (current) {
        case ETyreType::Soft: return ETyreType::Medium;
        case ETyreType::Medium: return ETyreType::Hard;
        default: return ETyreType::Soft;
    }
}

// ---- Ranks, gaps and the end of the race ----

void RaceCarSystems::Update() {
    m_cars->UpdateRaceRank();
    m_cars->UpdateTeamRankings();
    UpdateGapTimes();
}

void RaceCarSystems::MarkGapTimes(float raceTime) {
    const std::size_t marks = m_gapTimes.size();
    for (ServerCar* car : m_cars->FastServerCars()) {
        const int32_t mark = HMathf::FloorToInt(car->TrackDistance() / 5.0f);
        if (mark >= 0 && static_cast<std::size_t>(mark) > marks) {
            m_gapTimes.push_back(raceTime);
            return;
        }
    }
}

void RaceCarSystems::UpdateGapTimes() {
    const std::size_t marks = m_gapTimes.size();
    for (ServerCar* car : m_cars->FastServerCars()) {
        const int32_t mark = HMathf::FloorToInt(car->TrackDistance() / 5.0f);
        if (mark > 0 && static_cast<std::size_t>(mark) < marks) {
            car->GapTime = m_gapTimes.back() - m_gapTimes[static_cast<std::size_t>(mark)];
        } else {
            car->GapTime = 0.0f;
        }
    }
}

bool RaceCarSystems::HavePlayersFinished(int32_t lapCount) const {
    bool allDone = true;
    for (const auto& team : m_cars->Teams()) {
        if (!team->IsPlayerOrRival()) continue;
        const auto& cars = team->Cars();
        if (cars.size() >= 2 && cars[0]->RemovedFromTrack() && cars[1]->RemovedFromTrack()) return true;
        for (const auto& entry : cars) {
            const ServerCar& car = m_cars->CarAtIndex(entry->CarIndex());
            if (car.CurrentLap() <= lapCount && !car.RemovedFromTrack()) allDone = false;
        }
    }
    return allDone;
}

int32_t RaceCarSystems::GetWinningTeam() const {
    std::vector<std::shared_ptr<pitlune::TeamInfo>> taken;
    for (const auto& team : m_cars->Teams()) {
        if (team->IsPlayerOrRival() && team->HighestRaceRank() < 99) taken.push_back(team);
    }
    for (const CarPtr& car : *m_cars) {
        if (car->IsSafetyCar()) continue;
        m_logger->Log(base::Format("[GetWinningTeam] {0} in position {1}, Score: {2}, Retired State: {3}, Finished race: {4}",
                                   *car, car->FinalRaceRank, car->Score(), car->RetiredState(), car->FinishedRace()));
    }
    const bool anyPlayer = std::any_of(taken.begin(), taken.end(),
                                       [](const auto& team) { return team->Type() == ECarType::Player; });
    if (!anyPlayer) {
        m_logger->Log("[GetWinningTeam] no players connected, return -1 (draw)");
        return -1;
    }
    std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) {
        const int32_t scoreA = a->Score();
        const int32_t scoreB = b->Score();
        if (scoreA != scoreB) return scoreA > scoreB;
        return a->HighestRaceRank() < b->HighestRaceRank();
    });
    return taken.front()->Index();
}

std::vector<int32_t> RaceCarSystems::GetFinishers() const {
    std::vector<int32_t> finishers;
    for (const auto& team : m_cars->Teams()) {
        if (team->Type() == ECarType::Player) finishers.push_back(team->Index());
    }
    std::sort(finishers.begin(), finishers.end());
    return finishers;
}

// ---- Tick records ----

void RaceCarSystems::GetFastTicks(std::vector<Messages::CarTickFast>& ticks) {
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        ticks[i] = GetCarFastTick(m_cars->CarAtIndex(static_cast<int32_t>(i)));
    }
}

void RaceCarSystems::GetSlowTicks(std::vector<Messages::CarTickSlow>& ticks) const {
    const auto& cars = m_cars->FastServerCars();
    if (ticks.size() < cars.size()) throw base::IndexOutOfRangeException();
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const ServerCar& car = *cars[i];
        Messages::CarTickSlow& tick = ticks[i];
        tick.Index = static_cast<uint8_t>(car.CarIndex());
        tick.PowerUnitBattery = Helpers::MathHelpers::NormalisedFloatToUShort(car.PowerUnitBattery);
        const float boostProgress = car.DrsBoostTimeMax > 0.0f ? car.DrsBoostTimeCurrent / car.DrsBoostTimeMax : 0.0f;
        const float cooldownProgress = car.DrsCooldownMax > 0.0f ? car.DrsCooldownCurrent / car.DrsCooldownMax : 0.0f;
        tick.DrsBoostTimeProgress = Helpers::MathHelpers::NormalisedFloatToUShort(HMathf::Clamp01(boostProgress));
        tick.DrsCooldownProgress = Helpers::MathHelpers::NormalisedFloatToUShort(HMathf::Clamp01(cooldownProgress));
        tick.GapTime = car.GapTime;
    }
}

std::vector<Messages::CarInitTick> RaceCarSystems::GetInitTicks() const {
    std::vector<Messages::CarInitTick> ticks;
    for (ServerCar* car : m_cars->FastServerCars()) {
        Messages::CarInitTick tick;
        tick.Index = static_cast<uint8_t>(car->CarIndex());
        tick.TrackProfileScore = HMathf::InverseLerp(-1.0f, 1.0f, car->TrackProfileModifiersCache.StrongStatBuff);
        tick.RaceStartIndex = static_cast<uint8_t>(car->RaceStartIndex());
        ticks.push_back(tick);
    }
    return ticks;
}

Messages::CarTickFast RaceCarSystems::GetCarFastTick(const ServerCar& car) {
    Messages::CarTickFast tick;
    tick.index = static_cast<uint8_t>(car.CarIndex());
    tick.Yaw = car.Transform.Yaw();
    tick.TyreCondition = static_cast<uint8_t>(HMathf::CeilToInt(car.TyreCondition * 100.0f));
    const int32_t nextSpan = car.NextSpan();
    const int32_t numSpans = car.Layout() ? car.Layout()->NumSpans() : 0;
    if ((nextSpan < 0 || nextSpan >= numSpans) && m_reportedSpanOutOfRange.insert(car.CarIndex()).second) {
        m_logger->LogError(base::Format("{0} is now on span {1}, which is out of range 0-{2}", car, nextSpan, numSpans) +
                           base::Format("Position={0}, Velocity={1}, CurrentLap={2}", car.Transform.Position(),
                                        car.PhysicsBody.Velocity(), car.CurrentLap()));
    }
    tick.NextSpan = static_cast<int16_t>(nextSpan);
    tick.WorldPosX = car.Transform.Position().x;
    tick.WorldPosY = car.Transform.Position().y;
    tick.VelocityX = car.PhysicsBody.Velocity().x;
    tick.VelocityY = car.PhysicsBody.Velocity().y;
    const int32_t lap = car.CurrentLap();
    tick.ElapsedSectors = static_cast<uint8_t>(lap == 0 ? 0 : lap * 3 + car.CurrentSectorInLap());
    tick.CurrentTyres = car.CurrentTyres;
    tick.NextTyres = car.NextPitTyres();
    tick.DrivingStyle = car.DrivingStyle();
    tick.PitState = car.IsSafetyCar() ? ConvertSafetyStateToPitState(m_raceState->SafetyCarState) : car.PitState();
    tick.RetiredState = car.RetiredState();
    tick.Braking = false;
    tick.Skidding = IsOffTrackOrSkidding(car);
    tick.ComponentBreakdown = car.IsBrokenDown();
    tick.FinishedRace = car.FinishedRace();
    tick.DuelRole = car.DuelRole;
    tick.DuelLastOutcome = car.LastDuelOutcome;
    tick.IsStartOfRaceBonusActive = car.IsRaceStartBonusActive();
    tick.RaceRank = static_cast<uint8_t>(car.RaceRank());
    tick.PitProgress = 0;
    tick.DrsState = car.DrsBuff.DrsState;
    return tick;
}

pitlune::EPitState RaceCarSystems::ConvertSafetyStateToPitState(pitlune::ESafetyCarState safetyCarState) {
    switch (safetyCarState) {
        case pitlune::ESafetyCarState::NotInPlay:
        case pitlune::ESafetyCarState::ReturningToPit: return pitlune::EPitState::TyreChange;
        case pitlune::ESafetyCarState::WaitingInPit:
        case pitlune::ESafetyCarState::LeavingPit:
        case pitlune::ESafetyCarState::Racing: return pitlune::EPitState::None;
    }
    throw base::ArgumentOutOfRangeException("safetyCarState");
}

bool RaceCarSystems::IsOffTrackOrSkidding(const ServerCar& car) const {
    const auto& start = m_rules->RaceStartSettings;
    if (car.OnStartingStraight() && m_raceState->ElapsedSimTime <= start.RaceStartSkidFXDuration) {
        return car.RaceStartIndex() > m_cars->NumCarsExceptSafety() - start.NumberOfCarsToSkidWithBadStart;
    }
    for (const auto& wheel : car.Wheels()) {
        if (wheel.m_surface == pitlune::WheelSurface::Gravel || wheel.m_skid > k_skidForceThreshold) return true;
    }
    return false;
}

// ---- Car actions ----

void RaceCarSystems::ApplyBoost(ServerCar& car) const {
    const auto& boost = car.Boost();
    if (!boost) return;
    if (car.IsBot()) {
        boost->ActivateBoostWithoutConsuming();
        return;
    }
    if (boost->TryUse()) {
        m_logger->Log(base::Format("{0} used boost {1}. Used: {2}/{3}", car, boost->Guid, boost->Used(), boost->Owned));
    }
}

void RaceCarSystems::SetInitialTyres(ServerCar& car, ETyreType tyreType) { car.CurrentTyres = tyreType; }

bool RaceCarSystems::CanSetPitState(const ServerCar& car, ETyreType tyreType) {
    if (car.Retired() || car.FinishedRace()) return false;
    if (tyreType == ETyreType::None && car.InPitLane) return false;
    const pitlune::EPitState state = car.PitState();
    return state != pitlune::EPitState::TyreChange && state != pitlune::EPitState::Repairing;
}

// ---- Race director ----

std::vector<RaceCarSystems::CarPtr> RaceCarSystems::CarsExceptSafety() const {
    std::vector<CarPtr> cars;
    for (const CarPtr& car : *m_cars) {
        if (!car->IsSafetyCar()) cars.push_back(car);
    }
    return cars;
}

void RaceCarSystems::InitRaceDirector() {
    InitializeRaceStartIndex();
    InitializeCarsTrackProfileBuffs();
    RemovePlayerAndRivalBreakdown();
}

void RaceCarSystems::UpdateRaceDirector(float dt, pitlune::IRaceManipulator& raceManipulator) {
    raceManipulator.Update(dt);
}

void RaceCarSystems::UpdateTrackProfileBuffsAndCarStats() {
    InitializeCarsTrackProfileBuffs();
    for (const CarPtr& car : CarsExceptSafety()) car->UpdatedCachedStats(true);
}

void RaceCarSystems::InitializeRaceStartIndex() {
    std::vector<CarPtr> cars = CarsExceptSafety();
    const std::string stat = Helpers::ETyreTypeExtensions::ToShortString(pitlune::ECarStat::RaceStart);
    for (const CarPtr& car : cars) {
        car->CalculateRaceStartStats();
        const auto& info = car->RaceStartInfo;
        const auto& data = info.RaceStartCalculationData;
        m_logger->Log(base::Format("{0} - ", *car) + base::Format("[{0}: {1}] ", stat, info.RaceStartOriginalDriverStat) +
                      base::Format("[normalised: {0}]", data.BaseValue()) +
                      base::Format("[normalised boost: {0}]", data.BoostBonus()) +
                      base::Format("[total {0}: {1}] ", stat, data.FinalValue()) +
                      base::Format("[random: {0}] ", info.RaceStartRandomFactor) +
                      base::Format("[final: {0}]", info.RaceStartFinalValue));
    }
    std::stable_sort(cars.begin(), cars.end(), [](const CarPtr& a, const CarPtr& b) {
        return a->RaceStartInfo.RaceStartFinalValue > b->RaceStartInfo.RaceStartFinalValue;
    });
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i]->SetRaceStartIndex(static_cast<int32_t>(i));
}

void RaceCarSystems::InitializeCarsTrackProfileBuffs() {
    m_raceState->TrackProfile.Init(CarsExceptSafety(), *m_rules);
}

void RaceCarSystems::RemovePlayerAndRivalBreakdown() {
    for (const CarPtr& car : m_cars->PlayerAndRivalCars()) car->DisableBreakdown();
    if (const CarPtr& safety = m_cars->GetSafetyCar()) safety->DisableBreakdown();
}

}  // namespace QZSimulation
