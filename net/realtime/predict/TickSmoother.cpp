#include "net/realtime/predict/TickSmoother.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/FormatTo.h"
#include "net/realtime/race/NullNetworking.h"
#include "sim/cars/ServerCarFactory.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HMathf.h"
#include "sim/race/MathHelpers.h"
#include "sim/race/ServerTrackData.h"

#include <algorithm>
#include <span>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;

namespace {

// The car manager's team-and-driver look-up, which the server car manager's own GetCar hides.
std::shared_ptr<ServerCar> TeamCar(const ServerCarManager& cars, int32_t teamIndex, int32_t driverIndex) {
    const QZSimulation::CarManager<ServerCar, pitlune::TeamInfo>& base = cars;
    return base.GetCar(teamIndex, driverIndex);
}

// The prediction race's log. It runs the race server's code on guessed data (the phone lacks the
// other cars' stats, and each consumed tick moves its cars), so its lines, errors included (a
// duel the server's positions overrule), describe a race that is not happening: the race
// server's own log holds the true ones. They are dropped unbuilt, so predicting allocates nothing.
class PredictionLogger final : public Quarn::Core::UDP::IQuarnUDPLogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string&) override {}
    bool KeepsInformation() const override { return false; }
    bool KeepsWarnings() const override { return false; }
    bool KeepsErrors() const override { return false; }
};

// A record for a car the race does not have refuses the whole tick before any car changes.
template <typename Records>
void CheckCarIndices(const Records& records, int32_t cars, const char* parameter) {
    for (const auto& record : records) {
        const auto index = static_cast<int32_t>(record.Index);
        if (index < 0 || index >= cars) {
            throw base::ArgumentOutOfRangeException(
                parameter, base::Format("The tick holds a record for car {0} in a race of {1} cars", index, cars));
        }
    }
}

}  // namespace

TickSmoother::TickSmoother(const QZServerRaceInitializationObject& init, int32_t seed) {
    if (!init.gameRules) throw base::ArgumentException("Rules have not been assigned in constructor");
    if (!init.TrackData) throw base::ArgumentException("Server Track Data is null");
    if (!init.layout) throw base::ArgumentNullException("layout");
    const std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger = std::make_shared<PredictionLogger>();
    const auto& rules = init.gameRules;
    const auto& track = *init.TrackData;

    m_carManager = std::make_shared<ServerCarManager>(logger);
    m_raceManipulator = init.CreateRaceManipulator<ServerCar>(logger);

    m_raceState = std::make_shared<SharedRaceState>(seed, track.corneringXSpeed, track.strongStatA, track.strongStatB,
                                                    track.strongStatBalance);
    const QZSimulation::Weather definition = init.weather ? *init.weather : QZSimulation::Weather{};
    m_raceState->SetWeather(std::make_shared<WeatherSystem>(
        definition, rules->GetWetnessRates(), [logger](std::string_view line) { logger->Log(std::string(line)); }));
    init.layout->SetupSpans();
    init.layout->SetupFastSpans();
    m_raceState->m_spanCarMap = std::make_shared<SpanCarMap>(init.layout->NumSpans());
    m_raceState->SafetyCarState = pitlune::ESafetyCarState::NotInPlay;
    m_raceState->IsSafetyCarActive = false;
    m_raceState->LapCount = track.lapcount;
    m_raceState->ElapsedRealTime = 0.0f;
    m_raceState->RaceTimeScale = rules->TimeWarp;
    m_raceState->GameModeTimeWarp = rules->TimeWarp;

    for (const auto& car : ServerCarFactory(init, m_raceState, *m_carManager, logger).CreateCars()) {
        car->DisableBreakdownsAndCollisions = true;
        car->SetQualifyingRank(car->CarIndex());
        car->SetRaceRank(car->CarIndex());
        m_carManager->RegisterCar(car);
    }
    m_carManager->SetUpTeams();

    RaceInProgressMode::StartConditions conditions;
    conditions.StartingTyresHaveBeenSet = true;
    conditions.ScalePhysicsTickWithTimeScale = false;
    m_localSimulation = std::make_shared<RaceInProgressMode>(rules, conditions, m_carManager, m_raceState,
                                                             m_raceManipulator, init.layout,
                                                             std::make_shared<NullNetworking>(), logger);
    m_localSimulation->Enter();
    m_shownTicks.reserve(k_shownTickPool);
}

void TickSmoother::CheckRecords(const Messages::RaceTickFast& tick) const {
    const auto& records = *tick.TickUpdates;
    const int32_t cars = m_carManager->NumCars();
    if (static_cast<int32_t>(records.size()) != cars) {
        throw base::ArgumentOutOfRangeException(
            "tickFast", base::Format("The tick holds {0} car records for a race of {1} cars", records.size(), cars));
    }
    for (int32_t i = 0; i < cars; ++i) {
        if (records[static_cast<std::size_t>(i)].index != i) {
            throw base::ArgumentOutOfRangeException(
                "tickFast", base::Format("Car record {0} belongs to car {1}", i, records[static_cast<std::size_t>(i)].index));
        }
        const Messages::CarTickFast& record = records[static_cast<std::size_t>(i)];
        // The race server only ever drives a car in one of the three styles; any other value would
        // throw from the car's reconciliation when the tick is consumed, inside the frame.
        const pitlune::EDrivingStyle style = record.DrivingStyle;
        if (style != pitlune::EDrivingStyle::Conserve && style != pitlune::EDrivingStyle::Neutral &&
            style != pitlune::EDrivingStyle::Attack) {
            throw base::ArgumentOutOfRangeException(
                "tickFast", base::Format("Car record {0} has driving style {1}", i, pitlune::ToString(style)));
        }
        // A server car always runs on one of the four compounds (it starts on one, and a pit stop
        // fits another); its next tyres are a compound or none. The three bits carry values past
        // the last compound, which the car's grip and duel look-ups throw on.
        const auto compound = [](pitlune::ETyreType tyres) {
            return tyres == pitlune::ETyreType::Soft || tyres == pitlune::ETyreType::Hard ||
                   tyres == pitlune::ETyreType::Wet || tyres == pitlune::ETyreType::Medium;
        };
        if (!compound(record.CurrentTyres) || (record.NextTyres != pitlune::ETyreType::None && !compound(record.NextTyres))) {
            throw base::ArgumentOutOfRangeException(
                "tickFast", base::Format("Car record {0} has tyres {1}, next {2}", i, pitlune::ToString(record.CurrentTyres),
                                         pitlune::ToString(record.NextTyres)));
        }
    }
}

void TickSmoother::ReconcileWithTick(const Messages::RaceTickFast& tick) {
    ReconcileWithRecords(tick.RaceTime, *tick.TickUpdates);
}

void TickSmoother::ReconcileWithRecords(float raceTime, const Messages::RaceTickFast::Records& records) {
    m_raceState->ElapsedRealTime = raceTime;
    for (int32_t i = 0; i < m_carManager->NumCars(); ++i) {
        m_carManager->CarAtIndex(i).ReconcileWithTick(records[static_cast<std::size_t>(i)]);
    }
}

void TickSmoother::PutTick(TickPtr tickFast) {
    if (!tickFast || !tickFast->TickUpdates) throw base::ArgumentNullException("tickFast");
    // A tick that does not hold every car would fail every later step while it stays buffered.
    CheckRecords(*tickFast);
    if (!_hasFirstTick) {
        _hasFirstTick = true;
        ReconcileWithTick(*tickFast);
    }
    m_realTicks.push_back(std::move(tickFast));
}

void TickSmoother::SetSlowTick(const Messages::RaceTickSlow& raceSlowTick) {
    if (!raceSlowTick.CarUpdates) return;
    CheckCarIndices(*raceSlowTick.CarUpdates, m_carManager->NumCars(), "raceSlowTick");
    for (const Messages::CarTickSlow& record : *raceSlowTick.CarUpdates) {
        ServerCar& car = m_carManager->CarAtIndex(record.Index);
        car.PowerUnitBattery = Helpers::MathHelpers::ToNormalisedFloat(record.PowerUnitBattery);
        car.SetDrsBoostTimeProgress(Helpers::MathHelpers::ToNormalisedFloat(record.DrsBoostTimeProgress));
        car.SetDrsCooldownProgress(Helpers::MathHelpers::ToNormalisedFloat(record.DrsCooldownProgress));
        car.GapTime = record.GapTime;
    }
}

void TickSmoother::SetInitTick(const Messages::RaceInitTick& raceInitTick) {
    CheckCarIndices(raceInitTick.AllCarInitTicks, m_carManager->NumCars(), "raceInitTick");
    for (const Messages::CarInitTick& record : raceInitTick.AllCarInitTicks) {
        ServerCar& car = m_carManager->CarAtIndex(record.Index);
        car.SetRaceStartIndex(record.RaceStartIndex);
        const float twice = 2.0f * record.TrackProfileScore;
        car.GetTrackProfileModifiersCache().StrongStatBuff = -1.0f + twice;
    }
}

float TickSmoother::reconcileRaceTime(float dt, float localRaceTime, float latestServerTime) const {
    if (!m_raceStarted || m_predictions >= MaxPredictionLength) return localRaceTime;
    const float target = latestServerTime - k_maxBufferDuration;
    const float behind = target - localRaceTime;
    if (behind > 0.0f) return localRaceTime + behind;
    const float step = k_playbackRate * dt;
    return localRaceTime + step;
}

TickSmoother::TickPtr TickSmoother::GetTick(float dt) {
    std::erase_if(m_realTicks, [this](const TickPtr& tick) { return tick->RaceTime < m_raceTime; });
    // In sequence order, ties kept in arrival order: the buffer holds a few ticks, and an insertion
    // sort gives the stable order without the temporary buffer a stable sort takes.
    for (std::size_t i = 1; i < m_realTicks.size(); ++i) {
        TickPtr tick = std::move(m_realTicks[i]);
        std::size_t j = i;
        for (; j > 0 && tick->Sequence() < m_realTicks[j - 1]->Sequence(); --j) m_realTicks[j] = std::move(m_realTicks[j - 1]);
        m_realTicks[j] = std::move(tick);
    }
    const auto n = static_cast<int32_t>(m_realTicks.size());
    m_jitterBufferLength = n;

    if (!m_raceStarted) {
        if (m_oldTicksFast[0] && m_oldTicksFast[0]->RaceTime > k_raceStartedTime) m_raceStarted = true;
        for (const TickPtr& tick : m_realTicks) {
            if (tick->RaceTime > k_raceStartedTime) {
                m_raceStarted = true;
                m_raceState->NeedsToUpdateTrackProfileBuffs = true;
                break;
            }
        }
    }
    if (m_raceStarted && m_predictions < MaxPredictionLength) m_localSimulation->Update(k_localStep);

    TickPtr predicted = m_localSimulation->GetFastTick();
    if (m_oldTicksFast[0]) {
        TickPtr merged = FreeShownTick();
        m_oldTicksFast[0]->CopyWithPredictionDataFrom(*predicted, *merged);
        predicted = std::move(merged);
    }
    predicted->FakeTick = true;

    if (n == 0) {
        ++m_predictions;
        ++m_totalPredicted;
        return predicted;
    }
    m_predictions = 0;
    m_latestServerTime = m_realTicks.back()->RaceTime;
    m_raceTime = reconcileRaceTime(dt, m_raceTime, m_latestServerTime);

    const TickPtr oldest = m_realTicks.front();
    if (oldest->RaceTime > m_raceTime) {
        ++m_totalFilled;
        return predicted;
    }
    // A consumed tick leaves the buffer, so a tick due exactly at the playback time is not
    // applied a second time at the next step.
    m_realTicks.erase(m_realTicks.begin());
    ConsumeTick(oldest, *predicted);
    return predicted;
}

TickSmoother::TickPtr TickSmoother::FreeShownTick() {
    // A tick only the pool holds is free: whoever displayed it has let it go.
    for (const TickPtr& tick : m_shownTicks) {
        if (tick.use_count() == 1) return tick;
    }
    auto tick = std::make_shared<Messages::RaceTickFast>();
    if (m_shownTicks.size() < k_shownTickPool) m_shownTicks.push_back(tick);
    return tick;
}

void TickSmoother::ConsumeTick(const TickPtr& real, const Messages::RaceTickFast& predicted) {
    // The records are read in place and the adjustments and the adjusted records kept in buffers
    // of the smoother's own, so consuming a tick allocates nothing once they have grown.
    const auto& predictedRecords = *predicted.TickUpdates;
    const auto& realRecords = *real->TickUpdates;
    const std::size_t cars = std::min(predictedRecords.size(), realRecords.size());

    m_positionAdjustments.assign(realRecords.size(), HVector2(0.0f, 0.0f));
    m_yawAdjustments.assign(realRecords.size(), 0.0f);
    for (std::size_t i = 0; i < cars; ++i) {
        const HVector2 e = HVector2(predictedRecords[i].WorldPosX, predictedRecords[i].WorldPosY) -
                           HVector2(realRecords[i].WorldPosX, realRecords[i].WorldPosY);
        const float xx = e.x * e.x;
        const float yy = e.y * e.y;
        const float sqr = xx + yy;
        m_positionAdjustments[i] = sqr > k_maxPositionErrorSqr ? HVector2(0.0f, 0.0f) : k_positionKeep * e;
        const float d = predictedRecords[i].Yaw - realRecords[i].Yaw;
        m_yawAdjustments[i] = HMathf::Abs(d) > k_maxYawError ? 0.0f : k_yawKeep * d;
    }
    // The real tick moved by the adjustments (as RaceTickFast::WithAdjustments moves a copy), in a
    // buffer of the smoother's own.
    m_adjustedRecords.assign(realRecords.begin(), realRecords.end());
    for (std::size_t i = 0; i < m_adjustedRecords.size(); ++i) {
        Messages::CarTickFast& record = m_adjustedRecords[i];
        record.WorldPosX = record.WorldPosX + m_positionAdjustments[i].x;
        record.WorldPosY = record.WorldPosY + m_positionAdjustments[i].y;
        record.Yaw = record.Yaw + m_yawAdjustments[i];
    }
    ReconcileWithRecords(real->RaceTime, m_adjustedRecords);

    m_highestSeq = real->Sequence();
    m_oldTicksFast[1] = m_oldTicksFast[0];
    m_oldTicksFast[0] = real;
    ++m_totalReal;
}

void TickSmoother::SetBoost(int32_t teamIndex, int32_t driverIndex, std::shared_ptr<pitlune::BoostRaceData> boost) {
    const auto car = TeamCar(*m_carManager, teamIndex, driverIndex);
    if (boost) {
        const auto teamCars = m_carManager->GetTeamCars(teamIndex);
        const auto count = static_cast<int32_t>(teamCars.size());
        if (count > 0) {
            const auto mate = TeamCar(*m_carManager, teamIndex, (driverIndex + 1) % count);
            if (mate != car && mate->Boost() && mate->Boost()->Guid == boost->Guid) boost = mate->Boost();
        }
    }
    car->SetBoost(std::move(boost));
    car->ApplyBoost();
}

void TickSmoother::ApplyPitChanges(int32_t teamIndex, int32_t driverIndex, pitlune::ETyreType tyreType) {
    const auto car = TeamCar(*m_carManager, teamIndex, driverIndex);
    car->SetNextPitTyres(tyreType);
    car->ApplyPitStopChanges();
}

float TickSmoother::Jitter() const {
    if (m_highestSeq == 0) return 0.0f;
    return static_cast<float>(m_totalFilled) / static_cast<float>(m_highestSeq);
}

float TickSmoother::Gaps() const {
    if (m_highestSeq == 0) return 0.0f;
    return static_cast<float>(m_totalPredicted) / static_cast<float>(m_highestSeq);
}

std::string TickSmoother::DebugString() const {
    std::string text;
    AppendDebugString(text);
    return text;
}

void TickSmoother::AppendDebugString(std::string& out) const {
    out += "Smoothing: With Jitter Fix";
    base::FormatTo(out, "\nJitter buffer: {0}", m_jitterBufferLength);
    base::FormatTo(out, "\nPrediction: {0}/{1}", m_predictions, MaxPredictionLength);
    base::FormatTo(out, "\nJitter: {0:P}", Jitter());
    base::FormatTo(out, "\nGaps: {0:P}", Gaps());
}

}  // namespace QZSimulation
