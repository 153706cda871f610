/*
 * Feeds a SprintRacesManagerImpl hand-built server data and checks the cache, series, standings,
 * prizes and timers that result. The fixture stands in for the clock, save, event routing and
 * error log with its own members, so a test sets `now` or `highest` and reads the counters
 * afterwards. Data enters through ParseSync and ParseRaceRoundup, or as replies to requests that
 * the recording handler keeps by index. Time moves only when a test changes `now`, and a due timer
 * shows after the next Update. Later steps often rely on state left by earlier ones, so the order
 * within a test matters.
 */
#include "backend/persistence/Save.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/race_events/sprint/SprintRacesManagerImpl.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

const base::Guid kPlayer = base::Guid::Parse("11111111-2222-4333-8444-555555555555");
const base::Guid kEvent = base::Guid::Parse("aaaaaaaa-0000-4000-8000-000000000001");
const base::Guid kNextEvent = base::Guid::Parse("aaaaaaaa-0000-4000-8000-000000000002");
// The claim test compares a request payload with this text written out as a literal, so the two
// must change together.
const base::Guid kBucket = base::Guid::Parse("bbbbbbbb-0000-4000-8000-000000000001");
const base::Guid kNextBucket = base::Guid::Parse("bbbbbbbb-0000-4000-8000-000000000002");

// Steps are pairs of index and required points: by default series 0 needs 300 and series 1 needs
// 400. A series is matched to the index and not to the place in the list; a later test passes only
// steps 1 and 2 and expects 450 for series 2.
std::shared_ptr<SprintRaceDTO> Event(base::Guid id, base::DateTime start, base::DateTime end,
                                     std::vector<std::pair<int64_t, int64_t>> steps = {{0, 300}, {1, 400}}) {
    std::vector<std::shared_ptr<SprintRacePrizeDefinitionDTO>> defs;
    for (auto [index, points] : steps) {
        auto step = std::make_shared<SprintRacePrizeDefinitionDTO>();
        step->index = index;
        step->requiredSprintRacePoints = points;
        step->sprintRaceRewards = std::vector<std::shared_ptr<RewardDataDTO>>{};
        defs.push_back(step);
    }
    return std::make_shared<SprintRaceDTO>(20, defs, id, 1, start, end, std::string("Sprint"), std::string(""), 0, 1);
}

std::shared_ptr<SprintRaceLeaderboardEntryDTO> Entry(base::Guid who, int64_t points) {
    auto entry = std::make_shared<SprintRaceLeaderboardEntryDTO>();
    entry->quarnId = who;
    entry->eventScore = points;
    return entry;
}

// Reports kPlayer as entered in the given bucket of the given event; the bucket's series travels
// separately, in the info or the registration reply.
std::shared_ptr<SprintRacePlayerDataDTO> Entered(base::Guid event, base::Guid bucket) {
    auto data = std::make_shared<SprintRacePlayerDataDTO>();
    data->quarnId = kPlayer;
    data->eventId = event;
    data->bucketId = bucket;
    return data;
}

std::shared_ptr<SprintRacePendingPrizeDTO> Prize(base::Guid event, base::Guid bucket, int32_t position) {
    auto prize = std::make_shared<SprintRacePendingPrizeDTO>();
    prize->eventId = event;
    prize->bucketId = bucket;
    prize->leaderboardPosition = position;
    prize->prizes = std::vector<std::shared_ptr<RewardDataDTO>>{};
    return prize;
}

// Shared state for the manager under test: the services write into these members, and the tests
// assert on them instead of on the manager's internals.
struct SprintRacesManager : ::testing::Test {
    base::DateTime now{2026, 6, 1, 12, 0, 0};
    Save save;
    int saves = 0;
    // Read through a service at each call, so a test may lower it after the manager exists; SetUp
    // puts it back to 1.
    int32_t highest = 1;
    int enrolled = 0;
    // Points gained and position, one pair for each race-complete call, oldest first.
    std::vector<std::pair<int64_t, int32_t>> raceComplete;
    std::vector<SprintRaceEventCode> routed;
    std::vector<std::string> errors;
    testing::RecordingRequestHandler requests;
    // As the last member it is destroyed first, while `requests` and the members its services
    // capture are still alive.
    std::unique_ptr<SprintRacesManagerImpl> manager;

    void SetUp() override {
        // The save names the same player as the rows and entries built with kPlayer; otherwise the
        // standings would have no row for the local player.
        save.m_quarnId = kPlayer.ToString();
        highest = 1;
        SprintRacesManagerImpl::Services s;
        // The lambdas capture the fixture and not its values, so moving `now` needs no new
        // manager.
        s.serverTime = [this] { return now; };
        s.currentSave = [this] { return &save; };
        s.writeSave = [this] { ++saves; };
        s.highestSeriesReached = [this] { return highest; };
        s.routeEvent = [this](SprintRaceEventCode code) { routed.push_back(code); };
        s.sprintEventEnrolled = [this] { ++enrolled; };
        s.sprintEventRaceComplete = [this](int64_t gained, int32_t pos) { raceComplete.emplace_back(gained, pos); };
        s.logError = [this](const std::string& line) { errors.push_back(line); };
        manager = std::make_unique<SprintRacesManagerImpl>(std::make_shared<SprintRacesNetworkHandler>(&requests), s);
    }
    // A new manager over a save without a cache, as on a second device.
    void Restart() {
        // The cache must be emptied before SetUp builds the next manager. Only `enrolled` is reset
        // here; the other counters and the recorded requests run on, so request indexes do not
        // start again at 0.
        save.m_sprintRaceInfoCache = base::JsonText();
        enrolled = 0;
        SetUp();
    }
    int Count(SprintRaceEventCode code) const { return static_cast<int>(std::count(routed.begin(), routed.end(), code)); }
    // The event is open at the time of the call, from one hour before `now` to two days after it.
    // Bucket series 1 selects the 400-point step of the default steps. The order of `rows` counts,
    // because ties are ranked by it.
    std::shared_ptr<SprintRaceInfoDTO> RoundUp(std::vector<std::shared_ptr<SprintRaceLeaderboardEntryDTO>> rows,
                                               base::Guid event = kEvent, base::Guid bucket = kBucket) {
        auto info = std::make_shared<SprintRaceInfoDTO>();
        info->sprintRace = Event(event, now.AddHours(-1), now.AddDays(2));
        info->sprintRacePlayerData = Entered(event, bucket);
        info->sprintRaceBucketSeriesIndex = 1;
        info->sprintRaceLeaderboardEntries = rows;
        return info;
    }
};

// Pins the edges of both timers: a date counts as reached at the exact tick, and each date is
// raised once.
TEST_F(SprintRacesManager, TimersFireWhenTheServerClockReachesTheDatesAndNeverForPastOnes) {
    auto info = std::make_shared<SprintRaceInfoDTO>();
    // With `now` at 12:00 the start is 12:10 and the end 13:00.
    info->sprintRace = Event(kEvent, now.AddMinutes(10), now.AddHours(1));
    manager->ParseSync(info, true);
    EXPECT_TRUE(manager->HasStartTimer());
    // One tick short of 12:10, where an early comparison or rounding would already raise the
    // start.
    now = now.AddMinutes(10).AddTicks(-1);
    manager->Update();
    EXPECT_EQ(Count(SprintRaceEventCode::EventStarted), 0);
    now = now.AddTicks(1);
    // The second update at the same instant checks that a fired timer is used up.
    manager->Update();
    manager->Update();
    EXPECT_EQ(Count(SprintRaceEventCode::EventStarted), 1);
    EXPECT_EQ(Count(SprintRaceEventCode::EventEnded), 0);
    // 12:10 plus 50 minutes is 13:00, exactly the end date.
    now = now.AddMinutes(50);
    manager->Update();
    EXPECT_EQ(Count(SprintRaceEventCode::EventEnded), 1);

    // An event already running and ended: nothing is raised for either.
    info->sprintRace = Event(kNextEvent, now.AddHours(-2), now.AddHours(-1));
    // At 13:00 this event ran from 11:00 to 12:00, so both dates are past and no timer is set. The
    // counts below must stay at the 1 left by the first event.
    manager->ParseSync(info, true);
    EXPECT_FALSE(manager->HasStartTimer());
    EXPECT_FALSE(manager->HasEndTimer());
    now = now.AddDays(1);
    manager->Update();
    EXPECT_EQ(Count(SprintRaceEventCode::EventStarted), 1);
    EXPECT_EQ(Count(SprintRaceEventCode::EventEnded), 1);
}

// The race-complete service receives the change in the player's score, not the total: 40 from
// nothing at first, then 55 - 40 = 15.
TEST_F(SprintRacesManager, RoundUpEntersOnceAndStandingsFollowPoints) {
    const base::Guid rival = base::Guid::NewGuid();
    manager->ParseRaceRoundup(RoundUp({Entry(rival, 50), Entry(kPlayer, 40)}));
    EXPECT_EQ(enrolled, 1);
    // An assertion that stops the test is needed here, since the next lines dereference the
    // optional cache.
    ASSERT_TRUE(manager->Cache());
    EXPECT_EQ(manager->Cache()->BucketGuid(), kBucket);
    EXPECT_EQ(manager->Cache()->Series, 1);
    EXPECT_GT(saves, 0);
    EXPECT_TRUE(manager->IsParticipating());
    EXPECT_TRUE(manager->CanParticipate());
    // The rival's 50 is ahead of 40, so the player is second; positions count from 1.
    ASSERT_EQ(raceComplete.size(), 1u);
    EXPECT_EQ(raceComplete[0], std::make_pair(int64_t{40}, 2));

    // The next round-up: 15 points more, ties keep the list order, no second enrolment.
    manager->ParseRaceRoundup(RoundUp({Entry(rival, 55), Entry(kPlayer, 55)}));
    EXPECT_EQ(enrolled, 1);
    // Both stand at 55 and the rival's row comes first, so the player remains second.
    EXPECT_EQ(raceComplete.back(), std::make_pair(int64_t{15}, 2));
    const auto me = manager->GetPlayerParticipantModel(manager->EventModel());
    ASSERT_TRUE(me);
    EXPECT_EQ(manager->GetParticipantPosition(manager->EventModel(), me), 2);
    // Without a model the position is -1, while a participant the model does not list gives 0, so
    // neither can be mistaken for a real place.
    EXPECT_EQ(manager->GetParticipantPosition(nullptr, me), -1);
    EXPECT_EQ(manager->GetParticipantPosition(manager->EventModel(), std::make_shared<SprintRaceParticipantModel>()), 0);
    // Series 1 came with the round-up's bucket and leads to the second default step.
    EXPECT_EQ(manager->GetRequiredPointsForCurrentSeries(manager->EventModel()), 400);

    // An empty list in a round-up keeps the standings.
    manager->ParseRaceRoundup(RoundUp({}));
    EXPECT_EQ(manager->EventModel()->ParticipantModels()->Count(), 2u);
}

// The same empty list means "nothing new" in a round-up but "there are none" in a sync. The second
// argument of ParseSync carries the unlock state, which decides entry for a player whose highest
// series is still 0.
TEST_F(SprintRacesManager, SyncAndRoundUpDifferOnEmptyListsAndUnlocking) {
    auto info = std::make_shared<SprintRaceInfoDTO>();
    info->sprintRace = Event(kEvent, now.AddHours(-1), now.AddHours(1), {{0, 300}});
    info->sprintRacePendingEventPrizes = std::vector<std::shared_ptr<SprintRacePendingPrizeDTO>>{Prize(kEvent, kBucket, 1)};
    // Has to be set before the sync, so that series 0 applies when entry is checked.
    highest = 0;
    manager->ParseSync(info, false);
    EXPECT_FALSE(manager->CanParticipate());  // series 0 waits for the unlock
    EXPECT_TRUE(manager->HasPendingRewards());
    EXPECT_TRUE(manager->EventModel()->ParticipantModels()->Empty());

    // A round-up's empty prize list keeps them; a sync's empty list replaces them.
    auto roundUp = std::make_shared<SprintRaceInfoDTO>();
    roundUp->sprintRacePendingEventPrizes = std::vector<std::shared_ptr<SprintRacePendingPrizeDTO>>{};
    // No event and no bucket are reported here, so the prize list is the only thing the two calls
    // below can disagree on.
    roundUp->sprintRaceBucketSeriesIndex = -1;
    manager->ParseRaceRoundup(roundUp);
    EXPECT_TRUE(manager->HasPendingRewards());
    // The very same object goes through the sync path, which makes the path the only difference.
    manager->ParseSync(roundUp, true);
    EXPECT_FALSE(manager->HasPendingRewards());
    EXPECT_TRUE(manager->CanParticipate());  // the held event stays, now unlocked

    // A closed step (goal 0) and an ended event both refuse entry.
    info->sprintRace = Event(kEvent, now.AddHours(-1), now.AddHours(1), {{0, 0}});
    manager->ParseSync(info, true);
    EXPECT_FALSE(manager->CanParticipate());
    // The end equals `now`: an event is over at its end date, not one tick later. The 300 goal is
    // restored so that the date alone refuses entry.
    info->sprintRace = Event(kEvent, now.AddHours(-2), now, {{0, 300}});
    manager->ParseSync(info, true);
    EXPECT_FALSE(manager->CanParticipate());

    // No info at all drops the event and the cache.
    manager->ParseSync(nullptr, true);
    EXPECT_FALSE(manager->EventModel());
}

// A claim may drop the cache only if the claimed bucket is the cached one. Otherwise a late claim
// for the old event would wipe the series and displayed points of the entry made since.
TEST_F(SprintRacesManager, ClaimKeepsTheCacheOfANewEntry) {
    // The player was entered in the old event, then enters the next one before claiming.
    manager->ParseRaceRoundup(RoundUp({Entry(kPlayer, 90)}));
    auto info = std::make_shared<SprintRaceInfoDTO>();
    // The old bucket's prize is listed twice, so that one claim has to remove both copies and
    // leave only the next event's prize.
    info->sprintRacePendingEventPrizes = std::vector<std::shared_ptr<SprintRacePendingPrizeDTO>>{
        Prize(kEvent, kBucket, 1), Prize(kEvent, kBucket, 1), Prize(kNextEvent, kNextBucket, 3)};
    manager->ParseSync(info, true);
    // The old event is dropped first, and the round-up then brings the next one in.
    manager->SetEventModel(nullptr);
    manager->ParseRaceRoundup(RoundUp({Entry(kPlayer, 10)}, kNextEvent, kNextBucket));
    // The new entry's cache only starts when there is none; restart it as a registration does.
    manager->RegisterForEvent(kNextEvent, nullptr, nullptr);
    auto reg = std::make_shared<SprintRaceRegisterResponse>();
    reg->playerData = Entered(kNextEvent, kNextBucket);
    reg->bucketSeries = 2;
    // Index 0 is the registration, the first request of this test; the claims follow as 1 and 2.
    requests.Succeed(0, reg);
    ASSERT_EQ(manager->Cache()->BucketGuid(), kNextBucket);
    // A marker value: if the cache were rebuilt during the claim, the 10 would be lost.
    manager->UpdateLastDisplayedPoints(10);

    // Claiming the old bucket's prize removes its prizes and keeps the new entry.
    std::shared_ptr<SprintRacePendingPrizeModel> claimed;
    manager->ClaimPrize(kEvent, kBucket, nullptr, [&](const auto& prize, const auto&) { claimed = prize; }, nullptr);
    ASSERT_EQ(requests.calls.size(), 2u);
    EXPECT_EQ(requests.Last().Url, "api/game/sprintrace/claimprize");
    EXPECT_EQ(requests.Last().Payload->at("bucketId"), "bbbbbbbb-0000-4000-8000-000000000001");
    auto reply = std::make_shared<SprintRaceClaimPrizeResponse>();
    reply->prize = Prize(kEvent, kBucket, 1);
    requests.Succeed(1, reply);
    ASSERT_TRUE(claimed);
    // Three prizes less the two for the old bucket leaves one.
    EXPECT_EQ(manager->PendingPrizeModels()->Count(), 1u);
    ASSERT_TRUE(manager->Cache());
    // Series 2 came only from the registration reply; the round-ups said 1, so this shows which
    // cache survived.
    EXPECT_EQ(manager->EventSeries(), 2);
    EXPECT_EQ(manager->GetLastDisplayedPoints(), 10);
    // Taken as a baseline because the earlier steps may already have counted enrolments.
    const int before = enrolled;
    manager->ParseRaceRoundup(RoundUp({Entry(kPlayer, 20)}, kNextEvent, kNextBucket));
    EXPECT_EQ(enrolled, before);  // no second enrolment

    // Claiming the cached bucket's prize drops the cache.
    manager->ClaimPrize(kNextEvent, kNextBucket, nullptr, nullptr, nullptr);
    // The reply carries no prize, yet the claim still clears the pending prize and the matching
    // cache. The null callbacks must be tolerated.
    requests.Succeed(2, std::make_shared<SprintRaceClaimPrizeResponse>());
    EXPECT_FALSE(manager->Cache());
    EXPECT_FALSE(manager->HasPendingRewards());
}

// Every way a sync can fail here has to reach the caller's failure callback, or a waiting screen
// would never be released. The sync timestamp is written for failures as well.
TEST_F(SprintRacesManager, ARefusedOrFailedSyncEndsInTheFailureCallback) {
    int ok = 0, failed = 0;
    requests.dropAll = true;  // the request layer drops it (a duplicate sync)
    manager->RequestSync([&] { ++ok; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(manager->LastSyncTimestamp(), now);
    requests.dropAll = false;
    // Moving the clock makes the next timestamp check meaningful; otherwise the value from the
    // dropped sync would satisfy it.
    now = now.AddMinutes(1);
    manager->RequestSync([&] { ++ok; }, [&] { ++failed; });
    EXPECT_EQ(requests.Last().Url, "api/game/sprintrace/player/sync_v2");
    requests.Fail(0, 500);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(manager->LastSyncTimestamp(), now);
    EXPECT_EQ(errors.back(), "Failed to sync.");
    manager->RequestSync([&] { ++ok; }, [&] { ++failed; });
    // An empty response still counts as a success and leaves the feature unlocked.
    requests.Succeed(1, std::make_shared<SprintRaceSyncResponse>());
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(manager->IsUnlocked());

    // The dummy's requests fail at once.
    DummySprintRacesNetworkHandler dummy;
    int dummyFailures = 0;
    // Adds 1 only when the status is 0, so a failure with another status would fail the check too.
    // It is checked straight away because the callback runs before Sync returns.
    dummy.Sync(nullptr, [&](int32_t status, const std::string&) { dummyFailures += status == 0; });
    EXPECT_EQ(dummyFailures, 1);
}

// An entry is adopted into an empty cache only if it belongs to the held event and has a bucket
// series; otherwise the series is 1, the same as `highest`.
TEST_F(SprintRacesManager, ASyncWithoutACacheKeepsTheSeriesOfTheEntryItReports) {
    // A player entered on another device: this save holds no cache when the sync arrives.
    struct Case {
        const char* name;
        base::Guid entryEvent;
        int32_t bucketSeries;
        bool cached;
        // The expected series, both from EventSeries and through the step whose goal is required.
        int32_t series;
    };
    const Case cases[] = {
        {"entered in the held event", kEvent, 2, true, 2},
        {"entered in another event", kNextEvent, 2, false, 1},
        {"no bucket", kEvent, -1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a save without a cache, or the entry adopted in the first case would
        // leak into the others.
        Restart();
        auto info = std::make_shared<SprintRaceInfoDTO>();
        // The steps begin at index 1, so series 1 must give 300 and series 2 must give 450; a
        // lookup by list position would give 450 for series 1.
        info->sprintRace = Event(kEvent, now.AddHours(-1), now.AddDays(1), {{1, 300}, {2, 450}});
        info->sprintRacePlayerData = Entered(c.entryEvent, kBucket);
        info->sprintRaceBucketSeriesIndex = c.bucketSeries;
        manager->ParseSync(info, true);
        // Stops before the cache is dereferenced if the expectation does not hold.
        ASSERT_EQ(manager->Cache().has_value(), c.cached);
        if (c.cached) {
            EXPECT_EQ(manager->Cache()->SprintRaceGuid(), kEvent);
            EXPECT_EQ(manager->Cache()->BucketGuid(), kBucket);
        }
        EXPECT_EQ(manager->EventSeries(), c.series);
        EXPECT_EQ(manager->GetRequiredPointsForCurrentSeries(manager->EventModel()), c.series == 2 ? 450 : 300);
        EXPECT_EQ(enrolled, 0);  // the entry was reported where it was made
    }

    // A later sync still moves the series of the cache it started.
    auto info = std::make_shared<SprintRaceInfoDTO>();
    info->sprintRace = Event(kEvent, now.AddHours(-1), now.AddDays(1));
    info->sprintRacePlayerData = Entered(kEvent, kBucket);
    // The last case left no cache, so this sync starts one, with series 0.
    info->sprintRaceBucketSeriesIndex = 0;
    manager->ParseSync(info, true);
    manager->UpdateLastDisplayedPoints(30);
    info->sprintRaceBucketSeriesIndex = 1;
    manager->ParseSync(info, true);
    EXPECT_EQ(manager->EventSeries(), 1);
    // The points set before the second sync remain, so the cache was updated in place and not
    // started afresh.
    EXPECT_EQ(manager->GetLastDisplayedPoints(), 30);
}

// The cache must name the event that was registered for. Taking it from the held model would pair
// the new bucket with the old event.
TEST_F(SprintRacesManager, ARegistrationCachesTheEventRegisteredFor) {
    // The held model is the old event; the player registers for the next one.
    auto info = std::make_shared<SprintRaceInfoDTO>();
    info->sprintRace = Event(kEvent, now.AddHours(-1), now.AddDays(1));
    manager->ParseSync(info, true);
    manager->RegisterForEvent(kNextEvent, nullptr, nullptr);
    auto reg = std::make_shared<SprintRaceRegisterResponse>();
    reg->playerData = Entered(kNextEvent, kNextBucket);
    reg->bucketSeries = 1;
    requests.Succeed(0, reg);
    ASSERT_TRUE(manager->Cache());
    EXPECT_EQ(manager->Cache()->SprintRaceGuid(), kNextEvent);
    EXPECT_EQ(manager->Cache()->BucketGuid(), kNextBucket);

    // With no event model held the registration still keeps its cache.
    Restart();
    manager->RegisterForEvent(kEvent, nullptr, nullptr);
    reg->playerData = Entered(kEvent, kBucket);
    // The first registration is still recorded from before the restart, so the new one is
    // addressed as the last call and not as 0.
    requests.Succeed(requests.calls.size() - 1, reg);
    ASSERT_TRUE(manager->Cache());
    EXPECT_EQ(manager->Cache()->SprintRaceGuid(), kEvent);
}

}  // namespace
}  // namespace pitlune
