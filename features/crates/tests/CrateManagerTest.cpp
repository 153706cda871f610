// The crate manager: content and slots, the unlock queue, free and race crates, the unlock and
// open flows with their failure paths, the reward hand-off, the queue cache and drop rates.

#include "features/crates/CrateRecordQueueingCache.h"
#include "features/crates/tests/CratesRig.h"

#include <gtest/gtest.h>

namespace pitlune::test {
namespace {

using base::TimeSpan;

class CrateManagerTest : public ::testing::Test {
protected:
    CratesRig rig;
    CrateManager& crates() { return *rig.manager; }
    void SetUp() override { rig.LoadContent(); }
    // The slots argument has two kinds of nothing: nullopt stands for a reply that has no crate
    // list, an empty vector for a list with no records. The open flow treats them differently, so
    // pick the right one.
    static std::shared_ptr<OpenCrateResponse> OpenReply(std::optional<std::vector<std::shared_ptr<CrateRecordDTO>>> slots,
                                                        std::vector<std::shared_ptr<RewardDataDTO>> rewards = {}) {
        auto reply = std::make_shared<OpenCrateResponse>();
        reply->crates = std::move(slots);
        reply->crateRewards = std::move(rewards);
        return reply;
    }
};

TEST_F(CrateManagerTest, ContentRepeatsAndSlotsOutsideTheFourAreSkipped) {
    base::WireRecordArray<CrateDTO> content = std::vector<std::shared_ptr<CrateDTO>>{
        MakeCrateDto(CrateGuid(1), CrateType::Gold, 1), MakeCrateDto(CrateGuid(1), CrateType::Epic, 1),
        MakeCrateDto(CrateGuid(2), CrateType::Gold, 1), MakeCrateDto(CrateGuid(3), CrateType::Free, 1)};
    // This replaces the content loaded by SetUp. Of the four entries two remain: the second
    // CrateGuid(1) repeats an id, and CrateGuid(2) repeats the type and series of the first (Gold,
    // series 1). In both cases the earlier entry stays.
    crates().SetDataFromServer(content);
    EXPECT_EQ(crates().Crates().size(), 2u);
    EXPECT_EQ(crates().GetCrate(CrateGuid(1))->Type(), CrateType::Gold);  // the first entry kept
    EXPECT_EQ(crates().GetCrate(CrateGuid(2)), nullptr);
    EXPECT_EQ(crates().GetCrate(CrateType::Gold, 0)->GUID(), CrateGuid(1));

    // Slots run from 0 to 3, so 4 and -1 are dropped. Two records claim slot 2 and the later one
    // replaces the earlier, which leaves a count of 1. Content repeats go the other way: there the
    // first entry stays.
    crates().SetRecordsFromServer({MakeRecordDto("a", CrateGuid(1), 4), MakeRecordDto("b", CrateGuid(1), -1),
                                   MakeRecordDto("c", CrateGuid(1), 2), MakeRecordDto("d", CrateGuid(3), 2)});
    EXPECT_EQ(crates().NumCrates(), 1);
    EXPECT_EQ(crates().GetCrateRecordInSlot(2)->GUID(), "d");  // a later record for one slot wins
    EXPECT_EQ(crates().GetCrateRecordInSlot(7), nullptr);
    // The single-record path applies the same slot range: slot 9 is ignored and the count does not
    // move.
    crates().SetCrateRecordFromServerRecordAndRefreshSlots(MakeRecordDto("e", CrateGuid(1), 9));
    EXPECT_EQ(crates().NumCrates(), 1);
}

TEST_F(CrateManagerTest, DynamicIdsResolveBySeriesAndType) {
    // With this at 2 the uncapped ids below pick from series 3, one above it. Crate 11 is
    // (11-1)/4+1 = series 3 and third in its group of four, so Standard; crate 12 is the Gold one
    // beside it.
    rig.highestSeries = 2;
    struct Case {
        const char* id;
        std::optional<int> crate;  // index in the rig's content (1-based), none: absent
    };
    // Content n: series (n-1)/4+1, type Free, Race, Standard, Gold in turn.
    const Case cases[] = {{"Dynamic", 11},        // Standard of series 3
                          {"Dynamic-2-1", 4},     // Gold of series 1
                          {"Dynamic-2", 12},      // Gold of series 3
                          {"Dynamic-2-9", 12},    // a cap above the player's series changes nothing
                          {"Dynamic-x", std::nullopt},
                          {"Dynamic2", std::nullopt},
                          {"Dynamic-4", std::nullopt}};  // no Epic crate
    for (const auto& c : cases) {
        const auto crate = crates().GetCrate(c.id);
        // Comparing presence first, with an ASSERT, keeps the value of an empty c.crate from being
        // read below.
        ASSERT_EQ(crate != nullptr, c.crate.has_value()) << c.id;
        if (crate) {
            EXPECT_EQ(crate->GUID(), CrateGuid(*c.crate)) << c.id;
        }
    }
    EXPECT_EQ(crates().GetCrate(CrateType::Race, 0)->Series(), 1);
    // The free crate follows the same series rule: crate 9 is (9-1)/4+1 = series 3 and first in
    // its group, so Free.
    EXPECT_EQ(crates().FreeCrateId(), CrateGuid(9));
    EXPECT_EQ(crates().GetCrate(""), nullptr);
}

TEST_F(CrateManagerTest, TheEarliestUnlockingCrateRunsAndTheOthersQueue) {
    crates().SetRecordsFromServer({MakeRecordDto("late", CrateGuid(3), 0, kEpoch + TimeSpan::FromHours(3)),
                                   MakeRecordDto("early", CrateGuid(3), 1, kEpoch + TimeSpan::FromHours(1)),
                                   MakeRecordDto("idle", CrateGuid(3), 2)});
    // The running crate is not stored as such in the records; it is the one whose expiry comes
    // first, so "early" in slot 1 runs ahead of "late" in slot 0.
    const auto running = crates().GetCurrentlyUnlockingCrateRecord();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->GUID(), "early");
    const auto queued = crates().GetCrateRecordInSlot(0);
    EXPECT_TRUE(crates().IsCrateRecordInUnlockQueue(queued.get()));
    EXPECT_FALSE(crates().IsCrateRecordInUnlockQueue(running.get()));
    // Queue positions count from 0 among the waiting crates only. The running crate is not in the
    // queue and gets -1.
    EXPECT_EQ(crates().GetCrateRecordQueuePositionIndex(queued.get()), 0);
    EXPECT_EQ(crates().GetCrateRecordQueuePositionIndex(running.get()), -1);
    EXPECT_EQ(crates().GetCrateQueueLength(), 1);
    // This count includes the running crate as well as the queued one, so it is one more than the
    // queue length. The idle crate is in neither.
    EXPECT_EQ(crates().NumUnlocking(), 2);
    EXPECT_EQ(crates().NumCratesUnlockNotStarted(), 1);
    // Equal expiries: the first in slot order runs.
    crates().SetRecordsFromServer({MakeRecordDto("x", CrateGuid(3), 2, kEpoch + TimeSpan::FromHours(1)),
                                   MakeRecordDto("y", CrateGuid(3), 1, kEpoch + TimeSpan::FromHours(1))});
    // The record for slot 2 was sent first, so the tie is settled by slot number and not by the
    // order of arrival.
    EXPECT_EQ(crates().GetCurrentlyUnlockingCrateRecord()->GUID(), "y");
}

TEST_F(CrateManagerTest, FreeCratesAtFourAndEightHoursRaiseOneEventPerChange) {
    crates().UpdateFreeCrateTimeFromServer(kEpoch);
    // Whatever setting the start time raised is thrown away, so that only changes caused by the
    // clock are counted.
    rig.events.clear();
    // The times sit around the thresholds of 4 * 3600 = 14400 and 8 * 3600 = 28800 seconds: half a
    // second short of the first, exactly on it, between the two, and exactly on the second. Four
    // checks should therefore give two events.
    const double times[] = {14399.5, 14400.0, 20000.0, 28800.0};
    std::vector<std::array<FreeCrateState, 2>> changes;
    for (double t : times) {
        rig.now = kEpoch + TimeSpan::FromSeconds(t);
        crates().CheckForFreeCratesAvailability();
        if (t == 14399.5) {
            EXPECT_FALSE(crates().IsFreeCrateAvailable());
        }
    }
    for (const auto& [code, payload] : rig.events) {
        // The payload holds the old state followed by the new one. any_cast needs this exact array
        // type and throws for any other, so changing the payload's type breaks here at run time,
        // not when compiling.
        if (code == EventValue(kFreeCratesStateChanged)) changes.push_back(std::any_cast<std::array<FreeCrateState, 2>>(payload));
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (std::array<FreeCrateState, 2>{FreeCrateState::None, FreeCrateState::One}));
    EXPECT_EQ(changes[1], (std::array<FreeCrateState, 2>{FreeCrateState::One, FreeCrateState::Two}));
    EXPECT_TRUE(crates().AreTwoFreeCratesAvailable());
}

TEST_F(CrateManagerTest, TheRaceCrateNeedsAHundredPoints) {
    rig.racePoints = 99;
    EXPECT_FALSE(crates().IsRaceCrateAvailable());
    // The limit is inclusive: exactly 100 points are enough.
    rig.racePoints = 100;
    EXPECT_TRUE(crates().IsRaceCrateAvailable());
}

// ---- flows ----

TEST_F(CrateManagerTest, UnlockAndOpenFailuresCloseTheLoadingPopupKeepTheSlotsAndTellTheCaller) {
    crates().SetRecordsFromServer({MakeRecordDto("r0", CrateGuid(3), 0), MakeRecordDto("r1", CrateGuid(3), 1)});
    struct Case {
        const char* name;
        std::function<void(CrateManager::Failure)> start;
        bool drop;
    };
    // Each success callback calls FAIL(), so a flow that reports completion after an error is
    // caught. The last case differs in kind: its request is dropped before it goes out, so the
    // failure has to reach the caller without any reply.
    const Case cases[] = {
        {"unlock", [&](auto f) { crates().UnlockCrate(crates().GetCrateRecordInSlot(0), [] { FAIL(); }, f); }, false},
        {"open", [&](auto f) { crates().OpenCrate(crates().GetCrateRecordInSlot(0), true, [] { FAIL(); }, nullptr, f); }, false},
        {"free", [&](auto f) { crates().OpenFreeCrate([] { FAIL(); }, nullptr, f); }, false},
        {"race", [&](auto f) { crates().OpenRaceCrate([] { FAIL(); }, nullptr, f); }, false},
        {"unlock dropped", [&](auto f) { crates().UnlockCrate(crates().GetCrateRecordInSlot(1), [] { FAIL(); }, f); }, true},
    };
    for (const auto& c : cases) {
        // The popup lists are cleared each round so that the counts of 1 below belong to this case
        // alone.
        rig.opened.clear();
        rig.closed.clear();
        rig.requests.dropAll = c.drop;
        std::vector<int32_t> statuses;
        // The request list keeps growing across cases, so its size before the start is also the
        // index of the request this case sends.
        const size_t before = rig.requests.calls.size();
        c.start([&](int32_t status, const std::string&) { statuses.push_back(status); });
        if (!c.drop) {
            ASSERT_EQ(rig.requests.calls.size(), before + 1) << c.name;
            rig.requests.Fail(before, 503, "Service Unavailable");
        }
        // Comparing the whole vector also proves that the failure callback ran exactly once. A
        // dropped request reports -1, an answered one the server's status.
        EXPECT_EQ(statuses, std::vector<int32_t>{c.drop ? -1 : 503}) << c.name;
        EXPECT_EQ(rig.Count(rig.opened, "LoadingPopup"), 1) << c.name;
        EXPECT_EQ(rig.Count(rig.closed, "LoadingPopup"), 1) << c.name;
        EXPECT_EQ(crates().NumCrates(), 2) << c.name;
        EXPECT_EQ(crates().GetCrateRecordInSlot(0)->GUID(), "r0") << c.name;
    }
}

TEST_F(CrateManagerTest, AnOpenReplyWithoutCratesKeepsTheSlotsAndAnEmptyListEmptiesThem) {
    // The expiry lies a minute in the past, so this crate is already unlocked and is opened
    // without premium.
    crates().SetRecordsFromServer({MakeRecordDto("r0", CrateGuid(3), 0, kEpoch - TimeSpan::FromMinutes(1)),
                                   MakeRecordDto("r1", CrateGuid(3), 1)});
    int completed = 0;
    crates().OpenCrate(crates().GetCrateRecordInSlot(0), false, [&] { ++completed; }, nullptr);
    // The reply carries rewards but no crate list, so the slots stay as they were, and r0 is still
    // in slot 0 for the second open below.
    rig.requests.Succeed(0, OpenReply(std::nullopt, {MakeReward(RewardData::Type::SoftCurrency, 40)}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(crates().NumCrates(), 2);
    ASSERT_EQ(rig.openCrate.size(), 1u);
    EXPECT_EQ(rig.openCrate[0]->Rewards()[0]->Rewards->size(), 1u);
    // The reward popup is asked for before the loading popup closes.
    EXPECT_EQ(rig.opened.back(), "OpenCratePopup");
    EXPECT_EQ(rig.Count(rig.closed, "LoadingPopup"), 1);

    crates().OpenCrate(crates().GetCrateRecordInSlot(0), false, [&] { ++completed; }, nullptr);
    // Here the list is present but empty, which is taken as the new state of the slots: both
    // records go, including r1, which was not opened.
    rig.requests.Succeed(1, OpenReply(std::vector<std::shared_ptr<CrateRecordDTO>>{}));
    EXPECT_EQ(crates().NumCrates(), 0);
    // Both opens are logged as claims, although the second reply brought no rewards.
    EXPECT_EQ(rig.analytics.claims.size(), 2u);
    EXPECT_EQ(rig.analytics.claims[0].source, "Slots");
    EXPECT_EQ(rig.analytics.claims[0].recordId, "r0");
}

TEST_F(CrateManagerTest, ARushReportsItsCostAndARaceWeekendCrateNamesItsDivision) {
    // The division is looked up by the record's id, "rw", not by the crate's id or type.
    rig.raceWeekend["rw"] = 3;
    crates().SetRecordsFromServer({MakeRecordDto("rw", CrateGuid(3), 0, std::nullopt, CrateType::RaceWeekendGB)});
    // Both callbacks are null, which the flow accepts. The record has no expiry, so opening it
    // with premium rushes the full opening time.
    crates().OpenCrate(crates().GetCrateRecordInSlot(0), true, nullptr, nullptr);
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    const auto& call = rig.requests.calls[0];
    EXPECT_EQ(call.Url, "api/game/opencrate");
    EXPECT_EQ((*call.Payload)["recordId"], "rw");
    EXPECT_EQ((*call.Payload)["usePremium"], true);
    ASSERT_TRUE(call.Context);
    EXPECT_EQ(call.Context->Source(), "GPRace");
    // The source info is the record's crate type name, an underscore and the division:
    // RaceWeekendGB and 3.
    EXPECT_EQ(call.Context->SourceInfo(), "RaceWeekendGB_3");
    // No reply has been given at this point, so the spend is logged when the request is sent, not
    // when it succeeds.
    ASSERT_EQ(rig.analytics.spent.size(), 1u);
    EXPECT_EQ(rig.analytics.spent[0], (std::pair<int64_t, std::string>{11, "CrateCooldownSkip"}));
}

TEST_F(CrateManagerTest, TheFtueCrateUnlocksLocallyAndAFailedClaimKeepsIt) {
    crates().AddFTUECrate();
    auto ftue = crates().GetCrateRecordInSlot(0);
    ASSERT_TRUE(ftue && ftue->IsFTUECrate());
    EXPECT_EQ(ftue->RushCost(), 0);
    int completed = 0;
    // Unlocking this crate involves no server: completion runs before UnlockCrate returns, and the
    // request list stays empty.
    crates().UnlockCrate(ftue, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(rig.requests.calls.empty());
    EXPECT_EQ(rig.Count(EventValue(kBeginUnlockingCrate)), 1);
    EXPECT_EQ(ftue->GetCrateUnlockState(), CrateUnlockState::IsUnlocking);
    // Only the clock moves here. The state is worked out from the time when it is asked for, so no
    // update call is needed for the crate to become unlocked.
    rig.now += TimeSpan::FromSeconds(30);
    EXPECT_EQ(ftue->GetCrateUnlockState(), CrateUnlockState::Unlocked);

    crates().OpenCrate(ftue, false, nullptr, nullptr);
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    // Although the caller uses the ordinary OpenCrate, the FTUE crate is sent to a claim address
    // of its own, as a quiet request.
    EXPECT_EQ(rig.requests.calls[0].Url, "api/game/claim_ftue_crate");
    EXPECT_TRUE(rig.requests.calls[0].IsQuietRequest);
    rig.requests.Fail(0, 500);
    EXPECT_EQ(crates().GetCrateRecordInSlot(0), ftue);  // kept for the next open
    // The next-step event is raised after a failed claim too, so the tutorial moves on while the
    // crate waits in its slot.
    EXPECT_EQ(rig.Count(EventValue(MultiplayerEventCode::FTUENext)), 1);
    EXPECT_TRUE(rig.openCrate.empty());

    crates().OpenCrate(ftue, false, nullptr, nullptr);
    auto reply = std::make_shared<ClaimFTUECrateResponse>();
    reply->crateRewards = std::vector<std::shared_ptr<RewardDataDTO>>{MakeReward(RewardData::Type::HardCurrency, 5)};
    rig.requests.Succeed(1, reply);
    // The slot is emptied only once the claim succeeds; this reply type is not given any slot list
    // to do it.
    EXPECT_EQ(crates().GetCrateRecordInSlot(0), nullptr);
    ASSERT_EQ(rig.openCrate.size(), 1u);
    EXPECT_FALSE(rig.openCrate[0]->Rewards()[0]->HasDivisionBonus);
    EXPECT_EQ(rig.analytics.claims.back().source, "FTUE");
    // These counts cover the whole test. The profile event came from the successful claim alone,
    // while the next-step event came from both attempts.
    EXPECT_EQ(rig.Count(EventValue(QZEventCode::ProfileDataChanged)), 1);
    EXPECT_EQ(rig.Count(EventValue(MultiplayerEventCode::FTUENext)), 2);
    EXPECT_EQ(rig.Count(rig.closed, "LoadingPopup"), 2);
}

TEST_F(CrateManagerTest, ABatchTakesTheNthEntryOfAnIdForItsNthCrate) {
    auto entry = [](std::string id, int64_t amount) {
        auto dto = std::make_shared<CrateRewardsDataDTO>();
        dto->crateId = std::move(id);
        dto->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{MakeReward(RewardData::Type::SoftCurrency, amount)};
        return dto;
    };
    const std::string a = CrateGuid(3), b = CrateGuid(4);
    base::WireRecordArray<CrateRewardsDataDTO> entries =
        std::vector<std::shared_ptr<CrateRewardsDataDTO>>{entry(a, 1), entry("", 7), entry(b, 2), entry(a, 3)};
    // Crate a is asked for twice, so its first crate takes the entry with amount 1 and its second
    // the one with 3. The entry with an empty id matches none of the three and its 7 is not shown.
    // The results follow the order of the ids, not of the entries.
    crates().OpenCrateRewardsFromServerResponse({a, b, a}, entries, nullptr, std::nullopt, false, nullptr);
    ASSERT_EQ(rig.openCrate.size(), 1u);
    const auto& shown = rig.openCrate[0]->Rewards();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ((*shown[0]->Rewards)[0]->Amount, 1);
    EXPECT_EQ((*shown[1]->Rewards)[0]->Amount, 2);
    EXPECT_EQ((*shown[2]->Rewards)[0]->Amount, 3);
    EXPECT_TRUE(rig.analytics.claims.empty());  // analytics off for this batch
    // An empty id list opens no popup even though entries are present, because the ids decide what
    // is shown.
    crates().OpenCrateRewardsFromServerResponse(std::vector<std::string>{}, entries, nullptr, std::nullopt, true, nullptr);
    EXPECT_EQ(rig.openCrate.size(), 1u);  // nothing to show
}

TEST_F(CrateManagerTest, ReputationIsKeptOnlyInAClubDuringAnExhibitionAndMedalsComeFirst) {
    const base::WireRecordArray<RewardDataDTO> rewards = std::vector<std::shared_ptr<RewardDataDTO>>{
        MakeReward(RewardData::Type::SoftCurrency, 10), MakeReward(RewardData::Type::Reputation, 3),
        MakeReward(RewardData::Type::Medal, 1), MakeReward(RewardData::Type::HardCurrency, 2)};
    for (bool exhibition : {false, true}) {
        rig.inClubExhibition = exhibition;
        // The bucks chance is passed as nullopt, which reaches both the popup and the analytics as
        // 0.
        crates().OpenCrateRewardsFromServerResponse(CrateGuid(3), rewards, std::nullopt, nullptr, "", nullptr);
        std::vector<RewardData::Type> types;
        for (const auto& r : *rig.openCrate.back()->Rewards()[0]->Rewards) types.push_back(r->RewardType);
        using T = RewardData::Type;
        // During an exhibition Reputation also moves ahead of the currencies, although
        // SoftCurrency came first in the reply. The two currencies keep the order in which the
        // server sent them.
        const std::vector<T> expected = exhibition ? std::vector<T>{T::Medal, T::Reputation, T::SoftCurrency, T::HardCurrency}
                                                   : std::vector<T>{T::Medal, T::SoftCurrency, T::HardCurrency};
        EXPECT_EQ(types, expected);
        EXPECT_EQ(rig.openCrate.back()->IncreasedBucksDropChance(), 0);
    }
    EXPECT_EQ(rig.analytics.increasedChances, (std::vector<int64_t>{0, 0}));
}

TEST_F(CrateManagerTest, TheServersBucksChanceReachesThePopupAndAnalyticsWhole) {
    // The server sends the club's bucks chance as a 64-bit number: nothing on the way narrows it.
    const base::WireRecordArray<RewardDataDTO> rewards =
        std::vector<std::shared_ptr<RewardDataDTO>>{MakeReward(RewardData::Type::HardCurrency, 2)};
    // The third value is 4294967296 + 7. Cut to 32 bits it would become a believable 7, so only
    // comparing the whole number exposes a narrowing. INT64_MAX would also show a detour through
    // double, which cannot hold it exactly.
    const int64_t chances[] = {0, 35, int64_t{1} << 32 | 7, INT64_MAX};
    for (int64_t chance : chances) {
        crates().OpenCrateRewardsFromServerResponse(CrateGuid(3), rewards, chance, nullptr, "", nullptr);
        EXPECT_EQ(rig.openCrate.back()->IncreasedBucksDropChance(), chance);
        EXPECT_EQ(rig.analytics.increasedChances.back(), chance);
    }
}

// ---- the queue cache ----

TEST_F(CrateManagerTest, TheQueueCachePredictsWhenAQueuedCrateStarts) {
    base::JsonText saveField;
    CrateRecordQueueingCache::Services services;
    services.crates = &crates();
    // The cache gets a pointer to a local, so saveField is declared before the cache, and the
    // cache is disposed of at the end while the field still exists.
    services.saveField = [&] { return &saveField; };
    auto cache = EventSubscriberDisposable::Create<CrateRecordQueueingCache>(services);
    crates().SetRecordsFromServer({MakeRecordDto("first", CrateGuid(3), 0, kEpoch + TimeSpan::FromHours(1)),
                                   MakeRecordDto("second", CrateGuid(3), 1, kEpoch + TimeSpan::FromHours(2))});
    EXPECT_EQ(cache->GetCrateTimeOpeningFull("first"), 3600);
    // The second crate expires after two hours but can start only when the first is done at one
    // hour, so its own opening time is 7200 - 3600 = 3600 seconds.
    EXPECT_EQ(cache->GetCrateTimeOpeningFull("second"), 3600);
    EXPECT_EQ(cache->GetCrateStartDate("second"), kEpoch + TimeSpan::FromHours(1));
    // The quotes are part of the search, so the id has to appear in the saved JSON as a complete
    // string.
    EXPECT_NE(saveField.Text().find("\"second\""), std::string::npos);

    crates().SetRecordsFromServer({MakeRecordDto("second", CrateGuid(3), 1, kEpoch + TimeSpan::FromHours(2))});
    cache->HandleSync();
    // The sync removes entries whose record is gone, so the saved field does not keep collecting
    // old ids.
    EXPECT_EQ(saveField.Text().find("\"first\""), std::string::npos);
    // The remembered value has to survive the loss of the first record. Worked out afresh from the
    // remaining one, it would be the full two hours, 7200.
    EXPECT_EQ(cache->GetCrateTimeOpeningFull("second"), 3600);
    cache->Dispose();
}

// ---- drop rates ----

std::shared_ptr<CrateDropRatesDTO> RatesDto(const std::string& id) {
    auto dto = std::make_shared<CrateDropRatesDTO>();
    dto->crateId = id;
    return dto;
}

TEST_F(CrateManagerTest, TwoCallersOfOneUncachedCrateShareOneRequest) {
    const auto guid = base::Guid::Parse(CrateGuid(3));
    std::vector<std::string> order;
    crates().GetDropRates(guid, [&](const auto& rates) { order.push_back("a:" + rates->CrateId); }, nullptr);
    // The first request is still unanswered, so this caller joins it and no second one is sent.
    crates().GetDropRates(guid, [&](const auto& rates) { order.push_back("b:" + rates->CrateId); }, nullptr);
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    EXPECT_EQ(rig.requests.calls[0].Url, "api/game/cratesdroprates/" + CrateGuid(3));
    auto reply = std::make_shared<CrateDropRateResponse>();
    reply->crateDropRates = RatesDto(CrateGuid(3));
    rig.requests.Succeed(0, reply);
    // The waiting callers are answered in the order in which they asked.
    EXPECT_EQ(order, (std::vector<std::string>{"a:" + CrateGuid(3), "b:" + CrateGuid(3)}));
    // The request is shared but the popup is not: each caller opens one and closes one, and the
    // two counts have to balance.
    EXPECT_EQ(rig.Count(rig.opened, "LoadingPopup"), 2);
    EXPECT_EQ(rig.Count(rig.closed, "LoadingPopup"), 2);
    std::shared_ptr<CrateDropRates> cached;
    EXPECT_TRUE(crates().TryGetCachedDropRates(guid, cached));

    // New content: the rates of the old content are gone.
    rig.LoadContent();
    // Loading content clears the cached rates even though the same crate is in the new content.
    EXPECT_FALSE(crates().TryGetCachedDropRates(guid, cached));
}

TEST_F(CrateManagerTest, AReplyWithoutDropRatesFailsEveryWaitingCaller) {
    const auto guid = base::Guid::Parse(CrateGuid(3));
    std::vector<std::string> told;
    for (const char* caller : {"a", "b"}) {
        // The caller's name is captured by value because the loop variable is gone by the time the
        // reply runs these callbacks.
        crates().GetDropRates(
            guid, [&, caller](const auto&) { told.push_back(std::string(caller) + ": rates"); },
            [&, caller](int32_t code, const std::string& text) {
                told.push_back(std::string(caller) + ": " + std::to_string(code) + (text.empty() ? "" : " with a reason"));
            });
    }
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    // The request itself succeeds, yet the callers must hear a failure: code 0, since there is no
    // HTTP error to pass on, together with a text that says why.
    rig.requests.Succeed(0, std::make_shared<CrateDropRateResponse>());  // a success with no "crateDropRates"
    EXPECT_EQ(told, (std::vector<std::string>{"a: 0 with a reason", "b: 0 with a reason"}));
    EXPECT_EQ(rig.Count(rig.closed, "LoadingPopup"), 2);
    std::shared_ptr<CrateDropRates> cached;
    EXPECT_FALSE(crates().TryGetCachedDropRates(guid, cached));
    // Nothing is left waiting: the next ask sends again.
    crates().GetDropRates(guid, nullptr, nullptr);
    // A second request proves that the failed reply was not cached and that its pending entry was
    // removed; otherwise this ask would have joined a request that is already over.
    EXPECT_EQ(rig.requests.calls.size(), 2u);
}

TEST_F(CrateManagerTest, BulkFetchesSendPagesOfAHundredInTurn) {
    const size_t counts[] = {0, 100, 101};
    for (size_t count : counts) {
        // The ids start at 1000 in every round, so the round of 101 repeats the 100 ids before it.
        // Without this they would come from the cache and change the number of pages.
        rig.cache->Clear();
        rig.requests.calls.clear();
        std::vector<base::Guid> ids;
        for (size_t i = 0; i < count; ++i) ids.push_back(base::Guid::Parse(CrateGuid(static_cast<int>(1000 + i))));
        std::optional<size_t> received;
        crates().GetDropRates(ids, [&](const auto& list) { received = list.size(); }, nullptr);
        size_t answered = 0;
        // Answering a page may add the next request to the list, so the size is read again on each
        // pass and the loop ends when an answer brings no new page.
        while (answered < rig.requests.calls.size()) {
            // At this point exactly one request is unanswered. Pages sent all at once would make
            // the list longer than that.
            EXPECT_EQ(rig.requests.calls.size(), answered + 1) << "pages go one after another";
            auto reply = std::make_shared<CrateDropRatesResponse>();
            reply->crateDropRates = std::vector<std::shared_ptr<CrateDropRatesDTO>>{};
            for (const auto& id : (*rig.requests.calls[answered].Payload)["crateIds"]) {
                reply->crateDropRates->push_back(RatesDto(id.get<std::string>()));
            }
            rig.requests.Succeed(answered++, reply);
        }
        // The division rounds up: 100 ids give 199 / 100 = 1 page and 101 give 200 / 100 = 2.
        EXPECT_EQ(rig.requests.calls.size(), count == 0 ? 0u : (count + 99) / 100) << count;
        // For zero ids this expects 0 and not an empty optional, so the callback must run with an
        // empty list although nothing was sent. For 101 ids it must get both pages joined in one
        // list.
        EXPECT_EQ(received, count) << count;
    }
}

TEST(CrateDropRatesCache, ACacheOfOneKeepsTheLatestAndNonGuidIdsNeverReachTheServer) {
    // The argument limits the drop rate cache to one entry, so storing the rates of crate 4 pushes
    // out those of crate 3.
    CratesRig rig(1);
    rig.LoadContent();
    for (int n : {3, 4}) {
        rig.manager->GetDropRates(rig.manager->GetCrate(CrateGuid(n)).get(), nullptr, nullptr);
        auto reply = std::make_shared<CrateDropRateResponse>();
        reply->crateDropRates = RatesDto(CrateGuid(n));
        rig.requests.Succeed(rig.requests.calls.size() - 1, reply);
    }
    std::shared_ptr<CrateDropRates> rates;
    EXPECT_FALSE(rig.manager->TryGetCachedDropRates(base::Guid::Parse(CrateGuid(3)), rates));
    EXPECT_TRUE(rig.manager->TryGetCachedDropRates(base::Guid::Parse(CrateGuid(4)), rates));

    const size_t sent = rig.requests.calls.size();
    // This crate is made on the client and its id "GP" is not a GUID, so there is nothing the
    // server could be asked about.
    auto local = Crate::MakeRaceWeekendResultsCrate("GP", CrateType::RaceWeekendGB, 3);
    std::vector<int32_t> failures;
    rig.manager->GetDropRates(local.get(), nullptr, [&](int32_t code, const std::string&) { failures.push_back(code); });
    // The cast selects the overload that takes a crate pointer. A null crate is reported through
    // the failure callback like the local one, with code 0 and no request.
    rig.manager->GetDropRates(static_cast<const Crate*>(nullptr), nullptr,
                              [&](int32_t code, const std::string&) { failures.push_back(code); });
    EXPECT_EQ(rig.requests.calls.size(), sent);
    EXPECT_EQ(failures, (std::vector<int32_t>{0, 0}));
}

TEST_F(CrateManagerTest, OffersChangedPrefetchesFeaturedCratesOnly) {
    base::WireRecordArray<CrateDTO> content = std::vector<std::shared_ptr<CrateDTO>>{
        MakeCrateDto(CrateGuid(1), CrateType::Gold, 1), MakeCrateDto(CrateGuid(2), CrateType::Standard, 1)};
    (*content)[0]->highlights = std::vector<base::WireText>{"card"};
    crates().SetDataFromServer(content);
    auto offer = std::make_shared<OfferDTO>();
    offer->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{MakeReward(RewardData::Type::Crate, 1, CrateGuid(1)),
                                                                 MakeReward(RewardData::Type::Crate, 1, "Dynamic-2-1"),
                                                                 MakeReward(RewardData::Type::Crate, 1, CrateGuid(2))};
    // The offers must be in place before the event is routed, because the handler reads them when
    // it runs.
    rig.offers = {offer};
    EventRouter::Global().RouteEvent(QZEventCode::OffersChanged);
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    EXPECT_EQ(rig.requests.calls[0].Url, "api/game/cratesdroprates/querycratedropratesbyids");
    // One id is left of the three rewards. Dynamic-2-1 resolves to the Gold crate of series 1,
    // which is CrateGuid(1) again and is not sent twice, and CrateGuid(2) has no highlights and is
    // left out.
    EXPECT_EQ((*rig.requests.calls[0].Payload)["crateIds"], Payload::array({CrateGuid(1)}));
}

}  // namespace
}  // namespace pitlune::test
