#pragma once
// The race screen's controls of one player driver, and the tyre icon they and the HUD show:
//   UITyreIcon              a compound's icon: the outer circle's colour and the compound's
//                           letter, written only when the compound changes, and the wear fill;
//   UIPitControls           the car's pit status (no stop, stop planned, in the pit lane, in the
//                           bay, the tyres chosen) and the tyre menu whose choice plans or cancels
//                           a stop through the client race;
//   UIDrivingStyleControls  the three driving-style buttons, the car's style lit and the attack
//                           button locked while attack is not allowed;
//   UIDRSButton             the DRS button: the car's DRS state, why it cannot be used, the
//                           active and cool-down fills, and the request to open it.
// What each shows is kept as state (objects' active flags, animator bools, texts) for the
// captures and the tests, as the rest of the HUD keeps it.

#include "race/live/ClientRace.h"
#include "race/ui/hud/HudFrame.h"
#include "ui/widgets/Palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pitlune::hud {

// The localised text of a key (empty: the key itself).
using HudLocalise = std::function<std::string(std::string_view key)>;

class UITyreIcon {
public:
    explicit UITyreIcon(const Palette& palette, HudLocalise localise = {}) : m_palette(&palette), m_localise(std::move(localise)) {}
    // Shows a compound; the compound already shown changes nothing (a fresh icon keeps its
    // designer look for None).
    void SetTyreType(ETyreType tyre);
    void SetTyreWear(float wear) { m_fill = wear; }
    ETyreType TyreType() const { return m_lastTyreType; }
    const kiln::Color& Colour() const { return m_colour; }
    const std::string& Letter() const { return m_letter; }
    float Fill() const { return m_fill; }

private:
    const Palette* m_palette;
    HudLocalise m_localise;
    ETyreType m_lastTyreType = ETyreType::None;
    kiln::Color m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_letter;
    float m_fill = 1.0f;
};

// How the pit and qualifying screens write a compound's range: whole laps in attack style "-"
// whole laps in conserve style (MinMaxRange), or the laps in neutral style with one decimal
// (ApproximateRegular). Empty for another format or a race without a lap length.
enum class TyreRangeFormat : int32_t { MinMaxRange = 0, ApproximateRegular = 1 };
std::string FormattedTyreRange(TyreRangeFormat format, const QZSimulation::ClientCar& car, ETyreType tyre, float lapLength);

// What the pit controls reach besides the race. Empty hooks: pit stops and their cancel allowed,
// no first-run race on the local race host.
struct PitControlsServices {
    std::function<QZSimulation::ClientRace*()> race;
    std::function<bool()> canPit;
    std::function<bool()> canCancelPit;
    std::function<bool()> localHostFirstRunRace;
    std::function<void(std::string_view)> logError;
    HudLocalise localise;
};

class UIPitControls {
public:
    UIPitControls(int32_t driverIndex, PitControlsServices services, const Palette& palette);
    TyreRangeFormat m_tyreRangeType = TyreRangeFormat::MinMaxRange;
    int32_t DriverIndex() const { return m_driverIndex; }
    bool IsVisible() const { return m_isVisible; }
    // The menu: opened for a car of the driver that runs (its ranges and the planned compound's
    // mark written), closed; `instant` fires "Instant" before "Show" or "Hide".
    void Show(bool instant);
    void Hide(bool instant);
    void Dismiss() { Hide(false); }
    void Toggle() {
        if (m_isVisible) Hide(false);
        else Show(false);
    }
    void SelectSoft() { SelectTyre(ETyreType::Soft); }
    void SelectHard() { SelectTyre(ETyreType::Hard); }
    void SelectMedium() { SelectTyre(ETyreType::Medium); }
    void SelectWet() { SelectTyre(ETyreType::Wet); }
    // A choice (when pit stops are allowed): sends the request for it.
    void SelectTyre(ETyreType tyre);
    // Cancels a planned stop.
    void DeselectTyre() { SelectTyre(ETyreType::None); }
    // The cancel control: in a first-run race of the local race host it only closes the menu
    // (when cancelling is allowed); otherwise it cancels the stop.
    void SelectNone();
    // Sends the request for the chosen compound through the race, then closes the menu.
    void Confirm();
    // Opens the menu with a compound chosen, for a car of the driver that runs.
    void ForceSelectTyres(ETyreType tyre);
    // Each frame: the status objects and the next-tyre display from the car; outside the race
    // modes (or without a running car) everything off and the menu closed at once.
    void Update(const HudFrame& frame);

    // What it shows: the four status objects (no stop, planned, in the pit lane, in the bay),
    // the next-tyre display, the cancel control, each compound's range text and mark (Soft, Hard,
    // Wet, Medium), and the triggers fired.
    bool NoPitStopShown() const { return m_status[0]; }
    bool ScheduledShown() const { return m_status[1]; }
    bool InPitLaneShown() const { return m_status[2]; }
    bool InPitBayShown() const { return m_status[3]; }
    bool NextTyreShown() const { return m_nextTyreShown; }
    const UITyreIcon& NextTyre() const { return m_nextTyre; }
    bool CancelShown() const { return m_cancelShown; }
    const std::array<std::string, 4>& RangeTexts() const { return m_ranges; }
    const std::array<bool, 4>& Highlights() const { return m_highlights; }
    const std::string& LastTrigger() const { return m_lastTrigger; }
    int32_t InstantTriggers() const { return m_instantTriggers; }

private:
    QZSimulation::ClientRace* Race() const { return m_services.race ? m_services.race() : nullptr; }
    QZSimulation::ClientCar* RunningCar() const;
    void Fire(const char* trigger) { m_lastTrigger = trigger; }
    int32_t m_driverIndex;
    PitControlsServices m_services;
    bool m_isVisible = false;
    ETyreType m_selectedTyreType = ETyreType::None;
    std::array<bool, 4> m_status{};
    bool m_nextTyreShown = false;
    bool m_cancelShown = false;
    UITyreIcon m_nextTyre;
    std::array<std::string, 4> m_ranges;
    std::array<bool, 4> m_highlights{};
    std::string m_lastTrigger;
    int32_t m_instantTriggers = 0;
};

// The three driving-style buttons of one driver.
class UIDrivingStyleControls {
public:
    UIDrivingStyleControls(int32_t driverIndex, std::function<QZSimulation::ClientRace*()> race)
        : m_driverIndex(driverIndex), m_race(std::move(race)) {}
    // Usable in the race modes RaceCountdown, Race and FeatureRace.
    bool IsUsable() const;
    // No safety car on track, and the car's power unit can attack (not broken down, battery at 0.05 or more).
    bool CanUseAttackDrivingStyle() const;
    void SetDrivingStyle_Attack() {
        if (CanUseAttackDrivingStyle()) UpdateDrivingStyle(EDrivingStyle::Attack);
    }
    void SetDrivingStyle_Neutral() { UpdateDrivingStyle(EDrivingStyle::Neutral); }
    void SetDrivingStyle_Conserve() { UpdateDrivingStyle(EDrivingStyle::Conserve); }
    void UpdateDrivingStyle(EDrivingStyle style);
    // Each frame while usable: the car's style lit ("High", "Normal", "Low"), the attack button's
    // interactable state and "HighModeUnavailable" when it changes.
    void Update();
    bool High() const { return m_high; }
    bool Normal() const { return m_normal; }
    bool Low() const { return m_low; }
    bool AttackInteractable() const { return m_attackInteractable; }
    bool HighModeUnavailable() const { return m_highModeUnavailable; }

private:
    int32_t m_driverIndex;
    std::function<QZSimulation::ClientRace*()> m_race;
    bool m_high = false;
    bool m_normal = false;
    bool m_low = false;
    bool m_attackInteractable = true;
    bool m_highModeUnavailable = false;
};

// The DRS button of one driver.
class UIDRSButton {
public:
    struct DrsAnimatorState {
        bool s_inactive = false;
        bool s_cooldown = false;
        bool s_ready = false;
        bool s_active = false;
        bool s_cancelled = false;
        bool s_lowTyres = false;
        bool s_firstLap = false;
        bool s_p1 = false;
        bool operator==(const DrsAnimatorState&) const = default;
    };
    UIDRSButton(int32_t driverIndex, std::function<QZSimulation::ClientRace*()> race, std::function<bool()> drsFeatureFlag,
                std::function<void(std::string_view)> log = {})
        : m_driverIndex(driverIndex), m_race(std::move(race)), m_flag(std::move(drsFeatureFlag)), m_log(std::move(log)) {}
    static bool IsTyreConditionLow(float tyreCondition, const pitlune::GameRules* rules);
    static bool IsDrsActivationLap(int32_t currentLap, const pitlune::GameRules* rules);
    // The flag on, a race, the driver's car (kept), not driver 2 of a single-driver race, and DRS
    // installed on the car.
    bool IsDrsUiEnabled();
    // When enabled: the button hides itself when its UI is not enabled.
    void OnEnable() { m_active = IsDrsUiEnabled(); }
    // The button: asks the race to open DRS when the car's DRS is ready (else a warning).
    void TryOpenDrs();
    // Each frame while active: the state bools, the reasons and the fills.
    void Update();
    bool Active() const { return m_active; }
    const DrsAnimatorState& State() const { return m_state; }
    float BoostProgress() const { return m_boostProgress; }
    float CooldownProgress() const { return m_cooldownProgress; }

private:
    void Log(std::string_view text) const {
        if (m_log) m_log(text);
    }
    int32_t m_driverIndex;
    std::function<QZSimulation::ClientRace*()> m_race;
    std::function<bool()> m_flag;
    std::function<void(std::string_view)> m_log;
    const QZSimulation::ClientCar* m_clientCar = nullptr;
    bool m_active = false;
    DrsAnimatorState m_state{};
    float m_boostProgress = 0.0f;
    float m_cooldownProgress = 0.0f;
};

}  // namespace pitlune::hud
