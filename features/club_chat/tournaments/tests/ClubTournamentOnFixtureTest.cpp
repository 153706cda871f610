// The tournament manager against the fixture backend: its syncs and claims go through the real
// request path and REST client to the fixture's tournament routes, whose clock is the engine's
// virtual clock, so the cool-down, the event's start and end, the club leave and the claim's
// reports are what the server and the client agree on.

#include "features/club_chat/tournaments/ClubTournamentManager.h"

#include "backend/rest/testing/FacadeRequestHandler.h"
#include "backend/rest/testing/RestRig.h"
#include "foundation/QZCoroutineScheduler.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixtureTournamentRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace QZ::ClubTournaments {
namespace {

using pitlune::testing::FixtureClubRest;
using pitlune::testing::RestRig;

// Zero point of both clocks: RigClock adds the engine's time in milliseconds, Frame adds it in
// whole seconds.
constexpr int64_t kEpochSeconds = 1780315200;  // 2026-06-01T12:00:00Z
constexpr const char* kSyncPath = "api/game/clubtournaments/player/sync";
constexpr const char* kClaimPath = "api/game/clubtournaments/claimprize";

nlohmann::ordered_json Coins(int64_t amount) {
    return {{"itemGUID", nullptr}, {"type", 0}, {"amount", amount}};
}

// The server clock both sides read: the epoch plus the engine's virtual time.
class RigClock final : public pitlune::ICurrentTimeProvider {
public:
    // Keeps a reference, so the rig must outlive each shared holder of this clock; the fixture
    // declares the rig first for that.
    explicit RigClock(RestRig& rig) : m_rig(rig) {}
    base::DateTime Now() const override {
        // Keeps the fraction the fixture's clock drops: at 1.25 s of engine time this answers the
        // epoch plus 1250 ms, while serverSeconds stands at the epoch plus 1.
        return base::DateTime::FromUnixTimeMilliseconds(kEpochSeconds * 1000 + static_cast<int64_t>(m_rig.Now() * 1000));
    }

private:
    RestRig& m_rig;
};

class ClubTournamentOnFixtureTest : public ::testing::Test {
protected:
    // The engine becomes current and the game routes and their clock are in place before the rig
    // starts. The login then runs real frames, so engine time is already past zero when a test
    // body begins. EXPECT is used because gtest's fatal assertions cannot stand in a constructor.
    ClubTournamentOnFixtureTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        rig.backend.EnableGameSide();
        rig.backend.SetTournamentClock([this] { return serverSeconds.load(); });
        rig.Start();
        rig.facade->LogInWithDeviceId();
        EXPECT_TRUE(RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        player = rig.facade->UserId();
    }
    // Members die only after this body, when no engine is current any more, so the wrapper and the
    // manager are dropped here first, while it still is.
    ~ClubTournamentOnFixtureTest() override {
        wrapper.reset();
        manager.reset();
        kiln::Engine::SetCurrent(nullptr);
    }

    // Every callback reads or writes the fixture's own fields at the moment it is called, so a
    // test can flip inClub or look at `saved` without remaking the manager.
    ClubTournamentServices Services() {
        ClubTournamentServices s;
        s.time = clock;
        s.scheduler = scheduler;
        s.network = network;
        s.isUserInClub = [this] { return inClub; };
        s.clubId = [] { return base::Guid::Parse(FixtureClubRest::SampleClub()->clubId); };
        // The flag is read for FeatureStatusChanged alone; any other code is recorded as "model
        // changed".
        s.route = [this](ClubTournamentEventCode code, const std::shared_ptr<ClubTournamentInfoModel>&, bool flag) {
            events.push_back(code == ClubTournamentEventCode::FeatureStatusChanged ? (flag ? "feature on" : "feature off")
                                                                                   : "model changed");
        };
        s.loadPersistentModel = [this] { return saved; };
        // An empty optional wipes what was saved, which is how the leave test sees the cleanup.
        s.storePersistentModel = [this](const std::optional<ClubTournamentPersistentModel>& m) { saved = m; };
        s.rewardClaimed = [this](const ClubTournamentMemberResultModel&, ClubTournamentRewardSource source, const RewardData&) {
            reports.push_back(std::string("claimed ") + RewardSourceName(source));
        };
        s.rewardGiven = [this](ClubTournamentRewardSource, const RewardData& r) {
            reports.push_back("given " + std::to_string(r.Amount));
        };
        return s;
    }
    // Made on first use, so a test can set the event window, the pending prizes or the gate
    // beforehand. Subscriptions are set up once, with the creation. The wrapper test must not call
    // this, or a second manager would write into the same lists.
    ClubTournamentManagerImpl& Manager() {
        if (!manager) {
            manager = std::make_unique<ClubTournamentManagerImpl>(Services());
            manager->InitSubscriptions();
        }
        return *manager;
    }

    // One frame; the fixture's clock follows the engine's.
    void Frame() {
        // The frame runs before the new second is published, so requests answered during it still
        // see the second of the frame before.
        rig.Frame();
        serverSeconds.store(kEpochSeconds + static_cast<int64_t>(std::floor(rig.Now())));
    }
    // Time here is virtual. The condition is looked at only after a frame, so one that already
    // holds still costs a frame; false means the limit passed first.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 60.0) {
        const double until = rig.Now() + seconds;
        while (rig.Now() < until) {
            Frame();
            if (condition()) return true;
        }
        return false;
    }
    // The condition never holds, so the whole span is played.
    void Run(double seconds) { RunUntil([] { return false; }, seconds); }
    // Counts what arrived at the backend; a call refused on the client's side does not show.
    size_t Syncs() const { return rig.backend.RequestsTo(kSyncPath).size(); }
    std::function<void()> Note(std::string text) {
        return [this, text] { answers.push_back(text); };
    }
    // The first sync, answered: the model read from the fixture's section.
    std::shared_ptr<ClubTournamentInfoModel> FirstSync() {
        // Both outcomes end the wait, so a failed sync does not use up the 60 s; callers judge the
        // returned model instead.
        bool done = false;
        Manager().CallSync([&] { done = true; }, [&] { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return Manager().EventModel();
    }
    // Read from the backend's profile, not from client state, so it proves what was really
    // credited.
    int64_t Balance() const { return rig.backend.Profile(player).at("softCurrency").get<int64_t>(); }

    // Declared first and so destroyed last: the clock and the handler below refer to it.
    RestRig rig;
    std::atomic<int64_t> serverSeconds{kEpochSeconds};
    std::string player;
    // Closed: the handler refuses every request, as the game's does before login.
    bool gateOpen = true;
    // The gate is asked on each request, so a test can close and reopen it under a living manager.
    pitlune::testing::FacadeRequestHandler handler{[this] { return gateOpen ? rig.facade.get() : nullptr; }};
    std::shared_ptr<RigClock> clock = std::make_shared<RigClock>(rig);
    std::shared_ptr<pitlune::QZCoroutineScheduler> scheduler = std::make_shared<pitlune::QZCoroutineScheduler>();
    // Takes a raw pointer, so the handler has to be declared above it.
    std::shared_ptr<ClubTournamentNetworkHandler> network = std::make_shared<ClubTournamentNetworkHandler>(&handler);
    bool inClub = true;
    std::vector<std::string> events, answers, reports;
    std::optional<ClubTournamentPersistentModel> saved;
    std::unique_ptr<ClubTournamentManagerImpl> manager;
    std::unique_ptr<ClubTournamentManagerWrapper> wrapper;
};

TEST_F(ClubTournamentOnFixtureTest, CallsDuringTheCooldownShareOneSyncAndAnImmediateSyncCutsTheCooldown) {
    double repliedAt = 0;
    Manager().CallSync([&] { repliedAt = rig.Now(); }, Note("first failed"));
    // Zero stands for "no reply yet"; that works because the login has already moved engine time
    // past zero.
    ASSERT_TRUE(RunUntil([&] { return repliedAt > 0 || !answers.empty(); }));
    // The message is evaluated only on failure, and then the list does hold an entry.
    ASSERT_TRUE(answers.empty()) << answers.front();
    ASSERT_NE(Manager().EventModel(), nullptr);
    EXPECT_TRUE(Manager().EventModel()->IsEventRunning());
    ASSERT_EQ(Syncs(), 1u);

    Run(10);
    const double calledAt = rig.Now();
    Manager().CallSync(Note("a ok"), Note("a failed"));
    Manager().CallSync(Note("b ok"), Note("b failed"));
    EXPECT_TRUE(Manager().IsSyncScheduled());
    // 10 s of the 30 s cool-down are gone, so 20 remain; the 25 s limit leaves some slack without
    // letting a much later sync pass.
    ASSERT_TRUE(RunUntil([&] { return Syncs() == 2; }, 25));
    EXPECT_NEAR(rig.Now() - calledAt, 20.0, 0.5) << "30 s after the reply the sync was read at";
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    // One reply answers both callers, the latest first.
    EXPECT_EQ(answers, (std::vector<std::string>{"b ok", "a ok"}));
    answers.clear();

    Run(5);
    Manager().CallSync(Note("waiting ok"), nullptr);  // 5 s after the reply: scheduled
    ASSERT_TRUE(Manager().IsSyncScheduled());
    Manager().CallImmediateSync(Note("now ok"), nullptr);
    Manager().CallImmediateSync(Note("again ok"), nullptr);  // one in flight: no second request
    EXPECT_FALSE(Manager().IsSyncScheduled());
    // Three callers, one request: the immediate sync takes over the caller that was waiting for
    // the scheduled one, who is then answered last.
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"again ok", "now ok", "waiting ok"}));
    // Longer than the 25 s the scheduled sync still had to wait, so a routine left alive would
    // show up as a fourth request.
    Run(40);
    EXPECT_EQ(Syncs(), 3u) << "the cancelled routine never fires";
}

TEST_F(ClubTournamentOnFixtureTest, TheEventStartsAndEndsOnTheServersClockAndTheNextSyncAgrees) {
    // The waits of 6 s and 11 s below each leave about a second over the start at 5 and the end at
    // 15.
    rig.backend.SetTournamentWindow(5, 15);
    const auto before = FirstSync();
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(before->IsEventRunning());
    ASSERT_NE(before->ClubTournamentData, nullptr);
    // Copied as a value, because the current data is gone once the event ends.
    const base::Guid bucket = before->ClubTournamentData->BucketId;
    // Drops what the first sync routed, so the two entries counted below are the start and the
    // end.
    events.clear();

    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }, 6));
    EXPECT_TRUE(Manager().EventModel()->IsEventRunning());
    ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }, 11));
    EXPECT_EQ(events, (std::vector<std::string>{"model changed", "model changed"}));
    auto model = Manager().EventModel();
    // The end moves the bucket out of the current data, yet it stays in the list of all events
    // under the same id.
    EXPECT_EQ(model->ClubTournamentData, nullptr);
    ASSERT_EQ(model->AllEventData.size(), 1u);
    EXPECT_EQ(model->AllEventData.front()->BucketId, bucket);

    bool synced = false;
    Manager().CallImmediateSync([&] { synced = true; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return synced; }));
    model = Manager().EventModel();
    EXPECT_FALSE(model->IsEventRunning());
    EXPECT_EQ(model->ClubTournamentData, nullptr) << "the fixture ended the event too";
    ASSERT_EQ(model->AllEventData.size(), 1u);
    EXPECT_EQ(model->AllEventData.front()->BucketId, bucket);
}

TEST_F(ClubTournamentOnFixtureTest, LeavingTheClubAtTheFixtureCleansUpAndFailsWaitingCallers) {
    // The request gate refuses (as before login): the caller hears it, nothing stays in flight.
    gateOpen = false;
    Manager().CallSync(nullptr, Note("refused"));
    EXPECT_FALSE(Manager().IsSyncInFlight());
    EXPECT_EQ(Syncs(), 0u);
    gateOpen = true;

    ASSERT_NE(FirstSync(), nullptr);
    ASSERT_TRUE(saved.has_value());
    // Falls within the cool-down of the first sync, so this caller is waiting when the club is
    // left.
    Manager().CallSync(nullptr, Note("waiting failed"));
    ASSERT_TRUE(Manager().IsSyncScheduled());

    // Sent straight to the club route, past the manager; the test then flips inClub and reports
    // the leave itself.
    const auto left = rig.Send("api/game/clubs/leaveclub", pitlune::Payload{{"clubId", FixtureClubRest::SampleClub()->clubId}});
    ASSERT_TRUE(RunUntil([&] { return left->calls > 0; }));
    ASSERT_TRUE(left->succeeded) << left->status << " " << left->message;
    inClub = false;
    events.clear();
    Manager().OnUserClubLeft();
    // No frame runs between the leave and this check, so the waiting caller must have been failed
    // inside OnUserClubLeft.
    EXPECT_EQ(answers, (std::vector<std::string>{"refused", "waiting failed"}));
    EXPECT_FALSE(Manager().IsSyncScheduled());
    EXPECT_FALSE(saved.has_value());
    EXPECT_EQ(events, std::vector<std::string>{"model changed"});
    const auto model = Manager().EventModel();
    EXPECT_EQ(model->ClubTournamentData, nullptr);
    EXPECT_TRUE(model->ClubLeaderboardEntries.empty());

    Manager().CallSync(nullptr, Note("not in club"));
    // Outlasts the 30 s cool-down, so a sync wrongly scheduled outside a club would be counted.
    Run(35);
    EXPECT_EQ(answers.back(), "not in club");
    EXPECT_EQ(Syncs(), 1u);
}

TEST_F(ClubTournamentOnFixtureTest, AClaimReportsEachPrizeWithRewardsAndItsRewardsOnceAndCreditsTheCoins) {
    // The first list is empty and leaves no report; the second gives one "claimed" line and one
    // "given" line for each reward.
    rig.backend.SetTournamentPendingPrizes(nlohmann::ordered_json::array(), {Coins(60), Coins(15)});
    const auto model = FirstSync();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->Results.size(), 1u);
    // A copy, since the claim empties the model's results and the second attempt needs the same
    // result again.
    const ClubTournamentMemberResultModel result = *model->Results.front();
    const int64_t coins = Balance();

    std::shared_ptr<ClubTournamentClaimPrizeInfoModel> claimed;
    Manager().ClaimPrizes(model->Results.front().get(), [&](const auto& info) { claimed = info; }, Note("failed"));
    ASSERT_TRUE(RunUntil([&] { return claimed != nullptr || !answers.empty(); }));
    ASSERT_NE(claimed, nullptr) << answers.front();
    ASSERT_NE(claimed->PendingUserResult, nullptr);
    EXPECT_EQ(claimed->PendingUserResult->EventId, result.EventId);
    EXPECT_NE(claimed->PrizeDefinition, nullptr);
    EXPECT_TRUE(model->Results.empty());
    EXPECT_EQ(reports, (std::vector<std::string>{"claimed ClubTournamentPlayerReward", "given 60", "given 15"}));
    // 60 + 15, both rewards credited once.
    EXPECT_EQ(Balance(), coins + 75);

    // The same result again: the fixture has nothing left to claim (404).
    Manager().ClaimPrizes(&result, [&](const auto&) { answers.push_back("claimed twice"); }, Note("refused"));
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"refused"});
    // Still the three lines of the first claim: a refused claim reports nothing.
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(Balance(), coins + 75);
}

TEST_F(ClubTournamentOnFixtureTest, TheFlagSwitchesWhatReachesTheFixtureAndARepeatedValueChangesNothing) {
    // Starts switched off: the caller below hears its failure and no request leaves.
    wrapper = std::make_unique<ClubTournamentManagerWrapper>(Services());
    wrapper->CallSync(nullptr, Note("off"));
    Run(1);
    EXPECT_EQ(Syncs(), 0u);

    wrapper->RefreshImplementation(true);
    bool synced = false;
    wrapper->CallSync([&] { synced = true; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return synced; }));
    EXPECT_EQ(Syncs(), 1u);
    wrapper->CallSync(nullptr, Note("stacked"));  // cooling down: scheduled
    // Repeating the value must neither drop the scheduled sync nor route a second "feature on",
    // which the count at the end checks.
    wrapper->RefreshImplementation(true);
    EXPECT_TRUE(wrapper->Actual().IsSyncScheduled());
    EXPECT_EQ(&wrapper->Implementation(), &wrapper->Actual());

    wrapper->RefreshImplementation(false);
    // Switching off fails the stacked caller at once, with no frame in between.
    EXPECT_EQ(answers, (std::vector<std::string>{"off", "stacked"}));
    EXPECT_FALSE(wrapper->EventModel()->IsParticipating());
    Run(35);
    EXPECT_EQ(Syncs(), 1u) << "the stacked sync died with the switch";
    EXPECT_EQ(events.front(), "feature off");
    EXPECT_EQ(std::count(events.begin(), events.end(), "feature on"), 1);
    EXPECT_EQ(events.back(), "feature off");
}

}  // namespace
}  // namespace QZ::ClubTournaments
