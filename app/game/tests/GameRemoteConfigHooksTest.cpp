/*
 * Runs GameRemoteConfigHooks against a table of lambdas that read and write the fixture's fields.
 * One test delivers values and checks what is recorded and counted; the other triggers a refresh
 * and the choice of the A/B group. The lambdas read the fixture at call time, so a test can flip a
 * field between two calls on the same hooks object.
 */
#include "app/game/GameRemoteConfigHooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;

class GameRemoteConfigHooksTest : public ::testing::Test {
protected:
    GameRemoteConfigHooks::Services Services() {
        GameRemoteConfigHooks::Services s;
        s.remoteConfigCanChangeState = [this] { return canChange; };
        s.recordValues = [this](std::shared_ptr<const GameRemoteConfigHooks::Values> v, base::DateTime at) {
            recorded = std::move(v);
            recordedAt = at;
        };
        // A fixed time lets the recorded moment be compared exactly.
        s.localNow = [] { return base::DateTime(2026, 12, 1, 9, 0, 0); };
        s.incrementFirebaseFetchCount = [this] { ++fetchCount; };
        // Joins the arguments into one string, so "prod-env/u-7/4" checks environment, user and
        // series together.
        s.fetchData = [this](const std::string& env, const std::string& user, RemoteConfigUserAttributes a) {
            fetches.push_back(env + "/" + user + "/" + std::to_string(a.MaxSeriesZeroIndexed));
        };
        s.environment = {"dev-env", "prod-env"};
        s.backendUserId = [] { return std::string("u-7"); };
        s.highestSeriesReached = [] { return 4; };
        // Only PlayerCohort has a value; another name would give back the caller's default and not
        // 3.
        s.abTestAttributeInt = [](const std::string& name, int32_t def) { return name == "PlayerCohort" ? 3 : def; };
        s.abGroupPreference = [this] { return preference; };
        s.setABTestingGroup = [this](int32_t g) { groups.push_back(g); };
        s.log = [this](const std::string& m) { logs.push_back(m); };
        return s;
    }

    bool canChange = true;
    std::shared_ptr<const GameRemoteConfigHooks::Values> recorded;
    base::DateTime recordedAt;
    int fetchCount = 0;
    std::vector<std::string> fetches;
    std::optional<int32_t> preference;
    std::vector<int32_t> groups;
    std::vector<std::string> logs;
};

TEST_F(GameRemoteConfigHooksTest, AppServicesValuesAreRecordedOnlyWhileAllowedButAlwaysCounted) {
    GameRemoteConfigHooks hooks(Services());
    auto values = std::make_shared<const GameRemoteConfigHooks::Values>(GameRemoteConfigHooks::Values{{"a", "1"}});
    hooks.OnRemoteConfigReady(values);
    EXPECT_EQ(recorded, values);
    EXPECT_EQ(recordedAt, base::DateTime(2026, 12, 1, 9, 0, 0));
    canChange = false;
    // Recording is now off: the first map stays recorded, yet this delivery and the null one after
    // it are counted, giving 1 + 1 + 1 = 3.
    hooks.OnRemoteConfigReady(std::make_shared<const GameRemoteConfigHooks::Values>());
    EXPECT_EQ(recorded, values);
    hooks.OnRemoteConfigReady(nullptr);
    EXPECT_EQ(fetchCount, 3);
}

TEST_F(GameRemoteConfigHooksTest, RefreshUsesTheProductionEnvironmentAndABGroupsPreferTheDevicesChoice) {
    GameRemoteConfigHooks hooks(Services());
    hooks.RefreshKilnRemoteConfig();
    EXPECT_THAT(fetches, ElementsAre("prod-env/u-7/4"));
    hooks.ApplyLatestABTestData();
    // Without a preference the group was the cohort attribute, 3; with one set, the preference
    // wins and gives 1.
    preference = 1;
    hooks.ApplyLatestABTestData();
    EXPECT_THAT(groups, ElementsAre(3, 1));
    EXPECT_THAT(logs, ElementsAre("Applying latest AB test data", "Applying latest AB test data"));
}

}  // namespace
}  // namespace pitlune
