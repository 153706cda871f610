/*
 * Drives the reward claim through its tries without waiting: the manager hands each send to
 * runAfter, which queues it with a due time, and RunNext moves the clock there and runs it. The
 * test then answers the recorded request by its index, and an empty answer queues the next try. A
 * claim ends with rewards, with empty rewards after the last retry, or with a failure, and the
 * tests check callbacks, send times and error lines for each ending.
 */
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/race_events/feature_races/FeatureRacesRewardsManager.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Runs the claim's delayed sends on a virtual clock.
struct FeatureRacesRewards : ::testing::Test {
    double clock = 0.0;
    std::vector<std::pair<double, std::function<void()>>> pending;
    std::vector<double> sentAt;
    std::vector<std::string> errors;
    bool enabled = true;
    testing::RecordingRequestHandler requests;
    std::unique_ptr<FeatureRacesRewardsManager> manager;

    void SetUp() override {
        FeatureRacesRewardsManager::Services s;
        s.featureRacesEnabled = [this] { return enabled; };
        s.runAfter = [this](double seconds, std::function<void()> run) {
            // The due time counts from the current virtual clock, and the wrapper notes the time
            // just before the send runs, so sentAt shows when requests really went out.
            pending.emplace_back(clock + seconds, [this, run] {
                sentAt.push_back(clock);
                run();
            });
        };
        s.requestHandler = &requests;
        s.logError = [this](const std::string& line) { errors.push_back(line); };
        manager = std::make_unique<FeatureRacesRewardsManager>(s);
    }
    // Advances the clock to the next due send and runs it.
    void RunNext() {
        ASSERT_FALSE(pending.empty());
        // The entry is copied out and erased before it runs, because the run may queue a new entry
        // and so reallocate the vector. Entries run in queue order, which matches due order while
        // one claim is pending at a time.
        auto [due, run] = pending.front();
        pending.erase(pending.begin());
        clock = due;
        run();
    }
    static std::shared_ptr<FeatureRaceClaimRewardsResponseDTO> Empty() {
        return std::make_shared<FeatureRaceClaimRewardsResponseDTO>();
    }
    // Two rewards and three crates make a RewardCount of 5. The crate ids are crate-0, crate-1 and
    // crate-0 again, so a repeated id still counts as a crate of its own.
    static std::shared_ptr<FeatureRaceClaimRewardsResponseDTO> WithRewards() {
        auto reply = Empty();
        auto coins = std::make_shared<RewardDataDTO>();
        coins->type = 0;
        coins->amount = 500;
        reply->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{coins, coins};
        std::vector<std::shared_ptr<CrateRewardsDataDTO>> crates;
        for (int i = 0; i < 3; ++i) {
            crates.push_back(std::make_shared<CrateRewardsDataDTO>());
            crates.back()->crateId = "crate-" + std::to_string(i % 2);
        }
        reply->crateRewards = crates;
        return reply;
    }
};

TEST_F(FeatureRacesRewards, TwoEmptyAnswersThenRewardsGiveThreeRequestsFiveSecondsApart) {
    std::vector<FeatureRaceRewardsData> got;
    // Even the first send goes through runAfter, with a delay of zero, so nothing is recorded
    // until RunNext. The answers come at once on the virtual clock, which puts the tries at 0, 5
    // and 10 seconds.
    manager->GetFeatureRaceRewards("fr-1", 2, [&](const FeatureRaceRewardsData& d) { got.push_back(d); }, nullptr);
    RunNext();
    ASSERT_EQ(requests.calls.size(), 1u);
    EXPECT_EQ(requests.Last().Url, "api/game/featureraces/claimrewards");
    EXPECT_EQ(requests.Last().Payload->at("featureRaceId"), "fr-1");
    EXPECT_EQ(requests.Last().Payload->at("difficultyIndex"), 2);
    requests.Succeed(0, Empty());
    RunNext();
    requests.Succeed(1, Empty());
    RunNext();
    requests.Succeed(2, WithRewards());
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(sentAt, (std::vector<double>{0.0, 5.0, 10.0}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].RewardCount(), 5);
    EXPECT_EQ(got[0].CrateCount(), 3);
    EXPECT_EQ(errors, (std::vector<std::string>{"Failed to get Feature Races Rewards, 6 retries remaining",
                                                "Failed to get Feature Races Rewards, 5 retries remaining"}));
}

TEST_F(FeatureRacesRewards, SevenEmptyAnswersGiveEmptyRewardsAndAFailureIsNotRetried) {
    std::vector<FeatureRaceRewardsData> got;
    manager->GetAllUnclaimedRewards([&](const FeatureRaceRewardsData& d) { got.push_back(d); });
    // One first try and six retries make seven requests. The empty answers log 6 down to 1 retries
    // remaining, and the seventh finds none left, so the claim succeeds with empty rewards.
    for (size_t i = 0; i < 7; ++i) {
        RunNext();
        EXPECT_EQ(requests.Last().Url, "api/game/featureraces/claimallpendingrewards");
        requests.Succeed(i, Empty());
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(requests.calls.size(), 7u);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].HasAnyRewards());
    EXPECT_EQ(errors.back(), "Error getting Feature Race Rewards: Max Retries reached (6)! Returning empty rewards...");

    int failures = 0, successes = 0;
    manager->GetFeatureRaceRewards("fr-1", 0, [&](const auto&) { ++successes; }, [&] { ++failures; });
    RunNext();
    // The seven earlier calls are still recorded, so the new claim's request has index 7. A failed
    // request ends the claim at the first try, unlike an empty answer.
    requests.Fail(7, 500, "Internal Server Error");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(errors.back(), "Error (500) getting Feature Race Rewards: Internal Server Error");

}

// The winnings screen waits on one of the claim's two callbacks: with the flag off, when the claim
// starts or between two of its tries, the claim fails at once and sends nothing more. The claim of
// every pending reward has no failure to report and ends silently.
TEST_F(FeatureRacesRewards, WithTheFlagOffTheClaimFailsAndSendsNothing) {
    for (const bool offBetweenTries : {false, true}) {
        SCOPED_TRACE(offBetweenTries ? "switched off between two tries" : "off at the claim");
        // Builds a new manager for each round, so no retry state carries over from the round
        // before.
        SetUp();
        pending.clear();
        int failures = 0, successes = 0;
        if (!offBetweenTries) enabled = false;
        manager->GetFeatureRaceRewards("fr-1", 0, [&](const auto&) { ++successes; }, [&] { ++failures; });
        if (offBetweenTries) {
            RunNext();
            requests.Succeed(0, Empty());  // empty: another try is due
            enabled = false;
            // The queued try still runs, finds the flag off and reports the failure instead of
            // sending, so the count of requests stays at one.
            RunNext();
        }
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(successes, 0);
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(requests.calls.size(), offBetweenTries ? 1u : 0u);
        requests.calls.clear();
        enabled = true;
    }
    enabled = false;
    int all = 0;
    manager->GetAllUnclaimedRewards([&](const FeatureRaceRewardsData&) { ++all; });
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(all, 0);
}

TEST_F(FeatureRacesRewards, StartingOneClaimResetsTheSharedCounter) {
    manager->GetAllUnclaimedRewards(nullptr);
    RunNext();
    requests.Succeed(0, Empty());
    // The log line names 6 for this answer, but the counter is lowered afterwards and reads 5.
    EXPECT_EQ(manager->RetriesRemaining(), 5);
    // The counter belongs to the manager and not to a claim, so this second claim refills it while
    // the first one's retry is still queued.
    manager->GetFeatureRaceRewards("fr-1", 1, nullptr, nullptr);
    EXPECT_EQ(manager->RetriesRemaining(), 6);
}

}  // namespace
}  // namespace pitlune
