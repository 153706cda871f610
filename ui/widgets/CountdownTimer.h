#pragma once
// The label behind every time-left display: given a target date it shows the time left until
// it, measured against the server clock (Game.ServerTime), refreshed once per real-time second
// (so it keeps ticking while game time is paused or scaled), in a day, hour, minute and second
// format, and calls a callback once when zero is reached. A moved target can be animated from
// the old date to the new one (m_lerp, driven by the object's animation).
//
// The short formats round up (decided by m_timeFormat): HourMinute adds a minute when seconds
// are left over, DayHour an hour when minutes or seconds are, so a display without seconds
// never shows less than the true time left.
//
// The label is the engine's text label on the same object (found on first use). A label key
// set with SetLocalisationKey makes the countdown text that key's single parameter; the key's
// text is looked up when it is set and when the timer is enabled, as the unit words are, and
// again at a refresh after the localisation revision moved (a language switch, new content), so
// a refresh formats into kept texts and allocates nothing once they have grown. A label with
// its own designer key keeps that key's text the same way (QuarnText::SetLocalisationParam).
//
// UIUpdateTransitionHelper (below) runs PerformUpdate once per second of game time while its
// screen is shown.

#include "base/DateTime.h"
#include "base/TimeSpan.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/widgets/QuarnEitherText.h"
#include "ui/widgets/TimeFormatExtensions.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

class CountdownTimer : public kiln::Component {
public:
    using TimeFormat = pitlune::TimeFormat;

    CountdownTimer();
    CountdownTimer(const CountdownTimer& other);

    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_text.label);
        remap(m_text.labelPro);
    }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Registers the zero callback (also for an unchanged date) and moves the target.
    void SetTargetDate(base::DateTime dateTime, std::function<void()> callback);
    void UnregisterTimerHitZeroCallback() { m_timerHitZeroCallback = nullptr; }
    bool IsRemainingTimeSpanAboveZero() const;
    void ResetTimerAnimation();
    // The label's localisation key (as its key text); empty: the countdown text is shown as is.
    void SetLocalisationKey(std::string keyText);
    void SetManipulateTextCallback(std::function<std::string(const std::string&)> f) {
        m_manipulateTextCallback = std::move(f);
    }
    void ClearManipulateTextCallback() { m_manipulateTextCallback = nullptr; }
    void RefreshText();

    float LerpValue() const { return m_lerp; }
    void SetLerpValue(float value);
    bool IsAnimating() const { return m_animateBetweenDates && m_isAnimating; }
    void SetIsAnimating(bool value) { m_isAnimating = value; }
    // The label on the timer's object unless the designers set one.
    QuarnEitherText& Text();
    TimeFormat CurrentTimeFormat() const { return m_currentTimeFormat; }
    const std::string& Format() const { return m_format; }

    // Designer data.
    TimeFormat m_timeFormat = TimeFormat::DayHourMinSec;
    bool m_showAfter = false;
    std::string m_afterFormat;
    bool m_animateBetweenDates = false;
    float m_lerp = 0.0f;
    QuarnEitherText m_text;

private:
    // The unit words and the label key's text, and the revision they were looked up at.
    void LocaliseWords();
    base::TimeSpan CalculateTimeRemaining() const;
    void UpdateTimeFormat(base::TimeSpan remaining);
    void SetTextFromRemaining(base::TimeSpan remaining);
    void SetTextRespectingLocalisation(const std::string& text);
    kiln::Task RefreshEverySecond();

    std::string m_format;
    TimeFormat m_currentTimeFormat = TimeFormat::DayHourMinSec;
    std::string m_dayString;
    std::string m_hourString;
    std::string m_minuteString;
    std::string m_secondString;
    uint64_t m_wordsRevision = 0;  // 0: not looked up yet (before the first enable)
    base::DateTime m_dateTime;
    base::DateTime m_previousDateTime;
    bool m_isAnimating = false;
    std::function<void()> m_timerHitZeroCallback;
    std::function<std::string(const std::string&)> m_manipulateTextCallback;
    std::string m_labelKey;
    // The label key's localised text, looked up when the key is set and when the timer is
    // enabled (with the unit words), and the label text written from it.
    std::string m_labelTemplate;
    SingleTextFormatWriter m_labelWriter;
    std::string m_labelText;
    kiln::Coroutine m_refreshTask;
    // The countdown text, kept so that a refresh reuses its storage.
    CountdownTextWriter m_writer;
    std::string m_countdownText;
};

class UIUpdateTransitionHelper : public ScreenTransitionListener {
public:
    virtual void PerformUpdate() = 0;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;

private:
    kiln::Task UpdateEverySecond();
};

}  // namespace pitlune
