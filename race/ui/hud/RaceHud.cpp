/*
 * Turns the running race into what the race screen shows: a driver's status panel with its
 * speedometer, the pit-stop animation, a radial percentage, a three-row rankings window, and the
 * countdown's sounds and haptics. The widgets read cars through a HudFrame and store the result as
 * plain state such as texts, fills and flags. Texts, sprites and needle targets are cached beside
 * the value they were built from, so a cache and its key have to change together. The driver panel
 * also reacts to router events and the race's countdown, taken up in OnEnable and dropped in
 * OnDisable. Delayed work, the end of a radio message and the start grade, is kept as due times in
 * game time that FrameUpdate checks.
 */
#include "race/ui/hud/RaceHud.h"

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/utilities/Extensions.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/ClientTrack.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/UIFeedback.h"

#include <algorithm>
#include <any>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pitlune {

// Numbers outside 0 to 4 give no feedback. 4, 3 and 1 give a beep and a light tap, 2 adds the
// start-line car sound after them, and 0 swaps the beep for the final one.
void RouteCountdownFeedback(pitlune::EventRouter& router, int32_t n) {
    if (n < 0 || n > 4) return;
    auto sound = [&router](SoundClipNames clip) { router.RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(clip)); };
    sound(n == 0 ? SoundClipNames::RaceCountdownFinalBeep : SoundClipNames::RaceCountdownBeep);
    router.RouteEvent(QuarnUIEventCode::HapticFeedback, EventParameter(HapticFeedbackType::ImpactLight));
    if (n == 2) sound(SoundClipNames::Race_Car_StartLine);
}

}  // namespace pitlune

namespace pitlune::hud {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

void UpdateDuringRace::OnEnable() {
    m_enabled = true;
    m_waitUntil = 0.0;
}

void UpdateDuringRace::OnDisable() { m_enabled = false; }

// Does nothing without a car for this driver. The race is dereferenced once a car was found, so a
// frame that yields a car must also carry its race. Rank, attack permission and the column go on
// for a retired car; the bars do not.
[[gnu::hot]] void DriverWidget::Refresh(const HudFrame& frame) {
    ClientCar* car = frame.PlayerCar(m_driverIndex);
    if (!car) return;
    const ClientRace& race = *frame.race;
    m_rank = car->RaceRank();
    m_attackAllowed = CanUseAttackDrivingStyle(race.IsSafetyCarOnTrack(), car->IsBrokenDown, car->PowerUnitBattery);
    // A retired car's bars, tyre and arrows stay as they were when it retired.
    if (!car->Retired()) [[likely]]
        RefreshBars(race, *car);
    RefreshColumn(frame, *car);
}

[[gnu::hot]] void DriverWidget::RefreshBars(const ClientRace& race, const ClientCar& car) {
    const float tyre = std::clamp(car.TyreConditionUI, 0.0f, 1.0f);
    const float battery = std::clamp(car.PowerUnitBatteryUI, 0.0f, 1.0f);
    // A bar's text is looked up only when its value changed (equal values read the same text).
    if (!m_tyreText || tyre != m_tyre) m_tyreText = &m_texts.Get(tyre);
    if (!m_batteryText || battery != m_battery) m_batteryText = &m_texts.Get(battery);
    // Stored after the text look-ups above, which still need the previous values to tell whether a
    // bar changed.
    m_tyre = tyre;
    m_battery = battery;
    // The arrows: the tyres always wear; the battery rises while the car recharges it (known
    // only from the race's rules: without them its arrows stay as they were and it never rises).
    m_tyreArrows = m_tyreBarSettings.GetArrowSpeedChangeLevel(car.DrivingStyle);
    bool batteryRising = false;
    if (race.Rules()) {
        m_powerUnitArrows = m_powerUnitBarSettings.GetArrowSpeedChangeLevel(car.DrivingStyle);
        // A drain below zero is a gain: -0.02 per lap counts as rising, exactly 0 does not. The
        // result also goes into the battery's criticalness below, so it has to be known before
        // that call.
        batteryRising = car.GetPowerUnitDrainagePerLap() < 0.0f;
        m_powerUnitIncrease = batteryRising;
    }
    m_tyreCriticalness = m_tyreBarSettings.GetCriticalnessValue(m_tyre, false);
    m_batteryCriticalness = m_powerUnitBarSettings.GetCriticalnessValue(m_battery, batteryRising);
    // The known flag covers the first refresh, when the compound field's initial value could equal
    // the car's tyres and hide that no sprite was looked up yet. The sprite is a pointer into the
    // palette, which must outlive it, and without a palette a null sprite is remembered until the
    // compound changes.
    if (car.CurrentTyres != m_tyreBarFor || !m_tyreBarKnown) [[unlikely]] {
        m_tyreBarSprite = m_events.palette ? &m_events.palette->TyreBarSprite(car.CurrentTyres) : nullptr;
        m_tyreBarFor = car.CurrentTyres;
        m_tyreBarKnown = true;
    }
    m_tyreType = car.CurrentTyres;
}

// Plays a filler line on the step from not selected to selected. m_justSelected holds the previous
// refresh's selection, and m_selectionKnown is false on the first refresh, so a driver who is
// selected from the start triggers nothing. A message already playing is not interrupted, and
// practice races stay silent.
void DriverWidget::TriggerDriverSelectedMessage(bool selected) {
    if (!m_teamRadioEnabled || !(m_events.teamRadioFlag && m_events.teamRadioFlag()) ||
        (m_events.inPracticeRace && m_events.inPracticeRace()))
        return;
    // Lines exist only after the race-start handling built them: a selection before then plays nothing.
    if (selected && m_selectionKnown && !m_justSelected && !m_teamRadioIsPlaying && !m_teamRadioMessages.empty()) {
        // One line picked uniformly (a xorshift draw; the line's choice is the HUD's own).
        m_fillerDraw ^= m_fillerDraw << 13;
        // The draw's state must start non-zero: shifting and xoring 0 gives 0 again, and the first
        // line would be picked every time.
        m_fillerDraw ^= m_fillerDraw >> 17;
        m_fillerDraw ^= m_fillerDraw << 5;
        // The remainder keeps the index inside the list: with 12 lines a draw of 25 picks index 1,
        // the second line. False leaves duel feedback at its normal priority, unlike the messages
        // that arrive by event.
        TriggerRadioMessage(m_teamRadioMessages[m_fillerDraw % m_teamRadioMessages.size()], false);
    }
}

// Runs for retired cars too: selection, lap, name and status stay current, while the speedometer
// and the points stop at the retirement.
void DriverWidget::RefreshColumn(const HudFrame& frame, const ClientCar& car) {
    const ClientRace& race = *frame.race;
    const bool selected = frame.selectedDriver == m_driverIndex;
    // Must come before m_justSelected is overwritten, because it compares the new selection with
    // the old one.
    TriggerDriverSelectedMessage(selected);
    m_justSelected = selected;
    m_selectionKnown = true;
    m_highlightOn = selected;
    // The lap: 1..min(lap count, 20), zero-based; a race without laps reads the first text.
    const int32_t cap = std::min(race.LapCount, 20);
    // Lap 25 of 30 gives a cap of 20 and index 19; lap 0 on the grid gives index 0. With a lap
    // count of 0 the inner result is -1, which the max lifts to 0.
    const int32_t lapIndex = car.CurrentLap >= 1 ? std::max(0, std::min(car.CurrentLap, cap) - 1) : 0;
    m_lapText = &m_texts.Lap(lapIndex);
    // Points at the car's own string instead of copying it, so it is valid no longer than the car
    // and is set again on every refresh that reaches this line.
    m_driverName = &car.DriverName3LetterRef();
    if (!m_driverKnown || car.DriverGUID() != m_driverGUID) [[unlikely]]
        RefreshDriverCard(car);
    if (!car.Retired()) {
        if (const auto& rules = race.Rules()) {
            // The race gives its two top speeds in metres per second and the rules give the
            // minimum in km/h, hence the factor on two of the three bounds: 90 m/s becomes 324
            // km/h.
            const auto [maxSpeed, drsMaxSpeed] = race.GetMaxSpeedsFor(car.CarIndex());
            m_speedometerWidget.SetSpeedsBounds(rules->SpeedSettings.MinCorneringSpeedKph, maxSpeed * 3.6f, drsMaxSpeed * 3.6f);
        }
        // Two clocks are used: game time paces the speed text, while the needle moves by the real
        // time since the last refresh. A negative last time means there was none, and a step of 0
        // leaves the needle where it is.
        const double now = m_events.gameTime ? m_events.gameTime() : frame.realTime;
        const float dt = m_lastRefreshTime < 0.0 ? 0.0f : static_cast<float>(frame.realTime - m_lastRefreshTime);
        m_speedometerWidget.UpdateCar(car.Speed(), car.Drs == ClientCar::DrsState::Active, now, dt,
                                      m_events.speedometerMph && m_events.speedometerMph());
    }
    // Set outside the block above, so the time is kept up for a retired car as well.
    m_lastRefreshTime = frame.realTime;
    // The status.
    m_finishedBool = car.FinishedRace();
    m_retiredBool = car.Retired();
    m_raceOverBool = frame.mode == RaceMode::None || frame.mode == RaceMode::Finished;
    // Only a crash sets a status text here; another kind of retirement leaves the text pointer as
    // it was. The return keeps the points text from changing after the retirement.
    if (car.Retired()) {
        if (car.RetiredState == pitlune::ERetiredState::Crashed) {
            // Looked up once and kept for the widget's life, so later refreshes only set a pointer
            // to the stored string.
            if (!m_crashedLooked) {
                m_crashedString = m_events.localise ? m_events.localise("DRIVER_STATUS_CRASHED") : std::string("DRIVER_STATUS_CRASHED");
                m_crashedLooked = true;
            }
            m_retiredText = &m_crashedString;
        }
        return;
    }
    const int32_t score = car.Score();
    // The rules are recognised by their address. Texts built for earlier rules stay in the map,
    // since a text depends on the score alone; clearing the pointer makes the search below run
    // again.
    if (m_pointsRules != race.Rules().get()) [[unlikely]] {
        // Every score the race's rules can give (and 0) built once, when the race is first seen, so
        // that no refresh in the race allocates.
        m_pointsRules = race.Rules().get();
        m_pointsText = nullptr;
        if (m_pointsRules) {
            BuildPointsText(0);
            for (const int32_t rankScore : m_pointsRules->RankScores) BuildPointsText(rankScore);
        }
    }
    // The score of the last refresh shows the same text: the map is searched only for a new one
    // (its nodes are out of the caches after a race step, and the search was most of the refresh).
    if (m_pointsText && score == m_pointsScore) [[likely]]
        return;
    // The shown text is a pointer to the map's own entry, so entries must not be erased while one
    // is on show.
    if (const auto it = m_carPointsToString.find(score); it != m_carPointsToString.end()) [[likely]] {
        m_pointsText = &it->second;
        m_pointsScore = score;
    } else {
        // A score outside the rules' table: built now, shown from the next refresh on.
        BuildPointsText(score);
    }
}

// Called when the driver's GUID differs from the last one, or on the first refresh. The driver is
// marked known even if no card is found, so a missing card is not asked for again on every
// refresh.
[[gnu::noinline]] void DriverWidget::RefreshDriverCard(const ClientCar& car) {
    m_driverGUID = car.DriverGUID();
    m_driverKnown = true;
    m_driverCard = m_events.driverCard ? m_events.driverCard(m_driverGUID) : std::nullopt;
    const pitlune::Palette* palette = m_events.palette;
    if (!m_driverCard) {
        m_rarityImage = nullptr;
        m_buffShown = false;
        return;
    }
    // The portrait only for another icon: its atlas look-up is the slow part.
    if (m_driverCard->icon != m_driverSprite) {
        m_portrait = palette ? palette->DriverImage(m_driverCard->legendary, m_driverCard->season, m_driverCard->icon) : nullptr;
        m_driverSprite = m_driverCard->icon;
    }
    m_rarityImage = palette ? &palette->CardRarityHUDImage(m_driverCard->rarity, m_driverCard->starter) : nullptr;
    m_buffShown = m_driverCard->buffed;
}

// Does nothing for a score already built, so repeated values in the rules' table cost one look-up.
// Without a localiser the key itself is the format: a score of 25 reads "RACE_POINTS_EARNED 25".
void DriverWidget::BuildPointsText(int32_t score) {
    if (m_carPointsToString.count(score) != 0) return;
    static constexpr std::string_view k_driverWidgetPointsKey = "RACE_POINTS_EARNED";
    const std::string format = m_events.localise ? m_events.localise(k_driverWidgetPointsKey) : std::string(k_driverWidgetPointsKey) + " {0}";
    m_carPointsToString.emplace(score, base::Format(format, score));
}

// Keeps the logarithms of the bounds so that NeedleTarget needs just one per new speed. The 1
// added to each speed makes 0 km/h a valid input, with logarithm 0.
void UISpeedometerWidget::SetSpeedsBounds(float minKph, float maxKph, float drsMaxKph) {
    if (minKph == m_min && maxKph == m_max && drsMaxKph == m_drsMax) [[likely]]
        return;
    m_min = minKph, m_max = maxKph, m_drsMax = drsMaxKph;
    // The stored target was computed with the old bounds; without this an unchanged speed would
    // keep the needle on it.
    m_targetKnown = false;
    m_logMin = std::log(minKph + 1.0f);
    m_logMax = std::log(maxKph + 1.0f);
    m_logDrsMax = std::log(drsMaxKph + 1.0f);
}

// Places the speed between the bounds on a logarithmic scale, which gives low speeds more of the
// dial. With bounds 0 and 323, 17 km/h gives ln 18 / ln 324 = 0.5 before the factors are applied.
// Needs SetSpeedsBounds to have run, as it reads the stored logarithms.
float UISpeedometerWidget::NeedleTarget(int32_t kph, bool drsActive) const {
    const float a = std::log(static_cast<float>(kph) + 1.0f);
    float t = 0.0f;
    if (drsActive) {
        // Equal bounds give a span of 0, and the needle then rests at 0 instead of dividing by it.
        const float span = m_logDrsMax - m_logMin;
        t = span != 0.0f ? std::clamp(_activeDrsBoostFactor * (a - m_logMin) / span, 0.0f, 1.0f) : 0.0f;
    } else {
        const float span = m_logMax - m_logMin;
        // Without DRS the result is scaled to and capped at _nonDrsCeiling, while the DRS branch
        // may run up to 1.
        t = span != 0.0f ? std::clamp(_nonDrsBoostFactor * _nonDrsCeiling * (a - m_logMin) / span, 0.0f, _nonDrsCeiling) : 0.0f;
    }
    // A bound of -1 km/h or below gives no logarithm: the needle rests.
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

// The text and the needle move at different rates: the text is rewritten after a set interval,
// shorter or longer with DRS open, while the needle eases on with every call. The number can
// therefore trail the needle a little.
void UISpeedometerWidget::UpdateCar(float metresPerSecond, bool drsActive, double gameTime, float frameTime, bool mph) {
    const int32_t kph = SpeedKph(metresPerSecond);
    const double every = drsActive ? _drsUpdateFrequencyInSeconds : _updateFrequencyInSeconds;
    // The first call writes the text at once, whatever the game time. A switch between mph and
    // km/h shows at the next due rewrite, since unit and number are written together.
    if (!m_textShown || gameTime > m_lastUpdateTime + every) {
        m_lastUpdateTime = gameTime;
        m_textShown = true;
        m_textKey = mph ? "SPEEDOMETER_MPH" : "SPEEDOMETER_KPH";
        m_textValue = mph ? KphToMph(kph) : kph;
    }
    // The same speed and DRS give the same target: the logarithm only for a new one.
    if (kph != m_targetKph || drsActive != m_targetDrs || !m_targetKnown) {
        m_target = NeedleTarget(kph, drsActive);
        m_targetKph = kph;
        m_targetDrs = drsActive;
        m_targetKnown = true;
    }
    const float t = m_target;
    // Covers a share of the remaining distance: from 0.2 towards 0.6 with a share of 0.25 the
    // needle moves to 0.3. Limiting the share to 1 makes a long frame land on the target rather
    // than shoot past it.
    m_currentNormalisedTime += (t - m_currentNormalisedTime) * std::clamp(frameTime * _transitionSpeed, 0.0f, 1.0f);
    m_currentNormalisedTime = std::clamp(m_currentNormalisedTime, 0.0f, 1.0f);
}

// Subscriptions and outgoing feedback both go through this router, so a widget given its own
// router neither hears nor sends on the global one.
pitlune::EventRouter& DriverWidget::Router() const {
    return m_events.router ? *m_events.router : pitlune::EventRouter::Global();
}

// Earlier subscriptions are cleared first, so enabling twice does not handle an event twice. The
// countdown is taken from the race that exists at this moment; a race that appears later is not
// heard until the widget is enabled again.
void DriverWidget::OnEnable() {
    UpdateDuringRace::OnEnable();
    m_eventSubscriptions.clear();
    m_eventSubscriptions.emplace_back(Router(), pitlune::EventRouter::Handler2(this, &DriverWidget::OnRouterEvent),
                                      std::vector<pitlune::EventValue>{pitlune::MultiplayerEventCode::RaceStarted,
                                                                       pitlune::MultiplayerEventCode::DriverFeedback,
                                                                       pitlune::QZEventCode::TeamRadioTriggered});
    // No countdown has been received yet: a number equal to the last one before a disable must
    // count as new.
    m_lastCountdownReceived = -1;
    m_countdownHandle = {};
    // The callback holds a raw pointer to this widget, so the handle must not outlive it.
    if (QZSimulation::ClientRace* race = m_events.race ? m_events.race() : nullptr)
        m_countdownHandle = race->OnRaceCountDown.Subscribe([this](int32_t number) { OnRaceCountDown(number); });
}

void DriverWidget::OnDisable() {
    UpdateDuringRace::OnDisable();
    m_eventSubscriptions.clear();
    m_countdownHandle = {};
    // A race-start display still waiting goes with the disabled widget's tasks.
    m_raceStartPending = false;
    // The pending end goes with the disabled widget's tasks; the message ends now rather than
    // leaving duel feedback outranked by a message nobody will end.
    if (m_teamRadioIsPlaying) EndTeamRadio();
    // Due times left here would end a message started after the next enable too early.
    m_radioEndCount = 0;
}

void DriverWidget::ShowRaceCountdownLights() {
    m_raceStartedBool = false;
    m_startLights = 0;
}

// Hides the start indicators, rebuilds the radio filler lines for this race's drivers and
// schedules the start grade. The haptic goes out even without a race or a car.
void DriverWidget::OnRaceStarted() {
    m_raceStartedBool = false;
    Router().RouteEvent(pitlune::QuarnUIEventCode::HapticFeedback, pitlune::EventParameter(pitlune::HapticFeedbackType::ImpactMedium));
    QZSimulation::ClientRace* race = m_events.race ? m_events.race() : nullptr;
    const ClientCar* car = race ? race->Cars.GetLocalPlayerCar(m_driverIndex) : nullptr;
    // There are two local drivers, 0 and 1, so this maps each to the other. The result may be
    // null, and the last name then stays empty.
    const ClientCar* other = race ? race->Cars.GetLocalPlayerCar((m_driverIndex + 1) % 2) : nullptr;
    // The other driver's last name: the full name's last word.
    std::string lastName;
    if (other) {
        const std::string name = other->DriverName();
        const auto space = name.find_last_of(' ');
        // "First Middle Last" gives "Last"; a name without a space is used whole.
        lastName = space == std::string::npos ? name : name.substr(space + 1);
    }
    auto localise = [this](std::string_view key) { return m_events.localise ? m_events.localise(key) : std::string(key); };
    // Emptied before the rebuild, so a second race start does not leave 24 lines with the previous
    // names among them.
    m_teamRadioMessages.clear();
    for (int32_t i = 1; i <= 12; ++i) {
        const std::string key = "TEAM_RADIO_FILLER_" + std::to_string(i);
        m_teamRadioMessages.push_back(i == 7 ? base::Format(localise(key), lastName) : localise(key));
    }
    // Without a car or rules there is no grade to show, so nothing is scheduled. Otherwise a start
    // at game time 10 with a delay of 2 is shown by the first FrameUpdate at 12 or later.
    if (car && race->Rules()) {
        m_raceStartPending = true;
        m_raceStartDisplayAt = (m_events.gameTime ? m_events.gameTime() : 0.0) + static_cast<double>(m_raceStartDisplayDelay);
    }
}

// Fetches the race and the car again, because either may have gone during the delay. The pending
// flag is cleared before those checks, so the display is tried once and not on every following
// frame.
void DriverWidget::ShowRaceStartIndicators() {
    m_raceStartPending = false;
    QZSimulation::ClientRace* race = m_events.race ? m_events.race() : nullptr;
    const ClientCar* car = race ? race->Cars.GetLocalPlayerCar(m_driverIndex) : nullptr;
    if (!car || !race->Rules()) return;
    m_raceStartedBool = true;
    const auto& grades = race->Rules()->RaceStartSettings.RaceStartGrades;
    // A negative start index wraps to a huge value here; the sign is tested below before this is
    // used to read a grade.
    const std::size_t at = static_cast<std::size_t>(car->RaceStartIndex);
    // A start index past the designers' grades shows no grade text.
    m_raceStartGrade = car->RaceStartIndex >= 0 && at < grades.size() ? grades[at] : -1;
    // The order is the grade's number: 0 reads perfect and 5 reads poor. A grade outside 0 to 5,
    // including the -1 for no grade, clears the text.
    static constexpr std::array<std::string_view, 6> k_driverWidgetGradeKeys = {
        "RACE_START_PERFECT", "RACE_START_FAST", "RACE_START_GOOD", "RACE_START_AVERAGE", "RACE_START_SLOW", "RACE_START_POOR"};
    if (m_raceStartGrade >= 0 && m_raceStartGrade < static_cast<int32_t>(k_driverWidgetGradeKeys.size())) {
        const std::string_view key = k_driverWidgetGradeKeys[static_cast<std::size_t>(m_raceStartGrade)];
        m_raceStartText = m_events.localise ? m_events.localise(key) : std::string(key);
    } else {
        m_raceStartText.clear();
    }
}

void DriverWidget::OnRaceCountDown(int32_t number) {
    if (m_events.inPracticeRace && m_events.inPracticeRace()) return;
    // A repeated number is dropped, or its beep and haptic would play again.
    if (number == m_lastCountdownReceived) return;
    m_lastCountdownReceived = number;
    RouteCountdownFeedback(Router(), number);
    // Lights grow as the number falls: 4 lights one, 0 lights all five, and 5 or more lights none.
    m_startLights = std::max(0, 5 - number);
}

// Checks the event's enum type before reading its value. The pointer form of any_cast gives null
// for a payload of another type, so such an event is ignored instead of throwing.
void DriverWidget::OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload) {
    if (event.Is<pitlune::MultiplayerEventCode>() && event.As<pitlune::MultiplayerEventCode>() == pitlune::MultiplayerEventCode::RaceStarted) {
        OnRaceStarted();
    } else if (event.Is<pitlune::MultiplayerEventCode>() && event.As<pitlune::MultiplayerEventCode>() == pitlune::MultiplayerEventCode::DriverFeedback) {
        if (const auto* data = std::any_cast<QZSimulation::DuelFeedbackEventData>(&payload))
            OnDuelFeedback(*data, m_events.duelFeedbackFlag && m_events.duelFeedbackFlag(),
                           m_events.inPracticeRace && m_events.inPracticeRace());
    } else if (event.Is<pitlune::QZEventCode>() && event.As<pitlune::QZEventCode>() == pitlune::QZEventCode::TeamRadioTriggered) {
        // The event reaches the widgets of both drivers; the index picks the one it is meant for.
        // True makes the message outrank duel feedback until it ends.
        if (const auto* data = std::any_cast<QZSimulation::TriggerTeamRadioEventData>(&payload))
            if (data->DriverIndex == m_driverIndex) TriggerRadioMessage(data->Message, true);
    }
}

// Replaces the message on show at once and adds a due time for its end. Filler lines and event
// messages both come through here and differ in the priority flag.
void DriverWidget::TriggerRadioMessage(std::string_view message, bool hasPriorityOverDuelFeedback) {
    m_teamRadioMessage.assign(message);
    m_radioWavesVolume = 1.0f;
    m_teamRadioIsPlaying = true;
    m_duelFeedbackOnLowerPriority = hasPriorityOverDuelFeedback;
    ++m_teamRadioTriggers;
    const double now = m_events.gameTime ? m_events.gameTime() : 0.0;
    // Timers end in the order they were started; the oldest is dropped when all are taken.
    if (m_radioEndCount == static_cast<int32_t>(m_radioEnds.size())) {
        std::copy(m_radioEnds.begin() + 1, m_radioEnds.end(), m_radioEnds.begin());
        --m_radioEndCount;
    }
    // With a constant duration and game time that moves forward, appending keeps the due times
    // sorted, which RunTeamRadioTimers relies on when it stops at the first one not yet due.
    m_radioEnds[static_cast<std::size_t>(m_radioEndCount++)] = now + m_teamRadioMessageDuration;
}

// The message's text is left in place; the volume and the playing flag tell that it is over.
// Clearing the priority lets duel feedback show again.
void DriverWidget::EndTeamRadio() {
    m_radioWavesVolume = 0.0f;
    m_teamRadioIsPlaying = false;
    m_duelFeedbackOnLowerPriority = false;
}

// Due times belong to no particular message: any that has passed ends whatever is playing. With
// ends at 15, 17 and 20 and the time at 17.5, two have passed, the message is ended once and 20
// moves to the front.
void DriverWidget::RunTeamRadioTimers() {
    const double now = m_events.gameTime ? m_events.gameTime() : 0.0;
    int32_t ran = 0;
    while (ran < m_radioEndCount && m_radioEnds[static_cast<std::size_t>(ran)] <= now) ++ran;
    if (ran == 0) return;
    EndTeamRadio();
    std::copy(m_radioEnds.begin() + ran, m_radioEnds.begin() + m_radioEndCount, m_radioEnds.begin());
    m_radioEndCount -= ran;
}

// The timers run before the race check, so a message still ends when the race is gone. Without a
// car the pitting flag keeps its last value.
[[gnu::hot]] void DriverWidget::FrameUpdate(const HudFrame& frame) {
    if (m_radioEndCount != 0) [[unlikely]]
        RunTeamRadioTimers();
    if (m_raceStartPending) [[unlikely]]
        if ((m_events.gameTime ? m_events.gameTime() : 0.0) >= m_raceStartDisplayAt) ShowRaceStartIndicators();
    if (!frame.race) return;
    if (ClientCar* car = frame.PlayerCar(m_driverIndex)) m_pitting = car->PittingThisLap();
}

// Follows the car's pit state: entering the tyre change shows the animation, and returning to no
// state hides it. Outside the two race modes it hides and leaves m_lastState alone, so a later
// frame compares with the last state that was handled.
[[gnu::hot]] void UIRacePitAnimation::Refresh(const HudFrame& frame) {
    const auto mode = frame.mode;
    ClientCar* car = frame.PlayerCar(m_driverIndex);
    if (!car || (mode != RaceMode::Race && mode != RaceMode::FeatureRace)) {
        m_isVisible = false;
        return;
    }
    const auto state = car->PitState;
    // What happens once per stop sits in this block; the timer, repair fill and position below are
    // refreshed on every visible frame.
    if (state != m_lastState) {
        if (m_services.log) {
            m_services.log(base::Format("{0} changing pit state {1}->{2}", car->DriverNameAbbreviated(), ToString(m_lastState),
                                        ToString(state)));
        }
        m_changingTyres = state == pitlune::EPitState::TyreChange;
        if (state == pitlune::EPitState::TyreChange) {
            // The times and the stop number must be set before BeginTyreChange, which logs the
            // times and picks the text by the number. The car's count does not include this stop
            // yet, so a count of 0 shows as stop 1.
            m_totalPitTime = car->GetTotalPredictedPitStopTime();
            m_repairPitTime = car->GetPitStopRepairTime();
            m_stops = car->NumPitStops + 1;
            m_isVisible = true;
            BeginTyreChange(*car);
        }
        if (m_lastState != pitlune::EPitState::None && state == pitlune::EPitState::None) {
            // The closing text is the full predicted time, even if the last frame seen was a
            // little short of it. The -1 can equal no clamped time, so the next stop writes its
            // timer afresh.
            m_timer = PitTimerText(m_totalPitTime);
            m_timerFor = -1.0f;
            m_isVisible = false;
        }
        m_lastState = state;
    }
    if (!m_isVisible) return;
    // The timer stops at the predicted total. The inner max keeps the upper bound from falling
    // below 0, as std::clamp is undefined when its bounds are crossed.
    const float t = std::clamp(car->ElapsedPitTime, 0.0f, std::max(0.0f, m_totalPitTime));
    if (t != m_timerFor) {
        m_timer = PitTimerText(t);
        m_timerFor = t;
    }
    m_repairFill = RepairFill(car->ElapsedPitTime, m_totalPitTime, m_repairPitTime);
    const int32_t rank = car->RaceRank();
    if (rank != m_rankFor) {
        // The rank's digits and suffix fit the string's own storage: no allocation.
        const std::string_view suffix = ExtensionMethods::Extensions::OrdinalSuffix(rank);
        char text[24];
        // The suffix is a view without a promised terminator, so its length is passed along.
        // snprintf returns the length it wanted to write, or a negative value on failure, and the
        // clamp below keeps the assign inside the buffer.
        const int length = std::snprintf(text, sizeof text, "%d%.*s", rank, static_cast<int>(suffix.size()), suffix.data());
        m_rankText.assign(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
        m_rankFor = rank;
    }
}

namespace {
// The localised text with its one argument; a text that does not take it shows as it is.
std::string PitAnimationFormat(const std::string& format, const std::string& argument) {
    try {
        return base::Format(format, argument);
    } catch (const base::FormatException&) {
        return format;
    }
}
}  // namespace

// The services are stored first because Localise and PitStopOrdinal read them. The numbered texts
// are built here in the language of the moment; another language needs this call again.
void UIRacePitAnimation::SetServices(PitAnimationServices services) {
    m_services = std::move(services);
    const std::string format = Localise("RACE_HUD_PIT_STOP_NUMBER");
    for (int32_t stop = 1; stop <= static_cast<int32_t>(m_pitStopNumbers.size()); ++stop)
        m_pitStopNumbers[static_cast<std::size_t>(stop - 1)] = PitAnimationFormat(format, PitStopOrdinal(stop));
}

std::string UIRacePitAnimation::Localise(std::string_view key) const {
    return m_services.localise ? m_services.localise(key) : std::string(key);
}

// Stops 1 to 8 have their own localised text. From 9 on, or below 1, the error is logged and a
// plain ordinal is returned, so there is still something to show.
std::string UIRacePitAnimation::PitStopOrdinal(int32_t stop) const {
    static constexpr std::array<std::string_view, 8> k_pitStopSuffixes = {
        "RACE_HUD_PIT_STOP_NUMBER_1", "RACE_HUD_PIT_STOP_NUMBER_2", "RACE_HUD_PIT_STOP_NUMBER_3", "RACE_HUD_PIT_STOP_NUMBER_4",
        "RACE_HUD_PIT_STOP_NUMBER_5", "RACE_HUD_PIT_STOP_NUMBER_6", "RACE_HUD_PIT_STOP_NUMBER_7", "RACE_HUD_PIT_STOP_NUMBER_8"};
    if (stop >= 1 && stop <= static_cast<int32_t>(k_pitStopSuffixes.size()))
        return Localise(k_pitStopSuffixes[static_cast<std::size_t>(stop - 1)]);
    if (m_services.logError) {
        m_services.logError(base::Format(
            "Missing localisation suffix for pit stop number: {0}.  Falling back to non-localised ordinal...", stop));
    }
    return ExtensionMethods::Extensions::ToOrdinal(stop);
}

// Runs once as a tyre change begins, after Refresh has set the times and the stop number. Without
// a palette both colours stay as they were.
void UIRacePitAnimation::BeginTyreChange(const ClientCar& car) {
    if (m_services.log) {
        m_services.log(base::Format("Predicted pit stop time {0} (repair time:  {1})", m_totalPitTime, m_repairPitTime));
    }
    if (m_services.palette) {
        m_currentTyresColour = m_services.palette->TyreColor(car.CurrentTyres);
        m_newTyresColour = m_services.palette->TyreColor(car.NextPitTyres);
    }
    if (m_stops >= 1 && m_stops <= static_cast<int32_t>(m_pitStopNumbers.size())) {
        m_pitStopNumberIndex = m_stops - 1;  // shown from its cache: no copy
    } else {
        // An index of -1 tells that the text is in m_pitStopNumber rather than in the prepared
        // list.
        m_pitStopNumberIndex = -1;
        m_pitStopNumber = PitAnimationFormat(Localise("RACE_HUD_PIT_STOP_NUMBER"), PitStopOrdinal(m_stops));
    }
    m_rankFor = -1;  // the position is written in this frame's info refresh
}

void UIRacePitAnimation::PlayPitNoise(const HudFrame& frame, pitlune::SoundClipNames clip) const {
    // The checks go from the service to the race to its track, so a missing one ends the call
    // silently before the next is dereferenced.
    if (!m_services.playSoundAt || !frame.race || !frame.race->Track()) return;
    m_services.playSoundAt(clip, frame.race->Track()->GetPlayerPitStopWorldLocation());
}

// Skips changes within about one millionth of the larger value, with a tiny floor for values near
// 0. The comparison is with the last accepted value, so many small steps add up until they count.
// Not a number fails the comparison and goes on to Show.
void UIRaceRadialValue::SetValue(float value) {
    const float larger = std::max(std::fabs(value), std::fabs(m_currentValue));
    if (std::fabs(value - m_currentValue) < std::max(1e-6f * larger, 8.0f * std::numeric_limits<float>::denorm_min())) return;
    m_currentValue = value;
    Show();
}

void UIRaceRadialValue::Show() {
    // Not a number shows as 0 (its percentage has no integer).
    const float v = std::isnan(m_currentValue) ? 0.0f : std::clamp(m_currentValue, 0.0f, 1.0f);
    char text[8];
    // Cut to a whole number, not rounded: 0.999 shows 99, and 100 appears only at 1. The stored
    // value stays unclamped; just the text and the fill are limited.
    const int length = std::snprintf(text, sizeof text, "%d", static_cast<int>(v * 100.0f));
    m_text.assign(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
    m_fill = v;
}

void UILiveRankings::WriteTime(Row& row, Written& written, TimeKind kind, double value) {
    // Comparing bits instead of numbers lets a value that is not a number match itself, so it is
    // not rewritten on every call.
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    if (written.time == kind && written.valueBits == bits) return;
    written.time = kind;
    written.valueBits = bits;
    char text[56];
    switch (kind) {
    case TimeKind::Empty:
        row.time.assign("-");
        break;
    case TimeKind::Retired:
        row.time.assign("RET");
        break;
    case TimeKind::Pit:
        row.time.assign("PIT");
        break;
    case TimeKind::Lap:
        row.time.assign(text, FormatThreeDecimals(value, text));
        break;
    case TimeKind::Gap:
        // The sign takes the first character and the number is written behind it, so the length is
        // one more than the formatter returns.
        text[0] = '+';
        row.time.assign(text, 1 + FormatThreeDecimals(value, text + 1));
        break;
    case TimeKind::None:
        break;
    }
}

// Decides cheaply whether the rows can have changed and calls Rewrite if so. First the inputs that
// choose the rows are compared, then the change counts of the cars that were read last time. Needs
// a frame with a race.
[[gnu::hot]] void UILiveRankings::Refresh(const HudFrame& frame) {
    const ClientRace& race = *frame.race;
    const auto mode = frame.mode;
    if (mode == RaceMode::None) return;
    const int32_t selected = frame.selectedDriver;
    if (m_counters.get() != &race.Cars.Changes()) [[unlikely]] {
        // Another car manager: its counters held (no other can take their address), all rows again.
        m_counters = race.Cars.ChangesHandle();
        m_written = {};
        m_haveInputs = false;
    }
    const Inputs inputs{&race, m_counters->ranks, m_counters->identities, selected, mode, race.Cars.NumCars()};
    // A total over the standings: while it stands still, the per-car counts need no look at all.
    const uint64_t standings = m_counters->standings;
    if (m_haveInputs && inputs == m_lastInputs) {
        // The same cars hold the window's ranks and the lead: the rows change only with theirs.
        bool same = true;
        if (standings != m_lastStandings) {
            // The four rows' cars' counts, from the counters' one array, compared without a branch.
            uint64_t moved = 0;
            // Xor gives 0 for equal counts and something else otherwise, and the or gathers it: 7
            // against 7 adds nothing, 7 against 8 adds 15. One differing count is enough to
            // rewrite the rows.
            for (std::size_t i = 0; i < m_readSlots.size(); ++i)
                moved |= m_counters->StandingsOf(m_readSlots[i]) ^ m_readVersions[i];
            same = moved == 0;
        }
        // Kept up even when none of the shown cars moved, so the next refresh without changes
        // skips the loop again.
        m_lastStandings = standings;
        if (same) {
            ++m_unchanged;
            return;
        }
    }
    Rewrite(frame, inputs, standings);
}

// Out of line and apart from the hot code: most refreshes find nothing changed and return above.
[[gnu::noinline]] void UILiveRankings::Rewrite(const HudFrame& frame, const Inputs& inputs, uint64_t standings) {
    const ClientRace& race = *frame.race;
    const auto mode = frame.mode;
    // Recorded before the early return below, so a frame without a selected car or window also
    // counts as handled and is not tried again until something changes.
    m_lastInputs = inputs;
    m_lastStandings = standings;
    m_haveInputs = true;
    // Slots of the previous rows are forgotten first; a row that finds no car keeps the empty slot
    // with a count of 0.
    m_readSlots.fill(k_noSlot);
    m_readVersions = {};
    ClientCar* sel = frame.selectedCar;
    const auto window = sel ? RankingsWindow(sel->RaceRank(), race.Cars.NumCarsExceptSafety()) : std::nullopt;
    if (!window) return;
    // The leader and the window's three ranks in one walk over the cars.
    std::array<ClientCar*, 3> atRank{};
    ClientCar* leader = nullptr;
    // Only the first rank is passed, and atRank[i] is then paired with the window's rank i, so the
    // window has to be three ranks in a row.
    race.Cars.GetCarsAtRaceRanksNonAlloc((*window)[0], atRank, leader);
    // What this refresh reads, for the next one to compare (a row past the cars reads no car).
    std::array<const ClientCar*, 4> read{};
    for (std::size_t i = 0; i < 3; ++i) read[i] = (*window)[i] <= race.Cars.NumCarsExceptSafety() ? atRank[i] : nullptr;
    // The leader is watched even when outside the window, since the gaps are measured to that car.
    read[3] = leader;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!read[i]) continue;
        m_readSlots[i] = QZSimulation::ClientCarChangeCounters::StandingsSlot(read[i]->CarIndex());
        m_readVersions[i] = m_counters->StandingsOf(m_readSlots[i]);
    }
    const uint64_t identities = m_counters->identities;
    for (std::size_t i = 0; i < 3; ++i) {
        Row& row = m_rows[i];
        Written& written = m_written[i];
        row.rank = (*window)[i];
        ClientCar* car = row.rank <= race.Cars.NumCarsExceptSafety() ? atRank[i] : nullptr;
        if (!car) {
            // No car holds the rank (fewer cars, a shared rank): the row shows empty.
            row.empty = true;
            row.selected = false;
            // A name already shown as "-" has no car noted and is left alone; it is written on
            // first use or when a car's name stood there before.
            if (!written.name || written.nameCar) row.name.assign("-");
            written.name = true;
            written.nameCar = nullptr;
            WriteTime(row, written, TimeKind::Empty, 0.0);
            row.stops = 0;
            row.tyre = ETyreType::None;
            continue;
        }
        row.empty = false;
        row.selected = car == sel;
        // The name is the car's own: written again for another car, or when a car was
        // initialised again.
        if (!written.name || written.nameCar != car || written.identities != identities) {
            row.name.assign(car->DriverNameAbbreviated());
            // The spans alone cannot reveal a change of car, as two cars may be on the same ones,
            // so the pit-lane state must be asked for again.
            written.pitKnown = false;
        }
        written.name = true;
        written.nameCar = car;
        written.identities = identities;
        // The pit-lane answer is kept while the car stays between the same two spans.
        if (!written.pitKnown || written.prevSpan != car->PrevSpan || written.nextSpan != car->NextSpan) {
            written.inPitLane = car->InPitLane();
            written.prevSpan = car->PrevSpan;
            written.nextSpan = car->NextSpan;
            written.pitKnown = true;
        }
        // A car that has not begun its race (on the grid: no lap, no sector) keeps the row's
        // time, stops and tyre as they were.
        if (car->CurrentLap <= 0 && car->CurrentSectorInLap <= 0) continue;
        // The order is the priority: a retired car standing in the pit lane shows RET, not PIT.
        // Outside the two race modes a car in the pit lane shows its lap or gap like the others.
        if (car->Retired()) {
            WriteTime(row, written, TimeKind::Retired, 0.0);
        } else if (written.inPitLane && (mode == RaceMode::Race || mode == RaceMode::FeatureRace)) {
            WriteTime(row, written, TimeKind::Pit, 0.0);
        } else if (car == leader || !leader) {
            // The leader shows its lap instead of a gap to itself. Without a leader the other cars
            // do the same, so the gap below is not asked for with a null car.
            WriteTime(row, written, TimeKind::Lap, static_cast<double>(car->CurrentLap));
        } else {
            WriteTime(row, written, TimeKind::Gap, static_cast<double>(car->GetGap(leader)));
        }
        row.stops = car->NumPitStops;
        row.tyre = car->CurrentTyres;
    }
}

}  // namespace pitlune::hud
