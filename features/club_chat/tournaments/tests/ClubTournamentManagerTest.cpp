/*
 * Tests the tournament manager and the wrapper that swaps it for a dummy when the feature is off.
 * The fixture supplies fake services and a network that stores each request, so a test decides
 * when and how a reply comes. Requests go through the manager to the network, replies come back
 * into the event model, and the results show up in three text logs: events for routed
 * notifications, answers for callers' callbacks and reports for claimed rewards. Timed behaviour
 * is checked by letting the fixture's clock run between calls.
 */
#include "features/club_chat/tournaments/ClubTournamentManager.h"

#include <gtest/gtest.h>

#include "features/club_chat/tournaments/tests/TournamentTestSupport.h"

namespace QZ::ClubTournaments {
namespace {

using testing::Id;
using testing::Section;

// Records each request for the test to answer; refuses all while `refuse` is set.
struct FakeNetwork : IClubTournamentNetworkHandler {
    // Holds one request of either kind: sync or claim is set and the other is null, so a test has
    // to call the one that matches the request it made.
    struct Sent {
        std::function<void(const std::shared_ptr<ClubTournamentSyncResponse>&)> sync;
        std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeResponse>&)> claim;
        Failure fail;
        base::Guid eventId;
    };
    bool ClaimPrizes(const base::Guid& eventId,
                     std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeResponse>&)> ok, Failure fail) override {
        // A refusal returns false and keeps neither callback, so the manager itself has to answer
        // the callers.
        if (refuse) return false;
        sent.push_back({nullptr, std::move(ok), std::move(fail), eventId});
        return true;
    }
    bool Sync(std::function<void(const std::shared_ptr<ClubTournamentSyncResponse>&)> ok, Failure fail) override {
        if (refuse) return false;
        sent.push_back({std::move(ok), nullptr, std::move(fail), {}});
        return true;
    }
    std::vector<Sent> sent;
    bool refuse = false;
};

class ClubTournamentManagerTest : public testing::EngineFixture {
protected:
    ClubTournamentServices Services() {
        ClubTournamentServices s;
        s.time = clock;
        s.scheduler = scheduler;
        s.network = network;
        s.isUserInClub = [this] { return inClub; };
        s.clubId = [] { return Id(3); };
        // Codes other than FeatureStatusChanged are all logged as "model changed", and the flag
        // matters for FeatureStatusChanged alone.
        s.route = [this](ClubTournamentEventCode code, const std::shared_ptr<ClubTournamentInfoModel>&, bool flag) {
            events.push_back(code == ClubTournamentEventCode::FeatureStatusChanged ? (flag ? "feature on" : "feature off")
                                                                                   : "model changed");
        };
        s.loadPersistentModel = [this] { return saved; };
        // An empty optional is stored too, which is how a cleared model shows up as saved having
        // no value.
        s.storePersistentModel = [this](const std::optional<ClubTournamentPersistentModel>& m) {
            saved = m;
            ++saves;
        };
        s.rewardClaimed = [this](const ClubTournamentMemberResultModel&, ClubTournamentRewardSource source, const RewardData&) {
            reports.push_back(std::string("claimed ") + RewardSourceName(source));
        };
        s.rewardGiven = [this](ClubTournamentRewardSource, const RewardData& r) {
            reports.push_back("given " + std::to_string(r.Amount));
        };
        return s;
    }
    // Created on first use, so a test can set inClub, saved or the network before the manager
    // reads them. InitSubscriptions runs once, straight after construction.
    ClubTournamentManagerImpl& Manager() {
        if (!manager) {
            manager = std::make_unique<ClubTournamentManagerImpl>(Services());
            manager->InitSubscriptions();
        }
        return *manager;
    }
    std::function<void()> Note(std::string text) {
        return [this, text] { answers.push_back(text); };
    }
    // Without a section the reply is still a success, just one that carries no tournament info.
    // at() throws on a request that was never sent instead of reading past the end.
    void ReplyToSync(size_t index, std::shared_ptr<pitlune::ClubTournamentInfoDTO> section = nullptr) {
        auto reply = std::make_shared<ClubTournamentSyncResponse>();
        reply->clubTournamentInfo = std::move(section);
        network->sent.at(index).sync(reply);
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    bool inClub = true;
    std::vector<std::string> events, answers, reports;
    std::optional<ClubTournamentPersistentModel> saved;
    int saves = 0;
    // Declared last, so it is destroyed first, while the fields its services write to still exist.
    std::unique_ptr<ClubTournamentManagerImpl> manager;
};

TEST_F(ClubTournamentManagerTest, CallsDuringTheCooldownShareOneLaterSyncAnsweredMostRecentFirst) {
    Manager().CallSync(Note("first ok"), Note("first failed"));
    ASSERT_EQ(network->sent.size(), 1u);  // ready: sent at once
    // The reply's section starts a 30 s cooldown at time 0.
    ReplyToSync(0, Section(At(-10), At(1000)));
    EXPECT_EQ(answers, std::vector<std::string>{"first ok"});
    answers.clear();

    Run(10);
    // Both calls come at 10 s, inside the cooldown, so they wait for one sync at 30 s: none at
    // 29.8 s, sent by 30.2 s.
    Manager().CallSync(Note("a ok"), Note("a failed"));
    Manager().CallSync(Note("b ok"), Note("b failed"));
    EXPECT_EQ(network->sent.size(), 1u);
    EXPECT_TRUE(Manager().IsSyncScheduled());
    Run(19.8);
    EXPECT_EQ(network->sent.size(), 1u);
    Run(0.4);
    ASSERT_EQ(network->sent.size(), 2u);  // 20 s after the calls
    ReplyToSync(1);
    // Waiting callers are answered from the newest to the oldest, so b comes before a.
    EXPECT_EQ(answers, (std::vector<std::string>{"b ok", "a ok"}));
}

TEST_F(ClubTournamentManagerTest, AnImmediateSyncEndsTheCooldownAndAnswersEarlierCallers) {
    // Reading a section starts the cooldown by itself, although no request was sent.
    Manager().ParseTournament(*Section(At(-10), At(1000)));
    Run(5);
    Manager().CallSync(Note("waiting ok"), nullptr);  // a section read 5 s ago: scheduled 25 s on
    EXPECT_TRUE(Manager().IsSyncScheduled());
    // The immediate call does not wait out the cooldown. It cancels the scheduled routine and
    // takes over its waiting caller, so the single reply answers that one as well.
    Manager().CallImmediateSync(Note("now ok"), nullptr);
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_FALSE(Manager().IsSyncScheduled());
    Manager().CallImmediateSync(Note("again ok"), nullptr);  // one in flight: no second request
    EXPECT_EQ(network->sent.size(), 1u);
    ReplyToSync(0);
    EXPECT_EQ(answers, (std::vector<std::string>{"again ok", "now ok", "waiting ok"}));
    // 40 s is well past the 25 s the cancelled routine had left, so a routine still alive would
    // have sent a second request by now.
    Run(40);
    EXPECT_EQ(network->sent.size(), 1u);  // the cancelled routine never fires
}

TEST_F(ClubTournamentManagerTest, SyncFailuresOutsideAClubAndRefusalsReachEveryCaller) {
    inClub = false;
    // Outside a club the caller fails at once without a request. This starts no cooldown: the next
    // call reaches the network gate without any time passing.
    Manager().CallSync(nullptr, Note("not in club"));
    EXPECT_TRUE(network->sent.empty());
    inClub = true;
    network->refuse = true;  // the request gate refuses (not logged in)
    Manager().CallSync(nullptr, Note("refused"));
    // A refused request must not stay marked as in flight, or later syncs would wait for a reply
    // that never comes.
    EXPECT_FALSE(Manager().IsSyncInFlight());
    network->refuse = false;
    Manager().CallImmediateSync(nullptr, Note("failed"));
    network->sent.at(0).fail(500, "Internal Server Error");
    EXPECT_EQ(answers, (std::vector<std::string>{"not in club", "refused", "failed"}));
    // A failed sync is followed by the 30 s cooldown as well.
    EXPECT_EQ(Manager().NextSyncTimestamp, At(30));
}

TEST_F(ClubTournamentManagerTest, TheEventStartsAndEndsOnTheClock) {
    Manager().ParseTournament(*Section(At(-100), At(-50)));  // in the past: nothing scheduled
    // Parsing itself routes "model changed", so the log is cleared to leave just what the clock
    // causes.
    events.clear();
    Run(5);
    EXPECT_TRUE(events.empty());

    Manager().ParseTournament(*Section(At(10), At(20)));
    events.clear();
    Run(10.2);
    // The start routes one notification and the end another, with no request to the server in
    // between.
    EXPECT_EQ(events, std::vector<std::string>{"model changed"});
    EXPECT_TRUE(Manager().EventModel()->IsEventRunning());
    Run(10);
    EXPECT_EQ(events.size(), 2u);
    const auto model = Manager().EventModel();
    // At the end the registration moves from ClubTournamentData to AllEventData, keeping its
    // bucket. That puts the model into awarding before the server has said anything.
    EXPECT_EQ(model->ClubTournamentData, nullptr);
    ASSERT_EQ(model->AllEventData.size(), 1u);
    EXPECT_EQ(model->AllEventData.front()->BucketId, Id(5));
    EXPECT_TRUE(model->IsAwarding());
}

TEST_F(ClubTournamentManagerTest, TheSavedModelSurvivesTheSameEventAndIsReplacedForANewBucket) {
    Manager().ParseTournament(*Section(At(-10), At(1000)));
    ASSERT_TRUE(saved.has_value());
    // A value the section does not contain, so it can be seen whether the saved model was kept or
    // built again.
    saved->LastSeenClubReputation = 120;
    Manager().ParseTournament(*Section(At(-10), At(1000)));
    EXPECT_EQ(saved->LastSeenClubReputation, 120);
    auto moved = Section(At(-10), At(1000));
    // Same event and club but another bucket. That is enough to replace the saved model, and its
    // last seen reputation starts again from 0.
    moved->clubTournamentData->bucketId = Id(6);
    Manager().ParseTournament(*moved);
    EXPECT_EQ(saved->BucketId, Id(6));
    EXPECT_EQ(saved->LastSeenClubReputation, 0);
    // A section without a tournament clears the saved model.
    Manager().ParseTournament(pitlune::ClubTournamentInfoDTO{});
    EXPECT_FALSE(saved.has_value());
}

TEST_F(ClubTournamentManagerTest, LeavingTheClubClearsTheRegistrationAndFailsWaitingCallers) {
    Manager().OnUserClubLeft();  // before any section: only the save and the clean-up
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(saves, 1);

    Manager().ParseTournament(*Section(At(-10), At(1000)));
    // The section just read has started the cooldown, so this caller is left waiting on a
    // scheduled sync when the club is left.
    Manager().CallSync(nullptr, Note("failed"));
    events.clear();
    Manager().OnUserClubLeft();
    EXPECT_EQ(answers, std::vector<std::string>{"failed"});
    EXPECT_FALSE(Manager().IsSyncScheduled());
    EXPECT_FALSE(saved.has_value());
    EXPECT_EQ(events, std::vector<std::string>{"model changed"});
    const auto model = Manager().EventModel();
    // Leaving removes what belonged to the club, meaning the registration, division and
    // leaderboard rows, but keeps the tournament itself.
    EXPECT_EQ(model->ClubTournamentData, nullptr);
    EXPECT_EQ(model->BucketDivisionIndex, -1);
    EXPECT_TRUE(model->ClubLeaderboardEntries.empty());
    EXPECT_NE(model->ClubTournament, nullptr);
    // inClub is still true here, so the call is not turned down. It goes out at once because
    // leaving also ended the cooldown that the section had started.
    Manager().CallSync(nullptr, nullptr);
    EXPECT_EQ(network->sent.size(), 1u);  // at once
}

// The claimed result has an empty club prize and a member prize of 60 and 15. That gives one
// "claimed" report for the player's reward and one "given" report per prize, with none for the
// club.
TEST_F(ClubTournamentManagerTest, AClaimEmptiesTheResultsReportsEachPrizeAndFailuresReachTheCaller) {
    auto section = Section(At(-100), At(-10));
    auto result = std::make_shared<pitlune::ClubTournamentMemberResultDTO>();
    result->eventId = Id(100);
    result->clubPrize = std::make_shared<pitlune::ClubTournamentClubPendingPrizeDTO<pitlune::ClubTournamentClubLeaderboardEntryDTO>>();
    result->memberPrize = std::make_shared<pitlune::ClubTournamentClubPendingPrizeDTO<pitlune::ClubTournamentMemberLeaderboardEntryDTO>>();
    result->memberPrize->prizes = std::vector{testing::Reward(0, 60), testing::Reward(0, 15)};
    // The same result is listed twice, and one claim for its event has to remove both entries.
    section->clubTournamentPendingResults = std::vector{result, result};
    Manager().ParseTournament(*section);
    const auto model = Manager().EventModel();
    std::shared_ptr<ClubTournamentClaimPrizeInfoModel> claimed;
    // The pointer refers to an element of model->Results, which the successful reply empties, so
    // it must not be used after that.
    Manager().ClaimPrizes(model->Results.front().get(), [&](const auto& info) { claimed = info; }, Note("failed"));
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].eventId, Id(100));
    auto reply = std::make_shared<ClubTournamentClaimPrizeResponse>();
    reply->clubLeaderboardEntries = std::vector{testing::ClubRow(3, 700)};
    // The reports must come from the result passed to ClaimPrizes, since this reply holds none.
    // Its club row of 700 replaces the model's leaderboard.
    network->sent[0].claim(reply);  // no result, no prize definition in the reply
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->PendingUserResult, nullptr);
    EXPECT_EQ(claimed->PrizeDefinition, nullptr);
    EXPECT_TRUE(model->Results.empty());
    EXPECT_EQ(model->GetPlayerClubReputation(Id(3)), 700);
    EXPECT_EQ(model->ClubLeaderboardEntries.front()->Score(), 700);
    EXPECT_EQ(reports, (std::vector<std::string>{"claimed ClubTournamentPlayerReward", "given 60", "given 15"}));

    // A null result has no event to claim, so the failure callback runs at once. The missing
    // success callback is accepted here.
    Manager().ClaimPrizes(nullptr, nullptr, Note("no event"));
    pitlune::ClubTournamentMemberResultDTO other;
    other.eventId = Id(101);
    ClubTournamentMemberResultModel otherResult(other);
    Manager().ClaimPrizes(&otherResult, nullptr, Note("failed"));
    network->sent.back().fail(500, "Internal Server Error");
    EXPECT_EQ(answers, (std::vector<std::string>{"no event", "failed"}));

    // A success with no reply body: the caller hears a failure, nothing is reported claimed.
    Manager().ClaimPrizes(&otherResult, [&](const auto&) { answers.push_back("claimed"); }, Note("no body"));
    network->sent.back().claim(nullptr);
    EXPECT_EQ(answers, (std::vector<std::string>{"no event", "failed", "no body"}));
    EXPECT_EQ(reports.size(), 3u) << "no claim reported for a reply without a body";
}

TEST_F(ClubTournamentManagerTest, TheWrapperSwitchesByTheFlagAndARepeatedValueChangesNothing) {
    ClubTournamentManagerWrapper wrapper(Services());
    // The wrapper starts on the dummy and announces that on construction. The dummy answers a sync
    // by calling the failure callback.
    EXPECT_EQ(events, std::vector<std::string>{"feature off"});
    wrapper.CallSync(nullptr, Note("dummy"));
    wrapper.RefreshImplementation(false);
    wrapper.RefreshImplementation(true);
    EXPECT_EQ(&wrapper.Implementation(), &wrapper.Actual());
    wrapper.ParseTournament(*Section(At(10), At(1000)));
    wrapper.CallSync(nullptr, Note("stacked"));  // cooling down: scheduled
    // Setting the same value again must not rebuild or reset anything: the scheduled sync and its
    // caller are still there.
    wrapper.RefreshImplementation(true);
    EXPECT_TRUE(wrapper.Actual().IsSyncScheduled());
    EXPECT_EQ(answers, std::vector<std::string>{"dummy"});
    // Switching off fails the callers still waiting in the actual manager, so none of them is left
    // without an answer. After that the event model comes from the dummy.
    wrapper.RefreshImplementation(false);
    EXPECT_EQ(answers, (std::vector<std::string>{"dummy", "stacked"}));
    EXPECT_EQ(events.front(), "feature off");
    EXPECT_EQ(std::count(events.begin(), events.end(), "feature on"), 1);
    EXPECT_EQ(events.back(), "feature off");
    EXPECT_FALSE(wrapper.EventModel()->IsParticipating());
}

}  // namespace
}  // namespace QZ::ClubTournaments
