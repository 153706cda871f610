// The bars' own behaviour: the top bar's sale task on the real-time clock, the player bar's
// minified state by screen and request payload, the left-side container's one event button,
// and the legacy points counter's delayed refresh.
#include "features/home/bars/HomeBars.h"

#include "ui/core/ScreenPayloads.h"
#include "wire/core/messages/QZCurrencyType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// Every call, in order: "trigger:Sale", "reset:Minify", "bool:IsMinified=1", "enabled".
struct RecordingAnimator final : IBarAnimator {
    // One list for all kinds of call, so a test can compare their relative order as well as their
    // content.
    std::vector<std::string> calls;
    void SetEnabled(bool enabled) override { calls.push_back(enabled ? "enabled" : "disabled"); }
    void SetTrigger(std::string_view name) override { calls.push_back("trigger:" + std::string(name)); }
    void ResetTrigger(std::string_view name) override { calls.push_back("reset:" + std::string(name)); }
    void SetBool(std::string_view name, bool value) override {
        calls.push_back("bool:" + std::string(name) + "=" + (value ? "1" : "0"));
    }
};

TEST(TopBarSaleTask, PlaysSaleEveryFiveRealSecondsOnTheDiscountedCurrencies) {
    using Discounts = TopBarSaleTask::Discounts;
    struct Case {
        Discounts discounts;
        size_t softCalls, premiumCalls;  // per firing: a reset and a trigger
    };
    // Four discount combinations, each with a fresh task and animators so that no due time or
    // recorded call carries over.
    for (const Case& c : {Case{{true, false}, 2, 0}, Case{{false, true}, 0, 2}, Case{{true, true}, 2, 2},
                          Case{{false, false}, 0, 0}}) {
        RecordingAnimator soft, premium;
        TopBarSaleTask task;
        int asked = 0;
        // The task asks for discounts only when it fires, so this count is also the number of
        // firings. It rises even in the last case, where nothing is discounted.
        const auto discounts = [&] {
            ++asked;
            return c.discounts;
        };
        // Starting at 10 puts the first firing a full period later, at 15, so the frame at 10.0
        // must not ask.
        task.Start(10.0);
        struct Frame {
            double at;
            int askedAfter;
        };
        // Due at 15 and 20; a frame late by more than a period plays once, the next a period on.
        for (const Frame& f : {Frame{10.0, 0}, Frame{14.99, 0}, Frame{15.0, 1}, Frame{19.9, 1}, Frame{20.0, 2},
                               Frame{31.0, 3}, Frame{35.9, 3}, Frame{36.0, 4}}) {
            task.Update(f.at, discounts, soft, premium);
            EXPECT_EQ(asked, f.askedAfter) << f.at;
        }
        // Firings fall at 15, 20, 31 and 36. A discounted currency therefore records 4 * 2 = 8
        // calls, and the other one stays at 0.
        EXPECT_EQ(soft.calls.size(), 4 * c.softCalls);
        EXPECT_EQ(premium.calls.size(), 4 * c.premiumCalls);
        if (c.softCalls) {
            // The reset has to come before the trigger; the other way round it would clear the
            // trigger just set.
            EXPECT_EQ(soft.calls[0] + " " + soft.calls[1], "reset:Sale trigger:Sale");
        }
        task.Stop();
        // Time 100 is far past the next due time of 41, so only Stop can keep the count at 4.
        task.Update(100.0, discounts, soft, premium);
        EXPECT_EQ(asked, 4);
    }
}

TEST(PlayerBarMinify, TheEntranceAndEachRequestFormSwitchItByTarget) {
    RecordingAnimator animator;
    PlayerBarMinify bar(animator);
    bar.OnEntrance(ScreenNames::HomeScreen);  // expanded already
    EXPECT_TRUE(animator.calls.empty());
    bar.OnEntrance(ScreenNames::GameModeScreen);
    // The entrance path sets the trigger before the bool and resets nothing, unlike
    // ToggleMinified, whose sequences are listed below. The two orders are checked separately.
    EXPECT_EQ(animator.calls, (std::vector<std::string>{"enabled", "trigger:Minify", "bool:IsMinified=1"}));
    // Back to expanded, which is the state the first toggle case below starts from.
    bar.OnEntrance(ScreenNames::HomeScreen);
    EXPECT_FALSE(bar.IsMinified());

    // Each direction first clears the opposite trigger, so a leftover request cannot play against
    // the new one.
    const std::vector<std::string> minify = {"enabled", "reset:Expand", "bool:IsMinified=1", "trigger:Minify"};
    const std::vector<std::string> expand = {"enabled", "reset:Minify", "bool:IsMinified=0", "trigger:Expand"};
    struct Case {
        const char* form;
        EventParameter toGameMode, toHome;
    };
    // The same target arrives as a request, a bare name, or either of them as the first element of
    // an array. The trailing 3 in one array shows that further elements do not disturb the
    // reading.
    const Case cases[] = {
        {"request", EventPayloadGoToScreen(ScreenNames::GameModeScreen, {}), EventPayloadGoToScreen(ScreenNames::HomeScreen, {})},
        {"name", ScreenNames::GameModeScreen, ScreenNames::HomeScreen},
        {"array of a request", EventParameterArray{EventPayloadGoToScreen(ScreenNames::GameModeScreen, {}), 3},
         EventParameterArray{EventPayloadGoToScreen(ScreenNames::HomeScreen, {})}},
        {"array of a name", EventParameterArray{ScreenNames::GameModeScreen}, EventParameterArray{ScreenNames::HomeScreen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        animator.calls.clear();
        bar.ToggleMinified(c.toGameMode);
        EXPECT_EQ(animator.calls, minify);
        bar.ToggleMinified(c.toGameMode);  // minified already
        // The list was not cleared after the first toggle, so equality means that the repeated
        // request added no call at all.
        EXPECT_EQ(animator.calls, minify);
        animator.calls.clear();
        bar.ToggleMinified(c.toHome);
        EXPECT_EQ(animator.calls, expand);
        // Each case ends expanded, so the next form starts from the same state.
        EXPECT_FALSE(bar.IsMinified());
    }
    animator.calls.clear();
    // An empty parameter, a number, an empty array and a screen that is neither home nor game mode
    // must all leave the bar as it is.
    for (const EventParameter& other : {EventParameter{}, EventParameter{int32_t{2}}, EventParameter{EventParameterArray{}},
                                        EventParameter{ScreenNames::StoreScreen}}) {
        bar.ToggleMinified(other);
    }
    EXPECT_TRUE(animator.calls.empty());
}

TEST(UILeftSideContainer, OnlyTheMostAdvancedEventShowsTheEarlierOnATie) {
    using State = UILeftSideContainer::EventButtonState;
    // Visible starts true so that the check after Init proves that Init hides both buttons.
    struct Button final : UILeftSideContainer::IEventButton {
        State state = State::Disabled;
        bool visible = true;
        State CurrentEventState() const override { return state; }
        bool IsVisible() const override { return visible; }
        void SetVisible(bool v) override { visible = v; }
    };
    struct Case {
        State sprint, tournament;
        bool sprintShown, tournamentShown;
    };
    // Together the rows rank PendingReward above Participating and Open, and Open above Disabled.
    // On a tie at Open the sprint button wins, while two disabled events show no button.
    const Case cases[] = {
        {State::Participating, State::PendingReward, false, true}, {State::Open, State::Open, true, false},
        {State::Disabled, State::Disabled, false, false},          {State::PendingReward, State::Open, true, false},
        {State::Disabled, State::Open, false, true},
    };
    for (const Case& c : cases) {
        Button sprint, tournament;
        UILeftSideContainer container(sprint, tournament);
        container.Init();
        EXPECT_FALSE(sprint.visible || tournament.visible);
        sprint.state = c.sprint;
        tournament.state = c.tournament;
        container.Refresh();
        EXPECT_EQ(sprint.visible, c.sprintShown) << static_cast<int>(c.sprint) << "," << static_cast<int>(c.tournament);
        EXPECT_EQ(tournament.visible, c.tournamentShown) << static_cast<int>(c.sprint) << "," << static_cast<int>(c.tournament);
    }
}

TEST(UILegacyPointsCounter, ALegacyPointsChangeCountsASecondLaterAndOtherChangesAreIgnored) {
    // Both balances and the session start at 40, so the refresh made on creation has no difference
    // to count.
    UiSessionState::CounterState state{40, 40};
    int64_t session = 40;
    std::vector<std::pair<std::function<void()>, double>> later;
    std::vector<CounterMove> shown;
    RecordingAnimator animator;
    UILegacyPointsCounter::Services s;
    s.sessionPoints = [&] { return session; };
    // The delayed action is kept rather than run, which lets the test look at the state before the
    // delay and run the action by hand.
    s.runLater = [&](std::function<void()> action, double delay) { later.emplace_back(std::move(action), delay); };
    s.show = [&](const CounterMove& m) { shown.push_back(m); };
    // Held by pointer so that the counter can be destroyed below while its delayed action is still
    // pending.
    auto counter = std::make_unique<UILegacyPointsCounter>(s, animator, state, true);
    ASSERT_EQ(shown.size(), 1u);  // the creation's refresh: no change, no "Collect"
    EXPECT_EQ(shown[0].From, 40);
    EXPECT_TRUE(animator.calls.empty());

    // In turn: another currency, an amount of the wrong integer width, a missing amount, and a
    // currency outside an array. None may even schedule a refresh.
    for (const EventParameter& ignored :
         {EventParameter{EventParameterArray{QZCurrencyType::SoftCurrency, int64_t{10}}},
          EventParameter{EventParameterArray{QZCurrencyType::LegacyPoints, int32_t{10}}},
          EventParameter{EventParameterArray{QZCurrencyType::LegacyPoints}}, EventParameter{QZCurrencyType::LegacyPoints}}) {
        counter->RefreshCounter(ignored);
    }
    EXPECT_TRUE(later.empty());

    // The new balance is read from the session, not from the event: the payload carries 40, yet
    // the move shown below ends at 65.
    session = 65;
    counter->RefreshCounter(EventParameterArray{QZCurrencyType::LegacyPoints, int64_t{40}});
    // The old trigger is cleared at once, while the new one is set only when the delayed action
    // runs.
    EXPECT_EQ(animator.calls, (std::vector<std::string>{"reset:Collect"}));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_DOUBLE_EQ(later[0].second, 1.0);
    EXPECT_EQ(shown.size(), 1u);  // nothing until the delay ran
    later[0].first();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].From, 40);
    EXPECT_EQ(shown[1].To, 65);
    EXPECT_EQ(animator.calls.back(), "trigger:Collect");
    // The shared state takes the shown balance, so a later move starts from 65 instead of counting
    // from 40 again.
    EXPECT_EQ(state.PreviousBalance, 65);

    // A counter gone before its delay ran is left alone.
    counter->RefreshCounter(EventParameterArray{QZCurrencyType::LegacyPoints, int64_t{65}});
    counter.reset();
    // The scheduled action outlives the counter, so it has to notice that the counter is gone
    // rather than use it; the list of shown moves stays at two.
    later.back().first();
    EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
}  // namespace pitlune
