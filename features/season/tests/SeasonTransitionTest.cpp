/*
 * Checks the change of season that starts when requests are answered 442: a clean-up request, then
 * a refresh request, then one call with the new progress and rewards, or one failure call. Further
 * 442s must start nothing while a change-over runs. The recording handler keeps each request
 * together with its callbacks, so answering a request drives the next step and clearing the list
 * plays a backend that drops requests unanswered. The rest covers the season schedule filled from
 * a sync, including its independence from the process time zone.
 */
#include "features/season/SeasonTransition.h"
#include "features/season/tests/RecordingHandler.h"

#include "base/JsonWireReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Json = nlohmann::ordered_json;

// The hooks hold the rig's address, so it must stay where it was built. The change-over is the
// last member and is destroyed before the handler and lists it uses.
struct ChangeOverRig {
    ChangeOverRig() {
        SeasonChangeOver::Hooks hooks;
        hooks.service.requestHandler = &handler;
        hooks.service.logException = [this](const std::string& m) { exceptions.push_back(m); };
        hooks.log = [this](const std::string& m) { logs.push_back(m); };
        changeOver = std::make_unique<SeasonChangeOver>(hooks);
    }
    // A request answered 442 that passed the season test.
    bool On442() {
        // Returns whether this 442 started a change-over.
        return changeOver->Start(
            [this](const Json& progress, const Json& rewards) {
                // Game.HandleSeasonRefresh restarts the session; the requests that follow it may
                // still answer 442 before the new session is up, and start nothing.
                ++restarts;
                lastProgress = progress;
                lastRewards = rewards;
                // Runs from inside the change-over's own success callback. The change-over must
                // still count as running here, or this call would send a second clean-up; the
                // counts in the burst test would then be 2.
                On442();
            },
            [this] { ++failures; });
    }
    // Counts only requests still in the handler's list, so clearing the list starts the count
    // again.
    size_t Count(const std::string& url) const {
        size_t n = 0;
        for (const auto& c : handler.calls) n += c.Url == url ? 1 : 0;
        return n;
    }

    RecordingHandler handler;
    std::vector<std::string> exceptions, logs;
    int restarts = 0, failures = 0;
    Json lastProgress, lastRewards;
    std::unique_ptr<SeasonChangeOver> changeOver;
};

// Gives each member a value of its own, so that a mix-up between fields shows in the saved
// rewards. The two cards and the 5000 coins together become three starter entries.
std::shared_ptr<SeasonRefreshResponse> RefreshReply() {
    auto r = std::make_shared<SeasonRefreshResponse>();
    r->results = std::make_shared<SeasonScoreProgressDataDTO>();
    r->results->milestonePercentage = 64.5f;
    r->milestone = std::make_shared<SeasonMilestoneDTO>();
    r->milestone->portraitFrame = "frame-7";
    r->milestone->crateTimeReduction = 15;
    r->milestone->ccPoints = 120;
    auto card = [](std::string id, int32_t amount) {
        auto c = std::make_shared<CardRecordDTO>();
        c->cardId = std::move(id);
        c->amount = amount;
        return c;
    };
    r->awardedCards = std::vector{card("driver-1", 2), card("part-9", 1)};
    r->user = std::make_shared<QZUserAppProfile>();
    r->user->softCurrency = 5000;
    auto crate = std::make_shared<CrateRewardsDataDTO>();
    crate->crateId = "gold";
    r->crateRewards = std::vector{crate};
    return r;
}

// Ten requests answered 442 across the rollover: one clean-up, one refresh, one restart.
TEST(SeasonChangeOver, BurstOf442sRunsOneChangeOver) {
    ChangeOverRig rig;
    int started = 0;
    for (int i = 0; i < 10; ++i) started += rig.On442() ? 1 : 0;
    EXPECT_EQ(started, 1);
    // The first 442 starts the change-over, and the nine turned away write one log line each.
    EXPECT_EQ(rig.logs.size(), 9u);
    ASSERT_EQ(rig.handler.calls.size(), 1u);
    EXPECT_EQ(rig.handler.Last().Url, "api/game/cleanupseason");
    // An ASSERT, because the next line reads through the context.
    ASSERT_TRUE(rig.handler.Last().Context);
    EXPECT_EQ(rig.handler.Last().Context->Source(), "SeasonCleanup");
    EXPECT_EQ(rig.handler.Last().MaxRetries, 3);

    // The answer is handled within this call: the clean-up's success sends the refresh at once,
    // which becomes request 1.
    rig.handler.Succeed(0, std::make_shared<CleanUpSeasonResponse>());
    ASSERT_EQ(rig.handler.calls.size(), 2u);
    EXPECT_EQ(rig.handler.Last().Url, "api/game/refreshseason");
    EXPECT_EQ(rig.handler.Last().Context->SourceInfo(), "SeasonRefresh");
    // Clean-up done and refresh pending is still one change-over, so a 442 at this point is turned
    // away too.
    EXPECT_FALSE(rig.On442());

    rig.handler.Succeed(1, RefreshReply());
    EXPECT_EQ(rig.restarts, 1);
    EXPECT_EQ(rig.Count("api/game/cleanupseason"), 1u);
    EXPECT_EQ(rig.Count("api/game/refreshseason"), 1u);
    EXPECT_FALSE(rig.changeOver->InProgress());

    // The rewards in their save form, members in order; starter cards then the coin balance.
    std::vector<std::string> keys;
    // An ordered_json keeps its members in the order they were written, so the collected keys show
    // the save order; a plain json would sort them by name.
    for (auto it = rig.lastRewards.begin(); it != rig.lastRewards.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"MilestonePercentage", "CrateReductionTime", "Frame", "CCPoints",
                                              "NewStarterCards", "MilestoneCratesReceived", "UpdatedCardsRecords"}));
    EXPECT_EQ(rig.lastRewards["MilestonePercentage"].get<float>(), 64.5f);
    EXPECT_EQ(rig.lastRewards["Frame"], "frame-7");
    EXPECT_EQ(rig.lastRewards["CCPoints"], 120);
    const Json& cards = rig.lastRewards["NewStarterCards"];
    // Two awarded cards plus one entry for the coins, which comes last and is told apart by
    // RewardType 0 instead of -1.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0]["RewardType"], -1);
    EXPECT_EQ(cards[0]["ItemGuid"], "driver-1");
    EXPECT_EQ(cards[2]["RewardType"], 0);
    EXPECT_EQ(cards[2]["Amount"], 5000);
    EXPECT_EQ(rig.lastRewards["MilestoneCratesReceived"][0]["GUID"], "gold");
    // The one percentage of the reply feeds both the progress and the rewards.
    EXPECT_EQ(rig.lastProgress["OverallProgress"].get<float>(), 64.5f);
}

TEST(SeasonChangeOver, FailedCleanUpSendsNoRefreshAndTheNext442StartsAgain) {
    ChangeOverRig rig;
    ASSERT_TRUE(rig.On442());
    rig.handler.Fail(0, 500, "no");
    EXPECT_EQ(rig.failures, 1);
    EXPECT_EQ(rig.Count("api/game/refreshseason"), 0u);
    EXPECT_EQ(rig.exceptions, (std::vector<std::string>{"Season cleanup failed 500: no"}));
    // A failure ends the change-over, so the next 442 may start one, again from the clean-up.
    EXPECT_TRUE(rig.On442());
    ASSERT_EQ(rig.handler.calls.size(), 2u);
    rig.handler.Succeed(1, std::make_shared<CleanUpSeasonResponse>());
    // Request 0 is the failed clean-up, 1 the second clean-up and 2 the refresh that followed it.
    rig.handler.Fail(2, 503, "later");
    EXPECT_EQ(rig.failures, 2);
    EXPECT_EQ(rig.exceptions.back(), "Season refresh failed 503: later");
    EXPECT_EQ(rig.restarts, 0);
}

// A restart drops the requests on their way without calling back: the change-over whose request
// went ends with it, at the clean-up or at the refresh, and the next 442 starts one again.
TEST(SeasonChangeOver, ARequestDroppedUnansweredEndsItsChangeOver) {
    for (const bool atRefresh : {false, true}) {
        SCOPED_TRACE(atRefresh ? "dropped at the refresh" : "dropped at the clean-up");
        ChangeOverRig rig;
        ASSERT_TRUE(rig.On442());
        // Moves the change-over on to its refresh, so that the drop below hits the second request
        // instead of the first.
        if (atRefresh) rig.handler.Succeed(0, std::make_shared<CleanUpSeasonResponse>());
        EXPECT_FALSE(rig.On442()) << "still on its way";
        rig.handler.calls.clear();  // the backend abandons them; their callbacks go
        // No callback has run, so the change-over can only have ended because its request was
        // released.
        EXPECT_FALSE(rig.changeOver->InProgress());
        ASSERT_TRUE(rig.On442());
        ASSERT_EQ(rig.handler.calls.size(), 1u);
        EXPECT_EQ(rig.handler.Last().Url, "api/game/cleanupseason");
        // The list was emptied, so the indices start again from 0.
        rig.handler.Succeed(0, std::make_shared<CleanUpSeasonResponse>());
        rig.handler.Succeed(1, RefreshReply());
        EXPECT_EQ(rig.restarts, 1);
        // A dropped request is not reported as a failure.
        EXPECT_EQ(rig.failures, 0);
    }
}

TEST(SeasonSchedule, FromSync) {
    SeasonSchedule schedule;
    EXPECT_EQ(schedule.CurrentSeason, SeasonSchedule::k_nullSeason);
    SeasonScheduleSyncReceiver receiver(schedule);
    auto current = std::make_shared<SeasonDTO>();
    current->index = 5;
    auto next = std::make_shared<SeasonDTO>();
    next->startDate = base::DateTime(2027, 3, 1, 0, 0, 0, base::DateTimeKind::Utc);
    // The two seasons fill different fields: the current one gives the index, the next one the
    // start date.
    receiver.SetFromSyncResponse(current, next);
    EXPECT_EQ(schedule.CurrentSeason, 5);
    EXPECT_EQ(schedule.NextSeasonStart, *next->startDate);
    // A current season without an index gives -1 and a missing next season gives MinValue. The 5
    // and the date from the first sync must not linger.
    SetSeasonScheduleFromSyncResponse(schedule, std::make_shared<SeasonDTO>(), nullptr);
    EXPECT_EQ(schedule.CurrentSeason, -1);
    EXPECT_EQ(schedule.NextSeasonStart, base::DateTime::MinValue);
}

// The next season's start as the sync sends it ("Z") is one instant in every process zone, on the
// night Europe changes its clocks.
TEST(SeasonSchedule, TheNextSeasonStartIsOneInstantInEveryProcessZone) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may overwrite or free the text that getenv returned. After this, the
    // old pointer only tells whether TZ was set at all.
    const std::string saved = old ? old : "";
    // 01:00 UTC on the last Sunday in March is the very moment the European zones move their
    // clocks, where a detour through local time would most easily shift the result.
    const base::DateTime expected(2027, 3, 28, 1, 0, 0, base::DateTimeKind::Utc);
    for (const char* zone : {"UTC", "Europe/Berlin", "Europe/London", "America/New_York", "Australia/Sydney"}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ.
        tzset();
        SeasonSchedule schedule;
        // Parsed inside the loop, so that reading the date and storing it both happen under the
        // zone being tested.
        const auto next = base::ReadWire<SeasonDTO>(R"({"index": 6, "startDate": "2027-03-28T01:00:00Z", "seasonStage": 0})", "nextSeason");
        SetSeasonScheduleFromSyncResponse(schedule, nullptr, next);
        EXPECT_EQ(schedule.NextSeasonStart.Ticks(), expected.Ticks()) << zone;
    }
    // TZ belongs to the whole process, so later tests would otherwise run in the last zone of the
    // list. An unset variable is unset again, as that differs from an empty one.
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

// A clean-up or a refresh that the backend drops unanswered (the game shutting down) frees the
// service with it; until then the request on its way keeps the service alive with nobody else
// holding it.
TEST(SeasonTransitionService, ARequestDroppedUnansweredFreesTheService) {
    for (const bool refreshing : {false, true}) {
        SCOPED_TRACE(refreshing ? "the refresh dropped" : "the clean-up dropped");
        RecordingHandler handler;
        // Watches the service without keeping it alive.
        std::weak_ptr<SeasonTransitionService> held;
        int outcomes = 0;
        {
            // The test's own reference ends with this scope; from then on only the pending request
            // can hold the service.
            SeasonTransitionService::Services services;
            services.requestHandler = &handler;
            auto service = std::make_shared<SeasonTransitionService>(services);
            service->OnSeasonRefreshed = [&outcomes](const Json&, const Json&) { ++outcomes; };
            service->OnSeasonRefreshedFailed = [&outcomes] { ++outcomes; };
            held = service;
            service->RefreshSeason();
        }
        ASSERT_FALSE(held.expired()) << "the clean-up on its way holds the service";
        if (refreshing) handler.Succeed(0, std::make_shared<CleanUpSeasonResponse>());
        ASSERT_EQ(handler.calls.size(), refreshing ? 2u : 1u);
        EXPECT_FALSE(held.expired());
        handler.calls.clear();
        // Fails if the service is also held by something other than its request, such as one of
        // its own callbacks.
        EXPECT_TRUE(held.expired()) << "the service outlived its dropped requests";
        // Both callbacks count here, so a drop must call neither of them.
        EXPECT_EQ(outcomes, 0);
    }
}

}  // namespace
}  // namespace pitlune
