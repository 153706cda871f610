// The pit pass manager: sorting a sync's passes, starting the player on a new pass, staying on an
// ended pass until its rewards are claimed (one sync, no sync loop), and routine sync spacing.

#include "features/progression/pit_pass/PitPassManager.h"

#include "backend/request/testing/RecordingRequestHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace QZ::PitPass;

const base::DateTime k_now(2026, 6, 10, 12, 0, 0, base::DateTimeKind::Utc);
const char* k_idA = "0a0a0a0a-0000-4000-8000-00000000000a";
const char* k_idB = "0b0b0b0b-0000-4000-8000-00000000000b";
const char* k_idC = "0c0c0c0c-0000-4000-8000-00000000000c";

std::shared_ptr<PitPassDTO> Pass(const char* id, base::DateTime start, base::DateTime end, bool withPlayer,
                                 int32_t points = 0, std::vector<int32_t> claimed = {}, size_t milestones = 3) {
    auto event = std::make_shared<PitPassEventDTO>();
    event->id = base::Guid::Parse(id);
    event->startDate = start;
    event->endDate = end;
    event->iapCode = std::string("pass.") + id;
    event->trophiesWinReward = 20;
    event->milestones.emplace();
    for (size_t i = 0; i < milestones; ++i) {
        auto m = std::make_shared<MilestoneDTO>();
        m->points = 10;
        event->milestones->push_back(m);
    }
    auto dto = std::make_shared<PitPassDTO>();
    dto->pitPassEvent = event;
    if (withPlayer) {
        dto->pitPassPlayerData = std::make_shared<PitPassPlayerDataDTO>();
        dto->pitPassPlayerData->passId = event->id.ToString();
        dto->pitPassPlayerData->currentPoints = points;
        dto->pitPassPlayerData->prizeLevelsClaimed = claimed;
    }
    return dto;
}

struct PitPassManagerRig {
    base::DateTime now = k_now;
    std::string saved;
    int syncs = 0;
    std::vector<std::string> finished;
    std::vector<PitPassEventCodes> events;
    bool milestoneScreenShown = false;
    int wentHome = 0;
    std::unique_ptr<PitPassManager> manager;

    explicit PitPassManagerRig(std::string savedCache = {}) : saved(std::move(savedCache)) {
        PitPassManagerServices s;
        s.serverTime = [this] { return now; };
        s.featureEnabled = [] { return true; };
        s.trophiesPowerUpActive = [] { return true; };
        s.featureUnlocked = [] { return true; };
        s.loadInfoCacheText = [this] { return saved; };
        s.storeInfoCacheText = [this](const std::string& text) { saved = text; };
        s.requestPitPassSync = [this] { ++syncs; return true; };
        s.finishPitPass = [this](const std::string& id) { finished.push_back(id); };
        s.raise = [this](PitPassEventCodes code, int32_t payload) {
            events.push_back(code);
            if (code == PitPassEventCodes::PitPass_MilestoneCalendarUnlocked) calendarUnlocks.push_back(payload);
        };
        s.milestoneScreenShown = [this] { return milestoneScreenShown; };
        s.goToHomeScreen = [this] { ++wentHome; };
        manager = std::make_unique<PitPassManager>(std::move(s));
    }

    void Sync(std::vector<std::shared_ptr<PitPassDTO>> passes) {
        PitPassSyncResponse response;
        response.pitPasses = std::move(passes);
        manager->ProcessPitPassServerResponse(&response);
    }
    std::vector<int32_t> calendarUnlocks;  // the milestone of each calendar unlock raised
    int Count(PitPassEventCodes code) const { return static_cast<int>(std::count(events.begin(), events.end(), code)); }
};

// A ended yesterday, B runs, C starts tomorrow (no player data yet).
std::vector<std::shared_ptr<PitPassDTO>> ThreePasses(int32_t pointsA = 0, std::vector<int32_t> claimedA = {}) {
    return {Pass(k_idA, k_now.AddDays(-30), k_now.AddDays(-1), true, pointsA, claimedA),
            Pass(k_idB, k_now.AddDays(-1), k_now.AddDays(29), true, 5),
            Pass(k_idC, k_now.AddDays(1), k_now.AddDays(31), false)};
}

TEST(PitPassManager, BootSortsPassesAndStartsThePlayerOnTheCurrentOne) {
    PitPassManagerRig rig;
    rig.Sync(ThreePasses());
    ASSERT_TRUE(rig.manager->Current() && rig.manager->Previous() && rig.manager->Future());
    EXPECT_EQ(rig.manager->Current()->Event()->PassId(), k_idB);
    EXPECT_EQ(rig.manager->Previous()->Event()->PassId(), k_idA);
    EXPECT_EQ(rig.manager->Future()->Event()->PassId(), k_idC);
    ASSERT_TRUE(rig.manager->GetActivePitPass());
    EXPECT_EQ(rig.manager->GetActivePitPass(), rig.manager->Current());
    EXPECT_TRUE(rig.manager->HasCurrentPitPass(k_idB));
    EXPECT_FALSE(rig.manager->HasCurrentPitPass(""));
    EXPECT_TRUE(rig.manager->IsPitPassProductId(std::string("pass.") + k_idB));
    ASSERT_NE(rig.manager->CurrentPitPass(), nullptr);  // the record for the composition root
    int64_t trophies = -1;
    EXPECT_TRUE(rig.manager->TryGetActivePitPassTrophiesForWinning(trophies));
    EXPECT_EQ(trophies, 40);  // 20 doubled by the running power-up

    const auto cache = PitPassInfoCache::FromJson(rig.saved);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->m_currentPitPassEventId, k_idB);
    EXPECT_TRUE(cache->m_shouldShowExhibitionWelcome);
    EXPECT_EQ(cache->m_lastSeenTrophiesTotal, 5);

    // A second sync (and a restart reading the save) keeps the player on B, no new pass event.
    rig.Sync(ThreePasses());
    PitPassManagerRig restarted(rig.saved);
    restarted.Sync(ThreePasses());
    EXPECT_EQ(rig.Count(PitPassEventCodes::PitPass_NewEventStarted), 1);
    EXPECT_EQ(restarted.Count(PitPassEventCodes::PitPass_NewEventStarted), 0);
    EXPECT_EQ(restarted.manager->GetActivePitPass()->Event()->PassId(), k_idB);
}

TEST(PitPassManager, EndedPassWithRewardsLeftSyncsOnceThenFinishes) {
    PitPassManagerRig rig(PitPassInfoCache::ForNewPass(k_idA, 0).ToJson());
    rig.milestoneScreenShown = true;  // the player looks at the ended pass's milestones
    rig.Sync(ThreePasses(15, {}));
    ASSERT_TRUE(rig.manager->GetActivePitPass());
    EXPECT_EQ(rig.manager->GetActivePitPass()->Event()->PassId(), k_idA);  // kept on the ended pass
    EXPECT_EQ(rig.syncs, 1);

    // The sync's reply and the frames after it ask for nothing more.
    rig.Sync(ThreePasses(15, {}));
    for (int i = 0; i < 120; ++i) {
        rig.now = rig.now.AddSeconds(1);
        rig.manager->Update();
    }
    EXPECT_EQ(rig.syncs, 1);
    EXPECT_TRUE(rig.finished.empty());
    EXPECT_EQ(rig.wentHome, 0) << "the milestone screen stays for the claims";

    // The claim's player data leaves nothing: the pass is finished, once.
    auto claimed = Pass(k_idA, k_now.AddDays(-30), k_now.AddDays(-1), true, 15, {1})->pitPassPlayerData;
    rig.manager->UpdatePitPassPlayerData(*rig.manager->GetActivePitPass(), *claimed, false);
    rig.manager->Update();
    ASSERT_EQ(rig.finished, (std::vector<std::string>{k_idA}));
    EXPECT_EQ(rig.wentHome, 1) << "nothing left: the ended pass's screen is left for home";
    rig.milestoneScreenShown = false;

    rig.manager->OnActivePitPassFinished();
    rig.Sync(ThreePasses(15, {1}));
    EXPECT_EQ(rig.manager->GetActivePitPass()->Event()->PassId(), k_idB);
    EXPECT_EQ(rig.Count(PitPassEventCodes::PitPass_NewEventStarted), 1);
    EXPECT_EQ(rig.syncs, 1);
}

TEST(PitPassManager, FuturePassStartAsksOnceAndRoutineSyncsKeepApart) {
    PitPassManagerRig rig;
    rig.Sync(ThreePasses());
    EXPECT_EQ(rig.syncs, 0);
    rig.now = k_now.AddDays(1).AddSeconds(1);
    rig.manager->Update();
    rig.manager->Update();
    EXPECT_EQ(rig.syncs, 1);

    // The running pass ends with rewards left 10 s later: its sync waits for the 30 s spacing.
    rig.Sync({Pass(k_idB, k_now.AddDays(-1), rig.now.AddSeconds(9), true, 15),
              Pass(k_idC, k_now.AddDays(1), k_now.AddDays(31), true)});
    rig.now = rig.now.AddSeconds(12);
    rig.manager->Update();
    EXPECT_EQ(rig.syncs, 1);
    rig.now = rig.now.AddSeconds(20);
    rig.manager->Update();
    EXPECT_EQ(rig.syncs, 2);
    EXPECT_EQ(rig.manager->RoutineSyncRequests(), 2);
}

TEST(PitPassManager, PassesWithoutMilestonesAndForeignPlayerDataAreDropped) {
    PitPassManagerRig rig;
    rig.Sync({Pass(k_idB, k_now.AddDays(-1), k_now.AddDays(29), true, 5, {}, 0)});
    EXPECT_EQ(rig.manager->Current(), nullptr);
    EXPECT_EQ(rig.manager->GetActivePitPass(), nullptr);

    rig.Sync(ThreePasses());
    auto foreign = Pass(k_idA, k_now, k_now, true, 99)->pitPassPlayerData;
    rig.manager->UpdatePitPassPlayerData(*rig.manager->Current(), *foreign, false);
    EXPECT_EQ(rig.manager->Current()->PlayerData()->CurrentPoints, 5);

    // 25 trophies reach milestones 0 and 1: recorded, celebrated once.
    auto more = Pass(k_idB, k_now, k_now, true, 25)->pitPassPlayerData;
    rig.manager->UpdatePitPassPlayerData(*rig.manager->Current(), *more, true);
    rig.manager->UpdatePitPassPlayerData(*rig.manager->Current(), *more, true);
    EXPECT_EQ(rig.Count(PitPassEventCodes::PitPass_NewMilestoneCompleted), 1);
    ASSERT_TRUE(rig.manager->InfoCache());
    EXPECT_EQ(rig.manager->InfoCache()->m_lastRecordedMilestoneIndexReached, 1);
    EXPECT_TRUE(rig.manager->InfoCache()->m_newMilestoneCompleted);
    EXPECT_TRUE(rig.manager->InfoCache()->WasMilestoneReachedThroughSkip(1));
}

// New player data reports a bank that grew and each newly reached milestone the trophies
// afford, once per track (premium only when bought); the same data again reports nothing.
TEST(PitPassManager, ReachedMilestonesAndBankDepositsAreReportedOnce) {
    PitPassManagerRig rig;
    rig.Sync(ThreePasses());
    std::vector<std::string> reached;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> deposits;
    PitPassAnalyticsHooks hooks;
    hooks.bucksDeposited = [&deposits](int32_t bucks, int32_t trophies, int32_t index) { deposits.emplace_back(bucks, trophies, index); };
    hooks.milestoneReached = [&reached](int32_t milestone, const std::string& track, int32_t, bool premium, int32_t cost,
                                        const pitlune::RewardData&, bool skipped) {
        reached.push_back(std::to_string(milestone) + " " + track + (premium ? " premium " : " basic ") + std::to_string(cost) +
                          (skipped ? " skipped" : ""));
    };
    rig.manager->SetAnalyticsHooks(hooks);

    auto more = Pass(k_idB, k_now, k_now, true, 25)->pitPassPlayerData;
    more->isPro = true;
    more->bonusBankHardCurrencyAmount = 7;
    rig.manager->UpdatePitPassPlayerData(*rig.manager->Current(), *more, true);
    rig.manager->UpdatePitPassPlayerData(*rig.manager->Current(), *more, true);
    EXPECT_EQ(deposits, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{7, 25, 0}}));
    EXPECT_EQ(reached, (std::vector<std::string>{"0 Free premium 10 skipped", "0 Premium premium 10 skipped", "1 Free premium 10 skipped",
                                                 "1 Premium premium 10 skipped"}));
}

// The manager's own requests: the crate queue (the slots take the reply's records and the place
// in the queue is reported: after queueing, and as it was before dequeueing), the premium pass
// bought through the store's item for the pass's product, and the pit pass sync and finish when
// no one else sends them (an ended pass with nothing left is finished, then synced again).
struct RequestRig {
    base::DateTime now = k_now;
    pitlune::testing::RecordingRequestHandler requests;
    std::map<std::string, int32_t> queue;  // record id -> place in the unlock queue
    std::vector<std::string> setRecords;
    std::vector<std::pair<std::string, int32_t>> queued, dequeued;
    std::vector<std::string> purchases;
    bool storeHasItem = true;
    std::string saved;
    std::unique_ptr<PitPassManager> manager;

    RequestRig() {
        PitPassManagerServices s;
        s.serverTime = [this] { return now; };
        s.featureEnabled = [] { return true; };
        s.featureUnlocked = [] { return true; };
        s.loadInfoCacheText = [this] { return saved; };
        s.storeInfoCacheText = [this](const std::string& text) { saved = text; };
        s.requests = &requests;
        s.setCrateRecord = [this](const std::shared_ptr<pitlune::CrateRecordDTO>& r) { setRecords.push_back(r->id.value_or("")); };
        s.setCrateRecords = [this](const std::vector<std::shared_ptr<pitlune::CrateRecordDTO>>& records) {
            for (const auto& r : records) setRecords.push_back("all:" + r->id.value_or(""));
        };
        s.crateQueuePosition = [this](const std::string& id) { return queue.count(id) != 0 ? queue[id] : -1; };
        s.purchaseStoreItem = [this](const std::string& code, std::function<void()>, std::function<void()>) {
            purchases.push_back(code);
            return storeHasItem;
        };
        manager = std::make_unique<PitPassManager>(std::move(s));
        PitPassAnalyticsHooks hooks;
        hooks.crateAddedToQueue = [this](const std::string& id, int32_t at) { queued.emplace_back(id, at); };
        hooks.crateRemovedFromQueue = [this](const std::string& id, int32_t at) { dequeued.emplace_back(id, at); };
        manager->SetAnalyticsHooks(hooks);
    }
    static std::shared_ptr<pitlune::CrateRecordDTO> Record(const char* id) {
        auto record = std::make_shared<pitlune::CrateRecordDTO>();
        record->id = std::string(id);
        return record;
    }
    std::string Sent(const char* key) const {
        const auto& payload = requests.Last().Payload;
        return payload && payload->contains(key) ? (*payload)[key].get<std::string>() : std::string();
    }
};

TEST(PitPassManager, CrateQueueRequestsSetTheSlotsAndReportTheQueuePlace) {
    RequestRig rig;
    int done = 0;
    rig.manager->QueueUpCrate("r1", [&] { ++done; });
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    EXPECT_EQ(rig.requests.Last().Url, "api/game/unlockcrate");
    EXPECT_EQ(rig.Sent("crateRecordId"), "r1");
    rig.queue["r1"] = 2;  // the slots now hold it third in the queue
    auto queuedReply = std::make_shared<QueueUpCrateResponse>();
    queuedReply->crateRecord = RequestRig::Record("r1");
    rig.requests.Succeed(0, queuedReply);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rig.setRecords, (std::vector<std::string>{"r1"}));
    EXPECT_EQ(rig.queued, (std::vector<std::pair<std::string, int32_t>>{{"r1", 2}}));

    // A refused queueing changes nothing and the caller's action does not run.
    rig.manager->QueueUpCrate("r2", [&] { ++done; });
    rig.requests.Fail(1, 400, "The crate is already unlocking.");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rig.setRecords.size(), 1u);

    // Dequeueing reports the place the record had before the reply moved the queue.
    rig.manager->DequeueCrate("r1", [&] { ++done; });
    EXPECT_EQ(rig.requests.Last().Url, "api/game/dequeuecrate");
    EXPECT_EQ(rig.Sent("crateRecordId"), "r1");
    rig.queue.erase("r1");
    auto dequeuedReply = std::make_shared<DequeueCrateResponse>();
    dequeuedReply->crateRecords = std::vector<std::shared_ptr<pitlune::CrateRecordDTO>>{RequestRig::Record("r1"), RequestRig::Record("r3")};
    rig.requests.Succeed(2, dequeuedReply);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(rig.setRecords, (std::vector<std::string>{"r1", "all:r1", "all:r3"}));
    EXPECT_EQ(rig.dequeued, (std::vector<std::pair<std::string, int32_t>>{{"r1", 2}}));

    // A reply without records leaves the slots alone (only a list says what they hold).
    rig.manager->DequeueCrate("r3", [&] { ++done; });
    rig.requests.Succeed(3, std::make_shared<DequeueCrateResponse>());
    EXPECT_EQ(done, 3);
    EXPECT_EQ(rig.setRecords.size(), 3u);
    EXPECT_EQ(rig.dequeued.size(), 1u);
}

TEST(PitPassManager, ThePremiumPassIsBoughtThroughTheStoreItemOfThePassesProduct) {
    struct Case {
        const char* name;
        bool withPass, storeHasItem;
        std::vector<std::string> asked;  // the product ids the store was asked for
        int failures;
    };
    const std::string product = std::string("pass.") + k_idB;
    const Case cases[] = {
        {"the store has the item", true, true, {product}, 0},
        {"the store has no such item", true, false, {product}, 1},
        {"no current pass", false, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestRig rig;
        rig.storeHasItem = c.storeHasItem;
        if (c.withPass) {
            PitPassSyncResponse sync;
            sync.pitPasses = std::vector<std::shared_ptr<PitPassDTO>>{Pass(k_idB, k_now.AddDays(-1), k_now.AddDays(29), true, 5)};
            rig.manager->ProcessPitPassServerResponse(&sync);
        }
        int failures = 0;
        rig.manager->PurchasePremiumPitPass({}, [&] { ++failures; });
        EXPECT_EQ(rig.purchases, c.asked);
        EXPECT_EQ(failures, c.failures);
    }
}

TEST(PitPassManager, AnEndedPassWithNothingLeftIsFinishedThenSyncedThroughItsOwnRequests) {
    RequestRig rig;
    PitPassSyncResponse sync;
    sync.pitPasses = std::vector<std::shared_ptr<PitPassDTO>>{Pass(k_idB, k_now.AddDays(-1), k_now.AddDays(29), true, 5)};
    rig.manager->ProcessPitPassServerResponse(&sync);
    ASSERT_TRUE(rig.requests.calls.empty());
    // The pass ends with nothing claimable (5 trophies reach no milestone).
    rig.now = k_now.AddDays(30);
    rig.manager->Update();
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    EXPECT_EQ(rig.requests.Last().Url, "api/game/pitpass/finish");
    EXPECT_EQ(rig.Sent("passId"), k_idB);
    rig.manager->Update();
    EXPECT_EQ(rig.requests.calls.size(), 1u);  // sent once
    rig.requests.Succeed(0, std::make_shared<FinishPitPassResponse>());
    EXPECT_TRUE(rig.saved.empty());  // the player left the pass
    ASSERT_EQ(rig.requests.calls.size(), 2u);
    EXPECT_EQ(rig.requests.Last().Url, "api/user/pitpass/sync");
    // Its reply is applied: the next pass starts the player on it.
    auto next = std::make_shared<PitPassSyncResponse>();
    next->pitPasses = std::vector<std::shared_ptr<PitPassDTO>>{Pass(k_idC, k_now.AddDays(29), k_now.AddDays(59), true, 0)};
    rig.requests.Succeed(1, next);
    ASSERT_TRUE(rig.manager->Current());
    EXPECT_EQ(rig.manager->Current()->Event()->PassId(), k_idC);
    ASSERT_TRUE(rig.manager->GetActivePitPass());
    EXPECT_EQ(rig.manager->GetActivePitPass()->Event()->PassId(), k_idC);
}

// Milestones behind the calendar (days 0, 0, 2, 2, 5 from the pass's start) unlock on their dates
// on the clock: each frame checks; at each date the first milestone of that day is announced once
// (its screen and home button listen), never before, and nothing after the last.
TEST(PitPassManager, CalendarMilestonesAreAnnouncedOnTheirDatesOnly) {
    PitPassManagerRig rig;
    const base::DateTime start = k_now.AddHours(-1);
    auto pass = Pass(k_idB, start, start.AddDays(30), true, 0, {}, 5);
    const int32_t days[] = {0, 0, 2, 2, 5};
    for (size_t i = 0; i < 5; ++i) (*pass->pitPassEvent->milestones)[i]->calendarDayIndex = days[i];
    rig.Sync({pass});
    ASSERT_TRUE(rig.manager->Current());
    const auto frames = [&](base::DateTime until) {
        while (rig.now < until) {
            rig.now = rig.now.AddMinutes(30);
            rig.manager->Update();
        }
    };
    frames(start.AddDays(2).AddMinutes(-1));
    EXPECT_TRUE(rig.calendarUnlocks.empty()) << "nothing before the second day's date";
    frames(start.AddDays(2).AddHours(1));
    EXPECT_EQ(rig.calendarUnlocks, (std::vector<int32_t>{2}));
    frames(start.AddDays(5).AddMinutes(-1));
    EXPECT_EQ(rig.calendarUnlocks, (std::vector<int32_t>{2})) << "milestone 3 shares day 2: no second announcement";
    frames(start.AddDays(6));
    EXPECT_EQ(rig.calendarUnlocks, (std::vector<int32_t>{2, 4}));
    frames(start.AddDays(10));
    EXPECT_EQ(rig.calendarUnlocks, (std::vector<int32_t>{2, 4}));
}

// The manager's finish and sync fail: each goes out again once the request delay has passed
// (not at once, not never), and the pass the sync brings replaces the ended one.
TEST(PitPassManager, AFailedFinishAndAFailedSyncAreSentAgainAfterTheDelay) {
    RequestRig rig;
    PitPassSyncResponse sync;
    sync.pitPasses = std::vector<std::shared_ptr<PitPassDTO>>{Pass(k_idB, k_now.AddDays(-1), k_now.AddDays(29), true, 5)};
    rig.manager->ProcessPitPassServerResponse(&sync);
    rig.now = k_now.AddDays(30);
    rig.manager->Update();
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    ASSERT_EQ(rig.requests.Last().Url, "api/game/pitpass/finish");
    rig.requests.Fail(0);
    rig.manager->Update();
    EXPECT_EQ(rig.requests.calls.size(), 1u) << "no retry before the delay";
    rig.now = rig.now.AddSeconds(PitPassManager::k_defaultPitPassRequestDelay + 1);
    rig.manager->Update();
    ASSERT_EQ(rig.requests.calls.size(), 2u) << "the failed finish goes out again";
    EXPECT_EQ(rig.requests.Last().Url, "api/game/pitpass/finish");
    rig.requests.Succeed(1, std::make_shared<FinishPitPassResponse>());
    ASSERT_EQ(rig.requests.calls.size(), 3u);
    ASSERT_EQ(rig.requests.Last().Url, "api/user/pitpass/sync");

    rig.requests.Fail(2);
    rig.manager->Update();
    EXPECT_EQ(rig.requests.calls.size(), 3u) << "no retry before the delay";
    rig.now = rig.now.AddSeconds(PitPassManager::k_defaultPitPassRequestDelay + 1);
    rig.manager->Update();
    ASSERT_EQ(rig.requests.calls.size(), 4u) << "the failed sync goes out again";
    EXPECT_EQ(rig.requests.Last().Url, "api/user/pitpass/sync");
    auto next = std::make_shared<PitPassSyncResponse>();
    next->pitPasses = std::vector<std::shared_ptr<PitPassDTO>>{Pass(k_idC, k_now.AddDays(29), k_now.AddDays(59), true, 0)};
    rig.requests.Succeed(3, next);
    ASSERT_TRUE(rig.manager->Current());
    EXPECT_EQ(rig.manager->Current()->Event()->PassId(), k_idC);
    rig.manager->Update();
    EXPECT_EQ(rig.requests.calls.size(), 4u);
}

// A race's round-up: the trophies it earned are reported once, less the loadout challenge's
// bonus, from the duel or the race weekend's event, with the trophies power-up's share (40
// doubled trophies: 20 from the power-up) outside race weekends only.
TEST(PitPassManager, ARoundUpReportsTheRacesTrophiesWithThePowerUpsShare) {
    struct Case {
        const char* name;
        std::optional<std::string> raceWeekend;
        int32_t loadoutBonus;
        bool powerUp;
        int64_t gained;
        std::string source;
        int32_t powerUpShare;
    };
    const Case cases[] = {
        {"duel with the power-up", std::nullopt, 0, true, 40, "Duel", 20},
        {"duel without it", std::nullopt, 0, false, 40, "Duel", 0},
        {"race weekend with the power-up", std::string("GrandPrix"), 0, true, 40, "GrandPrix", 0},
        {"loadout challenge bonus", std::nullopt, 10, false, 30, "Duel", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::DateTime now = k_now;
        std::string saved;
        PitPassManagerServices s;
        s.serverTime = [&now] { return now; };
        s.loadInfoCacheText = [&saved] { return saved; };
        s.storeInfoCacheText = [&saved](const std::string& text) { saved = text; };
        s.requestPitPassSync = [] { return true; };
        s.deBuffTrophies = [&c](int64_t buffed) { return c.powerUp ? std::optional<int64_t>(buffed / 2) : std::nullopt; };
        PitPassManager manager(std::move(s));
        std::vector<std::tuple<int64_t, std::string, int32_t, int32_t>> reports;
        PitPassAnalyticsHooks hooks;
        hooks.trophiesGained = [&](int64_t amount, const std::string& source, int32_t next, int32_t, int32_t, int32_t share) {
            reports.emplace_back(amount, source, next, share);
        };
        manager.SetAnalyticsHooks(hooks);
        PitPassSyncResponse sync;
        sync.pitPasses = std::vector<std::shared_ptr<PitPassDTO>>{Pass(k_idB, k_now.AddDays(-1), k_now.AddDays(29), true, 5, {}, 6)};
        manager.ProcessPitPassServerResponse(&sync);
        PitPassSyncResponse roundup;
        roundup.pitPasses = std::vector<std::shared_ptr<PitPassDTO>>{Pass(k_idB, k_now.AddDays(-1), k_now.AddDays(29), true, 45, {}, 6)};
        manager.ProcessPitPassRaceRoundupResponse(&roundup, c.raceWeekend, c.loadoutBonus);
        EXPECT_EQ(reports, (std::vector<std::tuple<int64_t, std::string, int32_t, int32_t>>{{c.gained, c.source, 4, c.powerUpShare}}));
        ASSERT_TRUE(manager.Current());
        EXPECT_EQ(manager.Current()->PlayerData()->CurrentPoints, 45);
    }
}

}  // namespace
