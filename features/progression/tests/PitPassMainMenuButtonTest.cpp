// The home screen's pit pass button: its state on each refresh (maintenance, an ended pass still
// held, rewards the bars have shown, rewards not shown yet), the celebration of a completed
// milestone and where a tap leads.

#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"
#include "features/progression/pit_pass/PitPassHomeButtonDriver.h"
#include "features/progression/pit_pass/PitPassMainMenuButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace QZ::PitPass {
namespace {

using State = PitPassMainMenuButton::ButtonState;

// Fixed clock for all the tests. Pass() dates each event from one day before this moment to twenty
// days after, so by its dates a built pass is running. A test marks a pass as ended by making
// active differ from current, not through the dates.
const base::DateTime k_at(2026, 6, 10, 12, 0, 0, base::DateTimeKind::Utc);

// Holds what the button's services read and records what they are asked to do. The lambdas capture
// this, so a rig must stay where it was built: a copy or a move would leave them pointing at the
// old object.
struct ButtonRig {
    PitPassInfoCache cache = PitPassInfoCache::ForNewPass("0b0b0b0b-0000-4000-8000-00000000000b", 0);
    std::shared_ptr<PitPassEnvironment> env = std::make_shared<PitPassEnvironment>();
    // active is the pass the player holds and current the one that is running. They are the same
    // object in the tests here, except in the row for an ended pass.
    std::shared_ptr<PitPass> active, current;
    bool maintenance = false, open = true;
    std::vector<std::string> triggers;
    std::vector<int32_t> numbers;
    int maintenancePopups = 0, saves = 0;
    std::vector<std::shared_ptr<PitPass>> screens;
    // Declared last so that it is destroyed first, while the cache and the recorders its services
    // point to still exist.
    std::unique_ptr<PitPassMainMenuButton> button;

    ButtonRig() {
        env->serverTime = [] { return k_at; };
        // The passes and the button get the same cache, so what a test writes there is seen from
        // both sides.
        env->infoCache = [this] { return &cache; };
        // Each service reads the rig when it is called, not when it is built. A test can therefore
        // set maintenance, the passes or the cache after construction and the next call sees the
        // change.
        PitPassMainMenuButton::Services s;
        s.inMaintenance = [this] { return maintenance; };
        s.featureEnabledAndUnlocked = [this] { return open; };
        s.activePass = [this] { return active; };
        s.currentPass = [this] { return current; };
        s.infoCache = [this] { return &cache; };
        s.saveInfoCache = [this] { ++saves; };
        s.setTrigger = [this](const char* trigger) { triggers.emplace_back(trigger); };
        s.showExhibitionNumber = [this](int32_t n) { numbers.push_back(n); };
        s.openMaintenancePopup = [this] { ++maintenancePopups; };
        s.openMilestoneScreen = [this](const std::shared_ptr<PitPass>& pass) { screens.push_back(pass); };
        button = std::make_unique<PitPassMainMenuButton>(std::move(s));
    }
    // A pass of three 10-trophy milestones with `points` trophies, index `index`.
    std::shared_ptr<PitPass> Pass(const char* id, int32_t index, int32_t points, std::vector<int32_t> claimed = {0, 0, 0}) {
        auto event = std::make_shared<PitPassEventDTO>();
        event->id = base::Guid::Parse(id);
        event->index = index;
        event->startDate = k_at.AddDays(-1);
        event->endDate = k_at.AddDays(20);
        // The list starts out unset and has to be created before milestones can be pushed into it.
        event->milestones.emplace();
        // The milestones add up: they end at 10, 20 and 30 trophies. With 15 trophies milestone 0
        // is complete and the bar would stand at 5 of 10 in milestone 1; with 25, milestones 0 and
        // 1 are complete.
        for (int i = 0; i < 3; ++i) {
            auto m = std::make_shared<MilestoneDTO>();
            m->points = 10;
            event->milestones->push_back(m);
        }
        PitPassDTO dto;
        dto.pitPassEvent = event;
        dto.pitPassPlayerData = std::make_shared<PitPassPlayerDataDTO>();
        // The player data has to name the same pass as the event, so its id is taken from there.
        dto.pitPassPlayerData->passId = event->id.ToString();
        dto.pitPassPlayerData->currentPoints = points;
        // One entry per milestone, 0 while its reward is unclaimed and 1 once it is claimed.
        dto.pitPassPlayerData->prizeLevelsClaimed = claimed;
        // Each call makes a new object, even for the same id. The tests compare the shared
        // pointers, so they check for the very pass that was handed out and not merely an equal
        // one.
        return std::make_shared<PitPass>(dto, env);
    }
};

// The same id the rig's cache is made for; a pass built with another id does not match the cache.
constexpr const char* k_b = "0b0b0b0b-0000-4000-8000-00000000000b";
constexpr const char* k_a = "0a0a0a0a-0000-4000-8000-00000000000a";

TEST(PitPassMainMenuButton, EachRefreshShowsMaintenanceTheClaimOrTheProgressBar) {
    struct Case {
        const char* name;
        bool maintenance, open;
        bool onEndedPass;     // the player still holds an earlier pass while B runs
        int32_t points, seen;  // live trophies and the trophies a bar has shown
        bool newMilestone;     // a bar is about to celebrate a milestone
        State state;
        const char* trigger;
    };
    // With 15 trophies milestone 0 has an unclaimed reward. The maintenance rows have that reward
    // too, so they show that maintenance wins over a claim. The claim appears when 15 of 15
    // trophies have been shown, but gives way to the bar when just 5 were shown or a celebration
    // is still to come. With 5 trophies no milestone is complete, so there is nothing to claim.
    const Case cases[] = {
        {"in maintenance", true, true, false, 15, 15, false, State::UnderMaintenance, "maintenance"},
        {"feature closed", false, false, false, 15, 15, false, State::UnderMaintenance, "maintenance"},
        {"still on an ended pass", false, true, true, 0, 0, false, State::ReadyToClaim, "readyToClaim"},
        {"a shown milestone to claim", false, true, false, 15, 15, false, State::ReadyToClaim, "readyToClaim"},
        {"earned but not shown yet", false, true, false, 15, 5, false, State::ShowingProgressBar, "showProgress"},
        {"shown, celebration to come", false, true, false, 15, 15, true, State::ShowingProgressBar, "showProgress"},
        {"nothing to claim", false, true, false, 5, 5, false, State::ShowingProgressBar, "showProgress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per row, so the triggers and counters below hold the work of one refresh and
        // one tap.
        ButtonRig rig;
        rig.maintenance = c.maintenance;
        rig.open = c.open;
        rig.cache.m_lastSeenTrophiesTotal = c.seen;
        rig.cache.m_newMilestoneCompleted = c.newMilestone;
        rig.current = rig.Pass(k_b, 4, c.points);
        // Pass A has all 30 trophies and no reward claimed, while the cache has seen 0. The claim
        // still shows, so the wait for the bar does not hold back an earlier pass.
        rig.active = c.onEndedPass ? rig.Pass(k_a, 3, 30) : rig.current;
        rig.button->Refresh();
        EXPECT_EQ(rig.button->State(), c.state);
        EXPECT_EQ(rig.triggers, (std::vector<std::string>{c.trigger}));
        // The number is one higher than the index: index 4 gives 5. It is written just when the
        // bar is shown.
        EXPECT_EQ(rig.numbers, c.state == State::ShowingProgressBar ? std::vector<int32_t>{5} : std::vector<int32_t>{});
        rig.button->OpenMilestoneScreen();
        EXPECT_EQ(rig.maintenancePopups, c.state == State::UnderMaintenance ? 1 : 0);
        EXPECT_EQ(rig.screens.size(), c.state == State::UnderMaintenance ? 0u : 1u);
        if (!rig.screens.empty()) {
            // The tap leads to the pass the player holds. In the row for the ended pass that is A,
            // not the running B.
            EXPECT_EQ(rig.screens.front(), rig.active);
        }
    }
}

TEST(PitPassMainMenuButton, ACompletedMilestoneCelebratesThenShowsTheBarOrTheClaim) {
    for (const bool canClaim : {false, true}) {
        SCOPED_TRACE(canClaim ? "its reward waits" : "claimed already");
        ButtonRig rig;
        // The recorded index counts from zero, so 1 stands for the second milestone and the button
        // reports number 2.
        rig.cache.m_lastRecordedMilestoneIndexReached = 1;
        rig.cache.m_newMilestoneCompleted = true;
        // 25 trophies complete milestones 0 and 1. Claims of 1, 0, 0 leave the second reward
        // waiting, while 1, 1, 0 leave none, as the third milestone needs 30.
        rig.current = rig.active = rig.Pass(k_b, 0, 25, canClaim ? std::vector<int32_t>{1, 0, 0} : std::vector<int32_t>{1, 1, 0});
        rig.button->SetStateMilestoneCompleted();
        EXPECT_EQ(rig.button->CompletedMilestoneNumber(), 2);
        // The flag is used up when the celebration starts and the cache is saved once. Left set,
        // it would make the next refresh show the bar in place of the claim.
        EXPECT_FALSE(rig.cache.m_newMilestoneCompleted);
        EXPECT_EQ(rig.saves, 1);
        EXPECT_EQ(rig.button->State(), canClaim ? State::MilestoneCompletedCanClaim : State::MilestoneCompleted);
        // Each animation's end acts only after its own state.
        rig.button->OnMilestoneCompletedAnimEnd();
        if (canClaim) {
            EXPECT_EQ(rig.button->State(), State::MilestoneCompletedCanClaim);
            rig.button->OnMilestoneCompletedCanClaimAnimEnd();
            EXPECT_EQ(rig.button->State(), State::ReadyToClaim);
            // Exactly two triggers: the end of the other animation, called first, changed no state
            // and sent nothing.
            EXPECT_EQ(rig.triggers, (std::vector<std::string>{"milestoneCompletedCanClaim", "readyToClaim"}));
        } else {
            EXPECT_EQ(rig.button->State(), State::ShowingProgressBar);
            EXPECT_EQ(rig.triggers, (std::vector<std::string>{"milestoneCompleted", "showProgress"}));
        }
    }
    // No pass is set here, so the new-pass state must work while active and current are both null.
    ButtonRig rig;
    rig.button->SetStateNewPitPass();
    EXPECT_EQ(rig.button->State(), State::NewPitPassStarted);
    EXPECT_EQ(rig.triggers, (std::vector<std::string>{"newPass"}));
}

// The welcome to a new exhibition on arriving home: once per pass, only with the feature open,
// a pass to be on and the cache asking; a popup in the way shows the button's new-pass state
// but keeps the welcome for the next arrival. Its button leads to the pass's milestone screen.
TEST(PitPassMainMenuButton, TheExhibitionWelcomeOpensOncePerPassWhenNothingIsInTheWay) {
    struct Case {
        const char* name;
        bool maintenance, open, hasPass, asks, popupOpen;
        // Two separate results, because a popup in the way changes the button without opening the
        // welcome.
        bool buttonNewPass, opened;
    };
    // Each of the first five rows breaks a single condition and keeps the others met, so a failure
    // points to the check concerned.
    const Case cases[] = {
        {"in maintenance", true, true, true, true, false, false, false},
        {"feature closed", false, false, true, true, false, false, false},
        {"no active pass", false, true, false, true, false, false, false},
        {"welcomed already", false, true, true, false, false, false, false},
        {"a popup in the way", false, true, true, true, true, true, false},
        {"welcomed now", false, true, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonRig rig;
        rig.maintenance = c.maintenance;
        rig.open = c.open;
        rig.cache.m_shouldShowExhibitionWelcome = c.asks;
        if (c.hasPass) rig.current = rig.active = rig.Pass(k_b, 4, 5);
        std::vector<std::shared_ptr<ExhibitionWelcomePopupData>> popups;
        ExhibitionWelcomeServices s;
        s.inMaintenance = [&rig] { return rig.maintenance; };
        s.featureEnabledAndUnlocked = [&rig] { return rig.open; };
        s.activePass = [&rig] { return rig.active; };
        s.infoCache = [&rig] { return &rig.cache; };
        s.saveInfoCache = [&rig] { ++rig.saves; };
        s.setButtonNewPitPass = [&rig] { rig.button->SetStateNewPitPass(); };
        s.anyPopupOpen = [&c] { return c.popupOpen; };
        s.openWelcomePopup = [&popups](std::shared_ptr<ExhibitionWelcomePopupData> data) { popups.push_back(std::move(data)); };

        EXPECT_EQ(ShowExhibitionWelcome(s), c.opened);
        EXPECT_EQ(rig.button->State() == State::NewPitPassStarted, c.buttonNewPass);
        // A fatal check, as popups[0] is read further down. It ends the whole test, so later rows
        // do not run after a failure.
        ASSERT_EQ(popups.size(), c.opened ? 1u : 0u);
        // The request is cleared just by opening. With a popup in the way it stays set, which
        // keeps the welcome for a later arrival.
        EXPECT_EQ(rig.cache.m_shouldShowExhibitionWelcome, c.asks && !c.opened);
        EXPECT_EQ(rig.saves, c.opened ? 1 : 0);
        // The next arrival on the same pass opens nothing more.
        EXPECT_FALSE(ShowExhibitionWelcome(s));
        // After an opened welcome the cleared request stops the second call; in the other rows the
        // condition that blocked the first call still holds.
        EXPECT_EQ(popups.size(), c.opened ? 1u : 0u);
        if (!c.opened) continue;
        EXPECT_EQ(popups[0]->Pass(), rig.active);
        EXPECT_EQ(popups[0]->ExhibitionNumber(), 5);
        std::vector<std::string> steps;
        // The popup must close before the milestone screen opens, so both callbacks write to one
        // list and their order is compared.
        LeaveExhibitionWelcome(*popups[0], [&steps] { steps.emplace_back("closed"); },
                               [&](const std::shared_ptr<PitPass>& pass) { steps.emplace_back(pass == rig.active ? "screen of the pass" : "screen of another"); });
        EXPECT_EQ(steps, (std::vector<std::string>{"closed", "screen of the pass"}));
    }
}

// The home screen's button over a round-up: shown, it draws the bar where the player left it;
// new trophies past milestone 0 fill the bar frame by frame to the milestone's end, the filled
// bar celebrates milestone 1 with its reward waiting, and the celebration's end shows the claim.
// Left, the button hears nothing and its bar stands still; shown again, the bar goes on.
TEST(PitPassMainMenuButton, TheHomeScreensButtonFillsCelebratesAndShowsTheClaimOnlyWhileShown) {
    ButtonRig rig;
    // Both records agree with the pass's 5 trophies, so the bar has nothing to fill when it is
    // first shown.
    rig.cache.m_lastSeenTrophiesTotal = 5;
    rig.cache.m_lastSeenTrophyBarValue = 5.0f;
    rig.current = rig.active = rig.Pass(k_b, 4, 5);
    // The router and the recorders are declared before the driver, so they outlive it.
    EventRouter router;
    std::vector<float> fills;
    std::vector<bool> visibility;
    std::vector<int32_t> celebrated;
    PitPassHomeButtonWidgets widgets;
    widgets.drawBar = [&fills](float current, float maximum, int32_t label) {
        // Every draw must belong to milestone 0. Although the trophies reach 15, the bar stops at
        // 10 of 10 and does not run on into the next milestone.
        EXPECT_FLOAT_EQ(maximum, 10.0f);
        EXPECT_EQ(label, 0);
        fills.push_back(current);
    };
    widgets.setBarVisible = [&visibility](bool visible) { visibility.push_back(visible); };
    widgets.showCompletedMilestone = [&celebrated](int32_t number) { celebrated.push_back(number); };
    // The driver has a button of its own, built from these services; the rig's button is not used
    // in this test. The maintenance popup is left unset, as maintenance stays off throughout.
    PitPassMainMenuButton::Services s;
    s.inMaintenance = [&rig] { return rig.maintenance; };
    s.featureEnabledAndUnlocked = [&rig] { return rig.open; };
    s.activePass = [&rig] { return rig.active; };
    s.currentPass = [&rig] { return rig.current; };
    s.infoCache = [&rig] { return &rig.cache; };
    s.saveInfoCache = [&rig] { ++rig.saves; };
    s.setTrigger = [&rig](const char* trigger) { rig.triggers.emplace_back(trigger); };
    s.showExhibitionNumber = [&rig](int32_t n) { rig.numbers.push_back(n); };
    s.openMilestoneScreen = [&rig](const std::shared_ptr<PitPass>& pass) { rig.screens.push_back(pass); };
    PitPassHomeButtonDriver driver(std::move(s), std::move(widgets), router);

    driver.OnHomeShown();
    EXPECT_EQ(rig.triggers, (std::vector<std::string>{"showProgress"}));
    EXPECT_EQ(rig.numbers, (std::vector<int32_t>{5}));
    ASSERT_FALSE(fills.empty());
    EXPECT_FLOAT_EQ(fills.back(), 5.0f);

    // The round-up: 15 trophies, milestone 0 newly reached (as the manager records it).
    rig.current = rig.active = rig.Pass(k_b, 4, 15);
    // Index and flag are set before the events are routed, because the button reads the cache
    // while it handles them.
    rig.cache.m_lastRecordedMilestoneIndexReached = 0;
    rig.cache.m_newMilestoneCompleted = true;
    router.RouteEvent(PitPassEventCodes::Network_ReceivedPitPassPlayerData);
    router.RouteEvent(PitPassEventCodes::PitPass_NewMilestoneCompleted);
    EXPECT_EQ(rig.triggers.back(), "showProgress") << "no claim before the bar has shown the trophies";

    // Left halfway: nothing moves, nothing is heard.
    for (int frame = 0; frame < 10; ++frame) driver.Update(0.05f);
    driver.OnHomeLeft();
    // Ten frames of 0.05 come to 0.5 seconds, enough to start the fill but not to end it. The
    // counts taken here must stand still until the button is shown again.
    const size_t drawn = fills.size(), triggers = rig.triggers.size();
    ASSERT_GT(drawn, 1u);
    EXPECT_GT(fills.back(), 5.0f);
    EXPECT_LT(fills.back(), 10.0f);
    for (int frame = 0; frame < 100; ++frame) driver.Update(0.05f);
    router.RouteEvent(PitPassEventCodes::PitPass_MaintenanceStatusChanged);
    EXPECT_EQ(fills.size(), drawn);
    EXPECT_EQ(rig.triggers.size(), triggers);

    driver.OnHomeShown();
    // The limit of 200 frames, ten seconds in all, keeps the loop from running forever if the
    // celebration does not come.
    for (int frame = 0; frame < 200 && celebrated.empty(); ++frame) driver.Update(0.05f);
    EXPECT_FLOAT_EQ(fills.back(), 10.0f);
    EXPECT_EQ(celebrated, (std::vector<int32_t>{1}));
    EXPECT_EQ(driver.Button().State(), State::MilestoneCompletedCanClaim);
    EXPECT_FALSE(rig.cache.m_newMilestoneCompleted);
    // The cache records the full 15 trophies although the bar was drawn to 10. Had it stayed at 5,
    // the claim would be held back as not shown yet.
    EXPECT_EQ(rig.cache.m_lastSeenTrophiesTotal, 15);
    driver.OnMilestoneCompletedCanClaimAnimEnd();
    EXPECT_EQ(driver.Button().State(), State::ReadyToClaim);
    EXPECT_EQ(rig.triggers.back(), "readyToClaim");
    driver.Tap();
    ASSERT_EQ(rig.screens.size(), 1u);
    EXPECT_EQ(rig.screens[0], rig.active);
    // One entry each for shown, left and shown again; filling, celebrating and tapping do not
    // switch the bar's visibility.
    EXPECT_EQ(visibility, (std::vector<bool>{true, false, true}));
    // The welcome shows the new pass on the button.
    driver.OnWelcomeShown();
    EXPECT_EQ(rig.triggers.back(), "newPass");
}

}  // namespace
}  // namespace QZ::PitPass
