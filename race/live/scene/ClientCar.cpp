/*
 * Holds the client's view of one car and keeps it current from the server's messages. FastUpdate
 * takes lap, sector, rank, spans, pose and track distance from each fast tick, then runs the
 * driver feedback that may order an automatic pit stop; SlowUpdate takes the battery, DRS and gap.
 * Between ticks, BlendedPose, SmoothHudValues and AnimateWheels work from the values last stored.
 * Changes are counted by kind (standings, labels, ranks, places, identities) before the new value
 * replaces the old one. Init prepares the car for a race, and Reset repeats the first Init.
 */
#include "race/live/scene/ClientCar.h"

#include "race/live/scene/CarPose.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Format.h"
#include "foundation/localisation/LocalisationRevision.h"
#include "foundation/localisation/LocalisedString.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/GameRules.h"
#include "sim/race/MathHelpers.h"
#include "sim/race/WeatherTypeExtension.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <limits>

namespace QZSimulation {

using pitlune::EDrivingStyle;
using pitlune::EPitState;
using pitlune::ERetiredState;
using pitlune::ETyreType;

namespace {

constexpr float k_radToDeg = 57.29578f;

// A fixed floor of about 9.5e-7 joins the relative tolerance, so a value can also be compared with
// 0, as the best-time checks do.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}


}  // namespace

void ClientCar::SetParameters(const ClientCarParams& params) {
    m_params = params;
    m_driverTyreWearScale = params.DriverTyreWearScale;
    m_totalQualifyingStat = params.TotalQualifyingStat;
    // Empties the cached tag so that DriverName3LetterRef builds it again from the new parameters.
    m_tagName.clear();
    if (m_changes) ++m_changes->identities;  // the names the HUD shows
    CountLabelChange();
}

void ClientCar::Init(std::shared_ptr<const pitlune::GameRules> rules, std::shared_ptr<const TrackLayout> layout,
                     int32_t carIndex, int32_t driverIndex, int32_t teamIndex, pitlune::Team team,
                     pitlune::ECarType type) {
    // Only the first set of arguments is kept for Reset. The pointers are copied here because
    // rules and layout are moved from further down.
    if (!m_firstInit) m_firstInit = InitArgs{rules, layout, carIndex, driverIndex, teamIndex, team, type};
    if (m_changes) {
        ++m_changes->identities;
        ++m_changes->places;
        ++m_changes->ranks;
    }
    CountStandingsChange();
    CountLabelChange();
    m_rules = std::move(rules);
    m_layout = std::move(layout);
    m_carIndex = carIndex;
    m_driverIndex = driverIndex;
    m_teamIndex = teamIndex;
    m_team = team;
    m_type = type;
    m_perLapSectorTimes.clear();
    CurrentLap = 0;
    // Lap 0 in the last sector is the stretch up to the start line: ElapsedSectors 2 reads as lap
    // 0, sector 2, and 3 as lap 1, sector 0.
    CurrentSectorInLap = k_sectors - 1;
    CurrentTyres = ETyreType::Soft;
    DrivingStyle = EDrivingStyle::Neutral;
    RetiredState = ERetiredState::None;
    IsBrokenDown = false;
    m_hasSeenLowTyreFeedbackThisLap = false;
    // The shown value starts equal to the real one, so the HUD bar does not slide after a reset.
    TyreCondition = TyreConditionUI = 1.0f;
    PowerUnitBattery = PowerUnitBatteryUI = m_rules ? m_rules->PowerUnitSettings.BatteryAmountAtRaceStart : 0.0f;
    m_bestLapTime = 0.0f;
    BestLap = 0;
    if (IsSafetyCar()) {
        m_objectName = "Safety Car";
    } else {
        // The name is built once per Init from the fields assigned above and the driver
        // parameters, so SetParameters has to run earlier for its tag and level to appear here.
        m_objectName = base::Format("{0}.{1} ({2}) {3} (lv{4}): {5}", m_carIndex, pitlune::ToString(m_team),
                                    m_driverIndex, DriverName3Letter(), m_params.DriverLevel, pitlune::ToString(m_type));
    }
    m_shouldTryToAutoPit = true;
    m_myPitStopPoint = -1;
    if (m_layout && m_layout->NumPoints() > 0) {
        try {
            int32_t point = -1;
            (void)m_layout->GetPitBayPoint(AITrackPoint::GetTeamPitType(IsSafetyCar(), m_teamIndex), point);
            m_myPitStopPoint = point;
        } catch (const base::Exception&) {
            // A layout without this team's bay: the car is drawn from the ticks in the pit lane.
            m_myPitStopPoint = -1;
        }
    }
    // The baseline for FastUpdate, which counts a standings change only when the car enters or
    // leaves the pit lane.
    m_inPitLaneAtSpans = InPitLane();
}

void ClientCar::SetRaceLink(ClientCarRaceLink link) {
    m_race = std::move(link);
    // Laps 0 to the lap after the finish, so recording times never allocates during a race.
    const auto laps = static_cast<std::size_t>(std::max(0, m_race.lapCount ? m_race.lapCount() : 0) + 2);
    // A 50-lap race reserves 52 lap rows and 156 sector times; a missing or negative lap count
    // reserves for 2 laps.
    m_perLapSectorTimes.reserve(laps);
    m_sectorTimes.reserve(laps * k_sectors);
    m_lapTimes.reserve(laps);
    RaceTyres.reserve(8);
}

void ClientCar::Reset() {
    if (!m_firstInit) return;
    const InitArgs args = *m_firstInit;
    Init(args.rules, args.layout, args.carIndex, args.driverIndex, args.teamIndex, args.team, args.type);
}

int32_t ClientCar::Score() const {
    // A car that retires after finishing keeps its score, while one that retires before the finish
    // gets 0.
    if (Retired() && !m_finishedRace) return 0;
    return m_rules ? m_rules->GetScoreForRank(m_raceRank) : 0;
}

void ClientCar::SetQualifyingRank(int32_t rank) {
    // The odd rank is reported but still stored.
    if (IsSafetyCar() && rank > 0 && m_race.logError)
        m_race.logError(base::Format("Setting safety car qualifying rank to {0}", rank));
    m_qualifyingRank = rank;
}

float ClientCar::LapLength() const { return m_layout ? m_layout->TrackDistance : 0.0f; }

float ClientCar::LapProgress() const {
    // Guards the division below; no layout or a zero lap length reads as no progress.
    if (!m_layout || m_layout->TrackDistance <= 0.0f) return 0.0f;
    return Helpers::MathHelpers::Wrap(m_trackDistance, m_layout->TrackDistance) / m_layout->TrackDistance;
}

void ClientCar::FastUpdate(const Messages::CarTickFast& tick, float dt) {
    // BlendedPose measures its blend factor from this moment, so the stamp belongs with the
    // positions stored below.
    if (m_race.engineTime) m_timeLastFastUpdate = m_race.engineTime();
    if (InPitBay()) ElapsedPitTime += dt;
    // StartRequest sets these timeouts. Counting stops once one is no longer positive, so it may
    // rest slightly below zero.
    for (float& timeout : m_requestTimeouts)
        if (timeout > 0.0f) timeout -= dt;

    // One running counter carries both values: with three sectors, 7 is lap 2, sector 1.
    const int32_t newLap = tick.ElapsedSectors / k_sectors;
    // A lap that goes down is logged, yet the tick's value is still taken.
    if (newLap < CurrentLap && m_race.logError)
        m_race.logError(base::Format("{0} just went down from lap {1} to {2}", m_objectName, CurrentLap, newLap));
    // A new lap lets the low-tyre message play again.
    if (newLap > CurrentLap) m_hasSeenLowTyreFeedbackThisLap = false;
    const int32_t newSector = tick.ElapsedSectors % k_sectors;
    // The comparison needs the old lap, sector and rank, so it must come before the assignments
    // below.
    if (newLap != CurrentLap || newSector != CurrentSectorInLap || tick.RaceRank != m_raceRankFast)
        CountStandingsChange();
    if (tick.RaceRank != m_raceRankFast) CountRankChange();
    CurrentLap = newLap;
    CurrentSectorInLap = newSector;
    m_raceRankFast = tick.RaceRank;
    // Takes the new rank with the old distance; the distance follows further down, once the spans
    // and position are up to date, and that call passes on the rank set here.
    SetPlace(m_trackDistance, tick.RaceRank);

    if (tick.NextSpan != NextSpan && m_layout && m_layout->NumSpans() > 0) {
        // The span just left becomes the previous one. On the first tick, or after
        // FinishQualifying, NextSpan is -1 and the layout supplies the span before instead.
        PrevSpan = NextSpan != -1 ? NextSpan : m_layout->GetPrevSpan(tick.NextSpan, IsSafetyCar());
        NextSpan = tick.NextSpan;
        m_nextNextSpan = m_layout->GetNextSpan(NextSpan, PittingThisLap());
        const bool inPitLane = InPitLane();
        if (inPitLane != m_inPitLaneAtSpans) {
            m_inPitLaneAtSpans = inPitLane;
            CountStandingsChange();
        }
    }

    // The old heading is saved before the new one is read, giving BlendedPose its two ends. This
    // happens on each tick, so a heading that is not updated comes to rest after one more tick.
    m_prevServerYaw = m_serverYaw;
    m_clientSidePitAnimActive = tick.PitProgress > 0;
    const bool inBay = InPitBay() && m_layout && m_myPitStopPoint >= 0;
    // While PitProgress is above 0, the tick's heading is ignored unless the car stands in a bay
    // whose stop point is known.
    if (tick.PitProgress == 0 || inBay) m_serverYaw = tick.Yaw * k_radToDeg;
    Skidding = tick.Skidding;
    m_prevServerPosition = m_serverPosition;
    // The tick carries a percentage: 85 becomes 0.85, and anything above 100 is held at 1.
    const float tyreCondition = std::min(static_cast<float>(tick.TyreCondition) / 100.0f, 1.0f);
    // Compared bit for bit, so the smallest change counts and a NaN that stays the same does not.
    if (std::bit_cast<uint32_t>(tyreCondition) != std::bit_cast<uint32_t>(TyreCondition)) CountLabelChange();
    TyreCondition = tyreCondition;
    // Outside a pit animation the tick's position is taken. In a known bay the car is put on its
    // stop point, and for the rest of the animation the last position stays.
    if (tick.PitProgress == 0) {
        m_serverPosition = HVector2(tick.WorldPosX, tick.WorldPosY);
    } else if (inBay) {
        const auto stop = m_layout->GetPitStopPosition(m_layout->GetPoint(m_myPitStopPoint));
        m_serverPosition = HVector2(stop.x, stop.z);
    }
    Velocity = HVector2(tick.VelocityX, tick.VelocityY);
    if (m_layout && PrevSpan >= 0 && NextSpan >= 0) {
        const HVector2 forward = m_layout->GetTrackForward(PrevSpan, NextSpan);
        // The dot product keeps the part of the velocity that lies along the track, negative when
        // the car moves against its direction.
        TrackSpeed = forward.x * Velocity.x + forward.y * Velocity.y;
        // A retired car keeps its last distance. For the others lap 1 starts at 0: on a 5000 m
        // lap, 300 m into lap 2 gives 5300, and 4900 m along lap 0 gives -100.
        if (!Retired()) {
            SetPlace(m_layout->GetTrackDistanceFromPosition(PrevSpan, NextSpan, m_serverPosition) +
                         LapLength() * static_cast<float>(CurrentLap - 1),
                     m_raceRank);
        }
    }
    DuelRole = tick.DuelRole;
    LastDuelOutcome = tick.DuelLastOutcome;
    IsStartOfRaceBonusActive = tick.IsStartOfRaceBonusActive;
    // Runs last, so the advice is based on this tick's tyre condition, spans and distance.
    if (m_advice.raceMode && !IsSafetyCar()) {
        const pitlune::RaceMode mode = m_advice.raceMode();
        if (mode == pitlune::RaceMode::Race || mode == pitlune::RaceMode::FeatureRace) UpdateDriverFeedback();
    }
}

// One shared set of thresholds, created on first use, so a SetConfig call applies to every car
// that ShouldAutoPit checks.
AutomaticPitStopSettings& AutomaticPitStopSettings::Instance() {
    static AutomaticPitStopSettings settings;
    return settings;
}

void AutomaticPitStopSettings::SetConfig(const AutomaticPitStopSettingsData& data) {
    RemainingTyreLapsMaxToTrigger = data.RemainingTyreLapsMaxToTrigger;
    NormalizedDistanceToPitStopWarning = data.NormalizedDistanceToPitStopWarning;
    NormalizedDistanceToPitStopTrigger = data.NormalizedDistanceToPitStopTrigger;
}

void ClientCar::UpdateDriverFeedback() {
    // Advice is for the local player's cars that are still racing. The checks that follow also
    // keep it, and the automatic stop, quiet behind a safety car and in the pit lane.
    if (!IsLocalPlayer() || Retired() || FinishedRace()) return;
    if (m_advice.isSafetyCarOnTrack && m_advice.isSafetyCarOnTrack()) return;
    if (InPitLane()) return;
    // Nothing here remembers this warning, so it is requested on each tick for as long as the need
    // lasts.
    if (NeedsToChangeToWetTyres() && m_advice.playFeedback)
        m_advice.playFeedback(pitlune::EFeedbackId::RainWarning, m_driverIndex);
    if (ShouldShowLowTyresCommentary() && m_advice.playFeedback)
        m_hasSeenLowTyreFeedbackThisLap |= m_advice.playFeedback(pitlune::EFeedbackId::LowTyres, m_driverIndex);
    // Comes after the low-tyre message because ShouldAutoPit requires that message to have played
    // this lap.
    CheckAutoPitStop();
}

bool ClientCar::NeedsToChangeToWetTyres() const {
    // Wet tyres already fitted or already chosen for the next stop, or a last lap, leave nothing
    // to advise.
    if (CurrentTyres == ETyreType::Wet || NextPitTyres == ETyreType::Wet || IsOnLastLap()) return false;
    if (m_advice.isRaining && m_advice.isRaining()) return true;
    const pitlune::WeatherType next = m_advice.getWeather ? m_advice.getWeather(1) : pitlune::WeatherType::None;
    if (pitlune::WeatherTypeExtension::IsDry(next)) return false;
    const std::optional<float> slowest = m_advice.worstTrackTime ? m_advice.worstTrackTime(ETyreType::Hard) : std::nullopt;
    // Otherwise the weather has to turn before the slowest hard-tyre time is over: a change in 400
    // against a slowest time of 450 gives true. Without either value the answer is no.
    return slowest && m_advice.timeToNextWeather && m_advice.timeToNextWeather() < *slowest;
}

bool ClientCar::ShouldShowLowTyresCommentary() const {
    if (m_hasSeenLowTyreFeedbackThisLap || PittingThisLap() || IsOnLastLap()) return false;
    // Without a configured threshold the message is due at one lap of tyre life or less.
    const float threshold = m_advice.remainingTyreLapsFeedbackThreshold ? m_advice.remainingTyreLapsFeedbackThreshold() : 1.0f;
    return RemainingTyreLaps() <= threshold;
}

// A refusal is remembered: the flag goes down and later calls return at once, until Init raises it
// again.
bool ClientCar::CanAutoPit() {
    if (!m_shouldTryToAutoPit) return false;
    if (m_advice.automaticPitStopApplies && m_advice.automaticPitStopApplies()) return true;
    // Ruled out for the rest of the race.
    m_shouldTryToAutoPit = false;
    return false;
}

bool ClientCar::ShouldAutoPit() {
    // The flag is tested first, so CanAutoPit cannot rule out the stop before the low-tyre message
    // has played.
    if (!m_hasSeenLowTyreFeedbackThisLap || !CanAutoPit()) return false;
    const AutomaticPitStopSettings& settings = AutomaticPitStopSettings::Instance();
    if (RemainingTyreLaps() > settings.RemainingTyreLapsMaxToTrigger) return false;
    if (!m_layout || NextSpan < 0 || LapLength() <= 0.0f) return false;
    // The share of a lap still to drive to the pit-lane entry.
    float d = (m_layout->GetSpan(m_layout->GetPitLaneStartSpan()).Distance - m_layout->GetSpan(NextSpan).Distance) /
              LapLength();
    // Subtracting the floor wraps the share into one lap: with the entry at 4800 m, a car at 5000
    // m on a 5000 m lap gets -0.04, which becomes 0.96, so an entry just passed counts as nearly a
    // lap away.
    d = std::clamp(d - std::floor(d), 0.0f, 1.0f);
    return d <= settings.NormalizedDistanceToPitStopTrigger;
}

void ClientCar::CheckAutoPitStop() {
    if (!ShouldAutoPit()) return;
    if (m_advice.onAutomaticPitStop) m_advice.onAutomaticPitStop();
    ETyreType tyres = ETyreType::Hard;
    const std::optional<float> fastest = m_advice.bestTrackTime ? m_advice.bestTrackTime(ETyreType::Soft) : std::nullopt;
    // Without a forecast, rain counts as endlessly far off, so wet tyres are not picked.
    const float untilRain = m_advice.timeUntilRain ? m_advice.timeUntilRain() : std::numeric_limits<float>::max();
    const float rainLength = m_advice.durationNextRain ? m_advice.durationNextRain() : 0.0f;
    const float remaining = static_cast<float>(RemainingRaceDistance());
    // Wet tyres need rain that starts within the fastest soft-tyre time and lasts at least the
    // rules' minimum. Otherwise the softest dry tyre that outlasts the race wins: with 20000 m
    // left, a soft range of 15000 and a medium range of 25000 give medium, and hard is left when
    // neither is enough.
    if (fastest && untilRain < *fastest && m_rules && m_rules->MinSecondsOfRainForWetTyreSelection <= rainLength) {
        tyres = ETyreType::Wet;
    } else if (GetTyreRangeMeters(ETyreType::Soft, EDrivingStyle::Neutral) > remaining) {
        tyres = ETyreType::Soft;
    } else if (GetTyreRangeMeters(ETyreType::Medium, EDrivingStyle::Neutral) > remaining) {
        tyres = ETyreType::Medium;
    }
    if (m_advice.cmdSetPitState) m_advice.cmdSetPitState(m_driverIndex, tyres);
    // One automatic stop per Init; lowering the flag keeps the next tick from ordering it again.
    m_shouldTryToAutoPit = false;
}

void ClientCar::SlowUpdate(const Messages::CarTickSlow& record) {
    using Helpers::MathHelpers;
    const float battery = std::clamp(MathHelpers::ToNormalisedFloat(record.PowerUnitBattery), 0.0f, 1.0f);
    // Of the values in this message only the battery counts as a label change.
    if (std::bit_cast<uint32_t>(battery) != std::bit_cast<uint32_t>(PowerUnitBattery)) CountLabelChange();
    PowerUnitBattery = battery;
    DrsBoostTimeProgress = std::clamp(MathHelpers::ToNormalisedFloat(record.DrsBoostTimeProgress), 0.0f, 1.0f);
    DrsCooldownProgress = std::clamp(MathHelpers::ToNormalisedFloat(record.DrsCooldownProgress), 0.0f, 1.0f);
    GapTime = record.GapTime;
}

void ClientCar::SetValuesFromLocalSim(const ServerCar* serverCar) {
    // Without a simulation car the wear scale and battery drain keep their earlier values.
    if (!serverCar) {
        if (m_race.logError) m_race.logError("LocalSimCar is null!");
        return;
    }
    m_driverTyreWearScale = serverCar->GetDriverTyreWearScale();
    m_currentPowerUnitDrainPerLap = serverCar->GetPowerUnitBatteryDrainagePerLap();
}

void ClientCar::StartRequest(Request which) {
    // A pending request lasts 3 seconds when no timeout is configured.
    m_requestTimeouts[which] = m_race.connectionRetryTimeoutTime ? m_race.connectionRetryTimeoutTime() : 3.0f;
}

void ClientCar::OnServerSetPitState(ETyreType tyres) {
    // While the player's own request is pending the server's value is dropped, so a late older
    // value cannot undo the choice already on show.
    if (!RequestPending(PitRequest)) SetLabelFact(NextPitTyres, tyres);
}
void ClientCar::OnServerSetDrivingStyle(EDrivingStyle style) {
    if (!RequestPending(StyleRequest)) SetLabelFact(DrivingStyle, style);
}
void ClientCar::OnServerSetDrsState(DrsState state) {
    if (!RequestPending(DrsRequest)) SetLabelFact(Drs, state);
}
void ClientCar::OnPlayerSetPitState(ETyreType tyres) {
    // The choice shows at once, before the server confirms it; the timeout started next protects
    // it meanwhile.
    SetLabelFact(NextPitTyres, tyres);
    StartRequest(PitRequest);
}
void ClientCar::OnPlayerSetDrivingStyle(EDrivingStyle style) {
    SetLabelFact(DrivingStyle, style);
    StartRequest(StyleRequest);
}
void ClientCar::OnPlayerSetDrsState(DrsState state) {
    SetLabelFact(Drs, state);
    StartRequest(DrsRequest);
}

void ClientCar::OnPitStateChanged(EPitState newState) {
    const bool wasInBay = InPitBay();
    const bool nowInBay = newState == EPitState::TyreChange || newState == EPitState::Repairing;
    // The clock restarts on entering and on leaving the bay, but runs on when a tyre change passes
    // into repairs, since both count as in the bay.
    if (wasInBay != nowInBay) ElapsedPitTime = 0.0f;
    SetLabelFact(PitState, newState);
}

void ClientCar::SetRetiredState(pitlune::ERetiredState state) {
    // Compared before the assignment, so setting the same state again counts nothing.
    if (state != RetiredState) CountStandingsChange(), CountLabelChange();
    RetiredState = state;
}

void ClientCar::SetCurrentTyres(ETyreType tyres) {
    if (tyres != CurrentTyres) CountStandingsChange(), CountLabelChange();
    CurrentTyres = tyres;
}

void ClientCar::SetRaceRankFast(int32_t rank) {
    // Changes the fast rank alone; the rank that Score uses is written by SetPlace.
    if (rank != m_raceRankFast) {
        CountStandingsChange();
        CountRankChange();
    }
    m_raceRankFast = rank;
}

void ClientCar::SetTyres(ETyreType tyres) {
    // Counted even for the same compound, because the condition goes back to full and the planned
    // stop is cleared.
    CountStandingsChange();
    CountLabelChange();
    CurrentTyres = tyres;
    NextPitTyres = ETyreType::None;
    TyreCondition = 1.0f;
}

void ClientCar::PitStop(ETyreType tyres) {
    SetTyres(tyres);
    ++NumPitStops;
    CountStandingsChange();
    // Adds to the compound history, whose first entry RaceStarted writes and StartingTyres reads.
    RaceTyres.push_back(static_cast<int32_t>(tyres));
    TryUseBoost();
}

void ClientCar::RaceStarted() {
    // Replaces any earlier history, so the first entry is the compound the car starts on.
    RaceTyres.assign(1, static_cast<int32_t>(CurrentTyres));
    TryUseBoost();
}

void ClientCar::TryUseBoost() {
    if (!Boost) return;
    CountLabelChange();
    // Boosts of bots and of the rival are activated without using one up; for other cars TryUse
    // decides, and its result is ignored.
    if (IsBot() || IsRival()) {
        Boost->ActivateBoostWithoutConsuming();
    } else {
        (void)Boost->TryUse();
    }
}

void ClientCar::RecordSectorTime(float raceTime, int32_t lap, int32_t sector) {
    if (IsSafetyCar()) {
        if (m_race.logError) m_race.logError("Safety car shouldn't be receiving sector times");
        return;
    }
    if (m_isQualifying) {
        if (m_race.logError) m_race.logError("Shouldn't be receiving sector times during qualifying");
        return;
    }
    // A bad index throws instead of being skipped. A lap beyond the end is allowed: the rows up to
    // it are filled with zeros, which the readers treat as not recorded.
    if (lap < 0 || sector < 0 || sector >= k_sectors)
        throw base::IndexOutOfRangeException(
            base::Format("[{0}][{1}] is not a valid index in m_perLapSectorTimes", lap, sector));
    while (static_cast<int32_t>(m_perLapSectorTimes.size()) <= lap) m_perLapSectorTimes.push_back({0.0f, 0.0f, 0.0f});
    // Stores the race time at the sector's end, not its length; the getters subtract neighbouring
    // entries to get durations.
    m_perLapSectorTimes[static_cast<std::size_t>(lap)][static_cast<std::size_t>(sector)] = raceTime;
    m_sectorTimes.push_back(raceTime);
    CountStandingsChange();
}

float ClientCar::GetLapTime(int32_t lap) const {
    if (lap <= 0 || lap >= static_cast<int32_t>(m_perLapSectorTimes.size())) return 0.0f;
    const auto l = static_cast<std::size_t>(lap);
    // Last-sector times at 270.5 for lap 3 and 180.0 for lap 2 give 90.5. An unfinished lap still
    // holds 0 there, and the negative result is held at 0.
    return std::max(0.0f, m_perLapSectorTimes[l][2] - m_perLapSectorTimes[l - 1][2]);
}

void ClientCar::RecordLapTime(float time) {
    m_lastLapTime = time;
    // A best time of 0 means none yet, so the first lap is taken whatever its time.
    if (time < m_bestLapTime || Approximately(m_bestLapTime, 0.0f)) {
        m_bestLapTime = time;
        BestLap = CurrentLap;
    }
    m_lapTimes.push_back(time);
}

float ClientCar::GetSectorTime(int32_t lap, int32_t sector) const {
    // The very first sector has no earlier entry to subtract. Ruling it out here also keeps lap -
    // 1 from going below 0 further down.
    if ((lap == 0 && sector == 0) || lap < 0 || lap > CurrentLap || sector < 0 || sector >= k_sectors) return 0.0f;
    const auto recorded = static_cast<int32_t>(m_perLapSectorTimes.size());
    float start = 0.0f;
    if (sector == 0) {
        if (lap - 1 >= recorded) return 0.0f;
        // The first sector starts where the lap before ended, so sector 0 of lap 2 is measured
        // from sector 2 of lap 1.
        start = m_perLapSectorTimes[static_cast<std::size_t>(lap - 1)][2];
    } else {
        if (lap >= recorded) return 0.0f;
        start = m_perLapSectorTimes[static_cast<std::size_t>(lap)][static_cast<std::size_t>(sector - 1)];
    }
    if (lap >= recorded) return 0.0f;
    return std::max(0.0f, m_perLapSectorTimes[static_cast<std::size_t>(lap)][static_cast<std::size_t>(sector)] - start);
}

float ClientCar::GetSectorTimeSinceStart(int32_t lap, int32_t sector) const {
    // Gives the race time at which the sector began, which is the end time of the one before it;
    // the start of the race and laps not reached yet read 0.
    if ((lap < 1 && sector == 0) || lap < 0 || lap > CurrentLap || sector < 0 || sector >= k_sectors) return 0.0f;
    const auto recorded = static_cast<int32_t>(m_perLapSectorTimes.size());
    if (sector > 0) {
        if (lap >= recorded) return 0.0f;
        return m_perLapSectorTimes[static_cast<std::size_t>(lap)][static_cast<std::size_t>(sector - 1)];
    }
    if (lap - 1 >= recorded) return 0.0f;
    return m_perLapSectorTimes[static_cast<std::size_t>(lap - 1)][2];
}

float ClientCar::GetGap(const ClientCar* other) const {
    if (!other) return 0.0f;
    int32_t s = CurrentSectorInLap;
    int32_t l = CurrentLap;
    // In the first sector the step back crosses into the lap before: sector 0 of lap 5 is treated
    // as sector 3 of lap 4, so that sector 2 of lap 4 is looked up.
    if (CurrentSectorInLap == 0) {
        s = 3;
        l = CurrentLap - 1;
    }
    // Both cars are compared at the same point of the track: passing it at 412.5 against the
    // other's 410.0 gives 2.5. A car that was there first gets 0.
    const float gap = GetSectorTimeSinceStart(l, s - 1) - other->GetSectorTimeSinceStart(l, s - 1);
    return gap > 0.0f ? gap : 0.0f;
}

std::vector<float> ClientCar::GetLapTimesFromSectorTimes(const std::vector<float>& sectorTimes) {
    std::vector<float> laps;
    // The list holds running race times, so steps between neighbours add up to laps: 30, 61, 95,
    // 124, 155, 188 gives 95 and 93. Leftover times that do not fill a lap are dropped.
    for (std::size_t group = 0; group + k_sectors <= sectorTimes.size(); group += k_sectors) {
        float total = 0.0f;
        bool negative = false;
        for (std::size_t k = 0; k < static_cast<std::size_t>(k_sectors); ++k) {
            const std::size_t i = group + k;
            const float step = i == 0 ? sectorTimes[0] : sectorTimes[i] - sectorTimes[i - 1];
            if (step < 0.0f) negative = true;
            total += step;
        }
        // Times that run backwards make the lap invalid; the largest float keeps it from being
        // picked as the best while its place in the list remains.
        laps.push_back(negative ? std::numeric_limits<float>::max() : total);
    }
    return laps;
}

float ClientCar::GetBestLapTimeFromSectorTimeList(const std::vector<float>& sectorTimes) {
    // Also the result when the list holds no complete lap, so callers have to treat the largest
    // float as no time.
    float best = std::numeric_limits<float>::max();
    for (float lap : GetLapTimesFromSectorTimes(sectorTimes)) best = std::min(best, lap);
    return best;
}

float ClientCar::GetBestLapTimeFromSectors() const { return GetBestLapTimeFromSectorTimeList(m_sectorTimes); }

void ClientCar::RecordPitStopTime(float time) {
    // As with lap times, 0 means that no stop has been recorded yet.
    if (time < BestPitStopTime || Approximately(BestPitStopTime, 0.0f)) BestPitStopTime = time;
}

float ClientCar::GetPitStopRepairTime() const {
    return m_race.pitStopRepairTime ? m_race.pitStopRepairTime(m_carIndex) : 0.0f;
}

float ClientCar::GetTotalPredictedPitStopTime() const {
    if (IsSafetyCar()) return 0.0f;
    const float predicted = m_race.predictedPitStopTime ? m_race.predictedPitStopTime(m_carIndex) : 0.0f;
    return predicted + GetPitStopRepairTime();
}

int32_t ClientCar::GetLapOfPitStop() const {
    if (!m_layout || m_layout->NumPoints() == 0) return CurrentLap;
    try {
        // When the bay lies past the line, a car reaching it has already begun the next lap: a
        // stop made in lap 12 belongs to lap 11.
        return m_layout->IsPitBayAfterLapBoundary(AITrackPoint::GetTeamPitType(IsSafetyCar(), m_teamIndex))
                   ? CurrentLap - 1
                   : CurrentLap;
    } catch (const base::Exception&) {
        // A layout without this team's bay falls back to the current lap.
        return CurrentLap;
    }
}

bool ClientCar::HasRestrictedPitControls() const {
    // In the lane but outside the bay, the controls are restricted only for a car that is stopping
    // this lap and has no pit time yet.
    return InPitBay() || (InPitLane() && PittingThisLap() && !(ElapsedPitTime > 0.0f));
}

bool ClientCar::InPitLane() const {
    if (PrevSpan < 0 || NextSpan < 0 || !m_layout) return false;
    // One pit-lane point at either end of either span is enough, so the car counts as in the lane
    // from the approach until the span behind it is clear.
    for (int32_t span : {PrevSpan, NextSpan}) {
        if (span >= m_layout->NumSpans()) return false;
        if (m_layout->GetPoint(m_layout->GetSpanStartTrackPoint(span)).IsPitLane() ||
            m_layout->GetPoint(m_layout->GetSpanEndTrackPoint(span)).IsPitLane())
            return true;
    }
    return false;
}

void ClientCar::StartQualifying() {
    CountStandingsChange();
    m_isQualifying = true;
    // The same starting place as in Init: lap 0 in the last sector, before the line.
    CurrentLap = 0;
    CurrentSectorInLap = 2;
}

void ClientCar::SetQualifyingTime(float time) {
    BestQualifyingLapTime = time;
    m_qualifyingRuns.emplace_back(CurrentTyres, time);
}

void ClientCar::AddQualifyingRun(ETyreType tyres, float time) { m_qualifyingRuns.emplace_back(tyres, time); }

void ClientCar::FinishQualifying() {
    CountStandingsChange();
    m_isQualifying = false;
    CurrentLap = 0;
    // Clears the route, so the next FastUpdate asks the layout for the span behind the car.
    // InPitLane is then false, and the stored flag has to agree or a false change would be
    // counted.
    PrevSpan = NextSpan = -1;
    m_inPitLaneAtSpans = false;
}

// Whole laps count too: 1.25 on a 5000 m lap is 6250 m.
void ClientCar::SetTrackDistanceNormalised(float value) { SetPlace(value * LapLength(), m_raceRank); }

// Writes distance and rank together and counts what changed: a new distance alone counts as a
// place, while a new rank also counts for the standings, ranks and labels. The comparisons must
// stay ahead of the assignments.
void ClientCar::SetPlace(float trackDistance, int32_t raceRank) {
    // Bit for bit: a distance that reads the same is no change (a NaN that stays a NaN included).
    const bool changed = std::bit_cast<uint32_t>(trackDistance) != std::bit_cast<uint32_t>(m_trackDistance) ||
                         raceRank != m_raceRank;
    if (raceRank != m_raceRank) {
        CountStandingsChange();
        CountRankChange();
        CountLabelChange();
    }
    m_trackDistance = trackDistance;
    m_raceRank = raceRank;
    if (changed && m_changes) ++m_changes->places;
}

float ClientCar::GetTyreRangeMeters(ETyreType tyres, EDrivingStyle style) const {
    return m_rules ? m_rules->GetTyreRangeMeters(tyres, style, m_driverTyreWearScale) : 0.0f;
}

ETyreType ClientCar::StartingTyres() const {
    return RaceTyres.empty() ? ETyreType::None : static_cast<ETyreType>(RaceTyres.front());
}

float ClientCar::Speed() const { return std::sqrt(Velocity.x * Velocity.x + Velocity.y * Velocity.y); }

std::string ClientCar::BoostGuid() const { return Boost ? Boost->Guid : std::string(); }

int32_t ClientCar::RemainingTyreDistance() const {
    // The full range for this compound and style, scaled by what is left: 20000 m at 0.85 gives
    // 17000 m.
    return base::RoundToInt32(GetTyreRangeMeters(CurrentTyres, DrivingStyle) * TyreCondition);
}

float ClientCar::RemainingTyreLaps() const {
    // Multiplies by the stored inverse of the lap length: 17000 m on a 5000 m lap is 3.4 laps.
    // Without a layout it is 0.
    return static_cast<float>(RemainingTyreDistance()) * (m_layout ? m_layout->InvTrackDistance : 0.0f);
}

float ClientCar::FullRaceDistance() const {
    return LapLength() * static_cast<float>(m_race.lapCount ? m_race.lapCount() : 0);
}

float ClientCar::LapsRemaining() const {
    return (FullRaceDistance() - m_trackDistance) * (m_layout ? m_layout->InvTrackDistance : 0.0f);
}

int32_t ClientCar::RemainingRaceDistance() const { return base::RoundToInt32(FullRaceDistance() - m_trackDistance); }

// Less than one lap length must remain; exactly one lap to go is not yet the last lap.
bool ClientCar::IsOnLastLap() const { return LapLength() > static_cast<float>(RemainingRaceDistance()); }

const std::string& ClientCar::SafetyCarName() {
    static std::string name;
    static uint64_t revision = 0;
    const uint64_t now = pitlune::LocalisationRevision::Current();
    // The text is looked up again only when the localisation revision moves on or it is still
    // empty. Callers hold a reference to this one string, so what they see changes with it.
    if (revision != now || name.empty()) {
        name = pitlune::LocalisedString::localise(k_safetyCarNameKey);
        revision = now;
    }
    return name;
}

const std::string& ClientCar::DriverName3LetterRef() const {
    if (IsSafetyCar()) return SafetyCarName();
    if (m_tagName.empty()) {
        m_tagName = m_params.DriverTagName;
        // The cast matters: toupper is undefined for a negative char other than EOF, which bytes
        // outside ASCII can be.
        for (char& c : m_tagName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return m_tagName;
}

std::string ClientCar::DriverName3Letter() const { return DriverName3LetterRef(); }

const std::string& ClientCar::DriverNameAbbreviated() const {
    return IsSafetyCar() ? SafetyCarName() : m_params.DriverShortName;
}

std::string ClientCar::DriverName() const { return IsSafetyCar() ? SafetyCarName() : m_params.DriverName; }

std::string ClientCar::DriverLastName() const { return IsSafetyCar() ? SafetyCarName() : m_params.DriverLastName; }

ClientCar::FramePose ClientCar::BlendedPose(double engineTime) const {
    const float t = CarPose::BlendFactor(engineTime, m_timeLastFastUpdate);
    // The position may run past the latest tick while the heading stops at it: at 1.5 steps the
    // car is drawn half a step further on, facing the latest heading.
    return {CarPose::BlendPosition(m_prevServerPosition, m_serverPosition, t),
            CarPose::BlendHeading(m_prevServerYaw, m_serverYaw, t)};
}

// Moves only the shown copies; the values from the ticks stay as they are for the rules and the
// advice.
void ClientCar::SmoothHudValues(float frameTime) {
    TyreConditionUI = CarPose::SmoothTowards(TyreConditionUI, TyreCondition, frameTime);
    PowerUnitBatteryUI = CarPose::SmoothTowards(PowerUnitBatteryUI, PowerUnitBattery, frameTime);
    DrsBoostTimeProgressUI = CarPose::SmoothDrsTowards(DrsBoostTimeProgressUI, DrsBoostTimeProgress, frameTime);
    DrsCooldownProgressUI = CarPose::SmoothDrsTowards(DrsCooldownProgressUI, DrsCooldownProgress, frameTime);
}

void ClientCar::AnimateWheels(float dt, float timeScale) {
    // Uses the speed of the latest tick, which has no sign, so the wheels roll forwards even when
    // the car moves backwards.
    WheelRoll = CarPose::RollWheels(WheelRoll, timeScale, Speed(), dt);
}

}  // namespace QZSimulation
