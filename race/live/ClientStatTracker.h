#pragma once
// The statistics a client race keeps for the debrief and the analytics, never stored: every
// racing car's tyre history (starting tyres on lap 0, then each confirmed stop), each car's DRS
// transitions counted by target state, the duel outcomes of the player's two drivers (heard on
// the router), and the safety-car periods. Range problems are logged and change nothing. Main
// thread only.

#include "base/Determinism.h"
#include "foundation/EventRouter.h"
#include "sim/cars/TyreChangeRecord.h"
#include "sim/race/DrsBuff.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace QZSimulation {

struct CarOvertakeStats {
    int32_t OvertakeSuccess = 0;
    int32_t OvertakeFail = 0;
    int32_t DefenseSuccess = 0;
    int32_t DefenseFail = 0;
    friend bool operator==(const CarOvertakeStats&, const CarOvertakeStats&) = default;
};

struct CarDrsStats {
    int32_t DrsCooldownCount = 0;
    int32_t DrsReadyCount = 0;
    int32_t DrsActiveCount = 0;
    // No transition counts it.
    int32_t DrsCancelledCount = 0;
    int32_t DrsDisabledCount = 0;
    friend bool operator==(const CarDrsStats&, const CarDrsStats&) = default;
};

class ClientStatTracker {
public:
    static constexpr std::string_view k_logSectionName = "ClientStatTracker";
    using DrsTransition = std::pair<pitlune::ServerCarDrsState, pitlune::ServerCarDrsState>;

    // `numCars`: the racing cars (the safety car, car index 0, is not counted). `router` null:
    // the global router; `logError` empty: the game log.
    explicit ClientStatTracker(int32_t numCars, pitlune::EventRouter* router = nullptr,
                               std::function<void(std::string_view)> logError = {});
    ~ClientStatTracker();
    ClientStatTracker(const ClientStatTracker&) = delete;
    ClientStatTracker& operator=(const ClientStatTracker&) = delete;

    // Ends the router subscription.
    void Dispose();
    // The tyre history of the car with this car index (empty for one the tracker does not hold).
    const std::vector<TyreChangeRecord>& GetTyreRecords(int32_t carIndex) const;
    void RecordTyreChange(int32_t carIndex, int32_t lap, pitlune::ETyreType tyreSwap);
    void OverrideStartingTyreRecord(int32_t carIndex, pitlune::ETyreType tyreSwap);
    // By car index, as the tyre records: every car keeps its own.
    CarDrsStats GetCarDrsStats(int32_t carIndex) const;
    void RecordDrsStateChange(int32_t carIndex, DrsTransition stateTransition);
    CarOvertakeStats GetPlayerDriverFeedback(int32_t driverIndex) const;
    void OnDriverFeedback(pitlune::EventValue event, const pitlune::EventParameter& payload);

private:
    // The entry of a car index, or -1.
    int32_t EntryOf(int32_t carIndex) const;
    void LogError(std::string_view text) const;

    std::vector<std::vector<TyreChangeRecord>> m_tyreChangeRecords;
    std::vector<CarDrsStats> m_carDrsStats;
    std::array<CarOvertakeStats, 2> m_playerCarOvertakeStats{};
    pitlune::EventRouter& m_router;
    pitlune::EventRouter::Handler2 m_driverFeedbackSubscription;
    bool m_subscribed = false;
    std::function<void(std::string_view)> m_logError;
};

// The safety-car periods of a race.
struct SafetyCarAnalytics {
    int32_t Count = 0;
    // Per period, the leader's lap when the safety car came out.
    std::vector<int32_t> AllSafetyCarsStartingLaps;
    // When and where (the leader's track distance) the current period began.
    float CurrentSafetyOutTimeStamp = 0.0f;
    float CurrentSafetyCarDistance = 0.0f;
    // Summed over the ended periods.
    float TotalTime = 0.0f;
    float TotalDistance = 0.0f;
    // Pit stops begun while the safety car was out, per driver index.
    std::array<int32_t, 2> PlayerCarPitCount{};
    std::array<int32_t, 2> RivalCarPitCount{};
};

}  // namespace QZSimulation
