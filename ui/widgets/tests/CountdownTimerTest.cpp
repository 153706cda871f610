/*
 * Runs CountdownTimer and UIUpdateTransitionHelper frame by frame in a test world and checks the
 * label text, callback count or update count that results. The timer tests share a fixture whose
 * server clock is built from the world's unscaled time, so running frames moves the clock along
 * with the timer, and m_offset makes it jump. Make builds a timer with its label, SetTargetDate
 * starts it and Shown reads the label back. Frame counts are written as seconds times 30, the
 * world's frame rate. The last test opens and closes a popup to see when its helper updates.
 */
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnTextPro.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "ui/widgets/tests/WidgetServicesScope.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/tests/UIPopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using TimeFormat = CountdownTimer::TimeFormat;

// A server clock as the game keeps it: a received server time plus the real time since, with
// a settable offset for jumps.
class CountdownTimerTest : public ::testing::Test {
protected:
    // The clock lambda captures this and reads m_world and m_offset at each call, so a change to
    // m_offset counts from the next time a timer asks. Text keys outside the list come back
    // unchanged.
    CountdownTimerTest() {
        WidgetServices services;
        services.serverTime = [this] {
            return m_base.AddSeconds(m_world.GetEngine().GetTime().GetUnscaledTimeAsDouble()) + m_offset;
        };
        m_services.Widgets(services);
        m_services.Texts([](std::string_view key) -> std::string {
            if (key == "GENERAL_TIME_DAY") return "d";
            if (key == "GENERAL_TIME_HOUR") return "h";
            if (key == "GENERAL_TIME_MINUTE") return "m";
            if (key == "GENERAL_TIME_SECOND") return "s";
            if (key == "ENDS_IN") return "Ends in {0}";
            return std::string(key);
        });
    }

    base::DateTime Now() { return WidgetServices::ServerTime(); }
    // The object stays inactive until the fields are set, so the timer first becomes active with
    // its final format. The label is not handed to the timer, which has to find it on its own
    // object. m_label follows the latest timer made.
    CountdownTimer& Make(TimeFormat format, bool showAfter = false) {
        kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Countdown");
        object.SetActive(false);
        m_label = &object.AddComponent<QuarnTextPro>();
        CountdownTimer& timer = object.AddComponent<CountdownTimer>();
        timer.m_timeFormat = format;
        timer.m_showAfter = showAfter;
        timer.m_afterFormat = "+{1}:{2:D2}:{3:D2}";
        object.SetActive(true);
        return timer;
    }
    // The label without its monospace tags.
    std::string Shown() const { return std::regex_replace(m_label->GetText(), std::regex("</?mspace[^>]*>"), ""); }

    // Declared before m_world and so destroyed after it: the installed services are still in place
    // while the world and its widgets go.
    widgettest::WidgetServicesScope m_services;
    kiln::testing::TestWorld m_world;
    base::DateTime m_base{2026, 12, 28, 12, 0, 0, base::DateTimeKind::Utc};
    base::TimeSpan m_offset;
    QuarnTextPro* m_label = nullptr;
};

// Adds up in seconds as a double, so Span(1, 2, 3, 4) is ((24 + 2) * 60 + 3) * 60 + 4 = 93784
// seconds.
base::TimeSpan Span(int days, int hours, int minutes, int seconds) {
    return base::TimeSpan::FromSeconds(((days * 24.0 + hours) * 60.0 + minutes) * 60.0 + seconds);
}

// The two-unit formats HourMinute and DayHour round up to their smaller unit: 1h 59m 30s reads "2h
// 00m", and one second still reads "0h 01m". An exact value stays as it is, so two hours is not
// pushed to 2h 01m.
TEST_F(CountdownTimerTest, FormatsAndRoundingUpOfTheShortFormats) {
    struct Case {
        TimeFormat format;
        base::TimeSpan left;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {TimeFormat::HourMinute, Span(0, 1, 59, 30), "2h 00m"},
        {TimeFormat::HourMinute, Span(0, 2, 0, 0), "2h 00m"},
        {TimeFormat::HourMinute, Span(0, 0, 0, 1), "0h 01m"},
        {TimeFormat::DayHour, Span(2, 0, 0, 1), "2d 1h"},
        {TimeFormat::DayHour, Span(2, 0, 0, 0), "2d 0h"},
        {TimeFormat::DayHour, Span(0, 23, 59, 0), "1d 0h"},
        {TimeFormat::MinuteSecond, Span(0, 0, 5, 7), "05m 07s"},
        {TimeFormat::DayHourMinSec, Span(1, 2, 3, 4), "1d 2h 03m 04s"},
        {TimeFormat::HourMinuteSecond, Span(1, 2, 0, 9), "2h 00m 09s"},  // days are not shown
        {TimeFormat::Automatic2, Span(1, 1, 0, 0), "1d 1h"},
        {TimeFormat::Automatic2, Span(0, 23, 59, 30), "23h 59m"},  // the automatic choice does not round
        {TimeFormat::Automatic2, Span(0, 0, 59, 59), "59m 59s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + " " + std::to_string(c.left.TotalSeconds()));
        CountdownTimer& timer = Make(c.format);
        timer.SetTargetDate(Now() + c.left, nullptr);
        EXPECT_EQ(Shown(), c.shown);
        // Each case gets a fresh timer. After this line m_label points at a destroyed label, so
        // Shown must not be called until Make has run again.
        m_world.GetEngine().DestroyImmediate(&timer.GetGameObject());
    }
}

// Starts two seconds above a day. Four seconds later 23h 59m 58s are left, which falls below the
// day limit and is shown without rounding.
TEST_F(CountdownTimerTest, TheAutomaticFormatSwitchesAsTimeRunsOut) {
    CountdownTimer& timer = Make(TimeFormat::Automatic2);
    timer.SetTargetDate(Now() + Span(1, 0, 0, 2), nullptr);
    EXPECT_EQ(timer.CurrentTimeFormat(), TimeFormat::DayHour);
    m_world.RunFrames(4 * 30);
    EXPECT_EQ(timer.CurrentTimeFormat(), TimeFormat::HourMinute);
    EXPECT_EQ(Shown(), "23h 59m");
    // The clock jumps 23 hours ahead, leaving just under an hour. The extra frame beyond 30 lets
    // the once-a-second refresh happen before the check.
    m_offset = Span(0, 23, 0, 0);
    m_world.RunFrames(31);
    EXPECT_EQ(timer.CurrentTimeFormat(), TimeFormat::MinuteSecond);
}

TEST_F(CountdownTimerTest, ReachingZeroRunsTheCallbackOncePerRegistration) {
    CountdownTimer& timer = Make(TimeFormat::MinuteSecond);
    int calls = 0;
    const base::DateTime target = Now() + Span(0, 0, 0, 2);
    timer.SetTargetDate(target, [&] { ++calls; });
    EXPECT_TRUE(timer.IsRemainingTimeSpanAboveZero());
    m_world.RunFrames(5 * 30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Shown(), "00m 00s");
    EXPECT_FALSE(timer.IsRemainingTimeSpanAboveZero());

    // This target is past as well, yet the callback runs, because the date equals the one already
    // set. A different past date, as in the next registration, is treated otherwise.
    timer.SetTargetDate(target, [&] { ++calls; });  // the same date: only the callback is registered again
    m_world.RunFrames(3 * 30);
    EXPECT_EQ(calls, 2);

    timer.SetTargetDate(Now() - Span(0, 0, 0, 5), [&] { ++calls; });  // already past: dropped
    timer.SetTargetDate(Now() + Span(0, 0, 0, 1), [&] { ++calls; });
    // The count staying at 2 covers both registrations above: the past date left no callback
    // behind, and the one for the new date is removed before its second is up.
    timer.UnregisterTimerHitZeroCallback();
    m_world.RunFrames(3 * 30);
    EXPECT_EQ(calls, 2);
}

TEST_F(CountdownTimerTest, AfterTheTargetTheTimeSinceCountsUpWithoutACallback) {
    CountdownTimer& timer = Make(TimeFormat::MinuteSecond, true);
    int calls = 0;
    timer.SetTargetDate(Now() + Span(0, 0, 0, 1), [&] { ++calls; });
    m_world.RunFrames(4 * 30);
    // Four seconds have run, three of them since the target, but the label still shows the last
    // refresh, when just over two had passed.
    EXPECT_EQ(Shown(), "+0:00:02");
    m_world.RunFrames(60 * 30);
    // Arguments 2 and 3 of m_afterFormat are minutes and seconds, padded to two digits, so 62
    // seconds read 0:01:02.
    EXPECT_EQ(Shown(), "+0:01:02");
    EXPECT_EQ(calls, 0);
}

TEST_F(CountdownTimerTest, RefreshesEachRealSecondAtTimeScaleZero) {
    CountdownTimer& timer = Make(TimeFormat::MinuteSecond);
    // Half a second over, so each refresh (a frame after the second is full) shows the next second.
    timer.SetTargetDate(Now() + Span(0, 0, 10, 0) + base::TimeSpan::FromMilliseconds(500), nullptr);
    m_world.GetEngine().GetTime().SetTimeScale(0.0f);
    std::vector<std::string> seen{Shown()};
    // 95 frames are a little over three seconds, enough for three refreshes but not a fourth. Only
    // changes of text are stored, so an extra or skipped second would show up in the list.
    for (int frame = 0; frame < 3 * 30 + 5; ++frame) {
        m_world.RunFrame();
        if (Shown() != seen.back()) seen.push_back(Shown());
    }
    m_world.GetEngine().GetTime().SetTimeScale(1.0f);
    EXPECT_THAT(seen, ElementsAre("10m 00s", "09m 59s", "09m 58s", "09m 57s"));
}

TEST_F(CountdownTimerTest, LabelKeyAndManipulatedTextAreAppliedOncePerRefresh) {
    CountdownTimer& timer = Make(TimeFormat::MinuteSecond);
    timer.SetTargetDate(Now() + Span(0, 0, 1, 0) + base::TimeSpan::FromMilliseconds(500), nullptr);
    timer.SetLocalisationKey("ENDS_IN");
    // No frame has run since the key was set, so setting it must rewrite the label at once.
    EXPECT_EQ(Shown(), "Ends in 01m 00s");
    timer.SetManipulateTextCallback([](const std::string& text) { return text + "!"; });
    m_world.RunFrames(31);
    // One mark, not several: each refresh builds the text anew from the time left and does not
    // feed the earlier result back to the callback.
    EXPECT_EQ(Shown(), "Ends in 00m 59s!");
    timer.ClearManipulateTextCallback();
    m_world.RunFrames(30);
    EXPECT_EQ(Shown(), "Ends in 00m 58s");
}

TEST_F(CountdownTimerTest, AMovedTargetAnimatesFromTheOldDate) {
    CountdownTimer& timer = Make(TimeFormat::MinuteSecond);
    timer.m_animateBetweenDates = true;
    const base::DateTime first = Now() + Span(0, 0, 10, 0);
    timer.SetTargetDate(first, nullptr);
    timer.SetTargetDate(first + Span(0, 0, 10, 0), nullptr);  // extended by ten minutes
    // The lerp value is the weight of the old date: 1 gives the old target, 0.5 the midpoint at 15
    // minutes. While animating, one frame is enough to update the label, without waiting for the
    // full second.
    timer.SetLerpValue(1.0f);
    m_world.RunFrame();
    EXPECT_EQ(Shown(), "09m 59s");  // still the old target
    timer.SetLerpValue(0.5f);
    m_world.RunFrame();
    EXPECT_EQ(Shown(), "14m 59s");
    // Resetting goes to the new date, 20 minutes from the start, and rewrites the label without a
    // frame. IsAnimating still holds afterwards.
    timer.ResetTimerAnimation();
    EXPECT_EQ(Shown(), "19m 59s");
    EXPECT_TRUE(timer.IsAnimating());
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

class CountingUpdater : public UIUpdateTransitionHelper {
public:
    CountingUpdater() = default;
    // Hands just the base part on, so a copy starts with updates at 0 whatever the source had
    // counted. Declaring this constructor also removes the implicit default one, hence the line
    // above.
    CountingUpdater(const CountingUpdater& other) : UIUpdateTransitionHelper(other) {}
    void PerformUpdate() override { ++updates; }
    int updates = 0;
};

// The screen's per-second helper counts game time: it stops with the time scale and with its screen.
TEST(UIUpdateTransitionHelperTest, UpdatesEachGameSecondWhileItsScreenIsShown) {
    widgets_popup_test::World world;
    widgets_popup_test::UIPopupTestKit kit(world);
    kit.AddPopup(PopupNames::RankingPopup, [&kit](kiln::GameObject& root) {
        root.AddComponent<QuarnScreenBase>();
        kit.Child(root, "Updater").AddComponent<CountingUpdater>();
    });
    kit.Start();
    QuarnScreenManager::OpenPopup(PopupNames::RankingPopup);
    kit.RunUntilLoaded();
    QuarnScreenBase* popup = kit.Manager().GetPopup(PopupNames::RankingPopup);
    ASSERT_NE(popup, nullptr);
    // The helper registers with its screen before its first frame, after the first opening.
    popup->Close();
    world.RunFrames(2);
    CountingUpdater* updater = popup->GetGameObject().GetComponentInChildren<CountingUpdater>(true);
    ASSERT_TRUE(updater->IsRegistered());
    // Clears what the first opening counted, so the numbers below belong to the second opening
    // alone.
    updater->updates = 0;

    QuarnScreenManager::OpenPopup(PopupNames::RankingPopup);
    world.RunFrame();
    EXPECT_EQ(updater->updates, 1);  // at once
    world.RunFrames(2 * 30 + 1);
    EXPECT_EQ(updater->updates, 3);
    world.GetEngine().GetTime().SetTimeScale(0.0f);
    world.RunFrames(3 * 30);
    EXPECT_EQ(updater->updates, 3);
    // The time scale goes back to 1 before closing, so that the unchanged count is down to the
    // closed screen and not to stopped time.
    world.GetEngine().GetTime().SetTimeScale(1.0f);
    popup->Close();
    world.RunFrames(3 * 30);
    EXPECT_EQ(updater->updates, 3);
}

}  // namespace
}  // namespace pitlune
