/*
 * Turns a target date into label text by one path, RefreshText: renew the words if the
 * localisation moved, work out the time left, choose the format, write the text. A coroutine
 * started in OnEnable drives it every second, and Update drives it every frame while the date is
 * being animated. The format string has the unit words built in, so it must be rebuilt whenever
 * the words or the chosen format change. The zero callback is called from inside a refresh, so it
 * runs on whichever path reached zero first.
 */
#include "ui/widgets/CountdownTimer.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "engine/GameObject.h"
#include "foundation/localisation/LocalisationRevision.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnText.h"

#include <algorithm>
#include <cstdlib>

namespace pitlune {


// Both dates start equal, which makes the animation offset zero until a target is set. m_dateTime
// is declared first and so is ready to be copied.
CountdownTimer::CountdownTimer() : m_dateTime(base::DateTime::UtcNow()), m_previousDateTime(m_dateTime) {}

// The copy takes designer data but no target, callbacks, label key or looked-up words; its target
// starts at the current time.
CountdownTimer::CountdownTimer(const CountdownTimer& other)
    : kiln::Component(other),
      m_timeFormat(other.m_timeFormat),
      m_showAfter(other.m_showAfter),
      m_afterFormat(other.m_afterFormat),
      m_animateBetweenDates(other.m_animateBetweenDates),
      m_lerp(other.m_lerp),
      m_text(other.m_text),
      m_dateTime(base::DateTime::UtcNow()),
      m_previousDateTime(m_dateTime) {}

QuarnEitherText& CountdownTimer::Text() {
    m_text.GetComponentsFrom(GetGameObject());
    return m_text;
}

void CountdownTimer::SetLerpValue(float value) { m_lerp = std::clamp(value, 0.0f, 1.0f); }

// While animating, the target is shifted by m_lerp times the distance back to the old date, so 1
// shows the old date and 0 the new one. With the old date 100 seconds away, the new one 40 away
// and m_lerp at 0.5, 30 seconds are added and 70 are left.
base::TimeSpan CountdownTimer::CalculateTimeRemaining() const {
    const base::DateTime now = WidgetServices::ServerTime();
    base::TimeSpan remaining = m_dateTime - now;
    if (IsAnimating()) {
        const float seconds = std::clamp(m_lerp, 0.0f, 1.0f) * static_cast<float>((m_previousDateTime - m_dateTime).TotalSeconds());
        remaining = m_dateTime.AddSeconds(seconds) - now;
    }
    // Zero and past times leave before the rounding, which could otherwise lift them above zero
    // and hide that the target was reached.
    if (remaining.Ticks() <= 0) return remaining;
    // With 1:05:30 left, HourMinute adds a minute and shows 1:06, while exactly 1:05:00 is
    // unchanged. With 2 days, 3 hours and 10 minutes left, DayHour shows 2 days and 4 hours.
    if (m_timeFormat == TimeFormat::HourMinute && remaining.Seconds() >= 1) {
        remaining += base::TimeSpan::FromMinutes(1);
    } else if (m_timeFormat == TimeFormat::DayHour && (remaining.Minutes() > 0 || remaining.Seconds() > 0)) {
        remaining += base::TimeSpan::FromHours(1);
    }
    return remaining;
}

// During an animation this answers for the shifted date being shown, not for the final target.
bool CountdownTimer::IsRemainingTimeSpanAboveZero() const { return CalculateTimeRemaining().Ticks() > 0; }

// Renews the words but not m_format, which still holds the old ones; callers rebuild it
// afterwards.
void CountdownTimer::LocaliseWords() {
    m_dayString = QuarnText::Localise("GENERAL_TIME_DAY");
    m_hourString = QuarnText::Localise("GENERAL_TIME_HOUR");
    m_minuteString = QuarnText::Localise("GENERAL_TIME_MINUTE");
    m_secondString = QuarnText::Localise("GENERAL_TIME_SECOND");
    if (!m_labelKey.empty()) m_labelTemplate = QuarnText::Localise(m_labelKey);
    m_wordsRevision = LocalisationRevision::Current();
}

void CountdownTimer::OnEnable() {
    LocaliseWords();
    // Automatic2 has no fixed format to copy, so the next line picks one from the time left.
    if (m_timeFormat != TimeFormat::Automatic2) m_currentTimeFormat = m_timeFormat;
    UpdateTimeFormat(CalculateTimeRemaining());
    // Built even if UpdateTimeFormat changed nothing, since the words may be new while the format
    // is the same.
    m_format = TimeFormatExtensions::GetTimeFormatString(m_currentTimeFormat, m_dayString, m_hourString, m_minuteString, m_secondString);
    m_refreshTask = StartCoroutine(RefreshEverySecond());
}

void CountdownTimer::OnDisable() { StopCoroutine(m_refreshTask); }

void CountdownTimer::Update() {
    if (IsAnimating()) RefreshText();
}

kiln::Task CountdownTimer::RefreshEverySecond() {
    while (true) {
        // Refreshing before the wait keeps the first text from arriving a second late.
        RefreshText();
        co_await kiln::WaitForSecondsRealtime(1.0f);
    }
}

// Acts for Automatic2 only; any other setting keeps the format chosen in OnEnable.
void CountdownTimer::UpdateTimeFormat(base::TimeSpan remaining) {
    if (m_timeFormat != TimeFormat::Automatic2 || !TimeFormatExtensions::ShouldUpdateFormat(m_currentTimeFormat, remaining)) return;
    m_currentTimeFormat = TimeFormatExtensions::GetTimeFormatFromTimeLeft(remaining);
    m_format = TimeFormatExtensions::GetTimeFormatString(m_currentTimeFormat, m_dayString, m_hourString, m_minuteString, m_secondString);
}

void CountdownTimer::RefreshText() {
    // Revision 0 is left to OnEnable, so a refresh before the first enable looks up no words.
    if (m_wordsRevision != 0 && m_wordsRevision != LocalisationRevision::Current()) {
        // The texts changed since the words were looked up (a language switch, new content).
        LocaliseWords();
        m_format = TimeFormatExtensions::GetTimeFormatString(m_currentTimeFormat, m_dayString, m_hourString,
                                                             m_minuteString, m_secondString);
    }
    const base::TimeSpan remaining = CalculateTimeRemaining();
    UpdateTimeFormat(remaining);
    SetTextFromRemaining(remaining);
    // Runs after the countdown has been written, and after a zero callback called by that write,
    // and replaces the label's text with the result.
    if (m_manipulateTextCallback) {
        QuarnEitherText& label = Text();
        if (!label.NeedsComponents()) label.SetText(m_manipulateTextCallback(label.text()));
    }
}

// Time left is written in the normal format. Once it has run out, m_showAfter selects the time
// passed since the target; otherwise the display stays at zeros and the callback is called.
void CountdownTimer::SetTextFromRemaining(base::TimeSpan remaining) {
    if (remaining.Ticks() > 0) {
        m_writer.Write(m_format, {remaining.Days(), remaining.Hours(), remaining.Minutes(), remaining.Seconds()},
                       m_countdownText);
        SetTextRespectingLocalisation(m_countdownText);
        return;
    }
    if (m_showAfter) {
        // A past target gives negative parts, so their sizes are written: 1 minute and 5 seconds
        // past shows 1 and 5.
        m_writer.Write(m_afterFormat,
                       {std::abs(remaining.Days()), std::abs(remaining.Hours()), std::abs(remaining.Minutes()),
                        std::abs(remaining.Seconds())},
                       m_countdownText);
        SetTextRespectingLocalisation(m_countdownText);
        return;
    }
    m_writer.Write(m_format, {0, 0, 0, 0}, m_countdownText);
    SetTextRespectingLocalisation(m_countdownText);
    // The callback is taken out of the member before it is called. Later refreshes at zero
    // therefore find none, and a callback that sets a new target can register its successor
    // without losing it.
    if (auto callback = std::exchange(m_timerHitZeroCallback, nullptr)) callback();
}

void CountdownTimer::SetTextRespectingLocalisation(const std::string& text) {
    QuarnEitherText& label = Text();
    // No label was found on the object, so there is nothing to write to.
    if (label.NeedsComponents()) return;
    if (m_labelKey.empty()) {
        // A label with its own designer key takes the countdown as its parameter.
        label.SetTextRespectingLocalisation(text);
        return;
    }
    try {
        m_labelWriter.Write(m_labelTemplate, text, m_labelText);
        label.SetText(m_labelText);
    } catch (const base::FormatException& e) {
        // A broken localised text is shown as it is rather than losing the label.
        QZLogUtil::LogException(e);
        label.SetText(m_labelTemplate);
    }
}

void CountdownTimer::SetLocalisationKey(std::string keyText) {
    m_labelKey = std::move(keyText);
    // An empty key also clears the kept text, and the refresh then shows the plain countdown.
    m_labelTemplate = m_labelKey.empty() ? std::string() : QuarnText::Localise(m_labelKey);
    RefreshText();
}

void CountdownTimer::SetTargetDate(base::DateTime dateTime, std::function<void()> callback) {
    // Replaces the earlier callback even when the date is unchanged; passing an empty function
    // removes it.
    m_timerHitZeroCallback = std::move(callback);
    if (dateTime == m_dateTime) return;
    m_previousDateTime = m_dateTime;
    m_dateTime = dateTime;
    // A target that has already passed starts no animation, and its callback is dropped without
    // being called.
    if (CalculateTimeRemaining().Ticks() >= 0) {
        // Set before the refresh so that, with date animation on, the first text is already placed
        // between the old date and the new one.
        m_isAnimating = true;
        RefreshText();
    } else {
        m_timerHitZeroCallback = nullptr;
        m_isAnimating = false;
    }
}

void CountdownTimer::ResetTimerAnimation() {
    if (!m_animateBetweenDates) return;
    // Animation is off during the refresh so that the text shows the target itself. Equal dates
    // and m_lerp at 1 then make the next moved target start from the date shown now.
    m_isAnimating = false;
    m_previousDateTime = m_dateTime;
    m_lerp = 1.0f;
    RefreshText();
    m_isAnimating = true;
}

void UIUpdateTransitionHelper::OnHasTransitionedIn() {
    ScreenTransitionListener::OnHasTransitionedIn();
    StartCoroutine(UpdateEverySecond());
}

void UIUpdateTransitionHelper::OnWillTransitionOut() {
    ScreenTransitionListener::OnWillTransitionOut();
    StopAllCoroutines();
}

// The loop has no exit of its own and runs until OnWillTransitionOut stops it. The first update
// comes before the first wait.
kiln::Task UIUpdateTransitionHelper::UpdateEverySecond() {
    while (true) {
        PerformUpdate();
        co_await kiln::WaitForSeconds(1.0f);
    }
}

}  // namespace pitlune
