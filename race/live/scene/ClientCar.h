#pragma once
// One car of a race as the phone knows it: identity, laps and sectors, lap and sector times,
// qualifying runs, ranks, tyres, pit state, driving style, DRS, boost, battery, duel, breakdown,
// retirement and finish, set from the race server's ticks by the client race and from the
// player's commands, and the derived answers the HUD, commentary and debrief ask of a car.
// It is the car manager's car type, so client cars rank and group like simulated ones.
// Main thread only.

#include "base/Determinism.h"
#include "race/live/scene/ClientCarPlace.h"
#include "net/realtime/race/RaceFinished.h"
#include "sim/cars/AITrackPoint.h"
#include "sim/cars/TickRecords.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/DrsBuff.h"
#include "sim/race/DuelEnums.h"
#include "sim/race/ICar.h"
#include "sim/race/QualifyingRun.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
class GameRules;
}

namespace QZSimulation {

using KilnEngineNetStandard::HVector2;
class ServerCar;
class TrackLayout;

struct ClientCarParams {
    std::string DriverName;          // the driver card's name
    std::string DriverShortName;     // first initial and last name
    std::string DriverTagName;       // three letters
    std::string DriverLastName;      // the driver card's last name
    std::string DriverGuid;
    int32_t DriverLevel = 0;
    float DriverTyreWearScale = 1.0f;
    int32_t TotalQualifyingStat = 0;
};

// Counters shared by the cars of one car manager: `places` goes up whenever a car's track
// distance or race rank changes, `identities` whenever a car is initialised again (its index,
// driver, team or type may change), its parameters (names) are set, or the manager's cars are
// registered or set up. `standings` goes up whenever a car's lap, sector in the lap, fast-tick
// rank, race rank, recorded sector times, tyres, pit stops, retirement or whether it is in the
// pit lane changes, and when it is initialised again or starts or ends qualifying. The manager's
// look-ups by player and rival, its compact places, the HUD's adjacent-car choice and the live
// rankings read them to tell whether anything they depend on changed since they last looked.
// `labels` goes up with every change of what the HUD's car labels show of any car (see
// ClientCar::LabelVersion).
struct ClientCarChangeCounters {
    uint64_t places = 0;
    uint64_t identities = 0;
    uint64_t standings = 0;
    uint64_t labels = 0;
    // Every change of a car's race rank or fast-tick rank (also counted in `standings`): while it
    // and `identities` stay, the cars holding each rank stay, and the live rankings need only
    // look at their own rows' cars' `StandingsVersion`.
    uint64_t ranks = 0;
    // Each car's count of `standings` changes since it joined the manager, by its slot (its car
    // index; cars that share an index share a slot, so a change of either moves it), in one
    // contiguous array: the live rankings compare their rows' cars here instead of reading each
    // car. A slot past the end has counted nothing yet.
    std::vector<uint64_t> standingsOfCar;
    static std::size_t StandingsSlot(int32_t carIndex) { return carIndex < 0 ? 0 : static_cast<std::size_t>(carIndex); }
    uint64_t StandingsOf(std::size_t slot) const { return slot < standingsOfCar.size() ? standingsOfCar[slot] : 0; }
    void CountStandingsChange(int32_t carIndex) {
        ++standings;
        const std::size_t slot = StandingsSlot(carIndex);
        if (slot >= standingsOfCar.size()) [[unlikely]]
            standingsOfCar.resize(slot + 1, 0);
        ++standingsOfCar[slot];
    }
};

// What a car asks of the race it is in (the current client race).
struct ClientCarRaceLink {
    std::function<float()> connectionRetryTimeoutTime;
    std::function<float(int32_t)> predictedPitStopTime;
    std::function<float(int32_t)> pitStopRepairTime;
    std::function<int32_t()> lapCount;
    std::function<double()> engineTime;
    std::function<void(std::string_view)> logError;
};

// The remote configuration of the automatic pit stop of the first easy races; one for the
// process, overwritten whenever remote configuration arrives (defaults without the key).
struct AutomaticPitStopSettingsData {
    bool AutoPitOnEasyRaces = false;
    float RemainingTyreLapsMaxToTrigger = 0.85f;
    float NormalizedDistanceToPitStopWarning = 0.5f;
    float NormalizedDistanceToPitStopTrigger = 0.05f;
};

class AutomaticPitStopSettings {
public:
    static AutomaticPitStopSettings& Instance();
    void SetConfig(const AutomaticPitStopSettingsData& data);
    // The stop is called only with at most this many tyre laps left.
    float RemainingTyreLapsMaxToTrigger = 0.85f;
    // Stored; nothing reads it.
    float NormalizedDistanceToPitStopWarning = 0.5f;
    // The stop is called only when the pit entry is at most this share of a lap ahead.
    float NormalizedDistanceToPitStopTrigger = 0.05f;
};

// What a car's driver advice and the automatic pit stop ask of the race and the game; each
// empty hook answers no (no advice played, no rain, no easy race).
struct ClientCarAdviceLink {
    std::function<pitlune::RaceMode()> raceMode;
    std::function<bool()> isSafetyCarOnTrack;
    std::function<bool()> isRaining;
    std::function<pitlune::WeatherType(int32_t)> getWeather;
    std::function<float()> timeToNextWeather;
    std::function<float()> timeUntilRain;
    std::function<float()> durationNextRain;
    // The track's slowest and fastest lap on a compound (none without the track's data).
    std::function<std::optional<float>(pitlune::ETyreType)> worstTrackTime;
    std::function<std::optional<float>(pitlune::ETyreType)> bestTrackTime;
    // The commentary: plays an advice line, whether it was shown; the low-tyre threshold.
    std::function<bool(pitlune::EFeedbackId, int32_t)> playFeedback;
    std::function<float()> remainingTyreLapsFeedbackThreshold;
    // The automatic stop applies: the feature flag is on, a local easy race runs and the save has
    // not seen its tutorial.
    std::function<bool()> automaticPitStopApplies;
    // The tutorial trigger of the automatic stop.
    std::function<void()> onAutomaticPitStop;
    // The player's pit command.
    std::function<void(int32_t, pitlune::ETyreType)> cmdSetPitState;
};

class ClientCar final : public ICar {
public:
    using DrsState = pitlune::ServerCarDrsState;
    static constexpr int32_t k_sectors = 3;
    static constexpr float kUIBarsSpeed = 1.0f;

    void SetParameters(const ClientCarParams& params);
    void Init(std::shared_ptr<const pitlune::GameRules> rules, std::shared_ptr<const TrackLayout> layout,
              int32_t carIndex, int32_t driverIndex, int32_t teamIndex, pitlune::Team team, pitlune::ECarType type);
    void Reset();
    // The race the car is in; the car's time tables take room for every lap of it at once.
    void SetRaceLink(ClientCarRaceLink link);
    void SetAdviceLink(ClientCarAdviceLink link) { m_advice = std::move(link); }
    // The counters of the manager that holds the car (set when the manager registers it).
    void SetChangeCounters(std::shared_ptr<ClientCarChangeCounters> counters) { m_changes = std::move(counters); }

    // ---- driver advice and the automatic pit stop (the player's cars, in race) ----
    // Run at the end of each fast tick in race: the rain and low-tyre lines, then the stop.
    void UpdateDriverFeedback();
    bool NeedsToChangeToWetTyres() const;
    bool ShouldShowLowTyresCommentary() const;
    bool CanAutoPit();
    bool ShouldAutoPit();
    void CheckAutoPitStop();
    void StopTryingToAutoPit() { m_shouldTryToAutoPit = false; }
    bool HasSeenLowTyreFeedbackThisLap() const { return m_hasSeenLowTyreFeedbackThisLap; }

    // ---- ICar ----
    int32_t CarIndex() const override { return m_carIndex; }
    int32_t DriverIndex() const override { return m_driverIndex; }
    int32_t RaceRank() const override { return m_raceRank; }
    void SetRaceRank(int32_t rank) override { SetPlace(m_trackDistance, rank); }
    int32_t Score() const override;
    int32_t QualifyingRank() const override { return m_qualifyingRank; }
    void SetQualifyingRank(int32_t rank) override;
    pitlune::Team Team() const override { return m_team; }
    int32_t TeamIndex() const override { return m_teamIndex; }
    float TrackDistance() const override { return m_trackDistance; }
    bool PittingThisLap() const override { return NextPitTyres != pitlune::ETyreType::None; }
    pitlune::ECarType Type() const override { return m_type; }
    float LapProgress() const override;
    bool FinishedRace() const override { return m_finishedRace; }
    bool RemovedFromTrack() const override { return RetiredState == pitlune::ERetiredState::RemovedFromTrack; }
    bool IsSafetyCar() const override { return m_type == pitlune::ECarType::SafetyCar; }
    float BestLapTime() const override { return m_bestLapTime; }

    // ---- ticks ----
    void FastUpdate(const Messages::CarTickFast& tick, float dt);
    void SlowUpdate(const Messages::CarTickSlow& record);
    void SetInitTick(const Messages::CarInitTick& record) { RaceStartIndex = record.RaceStartIndex; }
    void SetValuesFromLocalSim(const ServerCar* serverCar);

    // ---- server values and player requests ----
    void OnServerSetPitState(pitlune::ETyreType tyres);
    void OnServerSetDrivingStyle(pitlune::EDrivingStyle style);
    void OnServerSetDrsState(DrsState state);
    void OnPlayerSetPitState(pitlune::ETyreType tyres);
    void OnPlayerSetDrivingStyle(pitlune::EDrivingStyle style);
    void OnPlayerSetDrsState(DrsState state);
    void OnPitStateChanged(pitlune::EPitState newState);
    void PitStop(pitlune::ETyreType tyres);
    void SetTyres(pitlune::ETyreType tyres);
    void RaceStarted();
    void SetFinishedRace(bool finished) { m_finishedRace = finished; }
    // The retirement the server reported, and the tyres fitted without a pit stop (the player's
    // start tyres, the wet tyres of a rain start): the live rankings show both.
    void SetRetiredState(pitlune::ERetiredState state);
    void SetCurrentTyres(pitlune::ETyreType tyres);
    // The rank of the latest fast tick (the rankings' and the event checker's rank).
    int32_t RaceRankFast() const { return m_raceRankFast; }
    // Goes up with every change of what the live rankings show of the car (its lap and sector,
    // sector times, ranks, tyres, pit stops, retirement, the pit lane at its spans, a new
    // initialisation); the car manager's `standings` counter counts the same changes of all cars.
    uint64_t StandingsVersion() const { return m_standingsVersion; }
    // Goes up with every change of what the HUD's car labels show of the car: its race rank,
    // tyres and their wear, battery, DRS state, driving style, pit state and pit tyres,
    // retirement, boost (a new one, or one used through the car), its names and a new
    // initialisation. The client's own copies of the race server's facts (ticks, the server's
    // and the player's settings, the setters below) count their changes here; code that writes
    // one of those fields directly calls CountLabelChange after it. A label whose car's version
    // has not moved since it last wrote its texts keeps them.
    uint64_t LabelVersion() const { return m_labelVersion; }
    void CountLabelChange() {
        ++m_labelVersion;
        if (m_changes) ++m_changes->labels;
    }
    void SetRaceRankFast(int32_t rank);

    // ---- times ----
    // Throws base::IndexOutOfRangeException for a sector outside 0..2.
    void RecordSectorTime(float raceTime, int32_t lap, int32_t sector);
    float GetLapTime(int32_t lap) const;
    void RecordLapTime(float time);
    float GetSectorTime(int32_t lap, int32_t sector) const;
    float GetSectorTimeSinceStart(int32_t lap, int32_t sector) const;
    float GetGap(const ClientCar* other) const;
    float GetBestLapTimeFromSectors() const;
    static float GetBestLapTimeFromSectorTimeList(const std::vector<float>& sectorTimes);
    static std::vector<float> GetLapTimesFromSectorTimes(const std::vector<float>& sectorTimes);
    void RecordPitStopTime(float time);
    float GetPitStopRepairTime() const;
    float GetTotalPredictedPitStopTime() const;
    int32_t GetLapOfPitStop() const;
    bool HasRestrictedPitControls() const;

    // ---- qualifying ----
    void StartQualifying();
    void SetQualifyingTime(float time);
    void AddQualifyingRun(pitlune::ETyreType tyres, float time);
    void FinishQualifying();
    const pitlune::QualifyingRun& GetQualifyingRun(int32_t i) const { return m_qualifyingRuns.at(static_cast<std::size_t>(i)); }
    int32_t NumQualifyingRuns() const { return static_cast<int32_t>(m_qualifyingRuns.size()); }
    bool IsQualifying() const { return m_isQualifying; }

    void SetServerRaceResult(const Messages::CarRaceResultRecord& record) { ServerRaceResult = record; }
    void IncrementAcceptedFeedbackCount() { ++NumberAdviseAccepted; }
    void IncrementDeclinedFeedbackCount() { ++NumberAdviseDeclined; }
    void SetTrackDistanceNormalised(float value);
    float GetTyreRangeMeters(pitlune::ETyreType tyres, pitlune::EDrivingStyle style) const;
    float GetPowerUnitDrainagePerLap() const { return m_currentPowerUnitDrainPerLap; }
    int32_t GetTotalQualifying() const { return m_totalQualifyingStat; }

    // ---- derived ----
    bool IsLocalPlayer() const { return m_team == pitlune::Team::Player; }
    bool IsRival() const { return m_team == pitlune::Team::Rival; }
    bool IsPlayerOrRival() const { return IsLocalPlayer() || IsRival(); }
    bool IsBot() const { return m_type == pitlune::ECarType::AIBot || m_type == pitlune::ECarType::AI; }
    bool InPitBay() const { return PitState == pitlune::EPitState::TyreChange || PitState == pitlune::EPitState::Repairing; }
    bool InPitLane() const;
    pitlune::ETyreType StartingTyres() const;
    bool Retired() const { return RetiredState != pitlune::ERetiredState::None; }
    bool Crashed() const { return RetiredState == pitlune::ERetiredState::Crashed; }
    float Speed() const;
    bool HasPowerUnitToAttack() const { return !IsBrokenDown && PowerUnitBattery >= 0.05f; }
    bool DoesHaveBoost() const { return Boost != nullptr; }
    std::string BoostGuid() const;
    bool HasServerResult() const { return ServerRaceResult.has_value(); }
    std::vector<float> AllLaptimes() const { return m_lapTimes; }
    int32_t RemainingTyreDistance() const;
    float RemainingTyreLaps() const;
    float FullRaceDistance() const;
    float LapsRemaining() const;
    int32_t RemainingRaceDistance() const;
    bool IsOnLastLap() const;
    // The driver names: for the safety car each is its localised name (SafetyCarName); for a
    // race car the card's tag in upper case, its first initial and last name, its name and its
    // last name.
    std::string DriverName3Letter() const;
    // The same text held by the car, without a copy (the HUD's labels compare it every frame).
    const std::string& DriverName3LetterRef() const;
    // Held by the car (or, for the safety car, by SafetyCarName).
    const std::string& DriverNameAbbreviated() const;
    std::string DriverName() const;
    std::string DriverLastName() const;
    // The localising key of the safety car's name.
    static constexpr std::string_view k_safetyCarNameKey = "SAFETY_CAR_NAME";
    // The safety car's name in the current language, looked up again when the texts change.
    // Main thread only.
    static const std::string& SafetyCarName();
    const std::string& DriverGUID() const { return m_params.DriverGuid; }
    // The scene object's name: "Safety Car", or index, team, driver, tag, level and type.
    const std::string& ObjectName() const { return m_objectName; }
    const std::shared_ptr<const TrackLayout>& Layout() const { return m_layout; }
    float TimeLastFastUpdate() const { return static_cast<float>(m_timeLastFastUpdate); }
    HVector2 ServerPosition() const { return m_serverPosition; }

    // ---- presentation (each rendered frame; nothing here changes the race state) ----
    struct FramePose {
        HVector2 position;
        float heading = 0.0f;
    };
    // The pose between the two latest ticks at the engine's time: the position runs on past the
    // latest tick, the heading turns the shorter way and stops at the latest tick's.
    FramePose BlendedPose(double engineTime) const;
    // The local player's HUD bars step towards the car's values.
    void SmoothHudValues(float frameTime);
    // Rolls the wheels by the car's speed over dt at the race's time scale (degrees, wrapped).
    void AnimateWheels(float dt, float timeScale);
    // The chase camera's aim: the world point (x, height, y) `offset` metres along the car's
    // path from its latest tick, ahead for offset >= 0, behind below 0, span by span through the
    // pit lane when the car pits this lap, on the lateral line `customLine` when above 0, else
    // the car's own. Planar (0, 0) when 30 spans do not cover the offset. Throws
    // base::ArithmeticException on a result that is not a number, base::InvalidOperationException
    // without a layout or spans from a tick.
    KilnEngineNetStandard::HVector3 GetPosWithOffset(float offset, float customLine) const;
    float DrsBoostTimeProgressUI = 0.0f;
    float DrsCooldownProgressUI = 0.0f;
    float WheelRoll = 0.0f;
    float ServerYaw() const { return m_serverYaw; }
    float RequestTimeoutLeft(int32_t which) const { return m_requestTimeouts[static_cast<std::size_t>(which)]; }

    // The scene object's active flag (hidden in qualifying, removed from the track).
    bool Active = true;

    // ---- state (read by the HUD, cameras and debrief) ----
    // The lap, sector, spans, tyres, pit stops and retirement are written by this class or
    // through its setters (SetTyres, PitStop, SetCurrentTyres, SetRetiredState), never directly:
    // each write counts in `standings`, which the live rankings refresh on.
    int32_t CurrentLap = 0;
    int32_t CurrentSectorInLap = 2;
    int32_t RaceStartIndex = 0;
    float TrackSpeed = 0.0f;
    HVector2 Velocity;
    int32_t PrevSpan = -1;
    int32_t NextSpan = -1;
    float GapTime = 0.0f;
    bool DidQualify = false;
    pitlune::ETyreType CurrentTyres = pitlune::ETyreType::Soft;
    pitlune::ETyreType NextPitTyres = pitlune::ETyreType::None;
    std::vector<int32_t> RaceTyres;
    float TyreCondition = 1.0f;
    float TyreConditionUI = 1.0f;
    int32_t NumPitStops = 0;
    pitlune::EPitState PitState = pitlune::EPitState::None;
    float ElapsedPitTime = 0.0f;
    float BestPitStopTime = 0.0f;
    float PowerUnitBattery = 0.0f;
    float PowerUnitBatteryUI = 0.0f;
    DrsState Drs = DrsState::Inactive;
    float DrsBoostTimeProgress = 0.0f;
    float DrsCooldownProgress = 0.0f;
    EDuelRole DuelRole = EDuelRole::None;
    EDuelOutcome LastDuelOutcome = EDuelOutcome::None;
    bool IsStartOfRaceBonusActive = false;
    bool Skidding = false;
    bool IsBrokenDown = false;
    pitlune::ERetiredState RetiredState = pitlune::ERetiredState::None;
    int32_t RetiredLap = 0;
    int32_t BestLap = 0;
    float BestQualifyingLapTime = 0.0f;
    pitlune::EDrivingStyle DrivingStyle = pitlune::EDrivingStyle::Neutral;
    int32_t NumberAdviseAccepted = 0;
    int32_t NumberAdviseDeclined = 0;
    bool m_hasSeenLowTyreFeedbackThisLap = false;
    bool m_shouldTryToAutoPit = true;
    std::shared_ptr<pitlune::BoostRaceData> Boost;
    std::optional<Messages::CarRaceResultRecord> ServerRaceResult;

private:
    enum Request : int32_t { PitRequest = 0, StyleRequest = 1, DrsRequest = 2 };

    void StartRequest(Request which);
    bool RequestPending(Request which) const { return m_requestTimeouts[which] > 0.0f; }
    void TryUseBoost();
    float LapLength() const;
    // Every write of the track distance and race rank: counts a change in the shared counters.
    void SetPlace(float trackDistance, int32_t raceRank);
    // Counts a change of what the live rankings show of the car.
    void CountStandingsChange() {
        ++m_standingsVersion;
        if (m_changes) m_changes->CountStandingsChange(m_carIndex);
    }
    // Writes a fact the HUD's labels show, counting a change.
    template <typename T>
    void SetLabelFact(T& field, T value) {
        if (field != value) CountLabelChange();
        field = value;
    }
    // Counts a change of one of the car's ranks (with the standings change that goes with it).
    void CountRankChange() {
        if (m_changes) ++m_changes->ranks;
    }

    struct InitArgs {
        std::shared_ptr<const pitlune::GameRules> rules;
        std::shared_ptr<const TrackLayout> layout;
        int32_t carIndex = 0, driverIndex = 0, teamIndex = -1;
        pitlune::Team team = pitlune::Team::Player;
        pitlune::ECarType type = pitlune::ECarType::None;
    };

    ClientCarParams m_params;
    ClientCarRaceLink m_race;
    ClientCarAdviceLink m_advice;
    std::shared_ptr<ClientCarChangeCounters> m_changes;
    // How many changes of what the live rankings show of this car were counted; never goes back.
    uint64_t m_standingsVersion = 0;
    // How many changes of what the HUD's labels show of this car were counted; never goes back.
    uint64_t m_labelVersion = 0;
    std::optional<InitArgs> m_firstInit;
    std::shared_ptr<const pitlune::GameRules> m_rules;
    std::shared_ptr<const TrackLayout> m_layout;
    int32_t m_carIndex = 0;
    int32_t m_driverIndex = 0;
    int32_t m_teamIndex = -1;
    pitlune::Team m_team = pitlune::Team::Player;
    pitlune::ECarType m_type = pitlune::ECarType::None;
    int32_t m_raceRank = 0;
    int32_t m_raceRankFast = 0;
    // InPitLane() as of the latest change of spans (a change of it counts in `standings`).
    bool m_inPitLaneAtSpans = false;
    int32_t m_qualifyingRank = 0;
    float m_trackDistance = 0.0f;
    bool m_finishedRace = false;
    float m_bestLapTime = 0.0f;
    float m_lastLapTime = 0.0f;
    float m_driverTyreWearScale = 1.0f;
    float m_currentPowerUnitDrainPerLap = 0.0f;
    int32_t m_totalQualifyingStat = 0;
    int32_t m_myPitStopPoint = -1;
    int32_t m_nextNextSpan = -1;
    bool m_isQualifying = false;
    std::array<float, 3> m_requestTimeouts{};
    std::vector<std::array<float, k_sectors>> m_perLapSectorTimes;
    std::vector<float> m_sectorTimes;
    std::vector<float> m_lapTimes;
    std::vector<pitlune::QualifyingRun> m_qualifyingRuns;
    HVector2 m_prevServerPosition;
    HVector2 m_serverPosition;
    float m_prevServerYaw = 0.0f;
    float m_serverYaw = 0.0f;
    double m_timeLastFastUpdate = 0.0;
    bool m_clientSidePitAnimActive = false;
    std::string m_objectName;
    mutable std::string m_tagName;
};

}  // namespace QZSimulation
