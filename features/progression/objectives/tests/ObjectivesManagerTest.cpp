/*
 * Drives the objectives manager through whole server exchanges: a sync creates campaigns, frames
 * move time on, and requests are answered by hand with a success or a failure. The fixture
 * replaces the outside services with callbacks that write to lists, so a test can check the order
 * of events as well as the result. Most tests start with a sync, since claims, progress updates
 * and store purchases need a current campaign. Completing an ended campaign additionally waits for
 * the home screen and for the previous popup to close.
 */
#include "features/progression/objectives/ObjectivesManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/progression/objectives/ObjectiveStoreItem.h"
#include "features/progression/objectives/ObjectiveToCoinsPopup.h"
#include "features/progression/objectives/tests/ObjectivesTestSupport.h"

namespace Objectives {
namespace {

using pitlune::QZEventCode;
using testing::CampaignRecord;
using testing::Id;
using testing::ObjectiveRecord;
using testing::ProgressRecord;

class ObjectivesManagerTest : public testing::EngineFixture {
protected:
    ObjectivesManagerTest() {
        ObjectivesManagerServices s;
        s.requestHandler = &requests;
        s.addBadge = [this](const base::Guid& id) { badges.push_back(id); };
        // Removes every copy of the id, since the same badge can be added more than once to this
        // plain list.
        s.clearBadge = [this](const base::Guid& id) { badges.erase(std::remove(badges.begin(), badges.end(), id), badges.end()); };
        s.clearBadgeGroup = [this] { badges.clear(); };
        s.route = [this](QZEventCode code) { events.push_back(code); };
        s.logObjectiveCompleted = [this](const Objective& o, ClaimMethod m) {
            completedLog.push_back(o.ObjectiveId.ToString() + ":" + ClaimMethodName(m));
        };
        // Read on each call, so a test can set the pass after the manager exists. The home screen
        // flag below works the same way.
        s.currentPitPassId = [this] { return pitPassId; };
        s.updatePitPassPlayerData = [this](const QZ::PitPass::PitPassPlayerDataDTO& d) {
            pitPassUpdates.push_back(d.passId.value_or(""));
        };
        s.isHomeScreenOpen = [this] { return homeOpen; };
        s.openLoadingPopup = [this] { screen.push_back("loading open"); };
        s.closeLoadingPopup = [this] { screen.push_back("loading close"); };
        s.openObjectivesToCoinsPopup = [this](UIObjectiveToCoinsPopupData d) {
            // The entry is written before the data is moved into the list, because the move may
            // leave it empty.
            screen.push_back("coins " + d.CampaignId.ToString() + " " + std::to_string(d.ConvertedSoftCurrency));
            popups.push_back(std::move(d));
        };
        manager = std::make_unique<ObjectivesManager>(scheduler, clock, std::move(s));
    }
    // The manager goes first, while the request handler and the lists its callbacks write to are
    // still alive.
    ~ObjectivesManagerTest() override { manager.reset(); }

    base::DateTime At(double seconds) const { return clock->now.AddSeconds(seconds); }
    // Campaign 1 around now (daily 11 active, weekly 12), campaign 2 overlapping it.
    std::shared_ptr<pitlune::ObjectiveSyncDTO> TwoCampaigns() {
        auto sync = std::make_shared<pitlune::ObjectiveSyncDTO>();
        sync->objectivesCampaigns = std::vector{CampaignRecord(1, At(-100), At(1000)), CampaignRecord(2, At(-50), At(2000))};
        // Objective 12 needs 5 and has 5 below, so it is complete as soon as it is synced.
        // Objective 11 needs 10 and is still open.
        sync->qzObjectives = std::vector{ObjectiveRecord(11, 1, 0, At(-100), At(60), 10), ObjectiveRecord(12, 1, 1, At(-100), At(900), 5),
                              ObjectiveRecord(21, 2, 0, At(-50), At(60), 10)};
        // Objective 11 deliberately appears twice, with 4 and with 9, to fix which record wins.
        sync->playerObjectiveProgress = std::vector{ProgressRecord(11, 1, 4), ProgressRecord(11, 1, 9), ProgressRecord(12, 1, 5)};
        sync->totalObjectivePoints = 300;
        return sync;
    }
    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (const auto& call : requests.calls) urls.push_back(call.Url);
        return urls;
    }
    // Needs a current campaign, as the pointer is used unchecked. Returns null for an objective
    // outside that campaign, such as 21.
    std::shared_ptr<Progress> ProgressOf(int objective) {
        auto found = manager->CurrentCampaign()->Find(Id(objective));
        return found ? found->Progress : nullptr;
    }
    std::shared_ptr<pitlune::CompleteCampaignResponse> Completed(int campaign, int64_t coins) {
        auto reply = std::make_shared<pitlune::CompleteCampaignResponse>();
        reply->completedCampaign = std::make_shared<pitlune::CompletedCampaignDTO>();
        reply->completedCampaign->campaignId = Id(campaign);
        reply->completedCampaign->convertedSoftCurrency = coins;
        return reply;
    }

    // Requests stay unanswered until a test calls Succeed or Fail with their index, so the state
    // between sending and reply can be examined.
    pitlune::testing::RecordingRequestHandler requests;
    std::vector<base::Guid> badges;
    std::vector<QZEventCode> events;
    std::vector<std::string> completedLog, pitPassUpdates, screen;
    std::vector<UIObjectiveToCoinsPopupData> popups;
    std::optional<std::string> pitPassId;
    bool homeOpen = false;
    std::unique_ptr<ObjectivesManager> manager;
};

// The campaign id is part of the path, so a match also proves that the request was for campaign 1.
const std::string kProgressCheck1 =
    "api/game/objectives/campaigns/00000000-0000-0000-0000-000000000001/checkobjectiveprogress";
const std::string kDefinitions1 =
    "api/game/objectives/campaigns/00000000-0000-0000-0000-000000000001/objectivesdefinitions";

TEST_F(ObjectivesManagerTest, SyncBuildsTheCampaignsTheFirstOverlappingOneIsCurrentAndARepeatReplacesThem) {
    // Before any sync the getters have to work without a campaign.
    EXPECT_FALSE(manager->HasActiveCampaign());
    EXPECT_EQ(manager->GetCurrentObjectivePoints(), 0);
    manager->HandleSyncResponse(TwoCampaigns());
    ASSERT_EQ(manager->Campaigns().size(), 2u);
    // Both campaigns contain the present moment, so list order decides.
    EXPECT_EQ(manager->CurrentCampaign()->ID, Id(1));
    EXPECT_EQ(manager->GetCurrentObjectivePoints(), 300);
    EXPECT_EQ(ProgressOf(11)->Current, 4);  // of two records for one objective the first counts
    // Progress is requested for the current campaign alone, although two were synced.
    EXPECT_EQ(Urls(), std::vector<std::string>{kProgressCheck1});
    // The complete, unclaimed weekly objective is reported with its badge; 11 has progress only.
    EXPECT_EQ(completedLog, std::vector<std::string>{Id(12).ToString() + ":progress_completed"});
    EXPECT_EQ(std::count(events.begin(), events.end(), QZEventCode::ObjectivesNotificationChanged), 1);

    // A second identical sync must leave two campaigns, not four.
    manager->HandleSyncResponse(TwoCampaigns());
    EXPECT_EQ(manager->Campaigns().size(), 2u);
    EXPECT_EQ(manager->CurrentCampaign(), manager->Campaigns().front());
}

TEST_F(ObjectivesManagerTest, ACampaignStartingNowIsNotYetCurrentWhileItsObjectivesAreActive) {
    auto sync = std::make_shared<pitlune::ObjectiveSyncDTO>();
    // Campaign and objective start at exactly the same instant. The campaign needs its start to
    // lie before now, while the objective counts its start instant as inside.
    sync->objectivesCampaigns = std::vector{CampaignRecord(1, At(0), At(100))};
    sync->qzObjectives = std::vector{ObjectiveRecord(11, 1, 0, At(0), At(50))};
    manager->HandleSyncResponse(sync);
    EXPECT_FALSE(manager->HasActiveCampaign());
    EXPECT_TRUE(manager->Campaigns().front()->AllObjectives().front()->IsActive());
    // Without a current campaign the getter still returns a date, and the test checks just its
    // kind.
    EXPECT_EQ(manager->GetCurrentCampaignEndDateTime().Kind(), base::DateTime::Now().Kind());
    // A default frame moves the clock by 0.25 s, enough to put the campaign's start in the past.
    Frame();
    EXPECT_TRUE(manager->HasActiveCampaign());
    // At now counts from 0.25 s, so 99.75 s ahead is the original end at 100 s.
    EXPECT_EQ(manager->GetCurrentCampaignEndDateTime(), At(-0.25 + 100));
}

TEST_F(ObjectivesManagerTest, ProgressUpdatesBecomePendingOnlyWhenTheyChangeSomething) {
    manager->HandleSyncResponse(TwoCampaigns());
    // The sync has already reported objective 12, so its entries are removed before counting.
    badges.clear();
    completedLog.clear();
    // Same value and same flags as stored: the caller gets the progress back, but no update
    // becomes pending.
    EXPECT_EQ(manager->UpdateObjectiveProgress(ProgressUpdate{Id(11), Id(1), 4, false, false}), ProgressOf(11));
    EXPECT_FALSE(ProgressOf(11)->Update.has_value());

    // A changed flag is enough to make an update pending, but without a change in the number no
    // badge is added.
    manager->UpdateObjectiveProgress(ProgressUpdate{Id(11), Id(1), 4, false, true});  // a flag only
    EXPECT_TRUE(ProgressOf(11)->Update.has_value());
    EXPECT_TRUE(badges.empty());

    // Reaching 10 of 10 replaces the pending update and adds two badges, first the notification's
    // and then the objective's own, plus one completion entry.
    manager->UpdateObjectiveProgress({ProgressRecord(11, 1, 10)});
    EXPECT_EQ(ProgressOf(11)->Update->ToProgress, 10);
    const auto objective = manager->CurrentCampaign()->Find(Id(11));
    EXPECT_EQ(badges, (std::vector<base::Guid>{objective->MiniNotificationId, Id(11)}));
    EXPECT_EQ(completedLog.size(), 1u);

    // Another campaign, an objective the campaign lacks: dropped.
    EXPECT_EQ(manager->UpdateObjectiveProgress(ProgressUpdate{Id(21), Id(2), 3, false, false}), nullptr);
    EXPECT_EQ(manager->UpdateObjectiveProgress(ProgressUpdate{Id(99), Id(1), 3, false, false}), nullptr);
    // This manager has no services and was never synced, so an update has no campaign to go to and
    // must be dropped without touching a service.
    ObjectivesManager empty(scheduler, clock, {});
    EXPECT_EQ(empty.UpdateObjectiveProgress(ProgressUpdate{Id(11), Id(1), 3, false, false}), nullptr);
}

TEST_F(ObjectivesManagerTest, AClaimAppliesPointsAndTrophiesBeforeTheCallerHearsAndAFailureReachesTheCaller) {
    manager->HandleSyncResponse(TwoCampaigns());
    // Set before the reply arrives, because the pass data is applied only if its id matches the
    // current pass.
    pitPassId = "pass-7";
    const auto objective = manager->CurrentCampaign()->Find(Id(12));
    // Starts at -1 so that a callback that never runs cannot be mistaken for a balance of zero.
    int64_t pointsSeen = -1;
    // The balance is read inside the callback, which proves that the reward was credited before
    // the caller was told.
    manager->ClaimObjective(*objective, [&](const auto&) { pointsSeen = manager->GetCurrentObjectivePoints(); }, nullptr);
    ASSERT_EQ(requests.Last().Url, "api/game/objective/claimobjective");
    EXPECT_EQ(requests.Last().Payload->at("objectiveId"), Id(12).ToString());
    auto reply = std::make_shared<pitlune::ClaimObjectiveResponse>();
    // Only the entry with 150 changes the objective points: 300 + 150 = 450. The other amounts
    // must not leak into them.
    reply->rewards = std::vector{testing::Reward(26, 150), testing::Reward(3, 1), testing::Reward(25, 20)};
    reply->pitPass = std::make_shared<QZ::PitPass::PitPassPlayerDataDTO>();
    reply->pitPass->passId = "pass-7";
    requests.Succeed(requests.calls.size() - 1, reply);
    EXPECT_EQ(pointsSeen, 450);
    EXPECT_EQ(pitPassUpdates, std::vector<std::string>{"pass-7"});

    reply->pitPass->passId = "old-pass";  // another pass's data: logged, not applied
    // Null callbacks are allowed, so the reply has to be handled without calling them.
    manager->ClaimObjective(*objective, nullptr, nullptr);
    requests.Succeed(requests.calls.size() - 1, reply);
    EXPECT_EQ(pitPassUpdates.size(), 1u);

    bool failed = false;
    // Each later claim has its own callbacks, and this failure must reach the one passed here.
    manager->ClaimObjective(*objective, nullptr, [&] { failed = true; });
    requests.Fail(requests.calls.size() - 1, 500);
    EXPECT_TRUE(failed);
    requests.dropAll = true;  // refused by the request layer: the failure callback still runs
    failed = false;
    // The request is refused during the call itself, so the callback has already run when the
    // method returns. Callers must be ready for that.
    manager->UnlockObjective(*objective, nullptr, [&] { failed = true; });
    EXPECT_TRUE(failed);
}

TEST_F(ObjectivesManagerTest, TheDailySetChangeRefetchesTheCampaignKeepingProgress) {
    manager->HandleSyncResponse(TwoCampaigns());
    // At 0.25 s a frame, 60 s take 240 frames. The limit of 250 leaves a small margin and keeps a
    // missing request from looping forever.
    for (int i = 0; i < 250 && requests.CountTo(kDefinitions1) == 0; ++i) Frame();  // daily 11 ends at 60 s
    ASSERT_EQ(requests.CountTo(kDefinitions1), 1u);
    auto reply = std::make_shared<pitlune::CheckCampaignObjectivesResponse>();
    reply->objectivesCampaign = CampaignRecord(1, At(-200), At(900));
    // The reply leaves out daily 11, keeps weekly 12 and brings in daily 13, so it covers a
    // removed, a kept and a new objective. The offsets count from the present, about a minute
    // after the sync.
    reply->objectives = std::vector{ObjectiveRecord(12, 1, 1, At(-200), At(800), 5), ObjectiveRecord(13, 1, 0, At(0), At(300))};
    // Cleared so that the list below holds just the events caused by the reply.
    events.clear();
    requests.Succeed(requests.calls.size() - 1, reply);
    // New definitions are followed by a fresh progress check, since the reply carries no progress.
    EXPECT_EQ(requests.Last().Url, kProgressCheck1);
    EXPECT_EQ(events, std::vector<QZEventCode>{QZEventCode::ObjectiveCampaignCurrentObjectivesRefreshed});
    // Objective 12 was rebuilt from a new record, so its 5 must have been carried over. Objective
    // 13 had none and starts at 0.
    EXPECT_EQ(ProgressOf(12)->Current, 5);
    EXPECT_EQ(ProgressOf(13)->Current, 0);
    EXPECT_EQ(manager->CurrentCampaign()->AllObjectives().size(), 2u);
}

TEST_F(ObjectivesManagerTest, TheCampaignEndsOnTheClockAndIsCompletedOnTheHomeScreen) {
    auto sync = std::make_shared<pitlune::ObjectiveSyncDTO>();
    sync->objectivesCampaigns = std::vector{CampaignRecord(1, At(-100), At(2))};
    sync->totalObjectivePoints = 80;
    manager->HandleSyncResponse(sync);
    // Twelve frames make 3 s, past the end at 2 s. The extra frames show that the end event is
    // raised once and not on each frame.
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(std::count(events.begin(), events.end(), QZEventCode::ObjectiveCampaignEnded), 1);
    // The 80 points belonged to the ended campaign and do not carry on.
    EXPECT_EQ(manager->GetCurrentObjectivePoints(), 0);
    EXPECT_FALSE(manager->HasActiveCampaign());
    EXPECT_EQ(requests.CountTo("api/game/objective/completecampaign"), 0u);  // waits for the home screen
    homeOpen = true;
    // The open home screen is noticed in a frame, so setting the flag alone sends nothing.
    Frame();
    ASSERT_EQ(requests.Last().Url, "api/game/objective/completecampaign");
    EXPECT_EQ(requests.Last().Payload->at("campaignId"), Id(1).ToString());
    auto reply = Completed(1, 60);
    reply->completedCampaign->totalObjectivePoints = 12500;
    requests.Succeed(requests.calls.size() - 1, reply);
    // The loading popup has to be closed before the result popup opens, or both would be on screen
    // together.
    EXPECT_EQ(screen, (std::vector<std::string>{"loading open", "loading close", "coins " + Id(1).ToString() + " 60"}));

    int64_t coins = 1000;
    std::string reason;
    // The popup gets its own small wallet here: a getter, a setter that also keeps the reason, and
    // no third callback.
    UIObjectiveToCoinsPopup popup({[&] { return coins; },
                                   [&](int64_t balance, const std::string& why) {
                                       coins = balance;
                                       reason = why;
                                   },
                                   nullptr});
    const auto texts = popup.OnAboutToShow(popups.back());
    EXPECT_EQ(texts.objectivePointsConverted, "12,500");
    EXPECT_EQ(coins, 1000);  // credited on closing, not before
    // Closing adds the converted 60 to the balance at that moment, 1000 + 60 = 1060, and the
    // manager must then be free to complete another campaign.
    popup.OnClose(popups.back());
    EXPECT_EQ(coins, 1060);
    EXPECT_EQ(reason, "ObjectivesPointsConverted");
    EXPECT_FALSE(manager->IsCompleting());
}

TEST_F(ObjectivesManagerTest, CompletedCampaignsGoOneAfterAnotherAFailureMovesOnAndARepeatedSyncQueuesNothingTwice) {
    homeOpen = true;
    auto sync = std::make_shared<pitlune::ObjectiveSyncDTO>();
    sync->completedCampaigns = std::vector{Id(5), Id(6), Id(7)};
    // With the home screen already open, the first request leaves during the sync, before any
    // frame.
    manager->HandleSyncResponse(sync);
    ASSERT_EQ(requests.calls.size(), 1u);
    requests.Succeed(0, Completed(5, 15));
    manager->HandleSyncResponse(sync);  // while 5's popup is open: 5 is not queued again
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(requests.calls.size(), 1u);  // the second waits for the first popup to close
    // Runs the action handed over with the popup's data. The routine waits for it, so a popup that
    // closed without running it would block the remaining campaigns.
    popups.back().PopupClosedAction();
    Frame();
    ASSERT_EQ(requests.calls.size(), 2u);
    EXPECT_EQ(requests.Last().Payload->at("campaignId"), Id(6).ToString());
    // A failure opens no result popup, so there is no closing to wait for and a single frame leads
    // to campaign 7.
    requests.Fail(1);  // the loading popup closes and the routine moves on
    Frame();
    ASSERT_EQ(requests.calls.size(), 3u);
    EXPECT_EQ(requests.Last().Payload->at("campaignId"), Id(7).ToString());
    requests.Succeed(2, Completed(7, 1));
    popups.back().PopupClosedAction();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(requests.calls.size(), 3u);
    // Three campaigns give three openings and three closings, the failed one included. An unequal
    // count would mean a loading popup left on screen.
    EXPECT_EQ(std::count(screen.begin(), screen.end(), "loading open"), 3);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), "loading close"), 3);
}

TEST_F(ObjectivesManagerTest, PointsChangeBy64BitAmounts) {
    // 5,000,000,000 is above the 32-bit maximum of 2,147,483,647, so any narrowing on the way
    // would change the result.
    manager->ChangeCurrentObjectivePoints(5'000'000'000LL);
    manager->ChangeCurrentObjectivePoints(-400);
    EXPECT_EQ(manager->GetCurrentObjectivePoints(), 4'999'999'600LL);
}

}  // namespace
}  // namespace Objectives

namespace Objectives {
namespace {

TEST_F(ObjectivesManagerTest, StoreEntriesCarryTheCurrentCampaignAndAreNotBoughtWithoutOne) {
    pitlune::ObjectiveStoreItemDTO dto;
    dto.id = "entry-1";
    dto.series = 0;
    dto.objectivePointsPrice = 400;
    dto.maxAmount = 0;
    // The campaign is looked up on each call and not stored, so an item made before the sync picks
    // up campaign 1 afterwards.
    auto item = std::make_shared<ObjectiveStoreItem>(dto, [this]() -> std::optional<base::Guid> {
        const auto current = manager->CurrentCampaign();
        return current ? std::optional(current->ID) : std::nullopt;
    });
    EXPECT_EQ(item->Series, 1);  // series 0 shows 1
    EXPECT_EQ(item->GetPurchaseEndPoint().Url(), "api/game/objectives/purchasestoreentry");
    int sent = 0;
    std::vector<std::string> outcome;
    // Stands in for the shop: it counts the calls and reports success at once, ignoring the
    // failure callback.
    auto purchase = [&](std::function<void()> ok, std::function<void()>) {
        ++sent;
        ok();
    };
    PurchaseObjectiveStoreItem(item, purchase, [&] { outcome.push_back("ok"); }, [&] { outcome.push_back("failed"); });
    // Without a campaign the purchase function is not called at all, and the caller hears the
    // failure directly.
    EXPECT_EQ(sent, 0);

    manager->HandleSyncResponse(TwoCampaigns());
    // The campaign id must be present by now, because the payload is built from the lookup above.
    EXPECT_EQ(item->GetPayload().at("campaignId"), Id(1).ToString());
    EXPECT_EQ(item->GetPayload().at("currencyType"), "objectivePoints");
    PurchaseObjectiveStoreItem(item, purchase, [&] { outcome.push_back("ok"); }, [&] { outcome.push_back("failed"); });
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(outcome, (std::vector<std::string>{"failed", "ok"}));
}

// Hooks set after construction replace the constructor's: progress completions, advert unlocks
// and accepted claims reach the new ones only; a refused claim reports nothing.
TEST_F(ObjectivesManagerTest, AnalyticsHooksSetLaterReceiveCompletionsUnlocksAndAcceptedClaims) {
    std::vector<std::string> log;
    auto entry = [&log](const char* kind) {
        // The log is captured by reference and the label by value, as the parameter is gone when
        // the hook runs later.
        return [&log, kind](const Objective& o, ClaimMethod m) {
            log.push_back(std::string(kind) + " " + o.ObjectiveId.ToString() + " " + ClaimMethodName(m));
        };
    };
    ObjectivesAnalyticsHooks hooks;
    hooks.objectiveCompleted = entry("completed");
    hooks.currencyClaimed = entry("claimed");
    // Has to happen before the sync, which reports the already complete weekly objective
    // immediately.
    manager->SetAnalyticsHooks(hooks);
    EXPECT_TRUE(manager->AnalyticsHooks().currencyClaimed);

    manager->HandleSyncResponse(TwoCampaigns());  // weekly 12 is complete and unclaimed
    EXPECT_TRUE(completedLog.empty()) << "the constructor's hook is replaced";
    const auto objective = manager->CurrentCampaign()->Find(Id(12));
    manager->ClaimObjective(*objective, nullptr, nullptr);
    requests.Fail(requests.calls.size() - 1, 500);
    manager->ClaimObjective(*objective, nullptr, nullptr);
    // An empty reply without rewards still counts as an accepted claim, whereas the 500 above must
    // leave no entry.
    requests.Succeed(requests.calls.size() - 1, std::make_shared<pitlune::ClaimObjectiveResponse>());
    manager->UnlockObjective(*objective, nullptr, nullptr);
    requests.Succeed(requests.calls.size() - 1, std::make_shared<pitlune::UnlockObjectiveResponse>());
    const std::string id = Id(12).ToString();
    // Three entries from four actions, in order. The unlock is reported as a completion by advert,
    // although the same objective was already reported for its progress.
    EXPECT_EQ(log, (std::vector<std::string>{"completed " + id + " progress_completed", "claimed " + id + " progress_completed",
                                             "completed " + id + " ad_watched"}));
}

}  // namespace
}  // namespace Objectives
