#pragma once
// The race HUD's widgets as state refreshed from the client race: the base loop that refreshes a
// widget every 0.033 s of real time while a race exists (and stops when it is disabled), the
// driver widget's bars with their criticalness and its pit status (every frame), the driving
// style's attack lock, the pit animation's timer and repair bar, and the three-row live rankings.
// Refreshes allocate nothing: their texts come from caches and fixed buffers.

#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "race/ui/RaceScreenRules.h"
#include "race/ui/hud/DriverIndicator.h"
#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/HudRules.h"
#include "foundation/RouterSubscription.h"
#include "base/Event.h"
#include "engine/Math.h"
#include "sim/math/HVector3.h"
#include "ui/core/UIEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Sprite;
}

namespace pitlune {
class Palette;
using SpritePtr = std::shared_ptr<kiln::Sprite>;

// The countdown's sounds and haptics for number n on a router: 0 the final beep, 1 to 4 a beep
// (2 also the cars at the start line), each with a light haptic; above 4 nothing. The driver
// widget and the countdown overlay both play them.
void RouteCountdownFeedback(pitlune::EventRouter& router, int32_t n);
}  // namespace pitlune

namespace pitlune::hud {

// The refresh loop over the frame's real-time clock and race.
class UpdateDuringRace {
public:
    static constexpr double k_interval = 0.033;
    UpdateDuringRace() = default;
    virtual ~UpdateDuringRace() = default;
    void OnEnable();
    void OnDisable();
    bool Enabled() const { return m_enabled; }
    // Once per frame: refreshes when the real-time wait has run out and the frame has a race.
    void Tick(const HudFrame& frame) {
        if (Due(frame)) Refresh(frame);
    }
    int64_t Refreshes() const { return m_refreshes; }

protected:
    // With the frame's race (never null here).
    virtual void Refresh(const HudFrame& frame) = 0;
    // Whether this frame refreshes (the wait run out, a race); if so the next wait starts.
    bool Due(const HudFrame& frame) {
        if (!m_enabled || frame.realTime < m_waitUntil || !frame.race) return false;
        m_waitUntil = frame.realTime + k_interval;
        ++m_refreshes;
        return true;
    }

private:
    bool m_enabled = false;
    double m_waitUntil = 0.0;
    int64_t m_refreshes = 0;
};

// The speed dial and text of a driver widget, fed with its car on every widget refresh: the text
// (a localisation key and its number) at most once a second, twice a second with DRS open; the
// needle on a logarithmic scale between the dial's bounds, moving towards its target.
class UISpeedometerWidget {
public:
    float _updateFrequencyInSeconds = 1.0f;
    float _drsUpdateFrequencyInSeconds = 0.5f;
    float _nonDrsCeiling = 0.74f;
    float _nonDrsBoostFactor = 1.1f;
    float _activeDrsBoostFactor = 1.2f;
    float _transitionSpeed = 10.0f;
    // The dial's bounds, km/h.
    void SetSpeedsBounds(float minKph, float maxKph, float drsMaxKph);
    // The car's speed (m/s) and DRS now, the game time, the time since the last update, and the
    // player's units (the save's mph setting).
    void UpdateCar(float metresPerSecond, bool drsActive, double gameTime, float frameTime, bool mph);
    // The needle's target for a speed: 0..ceiling without DRS, 0..1 with it.
    float NeedleTarget(int32_t kph, bool drsActive) const;
    float MinSpeedKph() const { return m_min; }
    float MaxSpeedKph() const { return m_max; }
    float DrsMaxSpeedKph() const { return m_drsMax; }
    std::string_view TextKey() const { return m_textKey; }
    int32_t TextValue() const { return m_textValue; }
    float Needle() const { return m_currentNormalisedTime; }

private:
    float m_min = 0.0f, m_max = 0.0f, m_drsMax = 0.0f;
    // ln(bound + 1), taken when the bounds change.
    float m_logMin = 0.0f, m_logMax = 0.0f, m_logDrsMax = 0.0f;
    double m_lastUpdateTime = 0.0;
    bool m_textShown = false;
    float m_currentNormalisedTime = 0.0f;
    std::string_view m_textKey;
    int32_t m_textValue = 0;
    // The needle's target for the last speed and DRS state (kept while they and the bounds stay).
    float m_target = 0.0f;
    int32_t m_targetKph = 0;
    bool m_targetDrs = false;
    bool m_targetKnown = false;
};

// How fast a bar's trend arrows move for a driving style.
enum class ArrowMovementLevel : int32_t { None = 0, Little = 1, Some = 2, Lots = 3 };

// One bar of a driver widget (designer-set): its arrows' levels by driving style and its warning
// thresholds on the bar's 0..1 scale.
struct BarSettings {
    ArrowMovementLevel m_conserveModeArrowMovement = ArrowMovementLevel::Little;
    ArrowMovementLevel m_neutralModeArrowMovement = ArrowMovementLevel::Some;
    ArrowMovementLevel m_aggressiveModeArrowMovement = ArrowMovementLevel::Lots;
    float m_meterWarningThreshold = 0.3f;
    float m_meterCriticalWarningThreshold = 0.15f;
    // The level for Conserve, Neutral and Attack; None for any other style.
    ArrowMovementLevel GetArrowSpeedChangeLevel(pitlune::EDrivingStyle style) const {
        switch (style) {
            case pitlune::EDrivingStyle::Conserve: return m_conserveModeArrowMovement;
            case pitlune::EDrivingStyle::Neutral: return m_neutralModeArrowMovement;
            case pitlune::EDrivingStyle::Attack: return m_aggressiveModeArrowMovement;
            default: return ArrowMovementLevel::None;
        }
    }
    int32_t GetCriticalnessValue(float value, bool isIncreasing) const {
        return hud::GetCriticalnessValue(value, isIncreasing, m_meterWarningThreshold, m_meterCriticalWarningThreshold);
    }
};

// What a driver widget shows of its driver's card (the card manager's card of the driver at level 1).
struct HudDriverCard {
    std::string icon;  // the portrait's icon name
    int32_t season = 0;
    bool legendary = false;
    pitlune::Rarity rarity = pitlune::Rarity::Common;
    bool starter = false;
    bool buffed = false;
};

// What a driver widget's router handlers read besides the frame. Empty hooks answer false (the
// clock: 0); no router: the process-wide one.
struct DriverWidgetEvents {
    pitlune::EventRouter* router = nullptr;
    std::function<bool()> duelFeedbackFlag;  // the duel feedback feature flag
    std::function<bool()> inPracticeRace;    // the first-run practice race runs
    std::function<double()> gameTime;        // the game clock, for the team radio's end
    // `Game.Race` (its countdown and the car and rules of the race start; null: none), and the
    // localised text of a key (empty: the key itself).
    std::function<QZSimulation::ClientRace*()> race;
    std::function<std::string(std::string_view key)> localise;
    // The team radio feature flag (TeamRadioUIEnabled) and the save's speedometer units (mph).
    std::function<bool()> teamRadioFlag;
    std::function<bool()> speedometerMph;
    // The palette the portrait, rarity frame and tyre bar's sprites come from (null: none shown),
    // and the card of a driver by its GUID (empty or none: no card).
    const pitlune::Palette* palette = nullptr;
    std::function<std::optional<HudDriverCard>(std::string_view driverGuid)> driverCard;
};

// One player driver's column.
class DriverWidget final : public UpdateDuringRace {
public:
    static constexpr float k_defaultTeamRadioMessageDuration = 4.0f;
    DriverWidget(int32_t driverIndex, PercentageTexts& texts) : m_driverIndex(driverIndex), m_texts(texts) {}
    // The refresh loop's tick, calling this class's refresh directly (no look-up of the refresh
    // in the HUD's frame after a race step, when nothing predicts it).
    void Tick(const HudFrame& frame) {
        if (Due(frame)) DriverWidget::Refresh(frame);
    }
    BarSettings m_tyreBarSettings;
    BarSettings m_powerUnitBarSettings;
    int32_t DriverIndex() const { return m_driverIndex; }
    // The bars (0..1), their texts and criticalness; the pit status and the attack lock.
    float TyreValue() const { return m_tyre; }
    float BatteryValue() const { return m_battery; }
    const std::string* TyreText() const { return m_tyreText; }
    const std::string* BatteryText() const { return m_batteryText; }
    int32_t TyreCriticalness() const { return m_tyreCriticalness; }
    int32_t BatteryCriticalness() const { return m_batteryCriticalness; }
    ETyreType Tyre() const { return m_tyreType; }
    bool Pitting() const { return m_pitting; }
    bool AttackAllowed() const { return m_attackAllowed; }
    int32_t Rank() const { return m_rank; }
    // Pit status every frame (not on the refresh loop): the pit button follows the car at once.
    void FrameUpdate(const HudFrame& frame);
    // The duel results of this widget's driver (the router's DriverFeedback): played on its
    // feedback system when it is enabled, the feature flag is on, the first-run practice race is
    // not running, no team-radio message that outranks duel feedback plays, and the payload is for
    // this driver.
    bool m_isDuelFeedbackEnabled = false;
    UIDriverDuelFeedbackSystem* m_duelFeedbackSystem = nullptr;
    void OnDuelFeedback(const QZSimulation::DuelFeedbackEventData& data, bool featureFlagOn, bool inPracticeRace) {
        if (m_isDuelFeedbackEnabled && featureFlagOn && !inPracticeRace && !(m_duelFeedbackOnLowerPriority && m_teamRadioIsPlaying) &&
            m_duelFeedbackSystem && data.DriverIndex == m_driverIndex)
            m_duelFeedbackSystem->PlayFeedback(data.FeedbackType);
    }
    // What the router handlers read; set before the widget is enabled.
    void SetEvents(DriverWidgetEvents events) {
        m_events = std::move(events);
        // The pictures come from the new palette and card look-up at the next refresh.
        m_driverKnown = false;
        m_driverSprite.clear();
        m_tyreBarKnown = false;
    }
    // Enabled: the refresh loop starts and the widget subscribes through the router to the duel
    // results (DriverFeedback) and the team radio (TeamRadioTriggered). Disabled: the loop stops,
    // the subscriptions are dropped, and a playing team-radio message ends with its timers.
    void OnEnable();
    void OnDisable();
    void OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload);
    // Team radio: the message shown, the radio waves' volume, and its end after
    // `m_teamRadioMessageDuration` seconds of game time (the first of its end timers to run out).
    float m_teamRadioMessageDuration = k_defaultTeamRadioMessageDuration;
    void TriggerRadioMessage(std::string_view message, bool hasPriorityOverDuelFeedback);
    const std::string& TeamRadioMessage() const { return m_teamRadioMessage; }
    float RadioWavesVolume() const { return m_radioWavesVolume; }
    bool TeamRadioIsPlaying() const { return m_teamRadioIsPlaying; }
    bool DuelFeedbackOnLowerPriority() const { return m_duelFeedbackOnLowerPriority; }
    int32_t TeamRadioTriggers() const { return m_teamRadioTriggers; }
    // The start: the race screen shows the countdown lights when it opens before the race starts
    // and hides them (the race-start handling) when it opens after. The race-start handling
    // (the router's RaceStarted) clears "RaceStarted", routes a medium haptic, builds the twelve
    // team-radio filler lines and, `m_raceStartDisplayDelay` seconds of game time later, shows the
    // car's race-start grade and its text. Each countdown number of the race (once each, never
    // in the first-run practice race) routes the beeps and a light haptic and lights
    // max(0, 5 - n) start lights.
    float m_raceStartDisplayDelay = 0.2f;
    void ShowRaceCountdownLights();
    void HideRaceCountdownLights() { OnRaceStarted(); }
    void OnRaceStarted();
    void OnRaceCountDown(int32_t number);
    // The rest of the column, written by the refresh: the highlight ("On", the driver selected),
    // the lap text, the three-letter name, the status bools ("finished", "retired", "IsRaceOver"),
    // the crashed text of a crashed car, the points text (the texts of every score of the race's
    // rules built when the race is first seen; another score's built once and shown from the
    // refresh after), and the speedometer.
    bool m_teamRadioEnabled = false;
    bool HighlightOn() const { return m_highlightOn; }
    const std::string* LapText() const { return m_lapText; }
    const std::string* DriverName() const { return m_driverName; }
    bool FinishedShown() const { return m_finishedBool; }
    bool RetiredShown() const { return m_retiredBool; }
    bool RaceOverShown() const { return m_raceOverBool; }
    const std::string* RetiredText() const { return m_retiredText; }
    const std::string* PointsText() const { return m_pointsText; }
    // The driver block's pictures: the portrait (its icon name and sprite), the rarity frame and
    // the buff mark of the driver's card, and the tyre bar's sprite for the car's compound.
    const std::string& DriverSprite() const { return m_driverSprite; }
    const SpritePtr& Portrait() const { return m_portrait; }
    const SpritePtr* RarityImage() const { return m_rarityImage; }
    bool BuffShown() const { return m_buffShown; }
    const SpritePtr* TyreBarSprite() const { return m_tyreBarSprite; }
    // The bars' trend arrows: "SpeedChangeLevel" of the tyre and power-unit decay animators, and
    // the power unit's "Increase" (the battery recharging).
    ArrowMovementLevel TyreArrows() const { return m_tyreArrows; }
    ArrowMovementLevel PowerUnitArrows() const { return m_powerUnitArrows; }
    bool PowerUnitIncrease() const { return m_powerUnitIncrease; }
    UISpeedometerWidget& Speedometer() { return m_speedometerWidget; }
    const UISpeedometerWidget& Speedometer() const { return m_speedometerWidget; }
    bool RaceStartedShown() const { return m_raceStartedBool; }
    int32_t StartLights() const { return m_startLights; }
    int32_t RaceStartGrade() const { return m_raceStartGrade; }
    const std::string& RaceStartText() const { return m_raceStartText; }
    const std::vector<std::string>& TeamRadioMessages() const { return m_teamRadioMessages; }

protected:
    void Refresh(const HudFrame& frame) override;

private:
    void ShowRaceStartIndicators();
    // The selection filler: one of the filler lines, without priority, when the driver has just
    // been selected and no message plays.
    void TriggerDriverSelectedMessage(bool selected);
    // The column's rest (out of line: the bars' refresh stays as it was).
    void RefreshColumn(const HudFrame& frame, const QZSimulation::ClientCar& car);
    // The tyre and power-unit bars (values, texts, arrows, criticalness), the tyre bar's sprite and
    // the tyre, for a car still racing.
    void RefreshBars(const QZSimulation::ClientRace& race, const QZSimulation::ClientCar& car);
    void BuildPointsText(int32_t score);
    // The driver's card, portrait and rarity frame, fetched again only when the car's driver or the
    // card's icon changes (out of line: most refreshes find both unchanged).
    void RefreshDriverCard(const QZSimulation::ClientCar& car);
    pitlune::EventRouter& Router() const;
    int32_t m_driverIndex;
    PercentageTexts& m_texts;
    float m_tyre = 1.0f;
    float m_battery = 1.0f;
    ArrowMovementLevel m_tyreArrows = ArrowMovementLevel::None;
    ArrowMovementLevel m_powerUnitArrows = ArrowMovementLevel::None;
    bool m_powerUnitIncrease = false;
    const std::string* m_tyreText = nullptr;
    const std::string* m_batteryText = nullptr;
    int32_t m_tyreCriticalness = 0;
    int32_t m_batteryCriticalness = 0;
    ETyreType m_tyreType = ETyreType::None;
    bool m_pitting = false;
    bool m_attackAllowed = true;
    int32_t m_rank = 0;
    // The team radio's end timers (game time); a message while one plays adds a timer.
    void EndTeamRadio();
    void RunTeamRadioTimers();
    DriverWidgetEvents m_events;
    std::vector<pitlune::RouterSubscription> m_eventSubscriptions;
    std::string m_teamRadioMessage;
    float m_radioWavesVolume = 0.0f;
    bool m_teamRadioIsPlaying = false;
    bool m_duelFeedbackOnLowerPriority = false;
    int32_t m_teamRadioTriggers = 0;
    std::array<double, 4> m_radioEnds{};
    int32_t m_radioEndCount = 0;
    // The race start's state: the animator's "RaceStarted", "StartLights" and "RaceStartGrade",
    // the race-start text, the filler lines, and when the grade shows (none: not waiting).
    bool m_raceStartedBool = false;
    int32_t m_startLights = 0;
    int32_t m_raceStartGrade = -1;
    std::string m_raceStartText;
    std::vector<std::string> m_teamRadioMessages;
    bool m_raceStartPending = false;
    double m_raceStartDisplayAt = 0.0;
    int32_t m_lastCountdownReceived = -1;
    base::ScopedEventHandle m_countdownHandle;
    // The column's rest.
    bool m_highlightOn = false;
    bool m_justSelected = false;
    bool m_selectionKnown = false;
    uint32_t m_fillerDraw = 0x9e3779b9u;
    const std::string* m_lapText = nullptr;
    const std::string* m_driverName = nullptr;
    bool m_finishedBool = false;
    bool m_retiredBool = false;
    bool m_raceOverBool = false;
    std::string m_crashedString;
    bool m_crashedLooked = false;
    const std::string* m_retiredText = nullptr;
    const std::string* m_pointsText = nullptr;
    std::map<int32_t, std::string> m_carPointsToString;  // node-based: the shown text's address stays
    const pitlune::GameRules* m_pointsRules = nullptr;     // the rules whose scores are built
    int32_t m_pointsScore = 0;                             // the score m_pointsText shows
    UISpeedometerWidget m_speedometerWidget;
    double m_lastRefreshTime = -1.0;
    // The driver block's pictures and what they were fetched for.
    std::string m_driverGUID;
    bool m_driverKnown = false;
    std::optional<HudDriverCard> m_driverCard;
    std::string m_driverSprite;
    SpritePtr m_portrait;
    const SpritePtr* m_rarityImage = nullptr;
    bool m_buffShown = false;
    const SpritePtr* m_tyreBarSprite = nullptr;
    ETyreType m_tyreBarFor = ETyreType::None;
    bool m_tyreBarKnown = false;
};

// What the pit-stop panel reaches besides the frame. Empty: keys shown as they are, tyre colours
// left white, nothing logged and no pit noises.
struct PitAnimationServices {
    const pitlune::Palette* palette = nullptr;
    std::function<std::string(std::string_view key)> localise;
    std::function<void(std::string_view)> log;
    std::function<void(std::string_view)> logError;
    // A one-shot sound played at a world position (the player's pit box of the race's track).
    std::function<void(pitlune::SoundClipNames clip, const KilnEngineNetStandard::HVector3& at)> playSoundAt;
};

// The pit-stop panel of one player driver: the stop's number, the running timer, the old and new
// tyres' colours, the car's position and the repair bar, shown while the car changes tyres.
class UIRacePitAnimation {
public:
    explicit UIRacePitAnimation(int32_t driverIndex) : UIRacePitAnimation(driverIndex, PitAnimationServices{}) {}
    UIRacePitAnimation(int32_t driverIndex, PitAnimationServices services) : m_driverIndex(driverIndex) {
        SetServices(std::move(services));
    }
    // The services, and the texts of the first eight stops' numbers made from them, so that a
    // stop's start in a frame allocates nothing.
    void SetServices(PitAnimationServices services);
    // Every frame (nothing in a frame without a race). A hidden panel whose car's pit state did
    // not change has nothing to do, whatever the race's mode: that check is inline, so most frames
    // never enter the panel's own code.
    void Update(const HudFrame& frame) {
        if (!frame.race) return;
        const QZSimulation::ClientCar* car = frame.PlayerCar(m_driverIndex);
        if (car && !m_isVisible && car->PitState == m_lastState) [[likely]]
            return;
        Refresh(frame);
    }
    bool Visible() const { return m_isVisible; }
    const std::string& TimerText() const { return m_timer; }
    float RepairFillAmount() const { return m_repairFill; }
    int32_t StopsShown() const { return m_stops; }
    // The animator's "ChangingTyres", the stop's number text (the localised "pit stop" text with
    // the stop's ordinal), the position ("{0}{1}": rank and ordinal suffix) and the tyre colours.
    bool ChangingTyres() const { return m_changingTyres; }
    const std::string& PitStopNumberText() const {
        return m_pitStopNumberIndex >= 0 ? m_pitStopNumbers[static_cast<std::size_t>(m_pitStopNumberIndex)] : m_pitStopNumber;
    }
    const std::string& RankText() const { return m_rankText; }
    const kiln::Color& CurrentTyresColour() const { return m_currentTyresColour; }
    const kiln::Color& NewTyresColour() const { return m_newTyresColour; }
    // The ordinal text of stop n: the localised text of the n-th of the eight keys, or (logged as
    // an error) the plain ordinal from the ninth stop on.
    std::string PitStopOrdinal(int32_t stop) const;
    // The animation's events: the pit noises, at the player's pit box of the frame's race.
    void PlayPitNoiseEnter(const HudFrame& frame) { PlayPitNoise(frame, pitlune::SoundClipNames::Car_PitStop_Entering); }
    void PlayPitNoiseWheels(const HudFrame& frame) { PlayPitNoise(frame, pitlune::SoundClipNames::Car_PitStop_Wheels); }
    void PlayPitNoiseMisc(const HudFrame& frame) { PlayPitNoise(frame, pitlune::SoundClipNames::Car_PitStop_Misc); }
    void PlayPitNoiseExit(const HudFrame& frame) { PlayPitNoise(frame, pitlune::SoundClipNames::Car_PitStop_Exiting); }

private:
    // The frame's work where the inline check leaves it.
    void Refresh(const HudFrame& frame);
    // The stop's texts and colours as the car begins changing tyres.
    void BeginTyreChange(const QZSimulation::ClientCar& car);
    void PlayPitNoise(const HudFrame& frame, pitlune::SoundClipNames clip) const;
    std::string Localise(std::string_view key) const;

    int32_t m_driverIndex;
    bool m_isVisible = false;
    float m_totalPitTime = 0.0f;
    float m_repairPitTime = 0.0f;
    pitlune::EPitState m_lastState = pitlune::EPitState::None;
    std::string m_timer = "00:00";
    // The time the timer's text was written for (-1: none): a frame without a race step has the
    // same time and keeps the text.
    float m_timerFor = -1.0f;
    float m_repairFill = 0.0f;
    int32_t m_stops = 0;
    PitAnimationServices m_services;
    bool m_changingTyres = false;
    std::string m_pitStopNumber;                  // from the ninth stop on
    std::array<std::string, 8> m_pitStopNumbers;  // the first eight stops' number texts
    int32_t m_pitStopNumberIndex = -1;            // the one shown of those (-1: m_pitStopNumber)
    std::string m_rankText;
    int32_t m_rankFor = -1;  // the rank m_rankText was written for (-1: none)
    kiln::Color m_currentTyresColour{1.0f, 1.0f, 1.0f, 1.0f};
    kiln::Color m_newTyresColour{1.0f, 1.0f, 1.0f, 1.0f};
};

// A small circular gauge: a value from 0 to 1 as a fill and a whole percentage. A value
// approximately the one shown changes nothing; a value that is not a number shows as 0.
class UIRaceRadialValue {
public:
    UIRaceRadialValue() { Show(); }
    float Value() const { return m_currentValue; }
    void SetValue(float value);
    const std::string& Text() const { return m_text; }
    float Fill() const { return m_fill; }

private:
    void Show();
    float m_currentValue = 0.0f;
    std::string m_text;
    float m_fill = 0.0f;
};

// The three-row position window around the selected driver. A refresh in which nothing the rows
// read changed leaves the rows as they are: the car manager's `standings` counter unchanged, or
// only other cars' standings changed (its `ranks` and `identities` counters, the selected driver,
// the race mode and the car count unchanged, so the same cars hold the window's ranks and the
// lead, and none of those cars' counts in the counters' `standingsOfCar` moved). A car that has
// not begun its race (on the grid: no lap and no sector yet) shows its rank and name; its row's
// time, stops and tyre stay as they were.
class UILiveRankings final : public UpdateDuringRace {
public:
    struct Row {
        int32_t rank = 0;
        bool empty = true;     // no car holds the rank: the row shows dashes
        bool selected = false;
        std::string name;
        std::string time;
        int32_t stops = 0;
        ETyreType tyre = ETyreType::None;
    };
    UILiveRankings() = default;
    // The refresh loop's tick, calling this class's refresh directly.
    void Tick(const HudFrame& frame) {
        if (Due(frame)) UILiveRankings::Refresh(frame);
    }
    const std::array<Row, 3>& Rows() const { return m_rows; }
    // Refreshes that found nothing changed and left the rows alone.
    int64_t UnchangedRefreshes() const { return m_unchanged; }

protected:
    void Refresh(const HudFrame& frame) override;

private:
    // What a row's texts were last written from, so a refresh writes them only when it changes.
    enum class TimeKind : int32_t { None, Empty, Retired, Pit, Lap, Gap };
    struct Written {
        bool name = false;                               // the name was written
        const QZSimulation::ClientCar* nameCar = nullptr;  // from this car (none: the empty row's)
        uint64_t identities = 0;                          // the cars' identities then
        TimeKind time = TimeKind::None;
        uint64_t valueBits = 0;
        // Whether the name's car was in the pit lane, for its spans then (the spans and the
        // car's layout decide it; the layout changes only with the identities).
        bool pitKnown = false;
        int32_t prevSpan = -1, nextSpan = -1;
        bool inPitLane = false;
    };
    void WriteTime(Row& row, Written& written, TimeKind kind, double value);
    // What the last refresh read, besides the cars' own values the counters stand for.
    struct Inputs {
        const QZSimulation::ClientRace* race = nullptr;
        uint64_t ranks = 0;
        uint64_t identities = 0;
        int32_t selectedDriver = 0;
        RaceMode mode = RaceMode::None;
        int32_t cars = 0;
        bool operator==(const Inputs&) const = default;
    };
    // The rows written again from the race (a refresh that found something changed).
    void Rewrite(const HudFrame& frame, const Inputs& inputs, uint64_t standings);

    // The car manager's counters the rows were written under (another race: everything again).
    std::shared_ptr<const QZSimulation::ClientCarChangeCounters> m_counters;
    Inputs m_lastInputs;
    uint64_t m_lastStandings = 0;
    bool m_haveInputs = false;
    // The counters' standings slots of the cars the last full refresh read (the window's three and
    // the leader; none: a slot past any array, which reads 0) and their counts then.
    static constexpr std::size_t k_noSlot = ~std::size_t{0};
    std::array<std::size_t, 4> m_readSlots{k_noSlot, k_noSlot, k_noSlot, k_noSlot};
    std::array<uint64_t, 4> m_readVersions{};
    int64_t m_unchanged = 0;
    // The rows and what they were written from, after the state a refresh that changes nothing
    // reads (kept together, ahead of them, for fewer cache lines).
    std::array<Row, 3> m_rows{};
    std::array<Written, 3> m_written{};
};

}  // namespace pitlune::hud
