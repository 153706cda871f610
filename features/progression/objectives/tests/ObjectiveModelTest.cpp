/*
 * Builds objectives and campaigns directly from records, without a manager, and checks how their
 * state follows from the time, the stored progress and their rewards. The tests move one shared
 * clock by hand, so advancing it changes the answers of objects that already exist. Campaigns add
 * a cached view of their current objectives, and reading that view first decides whether a later
 * clearing has badges to remove. The last tests also rely on progress updates staying pending
 * until they are marked as seen.
 */
#include "features/progression/objectives/Objective.h"

#include <gtest/gtest.h>

#include <limits>

#include "features/progression/objectives/tests/ObjectivesTestSupport.h"

namespace Objectives {
namespace {

using testing::CampaignRecord;
using testing::Id;
using testing::ObjectiveRecord;
using testing::SetClock;

class ObjectiveModelTest : public ::testing::Test {
protected:
    // The window is given in seconds relative to the clock at the moment of the call, so the same
    // arguments after an Advance describe a later window. The campaign is 1 and the points are 100
    // unless a test overwrites them.
    ObjectivePtr Make(int id, int32_t refresh, double startIn, double endIn, int64_t required = 10, int32_t type = 0,
                      int64_t current = 0, bool claimed = false) {
        auto dto = ObjectiveRecord(id, 1, refresh, clock->now.AddSeconds(startIn), clock->now.AddSeconds(endIn),
                                   required, 100, type);
        return std::make_shared<Objective>(*dto, std::make_shared<Progress>(Id(id), current, claimed, false), clock);
    }
    std::shared_ptr<SetClock> clock = std::make_shared<SetClock>();
};

TEST_F(ObjectiveModelTest, TimeStatesAreInclusiveAtBothBounds) {
    // At its start instant the objective counts as upcoming and active together. At second 60 it
    // is active and expired together, and one second later it is no longer active.
    auto objective = Make(1, 0, 0, 60);
    EXPECT_TRUE(objective->IsUpcoming());
    EXPECT_TRUE(objective->IsActive());
    EXPECT_FALSE(objective->HasExpired());
    clock->Advance(60);
    EXPECT_TRUE(objective->IsActive());
    EXPECT_TRUE(objective->HasExpired());
    EXPECT_FALSE(objective->IsUpcoming());
    clock->Advance(1);
    EXPECT_FALSE(objective->IsActive());
}

TEST_F(ObjectiveModelTest, RewardsGivePointsTrophiesAndARecordWithoutRewardsHasNoPoints) {
    auto dto = ObjectiveRecord(1, 1, 0, clock->now, clock->now.AddSeconds(10), 10, 150);
    dto->rewards->push_back(testing::Reward(25, 7));
    dto->rewards->push_back(testing::Reward(25, 9));
    // With a null progress the objective makes its own, tied to its id and starting at 0, so
    // callers can use Progress without a check.
    Objective objective(*dto, nullptr, clock);
    EXPECT_EQ(objective.ObjectivePoints, 150);
    // Two trophy entries, 7 and 9, give 7: the first one counts and they are not summed.
    EXPECT_EQ(objective.GetNumPitPassTrophiesRewarded(), 7);
    EXPECT_EQ(objective.Progress->ObjectiveId, Id(1));
    EXPECT_EQ(objective.Progress->Current, 0);
    EXPECT_NE(objective.MiniNotificationId, objective.ObjectiveId);

    // This drops the whole list, including the 150 points the record came with, so both getters
    // must cope with a missing list and give 0.
    dto->rewards.reset();
    Objective bare(*dto, nullptr, clock);
    EXPECT_EQ(bare.ObjectivePoints, 0);
    EXPECT_EQ(bare.GetNumPitPassTrophiesRewarded(), 0);
}

TEST_F(ObjectiveModelTest, MarkUpdateAsSeenShowsThePendingUpdateOnce) {
    Progress progress(Id(1), 2, false, false);
    progress.MarkUpdateAsSeen();  // none pending: only logged
    EXPECT_EQ(progress.Current, 2);
    progress.UpdateProgress({Id(1), Id(9), 5, false, true});
    // The second update replaces the pending one, so marking as seen goes from 2 straight to 7 and
    // takes over both flags.
    progress.UpdateProgress({Id(1), Id(9), 7, true, true});
    progress.MarkUpdateAsSeen();
    EXPECT_EQ(progress.Current, 7);
    EXPECT_TRUE(progress.Claimed);
    EXPECT_TRUE(progress.Unlocked);
    EXPECT_FALSE(progress.Update.has_value());
}

TEST_F(ObjectiveModelTest, ComparerOrdersClaimedLastCompleteFirstThenByWindowAndType) {
    struct Case {
        const char* name;
        ObjectivePtr a, b;
        int sign;
    };
    // A negative sign puts a first. Completion outweighs time: a 5 of 5 objective starting in 50 s
    // precedes an active one. Refresh type outweighs the end date: a daily ending in 900 s
    // precedes a weekly ending in 10 s. Within one type, the end in 10 s beats the end in 20 s.
    const std::vector<Case> cases = {
        {"same dates: type first", Make(1, 0, -10, 10, 10, 1), Make(2, 0, -10, 10, 10, 3), -1},
        {"same dates and type: required progress", Make(1, 0, -10, 10, 20, 1), Make(2, 0, -10, 10, 10, 1), 1},
        {"identical", Make(1, 0, -10, 10), Make(2, 0, -10, 10), 0},
        {"claimed after a complete one", Make(1, 1, -10, 10, 5, 0, 5, true), Make(2, 2, 50, 90, 5, 0, 0), 1},
        {"claimed after an expired one", Make(1, 0, -10, 10, 5, 0, 0, true), Make(2, 0, -30, -20), 1},
        {"complete before incomplete", Make(1, 2, 50, 90, 5, 0, 5), Make(2, 0, -10, 10), -1},
        {"active daily before active weekly", Make(1, 0, -10, 900), Make(2, 1, -10, 10), -1},
        {"both active, one type: earlier end", Make(1, 1, -10, 20), Make(2, 1, -5, 10), 1},
        {"expired after active", Make(1, 0, -30, -20), Make(2, 1, -10, 10), 1},
        {"expired after upcoming", Make(1, 0, -30, -20), Make(2, 1, 10, 20), 1},
        {"active before upcoming", Make(1, 2, -10, 10), Make(2, 0, 10, 20), -1},
        {"upcoming before expired", Make(1, 2, 10, 20), Make(2, 0, -30, -20), -1},
    };
    ObjectivesComparer compare;
    for (const auto& c : cases) {
        const int result = compare.Compare(c.a, c.b);
        // Only the sign of the result is compared, reduced to -1, 0 or 1, so the comparer may
        // return differences of any size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.name;
        // Swapping the arguments must flip the sign, otherwise sorting would depend on the input
        // order.
        const int reverse = compare.Compare(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.name << " (reversed)";
    }
    // A null on the left compares as equal instead of being dereferenced.
    EXPECT_EQ(compare.Compare(nullptr, Make(1, 0, 0, 1)), 0);
}

TEST_F(ObjectiveModelTest, SectionsMapBothWays) {
    EXPECT_EQ(ObjectivesSectionExtensions::ToSection(RefreshType::Weekly), Section::Weekly);
    EXPECT_EQ(ObjectivesSectionExtensions::ToSection(static_cast<RefreshType>(7)), Section::None);
    // None falls back to Daily, so mapping to a refresh type and back does not restore None.
    EXPECT_EQ(ObjectivesSectionExtensions::ToRefreshType(Section::None), RefreshType::Daily);
    EXPECT_EQ(ObjectivesSectionExtensions::ToRefreshType(Section::Special), RefreshType::Special);
}

class CampaignTest : public ObjectiveModelTest {
protected:
    // The member initialisers below have already run when this body starts, so services is not
    // null here.
    CampaignTest() {
        services->clearBadge = [this](const base::Guid& id) { cleared.push_back(id); };
        services->currentObjectivesRefreshed = [this] { ++refreshed; };
    }
    std::shared_ptr<CampaignServices> services = std::make_shared<CampaignServices>();
    std::vector<base::Guid> cleared;
    int refreshed = 0;
};

TEST_F(CampaignTest, RewardBoundsStartAtTheExtremesAndFollowTheObjectives) {
    auto record = CampaignRecord(1, clock->now.AddSeconds(-10), clock->now.AddSeconds(100));
    ObjectiveCampaign empty(*record, {}, services, clock);
    // With no objectives the bounds stay inverted, maximum below minimum, so the first real reward
    // replaces both. Callers must not treat them as a usable range.
    EXPECT_EQ(empty.MaxObjectiveReward(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(empty.MinObjectiveReward(), std::numeric_limits<int64_t>::max());

    auto a = Make(1, 0, -10, 10), b = Make(2, 1, -10, 10);
    b->ObjectivePoints = 40;
    ObjectiveCampaign campaign(*record, {a, b}, services, clock);
    EXPECT_EQ(campaign.MaxObjectiveReward(), 100);
    EXPECT_EQ(campaign.MinObjectiveReward(), 40);
    ObjectiveCampaign themed(campaign, nullptr);
    EXPECT_EQ(themed.AllObjectives().size(), 2u);
    // Dropping the 100 point objective lowers the maximum to 40, so the bounds are recomputed and
    // do not merely widen.
    campaign.UpdateCampaign(*record, {b});
    EXPECT_EQ(themed.AllObjectives().size(), 1u);  // the copy shares the objectives
    EXPECT_EQ(themed.MaxObjectiveReward(), 40);
}

TEST_F(CampaignTest, DroppingTheViewClearsTheBadgesOfEveryExpiredObjective) {
    auto record = CampaignRecord(1, clock->now.AddSeconds(-100), clock->now.AddSeconds(100));
    auto expired = Make(1, 0, -50, -10), active = Make(2, 0, -10, 10), ending = Make(3, 1, -10, 30);
    ObjectiveCampaign campaign(*record, {expired, active, ending}, services, clock);
    campaign.ClearObjectivesCache();  // no view yet: only the refresh event
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(refreshed, 1);

    // Reading the current objectives builds the view that the next clearing depends on. The one
    // that ended 10 s ago is left out.
    EXPECT_EQ(campaign.CurrentObjectives().size(), 2u);
    // Both current objectives have the default type 0, so they share one entry.
    EXPECT_EQ(campaign.CurrentObjectiveTypes().size(), 1u);
    clock->Advance(30);  // `ending` at its end instant: active and expired
    EXPECT_EQ(campaign.CurrentObjectives().size(), 1u);
    campaign.ClearObjectivesCache();
    // Each expired objective gives two ids, its own and its notification's, in campaign order. The
    // first was never in the view and is cleared all the same.
    const std::vector<base::Guid> expected = {expired->ObjectiveId, expired->MiniNotificationId, active->ObjectiveId,
                                              active->MiniNotificationId, ending->ObjectiveId,
                                              ending->MiniNotificationId};
    EXPECT_EQ(cleared, expected);
    EXPECT_EQ(refreshed, 2);
}

TEST_F(CampaignTest, AnalyticsAttributesCountPerRefreshTypeAndReportDailyUpdates) {
    auto record = CampaignRecord(1, clock->now.AddSeconds(-100), clock->now.AddSeconds(100));
    auto daily = Make(1, 0, -10, 10, 10, 0, 3), weekly = Make(2, 1, -20, 20, 10, 0, 3),
         special = Make(3, 2, -10, 10, 5, 0, 5, true), odd = Make(4, 9, -10, 10);
    // Daily and weekly both go from 3 to a pending 8, but the payload shows 8 for the daily and
    // still 3 for the weekly.
    daily->Progress->UpdateProgress({Id(1), Id(1), 8, false, false});
    weekly->Progress->UpdateProgress({Id(2), Id(1), 8, false, false});
    special->Rewards.emplace_back(pitlune::RewardData::Type::PitPassTrophy, "", 4);
    ObjectiveCampaign campaign(*record, {daily, weekly, special, odd}, services, clock);
    AnalyticsPayload payload;
    campaign.AddCampaignPayload(payload);

    // A missing key or a value of another type becomes a readable placeholder, so the comparison
    // fails with a message.
    auto text = [&](const std::string& key) {
        const auto* value = payload.Find(key);
        return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : "<none>";
    };
    EXPECT_EQ(text("ObjectivesEventID"), Id(1).ToString());
    EXPECT_EQ(text("ObjectivesDaily1Progress"), "8,10");
    EXPECT_EQ(text("ObjectivesWeekly1Progress"), "3,10");
    // Here the daily objective appears with its seen progress, 3, not the pending 8.
    EXPECT_EQ(text("ObjectivesDaily1ID_Reward_Claimed"), Id(1).ToString() + "_3_False");
    EXPECT_EQ(text("ObjectivesSpecial1ID_Reward_Claimed"), Id(3).ToString() + "_5_True");
    EXPECT_EQ(text("ObjectivesSpecial1ID_Reward1_Claimed"), "PitPassTrophy_4");
    // std::get needs the exact stored type: the counts are 32-bit, the point totals 64-bit.
    EXPECT_EQ(std::get<int32_t>(*payload.Find("TotalSpecialGoalsCompleted")), 1);
    EXPECT_EQ(std::get<int32_t>(*payload.Find("TotalWeeklyObjectives")), 1);
    EXPECT_EQ(std::get<int64_t>(*payload.Find("MaxObjectivesPoints")), 400);  // the odd type counts too
    // Of the four objectives at 100 points, just the special one is claimed.
    EXPECT_EQ(std::get<int64_t>(*payload.Find("TotalObtainedObjectivesPoints")), 100);
    EXPECT_EQ(std::get<base::DateTime>(*payload.Find("WeeklySetEndDate")), weekly->EndDate);
    EXPECT_EQ(payload.Entries().front().first, "ObjectivesEventID");
}

}  // namespace
}  // namespace Objectives
