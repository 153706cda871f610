#include "ui/widgets/CountdownTimer.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/WidgetServices.h"

#include <algorithm>
#include <cstdlib>

namespace pitlune {

namespace {

using TimeFormat = CountdownTimer::TimeFormat;

// The countdown format texts: {0} days, {1} hours, {2:D2} minutes, {3:D2} seconds, each number
// in a monospace tag and followed by its unit word.
std::string GetTimeFormatString(TimeFormat format, const std::string& day, const std::string& hour,
                                const std::string& minute, const std::string& second) {
    const std::string d = "<mspace=0.75em>{0}</mspace>" + day;
    const std::string h = "<mspace=0.75em>{1}</mspace>" + hour;
    const std::string m = "<mspace=0.75em>{2:D2}</mspace>" + minute;
    const std::string s = "<mspace=0.75em>{3:D2}</mspace>" + second;
    switch (format) {
        case TimeFormat::DayHourMinSec: return d + " " + h + " " + m + " " + s;
        case TimeFormat::HourMinuteSecond: return h + " " + m + " " + s;
        case TimeFormat::HourMinute: return h + " " + m;
        case TimeFormat::DayHour: return d + " " + h;
        case TimeFormat::MinuteSecond: return m + " " + s;
        case TimeFormat::Automatic2: break;
    }
    throw base::ArgumentOutOfRangeException("timeFormat");
}

TimeFormat GetTimeFormatFromTimeLeft(base::TimeSpan remaining) {
    if (remaining.Days() >= 1) return TimeFormat::DayHour;
    return remaining.Hours() >= 1 ? TimeFormat::HourMinute : TimeFormat::MinuteSecond;
}

bool ShouldUpdateFormat(TimeFormat current, base::TimeSpan remaining) {
    const int32_t days = remaining.Days();
    const int32_t hours = remaining.Hours();
    switch (current) {
        case TimeFormat::HourMinute: return days > 0 || hours < 1;
        case TimeFormat::DayHour: return days < 1;
        case TimeFormat::MinuteSecond: return days > 0 || hours > 0;
        default: return true;
    }
}

}  // namespace

CountdownTimer::CountdownTimer() : m_dateTime(base::DateTime::UtcNow()), m_previousDateTime(m_dateTime) {}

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

kiln::Text* CountdownTimer::Text() {
    if (m_text.Get() == nullptr) m_text = GetGameObject().GetComponent<kiln::Text>();
    return m_text.Get();
}

void CountdownTimer::SetLerpValue(float value) { m_lerp = std::clamp(value, 0.0f, 1.0f); }

base::TimeSpan CountdownTimer::CalculateTimeRemaining() const {
    const base::DateTime now = WidgetServices::ServerTime();
    base::TimeSpan remaining = m_dateTime - now;
    if (IsAnimating()) {
        const float seconds = std::clamp(m_lerp, 0.0f, 1.0f) * static_cast<float>((m_previousDateTime - m_dateTime).TotalSeconds());
        remaining = m_dateTime.AddSeconds(seconds) - now;
    }
    if (remaining.Ticks() <= 0) return remaining;
    if (m_timeFormat == TimeFormat::HourMinute && remaining.Seconds() >= 1) {
        remaining += base::TimeSpan::FromMinutes(1);
    } else if (m_timeFormat == TimeFormat::DayHour && (remaining.Minutes() > 0 || remaining.Seconds() > 0)) {
        remaining += base::TimeSpan::FromHours(1);
    }
    return remaining;
}

bool CountdownTimer::IsRemainingTimeSpanAboveZero() const { return CalculateTimeRemaining().Ticks() > 0; }

void CountdownTimer::OnEnable() {
    m_dayString = WidgetServices::Localise("GENERAL_TIME_DAY");
    m_hourString = WidgetServices::Localise("GENERAL_TIME_HOUR");
    m_minuteString = WidgetServices::Localise("GENERAL_TIME_MINUTE");
    m_secondString = WidgetServices::Localise("GENERAL_TIME_SECOND");
    if (m_timeFormat != TimeFormat::Automatic2) m_currentTimeFormat = m_timeFormat;
    UpdateTimeFormat(CalculateTimeRemaining());
    m_format = GetTimeFormatString(m_currentTimeFormat, m_dayString, m_hourString, m_minuteString, m_secondString);
    m_refreshTask = StartCoroutine(RefreshEverySecond());
}

void CountdownTimer::OnDisable() { StopCoroutine(m_refreshTask); }

void CountdownTimer::Update() {
    if (IsAnimating()) RefreshText();
}

kiln::Task CountdownTimer::RefreshEverySecond() {
    while (true) {
        RefreshText();
        co_await kiln::WaitForSecondsRealtime(1.0f);
    }
}

void CountdownTimer::UpdateTimeFormat(base::TimeSpan remaining) {
    if (m_timeFormat != TimeFormat::Automatic2 || !ShouldUpdateFormat(m_currentTimeFormat, remaining)) return;
    m_currentTimeFormat = GetTimeFormatFromTimeLeft(remaining);
    m_format = GetTimeFormatString(m_currentTimeFormat, m_dayString, m_hourString, m_minuteString, m_secondString);
}

void CountdownTimer::RefreshText() {
    const base::TimeSpan remaining = CalculateTimeRemaining();
    UpdateTimeFormat(remaining);
    SetTextFromRemaining(remaining);
    if (m_manipulateTextCallback) {
        if (kiln::Text* label = Text()) label->SetText(m_manipulateTextCallback(label->GetText()));
    }
}

void CountdownTimer::SetTextFromRemaining(base::TimeSpan remaining) {
    if (remaining.Ticks() > 0) {
        SetTextRespectingLocalisation(
            base::Format(m_format, remaining.Days(), remaining.Hours(), remaining.Minutes(), remaining.Seconds()));
        return;
    }
    if (m_showAfter) {
        SetTextRespectingLocalisation(base::Format(m_afterFormat, std::abs(remaining.Days()), std::abs(remaining.Hours()),
                                                   std::abs(remaining.Minutes()), std::abs(remaining.Seconds())));
        return;
    }
    SetTextRespectingLocalisation(base::Format(m_format, 0, 0, 0, 0));
    if (auto callback = std::exchange(m_timerHitZeroCallback, nullptr)) callback();
}

void CountdownTimer::SetTextRespectingLocalisation(const std::string& text) {
    kiln::Text* label = Text();
    if (label == nullptr) return;
    if (m_labelKey.empty()) {
        label->SetText(text);
        return;
    }
    const std::string localised = WidgetServices::Localise(m_labelKey);
    try {
        label->SetText(base::Format(localised, text));
    } catch (const base::FormatException& e) {
        // A broken localised text is shown as it is rather than losing the label.
        QZLogUtil::LogException(e);
        label->SetText(localised);
    }
}

void CountdownTimer::SetLocalisationKey(std::string keyText) {
    m_labelKey = std::move(keyText);
    RefreshText();
}

void CountdownTimer::SetTargetDate(base::DateTime dateTime, std::function<void()> callback) {
    m_timerHitZeroCallback = std::move(callback);
    if (dateTime == m_dateTime) return;
    m_previousDateTime = m_dateTime;
    m_dateTime = dateTime;
    if (CalculateTimeRemaining().Ticks() >= 0) {
        m_isAnimating = true;
        RefreshText();
    } else {
        m_timerHitZeroCallback = nullptr;
        m_isAnimating = false;
    }
}

void CountdownTimer::ResetTimerAnimation() {
    if (!m_animateBetweenDates) return;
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

kiln::Task UIUpdateTransitionHelper::UpdateEverySecond() {
    while (true) {
        PerformUpdate();
        co_await kiln::WaitForSeconds(1.0f);
    }
}

}  // namespace pitlune
