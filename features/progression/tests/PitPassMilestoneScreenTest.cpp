// The pit pass milestone screen over recorded widgets and a router: the header and the rows per
// pass, the view analytics on the first three openings, where the list first scrolls and what it
// plays there, the calendar, skip and premium events while shown, the bank's unlock, the featured
// banner, the reward popup's delay, leaving an ended pass, buying, and the particles' field.

#include "features/progression/pit_pass/PitPassMilestoneScreen.h"
#include "features/progression/pit_pass/PitPassTrackViews.h"
#include "features/progression/testing/PitPassTrackWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace QZ::PitPass::milestone_screen_test {

using namespace track_world;

// A screen on recorded widgets; scrolls finish when the test says so.
struct ScreenRig {
    // Members are destroyed in reverse order, so the router and the recorded state outlive the row
    // view and the screen. Whatever the screen calls while it is being destroyed still finds them
    // alive, so keep the screen as the last member.
    pitlune::EventRouter router;
    // The pass the game counts as running. Null means there is none, and a pass opened on the
    // screen that is not this one is shown as a previous pass even when its end date is still
    // ahead.
    std::shared_ptr<PitPass> current;
    PitPassInfoCache cache;
    int32_t viewCount = 0;
    // Seconds on the screen's own clock, moved by the tests to bring delays due. It is separate
    // from server time, which stays at one moment here, so a pass ends only through the end date
    // it was made with.
    double clock = 0;
    bool bankTriggered = false;
    std::vector<std::string> log;  // what the screen did, in order
    // The last value set for each header name. Reading a name with the index operator adds it as
    // false when the screen has not set it.
    std::map<std::string, bool> header;
    int32_t title = -1;
    bool ended = false, back = false, leave = false, timerRuns = false, interactable = true, banner = false;
    // A copy of the last rows the screen built. Tests empty it and look whether it fills again to
    // tell that an event refreshed the list.
    std::vector<PitPassScrollerModel> rows;
    // The completions of scrolls that have started but not ended. Holding them lets a test look at
    // the screen while a scroll runs.
    std::vector<std::function<void()>> scrollsInFlight;
    std::vector<std::vector<pitlune::RewardData>> rewardPopups;
    std::function<void()> leavingConfirm;
    std::function<void()> onFinish;  // runs inside finishActivePass
    int32_t viewportTop = 0;  // the first list position past the viewport's reference point
    float contentY = 0;
    // One entry for each write to the field, so the last entry gives the present value and the
    // size tells whether a frame wrote at all.
    std::vector<float> forceField;
    std::vector<std::string> rowTriggers;
    // One view stands for all reward rows. Its log lines therefore don't say which row played; the
    // scroll logged before them does.
    std::unique_ptr<PitPassRewardItemView> rowView;
    std::unique_ptr<PitPassMilestoneScreen> screen;

    // The closures capture the rig's address, so a rig must stay where it was built. They read its
    // fields at the time of the call, which is why a test can change the clock, the current pass
    // or the viewport after the screen exists.
    ScreenRig() {
        PitPassMilestoneScreenServices s;
        s.currentPass = [this] { return current; };
        s.serverTime = [] { return k_trackNow; };
        s.now = [this] { return clock; };
        // The screen gets the rig's own cache, so its writes can be read at once. Saving only adds
        // a log line, which keeps changing the cache and storing it apart in the checks.
        s.infoCache = [this] { return &cache; };
        s.saveInfoCache = [this] { log.push_back("save cache"); };
        s.loadViewCount = [this] { return viewCount; };
        s.storeViewCount = [this](int32_t n) { viewCount = n; };
        s.reportScreenViewed = [this] { log.push_back("PitPass.Viewed"); };
        s.reportPitPassShown = [this](const std::string& source, int32_t index) {
            log.push_back("PitPass.Shown " + source + " " + std::to_string(index));
        };
        s.bonusBankUnlockTriggered = [this] { return bankTriggered; };
        s.clearBonusBankUnlockTriggered = [this] { bankTriggered = false; };
        s.openBonusBankUnlockPopup = [this] { log.push_back("bank unlock popup"); };
        s.openRewardPopup = [this](const std::vector<pitlune::RewardData>& r) { rewardPopups.push_back(r); };
        s.openLeavingPopup = [this](std::function<void()> confirm) {
            log.push_back("leaving popup");
            leavingConfirm = std::move(confirm);
        };
        s.openPurchasePopup = [this](const std::shared_ptr<PitPass>& p, const std::string& source) {
            log.push_back("purchase " + source + " " + std::to_string(p->Event()->Index));
        };
        s.finishActivePass = [this] {
            log.push_back("finish");
            if (onFinish) onFinish();
        };
        s.goToHomeScreen = [this] { log.push_back("home"); };
        PitPassMilestoneScreenWidgets w;
        w.setTitle = [this](int32_t n) { title = n; };
        w.setEndedShown = [this](bool b) { ended = b; };
        // The countdown itself is not run. It counts as running when the screen passes an action
        // for the moment it reaches zero, and an empty action reads as no countdown.
        w.setTimer = [this](base::DateTime, std::function<void()> zero) { timerRuns = static_cast<bool>(zero); };
        w.setHeaderBool = [this](const char* n, bool b) { header[n] = b; };
        w.setBackShown = [this](bool b) { back = b; };
        w.setLeaveShown = [this](bool b) { leave = b; };
        w.replaceRows = [this](const std::vector<PitPassScrollerModel>& r) { rows = r; };
        // The line is logged when the scroll starts and the completion is kept for later, so log
        // lines that come after it can be told apart as before or after the scroll's end.
        w.scrollTo = [this](int32_t p, std::function<void()> done) {
            log.push_back("scroll " + std::to_string(p));
            scrollsInFlight.push_back(std::move(done));
        };
        w.setListInteractable = [this](bool b) { interactable = b; };
        // Gives a view only for a position inside the list that holds a reward row. The unlock,
        // skip and bank rows and positions out of range give null, so the screen has nothing to
        // animate there.
        w.rewardRowAt = [this](int32_t p) -> PitPassRewardItemView* {
            return p >= 0 && p < static_cast<int32_t>(rows.size()) && rows[static_cast<size_t>(p)].Type == PitPassScrollerModelType::Reward
                       ? rowView.get()
                       : nullptr;
        };
        // Stands in for the visible part of the list: the search starts at the viewport's top
        // position and runs to the last row. It gives -1 when no row from there on satisfies the
        // predicate.
        w.firstPositionPastReference = [this](const std::function<bool(int32_t)>& predicate) {
            for (int32_t p = viewportTop; p < static_cast<int32_t>(rows.size()); ++p) {
                if (predicate(p)) return p;
            }
            return -1;
        };
        w.setBannerShown = [this](bool b) { banner = b; };
        // A missing reward is logged as -1, so it can't be mistaken for a reward's amount in the
        // expected lines.
        w.setUpBanner = [this](const PitPass&, const std::shared_ptr<pitlune::RewardData>& reward, int32_t milestone, int32_t position,
                               std::function<void(int32_t)>) {
            log.push_back("banner " + std::to_string(milestone) + " at " + std::to_string(position) + " reward " +
                          std::to_string(reward ? reward->Amount : -1));
        };
        w.contentY = [this] { return contentY; };
        w.setForceFieldY = [this](float v) { forceField.push_back(v); };
        w.setParticlesShown = [this](bool b) { log.push_back(b ? "particles on" : "particles off"); };
        PitPassRewardRowWidgets rw;
        rw.fireTrigger = [this](const char* t) { log.push_back(std::string("row ") + t); };
        rw.pulseCells = [this] { log.push_back("row pulse"); };
        rowView = std::make_unique<PitPassRewardItemView>(PitPassRowServices{}, rw);
        screen = std::make_unique<PitPassMilestoneScreen>(s, w, router);
        cache.m_currentPitPassEventId = "set";
    }

    // Showing comes before the data, as one opening. Calling this again after the screen was
    // hidden counts as another opening.
    void Open(const std::shared_ptr<PitPass>& pass) {
        screen->OnShow();
        screen->SetData(pass);
    }
    // Finishes every scroll in flight, in order.
    void FinishScrolls() {
        // The list is moved out before the completions run, because a completion may start another
        // scroll and add to the member while the loop is going. Such a new scroll stays in flight
        // until the next call.
        auto scrolls = std::move(scrollsInFlight);
        scrollsInFlight.clear();
        for (auto& done : scrolls) done();
    }
    // Hands over the log and leaves it empty, so each check covers only what happened since the
    // one before. Tests also call it after opening to drop the opening's own lines.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

// Each row as its kind and index: R<milestone>, U<held milestone>, S<milestone to skip>, B<state>.
std::vector<std::string> RowsOf(const std::vector<PitPassScrollerModel>& rows) {
    std::vector<std::string> out;
    for (const auto& m : rows) {
        // Each kind of row keeps its number in a different field, so the field has to be picked by
        // type. The letters make the order of rows readable in a failed comparison.
        switch (m.Type) {
            case PitPassScrollerModelType::Reward: out.push_back("R" + std::to_string(m.MilestoneIndex)); break;
            case PitPassScrollerModelType::MilestoneUnlockInfo: out.push_back("U" + std::to_string(m.Index)); break;
            case PitPassScrollerModelType::SkipMilestone: out.push_back("S" + std::to_string(m.MilestoneToSkipIndex)); break;
            case PitPassScrollerModelType::BonusBank: out.push_back("B" + std::to_string(static_cast<int>(m.State))); break;
        }
    }
    return out;
}

int Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

TEST(PitPassMilestoneScreen, TheHeaderFollowsThePassAndTheFirstThreeOpeningsAreReported) {
    struct Case {
        const char* name;
        bool current, premium;
        double endsInDays;
        bool active;
    };
    // A pass is active only when it is the current one and its end is still ahead. The third case
    // fails the second condition with an end half a day ago, the fourth fails the first although
    // 20 days remain.
    const Case cases[] = {
        {"the running pass without premium", true, false, 20, true},
        {"the running pass with premium", true, true, 20, true},
        {"the current pass past its end", true, false, -0.5, false},
        {"a previous pass", false, false, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRig rig;
        TrackPassSetup setup{{0, 0, 2}, 15};
        setup.premium = c.premium;
        setup.endsInDays = c.endsInDays;
        const auto pass = MakeTrackPass(setup);
        // For a previous pass the game has another pass running, so the opened one is told apart
        // by which pass is current, not by the absence of one.
        rig.current = c.current ? pass : MakeTrackPass({{0}, 0});
        for (int opening = 0; opening < 5; ++opening) {
            rig.Open(pass);
            rig.screen->OnHidden();
        }
        const auto log = rig.TakeLog();
        // The view report stops after three of the five openings and the stored count stops with
        // it. The shown report has no such limit: it comes on all five, but only for an active
        // pass without premium.
        EXPECT_EQ(Count(log, "PitPass.Viewed"), 3);
        EXPECT_EQ(rig.viewCount, 3);
        EXPECT_EQ(Count(log, "PitPass.Shown MilestoneScreen 6"), c.active && !c.premium ? 5 : 0);
        // The title counts from one: the pass with index 6 is shown as 7.
        EXPECT_EQ(rig.title, 7);
        EXPECT_EQ(rig.screen->IsCurrentlyActivePitPass(), c.active);
        EXPECT_EQ(rig.header["IsPurchased"], c.premium);
        EXPECT_EQ(rig.header["IsVisible"], c.active);
        EXPECT_EQ(rig.ended, !c.active);
        EXPECT_EQ(rig.timerRuns, c.active) << "the countdown refreshes the screen at the end only on the running pass";
        EXPECT_EQ(rig.back, c.active);
        EXPECT_EQ(rig.leave, !c.active);
        // The expected rows come from the track built directly with the same two flags, so this
        // checks that the screen passes them on correctly. For the active pass the six rows are R0
        // S1 R1 U2 R2 B; without the skip row five are left.
        EXPECT_EQ(RowsOf(rig.rows), RowsOf(PitPassMilestoneTrack::Build(*pass, c.current, c.active).Models()));
        EXPECT_EQ(RowsOf(rig.rows).size(), c.active ? 6u : 5u) << "the skip row only on the running pass";
    }
}

TEST(PitPassMilestoneScreen, TheFirstUpdateScrollsOnceThenPlaysTheUnseenCalendarUnlock) {
    struct Case {
        const char* name;
        TrackPassSetup setup;
        int32_t lastSeenUnlock;
        std::vector<std::string> log;
        int32_t lastSeenAfter;
    };
    // The log lines give the order of events, and the last number is the highest milestone whose
    // calendar day has come. In the first case 25 trophies reach milestones 0 and 1 at 10 each, so
    // the list goes to the ready reward; the unlock up to milestone 3 is stored as seen without
    // being played. In the fourth the rows are R0 R1 R2 U3 R3 B, so position 3 is the held
    // milestone's unlock row.
    const Case cases[] = {
        {"milestones 0 and 1 ready: the last of them, no unlock animation",
         {{0, 0, 0, 0}, 25},
         -1,
         {"scroll 1", "save cache"},
         3},
        {"nothing ready: the last completed, then milestone 1's unlock",
         {{0, 0, 2}, 5},
         -1,
         {"scroll 0", "scroll 1", "save cache", "row isNewMilestone"},
         1},
        {"the unlock seen already", {{0, 0, 2}, 5}, 1, {"scroll 0"}, 1},
        {"everything claimed, the held milestone afforded: its unlock row",
         {{0, 0, 0, 2}, 40, {1, 1, 1}},
         2,
         {"scroll 3"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRig rig;
        const auto pass = MakeTrackPass(c.setup);
        rig.current = pass;
        rig.cache.m_lastSeenUnlockedMilestoneIndex = c.lastSeenUnlock;
        rig.Open(pass);
        rig.TakeLog();
        rig.screen->OnMilestoneScrollUpdated();
        EXPECT_FALSE(rig.interactable) << "the list waits for the scroll";
        rig.FinishScrolls();
        EXPECT_TRUE(rig.interactable);
        // The second call shows that the first positioning happens once for each opening. The
        // second finish then ends a scroll that followed the first, as the unlock animation's case
        // needs.
        rig.screen->OnMilestoneScrollUpdated();  // later updates only move the banner
        rig.FinishScrolls();
        EXPECT_EQ(rig.TakeLog(), c.log);
        EXPECT_EQ(rig.cache.m_lastSeenUnlockedMilestoneIndex, c.lastSeenAfter);
    }
    // A previous pass never plays the current pass's calendar unlocks.
    ScreenRig rig;
    const auto pass = MakeTrackPass({{0, 0, 2}, 5});
    // Another pass is current, so the opened one is a previous pass. Its data matches the second
    // case above, yet neither the unlock scroll nor the save follows and the cache keeps -1.
    rig.current = MakeTrackPass({{0}, 0});
    rig.Open(pass);
    rig.TakeLog();
    rig.screen->OnMilestoneScrollUpdated();
    rig.FinishScrolls();
    EXPECT_EQ(rig.TakeLog(), std::vector<std::string>{"scroll 0"});
    EXPECT_EQ(rig.cache.m_lastSeenUnlockedMilestoneIndex, -1);
}

TEST(PitPassMilestoneScreen, TheBankUnlockScrollsToTheEndOpensItsPopupAndIsSeenOnce) {
    ScreenRig rig;
    const auto pass = MakeTrackPass({{0, 0, 0}, 30, {3, 3, 3}, true});
    rig.current = pass;
    // Milestone 2 is the last one, so marking it as seen keeps a calendar unlock out of the log
    // and leaves only the bank's steps.
    rig.cache.m_lastSeenUnlockedMilestoneIndex = 2;
    rig.bankTriggered = true;
    rig.Open(pass);
    rig.TakeLog();
    rig.screen->OnMilestoneScrollUpdated();
    EXPECT_FALSE(rig.bankTriggered) << "the manager's flag is cleared";
    EXPECT_EQ(rig.TakeLog(), std::vector<std::string>{"scroll 3"});
    // The trigger is cleared as the scroll starts, but the unlock counts as seen only once the
    // scroll has ended and the popup is open.
    EXPECT_FALSE(rig.cache.m_hasSeenBonusBankUnlock);
    rig.FinishScrolls();
    EXPECT_EQ(rig.TakeLog(), (std::vector<std::string>{"bank unlock popup", "save cache"}));
    EXPECT_TRUE(rig.cache.m_hasSeenBonusBankUnlock);
    // The first positioning still comes on the next update.
    rig.screen->OnMilestoneScrollUpdated();
    // The bank's scroll doesn't use up the first positioning. With everything claimed the rows are
    // R0 R1 R2 B, so both scrolls go to position 3, the bank row.
    EXPECT_EQ(rig.TakeLog(), std::vector<std::string>{"scroll 3"});
}

TEST(PitPassMilestoneScreen, CalendarSkipAndPremiumEventsActOnlyWhileShown) {
    ScreenRig rig;
    const auto pass = MakeTrackPass({{0, 0, 0, 0, 2}, 15});  // R0 S1 R1 R2 R3 U4 R4 B
    rig.current = pass;
    rig.cache.m_lastSeenUnlockedMilestoneIndex = 3;
    rig.Open(pass);
    rig.TakeLog();
    auto clearRows = [&] { rig.rows.clear(); };
    // The payload is a milestone index, not a list position. The skip row before milestone 1 moves
    // milestone 2 to position 3, and the row pulses only after the scroll has finished.
    rig.router.RouteEvent(PitPassEventCodes::PitPass_MilestoneSkipCompleted, int32_t{2});
    rig.FinishScrolls();
    EXPECT_EQ(rig.TakeLog(), (std::vector<std::string>{"scroll 3", "row pulse"}));
    // A payload of another type is ignored: the text 2 starts no scroll, although the number 2
    // did.
    rig.router.RouteEvent(PitPassEventCodes::PitPass_MilestoneSkipCompleted, std::string("2"));
    EXPECT_TRUE(rig.TakeLog().empty());
    rig.router.RouteEvent(PitPassEventCodes::PitPass_MilestoneCalendarUnlocked, int32_t{4});
    EXPECT_FALSE(rig.rows.empty()) << "refreshed";
    // While the screen is shown, an unlock is marked as seen at once and saved, so the next
    // opening has no reason to play it again. No scroll is started.
    EXPECT_EQ(rig.cache.m_lastSeenUnlockedMilestoneIndex, 4);
    EXPECT_EQ(rig.TakeLog(), std::vector<std::string>{"save cache"});
    clearRows();
    rig.router.RouteEvent(PitPassEventCodes::PitPass_MilestoneCalendarUnlocked, 4.0);
    EXPECT_FALSE(rig.rows.empty()) << "refreshed whatever the payload";
    EXPECT_TRUE(rig.TakeLog().empty()) << "an odd payload stores nothing";
    clearRows();
    rig.router.RouteEvent(PitPassEventCodes::Network_ReceivedPitPassPlayerData);
    EXPECT_FALSE(rig.rows.empty());
    clearRows();
    rig.router.RouteEvent(PitPassEventCodes::Network_ReceivedPitPassEventData);
    EXPECT_FALSE(rig.rows.empty());
    // The wait is counted from the event at 10.0: the frame at 10.1 is too early, and the one at
    // 10.25 is the first past 10.2.
    rig.clock = 10.0;
    rig.router.RouteEvent(PitPassEventCodes::PitPass_PremiumUnlockFinished);
    rig.clock = 10.1;
    rig.screen->Update(0.1f);
    EXPECT_TRUE(rig.TakeLog().empty()) << "the scroll to the top waits 0.2 s";
    rig.clock = 10.25;
    rig.screen->Update(0.15f);
    EXPECT_EQ(rig.TakeLog(), std::vector<std::string>{"scroll 1"});
    rig.FinishScrolls();
    rig.screen->OnHidden();
    EXPECT_EQ(rig.TakeLog(), std::vector<std::string>{"particles off"});
    clearRows();
    for (auto code : {PitPassEventCodes::PitPass_MilestoneSkipCompleted, PitPassEventCodes::PitPass_MilestoneCalendarUnlocked,
                      PitPassEventCodes::Network_ReceivedPitPassPlayerData, PitPassEventCodes::PitPass_PremiumUnlockFinished}) {
        // The number 1 is a valid payload for the skip and calendar events, so being hidden is the
        // only reason left for nothing to happen.
        rig.router.RouteEvent(code, int32_t{1});
    }
    // Far past the 0.2 s wait, so a scroll queued by the premium event while hidden would have to
    // show up in this frame.
    rig.clock = 20;
    rig.screen->Update(0.1f);
    EXPECT_TRUE(rig.TakeLog().empty());
    EXPECT_TRUE(rig.rows.empty());
    EXPECT_EQ(rig.cache.m_lastSeenUnlockedMilestoneIndex, 4);
}

TEST(PitPassMilestoneScreen, TheRewardPopupShowsCardsAtOnceOrTwoSecondsAfterCurrency) {
    using T = pitlune::RewardData::Type;
    const pitlune::RewardData driver(T::Driver, "d1", 1);
    const pitlune::RewardData bucks(T::HardCurrency, "", 20);
    const pitlune::RewardData coins(T::SoftCurrency, "", 300);
    struct Case {
        const char* name;
        std::vector<pitlune::RewardData> award;
        double opensAfter;  // < 0: never
    };
    const Case cases[] = {
        {"currency alone", {coins, bucks}, -1},
        {"a driver alone", {driver}, 0},
        {"a driver with currency", {coins, driver}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRig rig;
        const auto pass = MakeTrackPass({{0, 0}, 5});
        rig.current = pass;
        rig.Open(pass);
        rig.clock = 5.0;
        rig.screen->ShowRewardPopup(c.award);
        // The three frames pass 0.1 s each, 0.3 s together, so a wait of two seconds can only be
        // measured on the clock. At 6.9 just 1.9 s have gone by and nothing opens; at 7.0 the
        // popup is due. The count must then stay at one, as the popup opens once for an award.
        for (double t : {5.0, 6.9, 7.0}) {
            rig.clock = t;
            rig.screen->Update(0.1f);
            const bool due = c.opensAfter >= 0 && t - 5.0 >= c.opensAfter;
            ASSERT_EQ(rig.rewardPopups.size(), due ? 1u : 0u) << t;
        }
        if (!rig.rewardPopups.empty()) {
            // In the mixed award the coins come first, yet the popup holds the driver alone:
            // currency is left out, and only delays the popup.
            ASSERT_EQ(rig.rewardPopups[0].size(), 1u) << "only the card is shown";
            EXPECT_EQ(rig.rewardPopups[0][0].RewardType, T::Driver);
        }
        rig.screen->OnHidden();
        // A driver alone would open without delay, so a count that stays the same shows that the
        // hidden screen dropped it.
        rig.screen->ShowRewardPopup({driver});
        rig.screen->Update(0.1f);
        EXPECT_EQ(rig.rewardPopups.size(), c.opensAfter >= 0 ? 1u : 0u) << "a hidden screen opens nothing";
    }
}

TEST(PitPassMilestoneScreen, LeavingFinishesTheEndedPassAndBuyingOnlyOffersTheRunningOne) {
    struct Case {
        const char* name;
        bool current, premium;
        std::vector<std::string> purchase;
    };
    const Case cases[] = {
        {"running without premium", true, false, {"purchase MilestoneScreen 6"}},
        {"running with premium", true, true, {}},
        {"a previous pass", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRig rig;
        TrackPassSetup setup{{0, 0}, 5};
        setup.premium = c.premium;
        const auto pass = MakeTrackPass(setup);
        rig.current = c.current ? pass : nullptr;
        rig.Open(pass);
        rig.TakeLog();
        rig.screen->OpenPurchasePitPassPopup();
        EXPECT_EQ(rig.TakeLog(), c.purchase);
    }
    ScreenRig rig;
    const auto pass = MakeTrackPass({{0, 0}, 20, {1, 1}});
    // No current pass is set in this rig, so the opened one is treated as ended and can be left.
    rig.Open(pass);
    rig.TakeLog();
    rig.screen->OnLeavePressed();
    // Pressing leave only asks. The pass is finished when the player confirms, and going home
    // comes after that.
    EXPECT_EQ(rig.TakeLog(), std::vector<std::string>{"leaving popup"});
    ASSERT_TRUE(rig.leavingConfirm);
    rig.leavingConfirm();
    EXPECT_EQ(rig.TakeLog(), (std::vector<std::string>{"finish", "home"}));

    // The leaving popup holds its confirm beyond the screen: the screen may have gone (the end
    // routine sent the player home) before the confirm is pressed, and going home destroys the
    // screen while the confirm still runs. Neither reads the gone screen (the sanitizer build
    // catches it).
    rig.screen->OnLeavePressed();
    rig.TakeLog();
    // The confirm is taken out of the rig and outlives the screen destroyed on the next line. It
    // must therefore carry the services it calls and not reach them through the screen.
    std::function<void()> heldConfirm = std::move(rig.leavingConfirm);
    rig.screen.reset();
    heldConfirm();
    EXPECT_EQ(rig.TakeLog(), (std::vector<std::string>{"finish", "home"}));
    ScreenRig torn;
    torn.Open(pass);
    torn.screen->OnLeavePressed();
    torn.TakeLog();
    // Here the screen is destroyed in the middle of the confirm, between finishing the pass and
    // going home. The step home must still run, so nothing after the finish may touch the screen's
    // members.
    torn.onFinish = [&torn] { torn.screen.reset(); };
    heldConfirm = std::move(torn.leavingConfirm);
    heldConfirm();
    EXPECT_EQ(torn.TakeLog(), (std::vector<std::string>{"finish", "home"}));
}

TEST(PitPassMilestoneScreen, TheBannerShowsTheNextFeaturedRewardNotYetReachedOrHeld) {
    ScreenRig rig;
    TrackPassSetup setup{{0, 0, 0, 0, 0}, 25};  // R0 R1 S2 R2 R3 R4 B
    setup.featured = {0, 2, 4};
    const auto pass = MakeTrackPass(setup);
    rig.current = pass;
    rig.cache.m_lastSeenUnlockedMilestoneIndex = 4;
    rig.Open(pass);
    rig.TakeLog();
    struct Step {
        int32_t viewportTop;
        std::vector<std::string> log;
        int32_t featured;
        bool shown;
    };
    // The rows are R0 R1 S2 R2 R3 R4 B, so milestone 2 sits at position 3 and milestone 4 at
    // position 5. From position 6 only the bank is left: the banner is hidden and the index goes
    // back to -1. That is why the last step, back at the top, sets up milestone 2 again, while the
    // second step, with the same milestone still featured, doesn't.
    const Step steps[] = {
        {0, {"banner 2 at 3 reward 102"}, 2, true},  // milestone 0 is featured but reached
        {1, {}, 2, true},                            // the same milestone: nothing new
        {4, {"banner 4 at 5 reward 104"}, 4, true},
        {6, {}, -1, false},
        {0, {"banner 2 at 3 reward 102"}, 2, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.viewportTop);
        rig.viewportTop = s.viewportTop;
        rig.screen->OnMilestoneScrollChanged();
        EXPECT_EQ(rig.TakeLog(), s.log);
        EXPECT_EQ(rig.screen->FeaturedMilestoneIndex(), s.featured);
        EXPECT_EQ(rig.banner, s.shown);
    }
}

TEST(PitPassMilestoneScreen, TheParticlesFieldFollowsTheScrollingWithItsLag) {
    ScreenRig rig;
    const auto pass = MakeTrackPass({{0, 0}, 5});
    rig.current = pass;
    rig.Open(pass);
    struct Frame {
        float contentY, dt, speed;
    };
    // Lag 0.01 s: a 0.005 s frame goes half way to 0.1 x the move, a long frame all the way.
    const Frame frames[] = {{10, 0.005f, 0.5f}, {10, 0.005f, 0.25f}, {30, 1.0f, 2.0f}, {30, 0.0f, 2.0f}};
    for (const Frame& f : frames) {
        rig.contentY = f.contentY;
        rig.screen->Update(f.dt);
        ASSERT_FALSE(rig.forceField.empty());
        EXPECT_NEAR(rig.forceField.back(), f.speed, 1e-5f) << f.contentY;
    }
    rig.screen->OnHidden();
    // The count is taken after hiding, so a write made by hiding itself would not matter; only the
    // frame that follows, with the content moved by 70, is checked.
    const size_t set = rig.forceField.size();
    rig.contentY = 100;
    rig.screen->Update(0.1f);
    EXPECT_EQ(rig.forceField.size(), set) << "a hidden screen leaves the field";
}

}  // namespace QZ::PitPass::milestone_screen_test
