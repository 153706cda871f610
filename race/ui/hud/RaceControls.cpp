/*
 * Holds the logic of four race controls: the tyre icon, the pit menu, the driving-style buttons
 * and the DRS button. Presses send commands to the client race, while the Update methods read the
 * cars back into flags and texts, so what is displayed follows the race's state and not the press.
 * The pit menu and the styles look up the race and car when used. The DRS button instead works on
 * the car that IsDrsUiEnabled last found, so that call has to come before TryOpenDrs and Update
 * have any effect.
 */
#include "race/ui/hud/RaceControls.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"

#include "base/Format.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/ClientTrack.h"
#include "sim/cars/TrackLayout.h"

#include <cmath>
#include <string>

namespace pitlune::hud {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

namespace {

// With no localiser the key itself is the text.
std::string RaceControlsLocalise(const HudLocalise& localise, std::string_view key) {
    return localise ? localise(key) : std::string(key);
}

// The countdown does not count as in race here; the driving-style buttons add it themselves.
bool RaceControlsInRace(RaceMode mode) { return mode == RaceMode::Race || mode == RaceMode::FeatureRace; }

// The compounds in the order of the pit menu's range texts and marks.
constexpr std::array<ETyreType, 4> k_raceControlsMenuTyres = {ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium};

}  // namespace

// ---- the tyre icon ----

void UITyreIcon::SetTyreType(ETyreType tyre) {
    // A repeated tyre costs nothing, so this can be called every frame. It also means a changed
    // palette colour or language shows only once the tyre changes.
    if (tyre == m_lastTyreType) return;
    m_lastTyreType = tyre;
    switch (tyre) {
        case ETyreType::None:
            // Fully transparent, so no tyre draws neither colour nor letter.
            m_colour = kiln::Color{0.0f, 0.0f, 0.0f, 0.0f};
            m_letter.clear();
            break;
        case ETyreType::Soft:
            m_colour = m_palette->SoftTyres;
            m_letter = RaceControlsLocalise(m_localise, "TYRE_SOFT_ONE_LETTER");
            break;
        case ETyreType::Hard:
            m_colour = m_palette->HardTyres;
            m_letter = RaceControlsLocalise(m_localise, "TYRE_HARD_ONE_LETTER");
            break;
        case ETyreType::Wet:
            m_colour = m_palette->WetTyres;
            m_letter = RaceControlsLocalise(m_localise, "TYRE_WET_ONE_LETTER");
            break;
        case ETyreType::Medium:
            m_colour = m_palette->MediumTyres;
            m_letter = RaceControlsLocalise(m_localise, "TYRE_MEDIUM_ONE_LETTER");
            break;
    }
}

std::string FormattedTyreRange(TyreRangeFormat format, const ClientCar& car, ETyreType tyre, float lapLength) {
    // Written as a negation so that NaN is refused along with zero and negative lengths; each
    // gives an empty text.
    if (!(lapLength > 0.0f)) return {};
    switch (format) {
        case TyreRangeFormat::MinMaxRange: {
            // Only whole laps count. With a 5000 m lap, 62000 m on attack is 12.4 laps and 78000 m
            // on conserve is 15.6, which gives "12-15".
            const float attack = std::floor(car.GetTyreRangeMeters(tyre, EDrivingStyle::Attack) / lapLength);
            const float conserve = std::floor(car.GetTyreRangeMeters(tyre, EDrivingStyle::Conserve) / lapLength);
            return base::Format("{0}-{1}", static_cast<int64_t>(attack), static_cast<int64_t>(conserve));
        }
        case TyreRangeFormat::ApproximateRegular:
            // One decimal and no rounding down to whole laps: 71000 m over a 5000 m lap is 14.2.
            return base::FormatValue(car.GetTyreRangeMeters(tyre, EDrivingStyle::Neutral) / lapLength, "F1");
    }
    return {};
}

// ---- the pit controls ----

UIPitControls::UIPitControls(int32_t driverIndex, PitControlsServices services, const Palette& palette)
    : m_driverIndex(driverIndex), m_services(std::move(services)), m_nextTyre(palette, m_services.localise) {}

// Null stands for no race, no such driver, a retired car or a finished one, so callers need a
// single test.
ClientCar* UIPitControls::RunningCar() const {
    ClientRace* race = Race();
    ClientCar* car = race ? race->Cars.GetLocalPlayerCar(m_driverIndex) : nullptr;
    return car && !car->Retired() && !car->FinishedRace() ? car : nullptr;
}

void UIPitControls::Show(bool instant) {
    ClientCar* car = RunningCar();
    // Without a running car the menu stays as it was and no trigger fires. Past this point the
    // race is known to exist, as the car came from it.
    if (!car) return;
    if (instant) Fire("Instant"), ++m_instantTriggers;
    Fire("Show");
    m_isVisible = true;
    const ClientRace* race = Race();
    // A missing track or layout gives length 0, which leaves the range texts empty.
    const float lapLength = race->Track() && race->Track()->Layout() ? race->Track()->Layout()->TrackDistance : 0.0f;
    for (std::size_t i = 0; i < k_raceControlsMenuTyres.size(); ++i) {
        m_ranges[i] = FormattedTyreRange(m_tyreRangeType, *car, k_raceControlsMenuTyres[i], lapLength);
        // The mark goes to the tyre the car will take at its next stop, not to m_selectedTyreType.
        m_highlights[i] = car->NextPitTyres == k_raceControlsMenuTyres[i];
    }
    m_cancelShown = true;
    m_status[2] = true;
    m_nextTyreShown = true;
}

void UIPitControls::Hide(bool instant) {
    if (instant) Fire("Instant"), ++m_instantTriggers;
    Fire("Hide");
    m_isVisible = false;
    m_cancelShown = false;
    m_status[2] = false;
    m_nextTyreShown = false;
}

void UIPitControls::SelectTyre(ETyreType tyre) {
    // An empty canPit hook allows the choice. A refusal leaves the earlier selection, sends no
    // event and keeps the menu as it is.
    if (m_services.canPit && !m_services.canPit()) return;
    m_selectedTyreType = tyre;
    // Heard by the first run's pit step; then the request goes out.
    ClientRace* race = Race();
    (race ? RaceRouter(*race) : pitlune::EventRouter::Global()).RouteEvent(pitlune::MultiplayerEventCode::SelectPitStopTyre);
    Confirm();
}

void UIPitControls::SelectNone() {
    // In the local first-run race this only closes the menu, and only if cancelling is allowed; no
    // pit command is sent from this branch.
    if (m_services.localHostFirstRunRace && m_services.localHostFirstRunRace()) {
        if (!m_services.canCancelPit || m_services.canCancelPit()) Hide(false);
        return;
    }
    DeselectTyre();
}

// Sends whatever m_selectedTyreType holds, so SelectTyre has to store the tyre first. Without a
// race the error is logged and an open menu still closes.
void UIPitControls::Confirm() {
    if (ClientRace* race = Race()) {
        race->CmdSetPitState(m_driverIndex, m_selectedTyreType);
    } else if (m_services.logError) {
        m_services.logError("Game.Race is null");
    }
    if (m_isVisible) Hide(false);
}

void UIPitControls::ForceSelectTyres(ETyreType tyre) {
    if (!RunningCar()) return;
    // Set before SelectTyre because Confirm hides the menu only when it is marked visible. The
    // "Instant" trigger comes ahead of that "Hide".
    m_isVisible = true;
    Fire("Instant"), ++m_instantTriggers;
    switch (tyre) {
        case ETyreType::Soft:
        case ETyreType::Hard:
        case ETyreType::Wet:
        case ETyreType::Medium: SelectTyre(tyre); break;
        default: break;
    }
}

void UIPitControls::Update(const HudFrame& frame) {
    if (!frame.race) return;
    ClientCar* car = frame.PlayerCar(m_driverIndex);
    // The countdown also lands here, so the pit controls stay hidden until the race itself runs.
    if (!car || car->FinishedRace() || !RaceControlsInRace(frame.mode)) {
        m_status = {};
        m_nextTyreShown = false;
        Hide(true);
        return;
    }
    const bool restricted = car->HasRestrictedPitControls();
    // Exactly one of the four status flags is set on each path below. An unrestricted car sets the
    // first, or the second once it is pitting this lap; a restricted one sets the third, or the
    // fourth while in the pit bay. Retirement is tested first, so a retired car's pit state is not
    // looked at.
    if (car->Retired()) {
        m_status = restricted ? std::array<bool, 4>{false, false, true, false} : std::array<bool, 4>{true, false, false, false};
    } else if (restricted) {
        m_status = {false, false, !car->InPitBay(), car->InPitBay()};
    } else {
        m_status = {!car->PittingThisLap(), car->PittingThisLap(), false, false};
    }
    m_nextTyreShown = car->NextPitTyres != ETyreType::None;
    // The icon is left alone when no tyre is due, as it is hidden then.
    if (m_nextTyreShown) m_nextTyre.SetTyreType(car->NextPitTyres);
}

// ---- the driving-style buttons ----

bool UIDrivingStyleControls::IsUsable() const {
    const ClientRace* race = m_race ? m_race() : nullptr;
    const RaceMode mode = race ? race->GetRaceMode() : RaceMode::None;
    return mode == RaceMode::RaceCountdown || RaceControlsInRace(mode);
}

bool UIDrivingStyleControls::CanUseAttackDrivingStyle() const {
    const ClientRace* race = m_race ? m_race() : nullptr;
    // Attack is refused while the safety car is on track, whatever the car's power unit has left.
    if (!race || race->IsSafetyCarOnTrack()) return false;
    const ClientCar* car = race->Cars.GetLocalPlayerCar(m_driverIndex);
    return car && car->HasPowerUnitToAttack();
}

void UIDrivingStyleControls::UpdateDrivingStyle(EDrivingStyle style) {
    if (!IsUsable()) return;
    // Only the request is sent. The lit button changes when Update sees the new style on the car.
    if (ClientRace* race = m_race ? m_race() : nullptr) race->UpdateDrivingStyle(m_driverIndex, style);
}

void UIDrivingStyleControls::Update() {
    if (!IsUsable()) return;
    // IsUsable returns true only with a race, so neither the hook nor its result needs another
    // test.
    const ClientRace* race = m_race();
    if (const ClientCar* car = race->Cars.GetLocalPlayerCar(m_driverIndex)) {
        m_high = car->DrivingStyle == EDrivingStyle::Attack;
        m_normal = car->DrivingStyle == EDrivingStyle::Neutral;
        m_low = car->DrivingStyle == EDrivingStyle::Conserve;
    }
    const bool allowed = CanUseAttackDrivingStyle();
    if (m_attackInteractable != allowed) {
        m_attackInteractable = allowed;
        m_highModeUnavailable = !allowed;
    }
}

// ---- the DRS button ----

bool UIDRSButton::IsTyreConditionLow(float tyreCondition, const pitlune::GameRules* rules) {
    // Strictly below the minimum: a condition equal to it is not low. Without rules nothing counts
    // as low.
    return rules && tyreCondition < rules->DrsConfig.ActivationConfig.MinTyreConditionForDrs;
}

bool UIDRSButton::IsDrsActivationLap(int32_t currentLap, const pitlune::GameRules* rules) {
    if (!rules) return false;
    const auto& start = rules->DrsConfig.ActivationConfig.RaceStartConfig;
    // The lap in progress is not complete, hence the minus one. With NumberOfCompletedLaps at 2,
    // laps 1 and 2 give true (0 and 1 completed) and lap 3 gives false.
    return start.InitialCooldownStrategy == pitlune::DrsStartCooldownStrategy::CompletedLaps && currentLap - 1 < start.NumberOfCompletedLaps;
}

bool UIDRSButton::IsDrsUiEnabled() {
    if (!m_flag || !m_flag()) return false;
    const ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return false;
    const ClientCar* car = race->Cars.GetLocalPlayerCar(m_driverIndex);
    if (!car) return false;
    // A query with a side effect: the car kept here is the one TryOpenDrs and Update use.
    m_clientCar = car;
    // A single-driver race has no second player car: its driver 2 shows no button.
    if (m_driverIndex >= 1 && race->Cars.GetLocalPlayerCar(1) == nullptr) return false;
    return race->IsDrsInstalledOn(car->CarIndex());
}

void UIDRSButton::TryOpenDrs() {
    if (!m_clientCar) return;
    Log(base::Format("Trying to open DRS for driver {0}", m_clientCar->DriverIndex()));
    // Only a ready car sends the request; any other state is just logged. The button's own state
    // is untouched until Update reads the car again.
    if (m_clientCar->Drs == ClientCar::DrsState::Ready) {
        if (ClientRace* race = m_race ? m_race() : nullptr) race->UpdateDrsState(m_clientCar->DriverIndex(), pitlune::ServerCarDrsState::Active);
    } else {
        Log(base::Format("Car with index {0} is not ready to use DRS", m_clientCar->CarIndex()));
    }
}

void UIDRSButton::Update() {
    if (!m_active || !m_clientCar) return;
    const ClientCar& car = *m_clientCar;
    const ClientRace* race = m_race ? m_race() : nullptr;
    const pitlune::GameRules* rules = race ? race->Rules().get() : nullptr;
    // These four come from one value, so no two are set together. The flags after them are
    // independent and can accompany any of the four.
    m_state.s_inactive = car.Drs == ClientCar::DrsState::Inactive;
    m_state.s_cooldown = car.Drs == ClientCar::DrsState::OnCooldown;
    m_state.s_ready = car.Drs == ClientCar::DrsState::Ready;
    m_state.s_active = car.Drs == ClientCar::DrsState::Active;
    m_state.s_lowTyres = IsTyreConditionLow(car.TyreCondition, rules);
    m_state.s_firstLap = IsDrsActivationLap(car.CurrentLap, rules);
    m_state.s_p1 = car.RaceRank() == 1;
    m_boostProgress = car.DrsBoostTimeProgressUI;
    m_cooldownProgress = car.DrsCooldownProgressUI;
}

}  // namespace pitlune::hud
