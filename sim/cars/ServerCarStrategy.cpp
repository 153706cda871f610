// The driving-style setter every caller goes through, and the AI's race decisions: a bot's
// switch between Attack and its default style, the AI's pit calls and its tyre choice.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/GameRules.h"
#include "base/Exceptions.h"

namespace QZSimulation {

using pitlune::EDrivingStyle;
using pitlune::ESafetyCarState;
using pitlune::ETyreType;

namespace {

// Below this battery level a car cannot attack.
constexpr float k_minBatteryForAttack = 0.05f;
// An AI car only stops for tyres when the race would outlast its tyres by more than this.
constexpr float k_remainingRaceMarginForPitting = 1000.0f;
// A broken-down car on the second-to-last lap still pits before this share of the lap.
constexpr float k_brokenDownLatestLapProgressToPit = 0.5f;

}  // namespace

// A refused Attack leaves the current style in place and reports nothing to the caller, who has to
// read m_currentDrivingStyle to find out. Other styles are accepted without conditions. Asking for
// the style already set returns before the checks, so a car in Attack is not thrown out of it here
// when its battery runs low.
void ServerCar::SetDrivingStyle(EDrivingStyle style) {
    if (style == m_currentDrivingStyle) return;
    if (style == EDrivingStyle::Attack) {
        // The limit itself still passes: 0.05 may attack, 0.04 may not.
        if (PowerUnitBattery < k_minBatteryForAttack) {
            if (m_logger->KeepsInformation())
                LogInfo(base::Format("{0} trying to set driving style to Attack when Power Unit Battery is drained out!", *this));
            return;
        }
        if (IsSafetyCarActive()) {
            if (m_logger->KeepsInformation())
                LogInfo(base::Format("{0} trying to set driving style to Attack when safety car is out!", *this));
            return;
        }
        if (IsBrokenDown()) {
            if (m_logger->KeepsInformation())
                LogInfo(base::Format("{0} trying to set driving style to Attack when broken down!", *this));
            return;
        }
    }
    m_currentDrivingStyle = style;
    UpdateAccelerationScale();
}

void ServerCar::MakeAIDrivingStyleChanges(float dt) {
    m_currentDrivingStyleTimer -= dt;
    if (m_currentDrivingStyleTimer > 0.0f) return;
    const pitlune::BotBehaviourSettings& bot = rules().BotBehaviourSettings;
    const bool continuing = m_currentDrivingStyle == EDrivingStyle::Attack;
    // If the configured battery minimum lies below k_minBatteryForAttack, CanBotAttack can agree
    // while SetDrivingStyle refuses. The bot then keeps its current style instead of going to the
    // default.
    SetDrivingStyle(CanBotAttack(continuing) ? EDrivingStyle::Attack : bot.DefaultDrivingStyle);
    // Restarts even when the style stayed the same. The overshoot is dropped: with a 5 s minimum,
    // a timer that ends at -0.15 goes back to 5, not 4.85.
    m_currentDrivingStyleTimer = bot.MinSecondsBetweenDrivingStyleChanges;
}

// Separate start and continue limits can keep a bot from flickering between styles. If starting
// needs a battery of 0.5 and continuing 0.2, a level of 0.3 sustains an attack but does not begin
// one.
bool ServerCar::CanBotAttack(bool continuing) const {
    const pitlune::BotBehaviourSettings& bot = rules().BotBehaviourSettings;
    const float maxBrake = continuing ? bot.MaxBrakePedalAllowedToContinueAttack : bot.MaxBrakePedalAllowedToStartAttack;
    const float minBattery = continuing ? bot.MinBatteryLevelToContinueAttack : bot.MinBatteryLevelToStartAttack;
    const bool needsCarToOvertake =
        continuing ? bot.NeedsCarToOvertakeToContinueAttack : bot.NeedsCarToOvertakeToStartAttack;
    if (!DoTyresMatchTrackWetness()) return false;
    if (m_brakePedal > maxBrake) return false;
    if (TyreCondition < bot.MinTyreConditionForAttack) return false;
    if (PowerUnitBattery < minBattery) return false;
    if (IsSafetyCarActive()) return false;
    // The null test must stay first, as IsOnSameTeam gets the dereferenced pointer. A teammate
    // ahead does not count as a car to overtake.
    if (needsCarToOvertake && (m_carToOvertake == nullptr || IsOnSameTeam(*m_carToOvertake))) return false;
    return !IsBrokenDown();
}

// The decision needs no time step; the race step hands one to every AI call alike.
void ServerCar::MakeAIPitCommands(float) {
    if (m_pit.DoPitStop || InPitLane) return;
    // Comes before the breakdown and tyre tests so that it overrides both, and it also withdraws a
    // stop that was already planned.
    if (MustNotPit()) {
        SetPittingThisLap(false);
        return;
    }
    const int32_t lapCount = raceState().LapCount;
    // In a 10-lap race a broken-down car pits on any lap before 9. On lap 9 it pits at 0.4 of the
    // lap, while at 0.6 only the tyre test below can still call it in. Lap 10 was already ruled
    // out by MustNotPit. Without a layout LapProgress is not called and the car pits.
    if (IsBrokenDown() &&
        (m_progress.CurrentLap < lapCount - 1 || !m_layout || LapProgress() < k_brokenDownLatestLapProgressToPit)) {
        ScheduleNextPit();
        return;
    }
    // Few tyre laps left are not enough on their own. With 6000 m to race and tyres good for 5200
    // m, 5000 is not above 5200 and the car stays out; with 4500 m of tyre left it pits.
    if (RemainingTyreLaps() < rules().RemainingTyreLapsThresholdForPitting &&
        RemainingRaceDistance() - k_remainingRaceMarginForPitting > RemainingTyreDistance()) {
        ScheduleNextPit();
    }
}

bool ServerCar::MustNotPit() const {
    const int32_t lapCount = raceState().LapCount;
    const ESafetyCarState safetyCar = raceState().SafetyCarState;
    if (IsTryingToCrash()) return true;
    if (m_progress.CurrentLap >= lapCount) return true;
    // A safety car waiting in the pit blocks stops on the second-to-last lap only, whereas one
    // leaving the pit blocks them on every lap.
    if (m_progress.CurrentLap == lapCount - 1 && safetyCar == ESafetyCarState::WaitingInPit) return true;
    return safetyCar == ESafetyCarState::LeavingPit;
}

void ServerCar::ScheduleNextPit() {
    SetPittingThisLap(true);
    const WeatherSystem& weather = Weather();
    const float timeToRain = weather.GetTimeToNextRain();
    const float durationOfRain = weather.GetDurationOfNextRain();
    SetNextPitTyres(PickNextTyres(timeToRain, durationOfRain));
}

// Rain must be both near and long enough. With a best lap of 80 s and a 30 s minimum, rain in 60 s
// lasting 30 s calls for wets, but rain in exactly 80 s does not.
bool ServerCar::ShouldCarUseWetTyres(float timeToRain, float durationOfRain) const {
    return timeToRain < raceState().BestPossibleLapTime &&
           durationOfRain >= rules().MinSecondsOfRainForWetTyreSelection;
}

ETyreType ServerCar::PickNextTyres(float timeToRain, float durationOfRain) const {
    if (ShouldCarUseWetTyres(timeToRain, durationOfRain)) return ETyreType::Wet;
    if (!IsAI()) return ETyreType::Soft;
    const float remainingRaceDistance = RemainingRaceDistance();
    // The first match wins, so the order of the list sets the preference. With 9000 m left and
    // ranges of 6000, 10000 and 15000 m, the second tyre is taken. Ranges are those for the
    // current driving style.
    for (ETyreType tyre : m_dryTyreTypesByPerformance) {
        if (GetTyreRangeMeters(tyre, m_currentDrivingStyle) > remainingRaceDistance) return tyre;
    }
    // Reached only when no dry tyre lasts to the finish, so the table is not needed for the other
    // choices.
    if (!raceState().LookupTable) throw base::NullReferenceException();
    return raceState().LookupTable->GetAITyreChoice(m_carIndex, m_progress.CurrentLap);
}

// Cycles Soft, Medium, Hard and back to Soft; any other tyre, wets included, also leads to Soft.
ETyreType ServerCar::PickNextDryTyre() const {
    switch (CurrentTyres) {
        case ETyreType::Soft: return ETyreType::Medium;
        case ETyreType::Medium: return ETyreType::Hard;
        default: return ETyreType::Soft;
    }
}

// Throws when the race has no weather, so callers can use the reference without a check. The
// object belongs to the shared race state, so changes made through it are not confined to this
// car.
WeatherSystem& ServerCar::Weather() const {
    if (!raceState().m_weather) throw base::NullReferenceException();
    return *raceState().m_weather;
}

}  // namespace QZSimulation
