/*
 * Exercises the objectives interface on top of a real manager: single elements, the screen, its
 * header, the home notifications and the narrative popup. A test syncs one campaign, raises some
 * progress and then looks at the view's triggers, fill and texts or at a log of side effects.
 * Raised progress stays pending, and whether it was marked as seen before a view is set up decides
 * between a settled state and an animated change. Requests and adverts are scripted, and time
 * passes in explicit frames.
 */
#include "features/progression/objectives/ObjectivesScreen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/progression/objectives/ObjectivesNotifications.h"
#include "features/progression/objectives/tests/ObjectivesTestSupport.h"
#include "features/progression/objectives/tests/ScriptedRewardedVideo.h"

namespace Objectives {
namespace {

using pitlune::QZEventCode;
using testing::CampaignRecord;
using testing::Id;
using testing::ObjectiveRecord;
using testing::ProgressRecord;

const std::string kClaim = "api/game/objective/claimobjective";
const std::string kUnlock = "api/game/objective/unlockobjective";

// One campaign around now: daily 11 (10 to do, 100 points), daily 12 (10, 400 points, needs an
// advert), weekly 21 (5, 250 points), special 31 (3, 100 points); the player has 300 points.
class ObjectivesUiTest : public testing::EngineFixture {
protected:
    // The hooks for the home screen, the popups and the pass are left unset, as these tests
    // complete no campaigns.
    ObjectivesUiTest() {
        ObjectivesManagerServices s;
        s.requestHandler = &requests;
        s.addBadge = [this](const base::Guid& id) { badges.push_back(id); };
        s.clearBadge = [this](const base::Guid& id) { Erase(id); };
        s.route = [this](QZEventCode code) { events.push_back(code); };
        manager = std::make_unique<ObjectivesManager>(scheduler, clock, std::move(s));
    }
    // Released before the request handler and the lists that its callbacks refer to.
    ~ObjectivesUiTest() override { manager.reset(); }

    void Erase(const base::Guid& id) { badges.erase(std::remove(badges.begin(), badges.end(), id), badges.end()); }
    base::DateTime At(double seconds) const { return clock->now.AddSeconds(seconds); }
    // The flags choose which sections have content. Each call starts from the same state, with 300
    // points and objective 11 at 4 of 10, so a test can sync again.
    void Sync(bool withSpecial = true, bool withWeekly = true, bool secondDaily = false) {
        auto sync = std::make_shared<pitlune::ObjectiveSyncDTO>();
        sync->objectivesCampaigns = std::vector{CampaignRecord(1, At(-100), At(100000))};
        auto ad = ObjectiveRecord(12, 1, 0, At(-100), At(3600), 10, 400);
        // Marks the one objective that needs an advert as well as its progress before it can be
        // claimed.
        ad->adRequiredToClaim = true;
        std::vector<std::shared_ptr<pitlune::ObjectiveDTO>> objectives{ObjectiveRecord(11, 1, 0, At(-100), At(3600), 10, 100), ad};
        if (withWeekly) objectives.push_back(ObjectiveRecord(21, 1, 1, At(-100), At(86400), 5, 250));
        if (withSpecial) objectives.push_back(ObjectiveRecord(31, 1, 2, At(-100), At(86400), 3, 100));
        if (secondDaily) objectives.push_back(ObjectiveRecord(13, 1, 0, At(-100), At(3600), 10, 100));
        sync->qzObjectives = objectives;
        sync->playerObjectiveProgress = std::vector{ProgressRecord(11, 1, 4)};
        sync->totalObjectivePoints = 300;
        manager->HandleSyncResponse(sync);
        // The sync sends a request of its own, so the list is emptied and the tests can count
        // theirs from index 0. Badges are reset for the same reason, but events and log are kept.
        requests.calls.clear();
        badges.clear();
    }
    ObjectivePtr Find(int id) const { return manager->CurrentCampaign()->Find(Id(id)); }
    // Leaves the change pending. Tests that want the new value as the settled state call
    // MarkUpdateAsSeen afterwards.
    void Raise(int objective, int64_t to, bool claimed = false, bool unlocked = false) {
        // The campaign is fixed to 1, the only one that Sync creates.
        manager->UpdateObjectiveProgress(ProgressUpdate{Id(objective), Id(1), to, claimed, unlocked});
    }
    ObjectivesElementServices ElementServices() {
        ObjectivesElementServices e;
        e.manager = manager.get();
        e.scheduler = scheduler;
        e.openLoadingPopup = [this] { log.push_back("loading open"); };
        e.closeLoadingPopup = [this] { log.push_back("loading close"); };
        e.clearBadge = [this](const base::Guid& id) { Erase(id); };
        // Events from elements go to a list of their own, so they can be told apart from the
        // manager's.
        e.route = [this](QZEventCode code) { elementEvents.push_back(code); };
        e.openNarrativePopup = [this](UIObjectiveNarrativePopupData d) {
            log.push_back("narrative");
            // The narrative data is kept as well as logged, so its content stays available after
            // the element has handed it over.
            narrative = std::move(d);
        };
        e.emitCoins = [this](int32_t count, const pitlune::ThemeColour&, const pitlune::ThemeColour&) {
            log.push_back("coins " + std::to_string(count));
        };
        e.ads.video = &video;
        e.ads.placementName = [] { return std::string("crate_timer"); };
        e.ads.hasAdsRemaining = [] { return true; };
        // Read when asked, so a test can take the advert away after the element was built.
        e.ads.isAdReadyToWatch = [this] { return adReady; };
        e.ads.showAdvertUnavailablePopup = [this](const std::string& p) { log.push_back("unavailable " + p); };
        e.ads.showAdvertErrorPopup = [this](int32_t code, const std::string& d) {
            log.push_back("error " + std::to_string(code) + " " + d);
        };
        e.ads.routeAudio = [this](bool mute) { log.push_back(mute ? "mute" : "unmute"); };
        e.ads.countWatchedAd = [this] { ++watchedAds; };
        return e;
    }
    template <class Reply>
    std::shared_ptr<Reply> ProgressReply(int objective, int64_t to, bool claimed, bool unlocked) {
        // Works for claim and unlock replies alike, since both carry the same progress update
        // field.
        auto reply = std::make_shared<Reply>();
        reply->objectiveProgressUpdate = ProgressRecord(objective, 1, to, claimed, unlocked);
        return reply;
    }
    void Frames(double seconds) {
        // The small tolerance absorbs rounding in the repeated additions of 0.05, which could
        // otherwise add a frame: 0.3 s should be six frames.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) Frame(0.05);
    }

    pitlune::testing::RecordingRequestHandler requests;
    // Each show plays the scripted outcome, so tests set the script just before they start an
    // advert.
    testing::ScriptedRewardedVideo video;
    bool adReady = true;
    int watchedAds = 0;
    std::vector<base::Guid> badges;
    std::vector<QZEventCode> events, elementEvents;
    std::vector<std::string> log;
    std::optional<UIObjectiveNarrativePopupData> narrative;
    std::unique_ptr<ObjectivesManager> manager;
};

TEST_F(ObjectivesUiTest, CoinsFlyBetween15And60ByWhereThePointsLieBetweenTheCampaignsBounds) {
    // The count grows linearly from 15 to 60. For 250 between 100 and 400 the share is 0.5, so 15
    // + 22.5 = 37.5, cut to 37. Values outside the bounds are clamped, 50 to 15 and 900 to 60, and
    // equal bounds give 15 instead of dividing by zero.
    struct Case {
        int64_t points, min, max;
        int32_t coins;
    } cases[] = {{400, 100, 400, 60}, {100, 100, 400, 15}, {250, 100, 400, 37}, {50, 100, 400, 15},
                 {900, 100, 400, 60}, {200, 200, 200, 15}};
    for (const auto& c : cases) EXPECT_EQ(ObjectiveCoinCount(c.points, c.min, c.max), c.coins) << c.points;
}

TEST_F(ObjectivesUiTest, AnElementShowsItsStateAndTapsOpenTheNarrativeUntilItCanBeClaimed) {
    Sync();
    UIObjectivesElement element(ElementServices(), nullptr);
    // Progress is 4 of 10, which gives the fill of 0.4 expected below.
    element.SetObjective(Find(11), manager->CurrentCampaign());
    EXPECT_TRUE(element.View().Fired("InProgress"));
    EXPECT_EQ(element.View().progressText, "4");
    EXPECT_FLOAT_EQ(element.View().fill, 0.4f);
    EXPECT_EQ(element.View().container, ElementView::Container::Single);
    element.OnClickElement();
    EXPECT_EQ(log, std::vector<std::string>{"narrative"});

    // Complete, but its advert unlock is not done: "WatchAd", and a tap still opens the narrative.
    Raise(12, 10);
    // Without this the element would still have a pending change to play and would not start in
    // the completed state.
    Find(12)->Progress->MarkUpdateAsSeen();
    UIObjectivesElement ad(ElementServices(), nullptr);
    ad.SetObjective(Find(12), manager->CurrentCampaign());
    EXPECT_TRUE(ad.View().Fired("Completed"));
    EXPECT_TRUE(ad.View().bools.at("WatchAd"));
    ad.OnClickElement();
    EXPECT_EQ(log.size(), 2u);
    // Neither tap may send a claim: one objective is unfinished and the other still needs its
    // advert.
    EXPECT_TRUE(requests.calls.empty());
}

TEST_F(ObjectivesUiTest, AClaimCreditsPointsFliesCoinsClearsTheBadgeAndClosesTheLoadingPopup) {
    Sync();
    Raise(21, 5);
    Find(21)->Progress->MarkUpdateAsSeen();
    int headerUpdates = 0;
    // The second argument is called after a claim so that the header can refresh its points.
    UIObjectivesElement element(ElementServices(), [&] { ++headerUpdates; });
    element.SetObjective(Find(21), manager->CurrentCampaign());
    // For a complete, unclaimed objective without an advert, the same tap sends a claim instead of
    // opening the narrative.
    element.OnClickElement();
    ASSERT_EQ(requests.calls.size(), 1u);
    EXPECT_EQ(requests.Last().Url, kClaim);
    // The reply carries both the claimed flag, which changes the element, and the reward, which
    // changes the balance.
    auto reply = ProgressReply<pitlune::ClaimObjectiveResponse>(21, 5, true, false);
    reply->rewards = std::vector{testing::Reward(26, 250)};
    requests.Succeed(0, reply);
    // 300 + 250 = 550, credited by the manager and not by the element.
    EXPECT_EQ(manager->GetCurrentObjectivePoints(), 550);
    EXPECT_TRUE(element.View().Fired("Claimed"));
    // 250 between the campaign's 100 and 400: 15 + 45 x 0.5.
    EXPECT_EQ(log, (std::vector<std::string>{"loading open", "coins 37", "loading close"}));
    EXPECT_EQ(headerUpdates, 1);
    EXPECT_EQ(elementEvents, std::vector<QZEventCode>{QZEventCode::ObjectivesNotificationChanged});
    EXPECT_EQ(std::count(badges.begin(), badges.end(), Id(21)), 0);  // its "completed" badge
    // The update from the reply was shown by this element, so it must not stay pending and be
    // played again elsewhere.
    EXPECT_FALSE(Find(21)->Progress->Update.has_value());
    element.OnClickElement();  // claimed: nothing more is sent
    EXPECT_EQ(requests.calls.size(), 1u);
}

TEST_F(ObjectivesUiTest, AFailedClaimClosesTheLoadingPopupAndKeepsTheElementsState) {
    Sync();
    Raise(21, 5);
    Find(21)->Progress->MarkUpdateAsSeen();
    UIObjectivesElement element(ElementServices(), nullptr);
    element.SetObjective(Find(21), manager->CurrentCampaign());
    element.ClaimObjective();
    // The server refuses: the loading popup still has to close, while the points and the element's
    // look stay as they were.
    requests.Fail(0, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"loading open", "loading close"}));
    EXPECT_FALSE(element.View().Fired("Claimed"));
    EXPECT_EQ(manager->GetCurrentObjectivePoints(), 300);
}

TEST_F(ObjectivesUiTest, TheRewardedVideoUnlocksOnRewardAndReportsErrorsAndMissingAdverts) {
    Sync();
    UIObjectivesElement element(ElementServices(), nullptr);
    element.SetObjective(Find(12), manager->CurrentCampaign());

    // The reward arrives before the video closes, the order in which an unlock request is
    // expected.
    video.script = {{testing::ScriptedRewardedVideo::Outcome::RewardThenClose, 0, ""}};
    element.UnlockObjective();
    // The advert is counted when it has been watched, before the server has answered the unlock.
    EXPECT_EQ(watchedAds, 1);
    ASSERT_EQ(requests.calls.size(), 1u);
    EXPECT_EQ(requests.Last().Url, kUnlock);
    requests.Succeed(0, ProgressReply<pitlune::UnlockObjectiveResponse>(12, 4, false, true));
    EXPECT_TRUE(element.View().Fired("ToUnlocked"));
    // The flag goes off although progress is just 4 of 10, because it depends on the advert and
    // not on completion.
    EXPECT_FALSE(element.View().bools.at("WatchAd"));
    // Sound is muted for the video and restored before the loading popup closes. The following
    // cases keep this pairing.
    EXPECT_EQ(log, (std::vector<std::string>{"loading open", "mute", "unmute", "loading close"}));

    log.clear();
    video.script = {{testing::ScriptedRewardedVideo::Outcome::Error, 3, "no fill"}};
    element.UnlockObjective();
    // The error popup comes last, after the loading popup is gone, so that it is not covered.
    EXPECT_EQ(log, (std::vector<std::string>{"loading open", "mute", "unmute", "loading close", "error 3 no fill"}));

    log.clear();
    video.script = {{testing::ScriptedRewardedVideo::Outcome::CloseOnly, 0, ""}};
    element.UnlockObjective();
    // Closing early shows no error, but the loading popup must not be left open.
    EXPECT_EQ(log.back(), "loading close");
    EXPECT_EQ(requests.calls.size(), 1u);  // closed without the reward: nothing is unlocked
    EXPECT_EQ(watchedAds, 1);

    log.clear();
    adReady = false;
    element.UnlockObjective();
    // Availability is checked first: neither the loading popup nor the mute happens, and the count
    // of three shown videos stays unchanged.
    EXPECT_EQ(log, std::vector<std::string>{"unavailable crate_timer"});
    EXPECT_EQ(video.shown.size(), 3u);
}

TEST_F(ObjectivesUiTest, TheScreenScrollsToTheFirstCompletedChangeAndPlaysNewlyCompletedOnesInTurn) {
    Sync();
    // None of these is marked as seen, so the screen has to play them: 10 of 10 and 5 of 5 are
    // completions, 2 of 3 is a partial change.
    Raise(11, 10);
    Raise(21, 5);
    Raise(31, 2);
    UIObjectivesScreen screen(ObjectivesScreenServices{ElementServices(), {}, {}, {}});
    // Section None leaves the choice to the screen, which goes to the first section with a
    // completed change, here the daily one.
    screen.OnAboutToShow({manager->CurrentCampaign(), {}, [this] { return manager->GetCurrentObjectivePoints(); }, {}, Section::None});
    EXPECT_TRUE(screen.ContentVisible());
    EXPECT_TRUE(screen.QuickMenuVisible());
    EXPECT_EQ(screen.ScrolledTo(), Section::Daily);
    EXPECT_EQ(screen.Header().ShownPoints(), 300);
    for (int id : {11, 21, 31})  // the screen clears the progress badges it shows
        EXPECT_EQ(std::count(badges.begin(), badges.end(), Find(id)->MiniNotificationId), 0) << id;
    const auto& daily = screen.Root(RefreshType::Daily);
    // Stops here if the count is wrong, as the elements are accessed by index next. Objective 11
    // comes first because complete sorts before incomplete.
    ASSERT_EQ(daily.elements.size(), 2u);
    // Daily first (where the screen scrolls), then weekly: "ToCompleted" at 0.2 s, then 0.4 s.
    const auto& first = *daily.elements[0];
    const auto& weekly = *screen.Root(RefreshType::Weekly).elements[0];
    // Stops at 0.3 s, between the two expected triggers at 0.2 s and 0.4 s, so the test fails if
    // they fire together.
    Frames(0.3);
    EXPECT_TRUE(first.View().Fired("ToCompleted"));
    EXPECT_FALSE(weekly.View().Fired("ToCompleted"));
    Frames(0.2);
    EXPECT_TRUE(weekly.View().Fired("ToCompleted"));
    // The special one's partial change tweens its fill after the others, over 0.3 s.
    Frames(0.4);
    EXPECT_NEAR(screen.Root(RefreshType::Special).elements[0]->View().fill, 2.0f / 3.0f, 1e-3);
    // Played changes are also marked as seen, so opening the screen again would not repeat them.
    EXPECT_FALSE(Find(11)->Progress->Update.has_value());
}

TEST_F(ObjectivesUiTest, OnlyDailyObjectivesHideTheOtherSectionsAndTheQuickMenuAndNoCampaignHidesTheContent) {
    Sync(false, false);
    Raise(11, 10);
    Find(11)->Progress->MarkUpdateAsSeen();
    std::vector<std::pair<QZEventCode, std::function<void()>>> subscribed;
    ObjectivesScreenServices s{ElementServices(), {}, {}, {}};
    // Handlers are kept instead of connected, so the test decides when an event arrives. The
    // returned function is the unsubscriber, which has nothing to undo here.
    s.subscribe = [&](QZEventCode code, std::function<void()> handler) {
        subscribed.emplace_back(code, std::move(handler));
        return std::function<void()>([] {});
    };
    UIObjectivesScreen screen(std::move(s), {2, 2, 3});
    // The requested weekly section has no objectives, so showing the screen must cope with a
    // target that is hidden.
    screen.OnAboutToShow({manager->CurrentCampaign(), {}, {}, {}, Section::Weekly});
    EXPECT_EQ(screen.RootChildCount(), 2);
    EXPECT_TRUE(screen.Root(RefreshType::Daily).active);
    EXPECT_FALSE(screen.Root(RefreshType::Weekly).active);
    EXPECT_FALSE(screen.Root(RefreshType::Special).active);
    EXPECT_FALSE(screen.QuickMenuVisible());
    // The handlers are used by position below, so changing the order of subscription would call
    // the wrong one.
    ASSERT_EQ(subscribed.size(), 2u);

    // The campaign ends while shown: the refresh builds from the manager, which has none left.
    manager->HandleSyncResponse(std::make_shared<pitlune::ObjectiveSyncDTO>());
    // Called by hand, because the manager's events go to a list in this fixture and do not reach
    // the screen.
    subscribed[1].second();
    EXPECT_FALSE(screen.ContentVisible());
}

TEST_F(ObjectivesUiTest, TheCarouselAlternatesTheLogoAndItsOneEntryEveryFiveSeconds) {
    Sync();
    UIObjectivesHeader header;
    pitlune::ObjectiveStoreItemDTO dto;
    // A default entry is enough: one item makes the store button visible and gives the carousel
    // something to alternate with.
    auto entry = std::make_shared<ObjectiveStoreItem>(dto, [] { return std::optional<base::Guid>(Id(1)); });
    header.SetUp(manager->CurrentCampaign(), {entry}, [this] { return manager->GetCurrentObjectivePoints(); }, {});
    EXPECT_TRUE(header.StoreButtonVisible());
    // Twenty seconds in steps of one second give four changes, at 5, 10, 15 and 20 s.
    for (int i = 0; i < 20; ++i) header.Update(1.0f);
    EXPECT_EQ(header.Triggers(), (std::vector<std::string>{"LogoToItem", "ItemToLogo", "LogoToItem", "ItemToLogo"}));
    manager->ChangeCurrentObjectivePoints(150);
    // The header reads the balance through its getter when told to, so the change from 300 to 450
    // shows up, with its flash, after this call.
    header.UpdateObjectivePoints();
    EXPECT_EQ(header.ShownPoints(), 450);
    EXPECT_EQ(header.Triggers().back(), "CoinFlash");
}

TEST_F(ObjectivesUiTest, FiveHomeNotificationsShowAtTheirTimesReusingTwoViewsAndLeavingHomeStopsTheRest) {
    // The second pass syncs again, which replaces the objectives and empties the badges, so both
    // passes start alike.
    for (bool leave : {false, true}) {
        Sync(true, true, true);
        Raise(11, 5);
        // With objective 11 this makes five pending changes, two more than can be on screen
        // together.
        for (int id : {12, 13, 21, 31}) Raise(id, 1);
        MiniNotificationServices s;
        s.manager = manager.get();
        s.scheduler = scheduler;
        s.hasBadge = [this](const base::Guid& id) { return std::find(badges.begin(), badges.end(), id) != badges.end(); };
        s.clearBadge = [this](const base::Guid& id) { Erase(id); };
        UIObjectivesMiniNotificationWidget widget(s);
        widget.maximumNumberOfNotifications = 3;
        // Entering the home screen starts the sequence, so the changes and their badges must exist
        // before this call.
        widget.OnScreenChanged(true);
        std::vector<size_t> shownAt;
        // 160 frames of 0.05 s are 8 s, enough to pass the last expected notification at 7 s.
        for (int frame = 1; frame <= 160; ++frame) {
            Frame(0.05);
            // Leaves at 1 s, after the third notification at 0.5 s and long before the fourth at
            // 6.75 s.
            if (leave && frame == 20) widget.OnScreenChanged(false);
            while (shownAt.size() < widget.ShownLog().size()) shownAt.push_back(static_cast<size_t>(frame));
        }
        if (leave) {
            EXPECT_EQ(widget.ShownLog().size(), 3u);
            EXPECT_EQ(badges.size(), 2u);  // the ones not shown keep their badges
            continue;
        }
        // 0, 0.25, 0.5 s, then the fourth and fifth back in the first two views at 6.75 and 7 s
        // (frames of 0.05 s; a routine resumes in the frame its wait ends, or the next).
        const size_t expected[] = {1, 5, 10, 135, 140};
        ASSERT_EQ(shownAt.size(), 5u);
        // The seconds are converted to frames, for example 6.75 / 0.05 = 135, with one frame of
        // tolerance for when a wait resumes.
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(static_cast<double>(shownAt[i]), static_cast<double>(expected[i]), 1.0) << i;
        // Five notifications with three views show that finished views are reused and no new ones
        // are created.
        EXPECT_EQ(widget.Pool().size(), 3u);
        EXPECT_TRUE(badges.empty());
        EXPECT_EQ(widget.Pool()[0]->triggers.back(), "InProgress");
    }
}

TEST_F(ObjectivesUiTest, TappingAWeeklyNotificationOpensTheObjectivesScreenAtTheWeeklySection) {
    Sync();
    Raise(21, 5);
    std::optional<UIObjectivesScreenData> opened;
    std::string trigger;
    AnalyticsPayload payload;
    // No scheduler or badge callbacks are set, as the tap path does not need the timed sequence.
    MiniNotificationServices s;
    s.manager = manager.get();
    s.navigation.goToObjectivesScreen = [&](UIObjectivesScreenData d, const std::string& t, AnalyticsPayload p) {
        opened = std::move(d);
        trigger = t;
        payload = std::move(p);
    };
    UIObjectivesMiniNotificationWidget widget(s);
    UIObjectivesMiniNotification view;
    // The pending 5 of 5 is what gets shown, hence the full bar and the "Complete" trigger,
    // although the stored progress has not been updated yet.
    view.Show(Find(21), nullptr);
    EXPECT_EQ(view.triggers.back(), "Complete");
    EXPECT_FLOAT_EQ(view.fill, 1.0f);
    widget.OnClicked(view);
    // Checked with ASSERT because the following lines dereference the captured data.
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->SectionToGo, Section::Weekly);
    EXPECT_EQ(trigger, "progress_notif");
    EXPECT_EQ(std::get<std::string>(*payload.Find("ProgressNotifObjectiveStatus")), "True");
    // The screen data carries a getter and not a number, so the points are those at the time of
    // reading.
    EXPECT_EQ(opened->CurrentObjectivePointsGetter(), 300);

    // An objective whose change was marked seen in between shows its progress as it stands.
    UIObjectivesMiniNotification seen;
    seen.Show(Find(11), nullptr);
    EXPECT_EQ(seen.triggers.back(), "InProgress");
    EXPECT_EQ(seen.progressText, "4");
    EXPECT_FLOAT_EQ(seen.fill, 0.4f);
}

TEST_F(ObjectivesUiTest, TheNarrativePopupPicksItsLayoutButtonsAndRoute) {
    Sync();
    std::vector<std::string> routes;
    NarrativePopupServices s;
    s.close = [&] { routes.push_back("close"); };
    s.navigation.goToStoreScreen = [&](ObjectivesStoreSection section) {
        routes.push_back("store " + std::to_string(static_cast<int>(section)));
    };
    s.navigation.goToHomeScreen = [&] { routes.push_back("home"); };
    s.navigation.goToGameModeScreen = [&] { routes.push_back("game mode"); };
    UIObjectiveNarrativePopup popup(s);
    auto objective = Find(12);
    // A requirements text selects the second layout. The loop below clears it and gets the first
    // one.
    objective->RequirementsLocKey = "OBJ_REQ";
    bool unlocked = false;
    // The last field is what the unlock button runs, so the popup itself needs no access to
    // adverts.
    popup.OnAboutToShow({objective, nullptr, {}, {}, [&] { unlocked = true; }});
    EXPECT_TRUE(popup.View().contentV2);
    EXPECT_TRUE(popup.View().unlockButton);
    EXPECT_EQ(popup.View().progress, "0/10");
    popup.OnUnlockButton();
    EXPECT_TRUE(unlocked);

    struct Case {
        ObjectiveType type;
        // An empty route means that the button closes the popup and goes nowhere.
        std::string route;
    } cases[] = {{ObjectiveType::OpenCratesOfType, "store 4"}, {ObjectiveType::CollectCoins, "store 6"},
                 {ObjectiveType::CollectFreeBoost, "store 5"}, {ObjectiveType::WatchAd, "home"},
                 {ObjectiveType::WinRaces, "game mode"},       {ObjectiveType::Login, ""},
                 {static_cast<ObjectiveType>(27), ""}};
    for (const auto& c : cases) {
        routes.clear();
        objective->Type = c.type;
        // The unlock button is offered only while the advert is outstanding, so this hides it for
        // the cases in the loop.
        objective->Progress->Unlocked = true;
        objective->RequirementsLocKey.clear();
        popup.OnAboutToShow({objective, nullptr, {}, {}, {}});
        EXPECT_TRUE(popup.View().contentV1);
        EXPECT_FALSE(popup.View().unlockButton);
        // Login alone has no button. The unknown type 27 still shows one, but pressing it just
        // closes the popup.
        EXPECT_EQ(popup.View().goToButton, c.type != ObjectiveType::Login);
        popup.OnGoToObjectiveAndClaimButton();
        const std::vector<std::string> expected =
            c.route.empty() ? std::vector<std::string>{"close"} : std::vector<std::string>{"close", c.route};
        // The popup closes before the navigation starts, so the order of the entries matters as
        // well as their presence.
        EXPECT_EQ(routes, expected)
            << static_cast<int>(c.type);
    }
}

}  // namespace
}  // namespace Objectives
