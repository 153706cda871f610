// The objectives' reports reach the game's collector: a synced complete objective, its accepted
// claim through the manager's request, and a campaign's conversion, each as its event with the
// objective's facts; nothing is sent without a collector.

#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/platform_services/module/tests/PlatformCollectorFixture.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "foundation/QZCoroutineScheduler.h"

namespace pitlune::test {
namespace {

// The fixed time, 11, lies inside both the campaign (8 to 20) and the objective (8 to 19), so
// neither has expired nor is still to start.
class FixedClock final : public ICurrentTimeProvider {
public:
    base::DateTime Now() const override { return March1(11); }
};

// The last group of the id is padded to twelve digits: 12 has two digits and gets ten zeros before
// it. The same number gives the same id each time, which lets records refer to each other and
// tests look them up.
base::Guid Numbered(int n) {
    return base::Guid::Parse("00000000-0000-0000-0000-" + std::string(12 - std::to_string(n).size(), '0') + std::to_string(n));
}

// One running campaign (1) with a weekly objective (12) complete at 5 of 5, worth 150 points.
std::shared_ptr<ObjectiveSyncDTO> CompleteWeekly() {
    auto campaign = std::make_shared<ObjectiveCampaignDTO>();
    campaign->id = Numbered(1);
    campaign->startDate = March1(8);
    campaign->endDate = March1(20);
    auto objective = std::make_shared<ObjectiveDTO>();
    objective->objectiveId = Numbered(12);
    objective->campaignId = Numbered(1);
    // The refresh type 1 is what the claim event later reports as "Weekly".
    objective->objectiveRefreshType = 1;
    objective->startDate = March1(8);
    objective->endDate = March1(19);
    objective->requiredProgress = 5;
    objective->name = "Objective_Weekly_Title";
    objective->description = "Objective_Weekly_Description";
    // This reward is the Amount of the claim event, while the required progress of 5 becomes its
    // Target.
    objective->rewards = std::vector{Reward(RewardData::Type::ObjectivesCoins, 150)};
    auto progress = std::make_shared<ProgressDTO>();
    // Progress comes as a separate record, tied to its objective by the objective's and the
    // campaign's ids. Both have to match the ones above.
    progress->objectiveId = Numbered(12);
    progress->campaignId = Numbered(1);
    // This equals the required progress, so the objective is already complete when the sync
    // arrives and needs no further step before its claim.
    progress->progress = 5;
    auto sync = std::make_shared<ObjectiveSyncDTO>();
    sync->objectivesCampaigns = std::vector{campaign};
    sync->qzObjectives = std::vector{objective};
    sync->playerObjectiveProgress = std::vector{progress};
    return sync;
}

class ObjectivesAnalyticsTest : public PlatformCollectorFixture {
protected:
    // The manager gets the address of the recording handler, so its claims end up in a list that
    // the test can answer one by one.
    ObjectivesAnalyticsTest() {
        Objectives::ObjectivesManagerServices s;
        s.requestHandler = &requests;
        manager = std::make_unique<Objectives::ObjectivesManager>(std::make_shared<QZCoroutineScheduler>(), std::make_shared<FixedClock>(),
                                                                  std::move(s));
    }
    // The manager goes first, while the request handler it points to and the collector behind its
    // hooks still exist.
    ~ObjectivesAnalyticsTest() override { manager.reset(); }

    testing::RecordingRequestHandler requests;
    std::unique_ptr<Objectives::ObjectivesManager> manager;
};

TEST_F(ObjectivesAnalyticsTest, ACompletedObjectiveItsClaimAndAConversionReachTheCollector) {
    // The hooks are set before the sync because the completed objective is reported from the sync,
    // not from the claim.
    manager->SetAnalyticsHooks(MakeObjectivesAnalytics(Lookup()));
    manager->HandleSyncResponse(CompleteWeekly());
    const auto objective = manager->CurrentCampaign()->Find(Numbered(12));
    ASSERT_NE(objective, nullptr);
    manager->ClaimObjective(*objective, nullptr, nullptr);
    ASSERT_EQ(requests.Last().Url, "api/game/objective/claimobjective");
    requests.Fail(requests.calls.size() - 1, 500);  // a refused claim reports nothing
    // After the refusal the same objective can be claimed again. The newest recorded request is
    // the one answered, and the single claim event below comes from this second attempt.
    manager->ClaimObjective(*objective, nullptr, nullptr);
    requests.Succeed(requests.calls.size() - 1, std::make_shared<ClaimObjectiveResponse>());
    // The hook is called directly, as no conversion takes place in this test. It turns 150 points
    // into 300 coins, and the 300 is the amount checked below.
    manager->AnalyticsHooks().pointsToCoins(Numbered(1), 150, 300);

    EXPECT_EQ(EventNames(), (Strings{"Objectives.Completed", "Objectives.CurrencyClaimed", "Objectives.PointsConverted"}));
    const std::string id = Numbered(12).ToString();
    const auto completed = Named("Objectives.Completed").at(0);
    EXPECT_EQ(completed["ObjectiveID"], id);
    EXPECT_EQ(completed["ClaimMethod"], "progress_completed");
    const auto claimed = Named("Objectives.CurrencyClaimed").at(0);
    // The key list is compared in order, so an extra or moved key in the claim event fails here
    // even if every value is right.
    EXPECT_EQ(OwnKeys(claimed),
              (Strings{"ObjectiveID", "ObjectiveType", "ObjectiveTitle", "ObjectiveDescription", "Amount", "Target", "ClaimMethod"}));
    EXPECT_EQ(claimed["ObjectiveID"], id);
    EXPECT_EQ(claimed["ObjectiveType"], "Weekly");
    EXPECT_EQ(claimed["ObjectiveTitle"], "Objective_Weekly_Title");
    EXPECT_EQ(claimed["ObjectiveDescription"], "Objective_Weekly_Description");
    EXPECT_EQ(claimed["Amount"], 150);
    EXPECT_EQ(claimed["Target"], 5);
    EXPECT_EQ(claimed["ClaimMethod"], "progress_completed");
    const auto converted = Named("Objectives.PointsConverted").at(0);
    EXPECT_EQ(converted["ObjectivesEventID"], Numbered(1).ToString());
    EXPECT_EQ(converted["ClaimedSoftCurrencyAmount"], 300);
}

TEST_F(ObjectivesAnalyticsTest, WithoutACollectorTheReportsAreDropped) {
    // The hooks are in place and do get called, but their lookup yields a null collector.
    manager->SetAnalyticsHooks(MakeObjectivesAnalytics([] { return static_cast<Quarn::Analytics::GameAnalyticsCollector*>(nullptr); }));
    manager->HandleSyncResponse(CompleteWeekly());
    manager->ClaimObjective(*manager->CurrentCampaign()->Find(Numbered(12)), nullptr, nullptr);
    // The claim is answered as well, so both the completion and the claim pass through their hooks
    // before the event list is checked.
    requests.Succeed(requests.calls.size() - 1, std::make_shared<ClaimObjectiveResponse>());
    EXPECT_TRUE(EventNames().empty());
}

}  // namespace
}  // namespace pitlune::test
