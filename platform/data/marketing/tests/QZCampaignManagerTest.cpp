#include "platform/data/marketing/CampaignTags.h"
#include "platform/data/marketing/QZCampaignManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace pitlune::marketing {
namespace {

namespace fs = std::filesystem;

// A manager over a client whose one request the test answers, with a recorded save.
struct ManagerFixture : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("qzcampaigns-" + std::to_string(getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    double clock = 10;
    std::vector<std::function<void(bool, const std::string&)>> replies;
    std::vector<std::string> body;
    std::optional<std::string> user;
    std::set<std::string> viewable;
    CampaignSaveRecords save;
    int saves = 0, refreshes = 0;
    std::vector<std::string> logLines;
    std::vector<std::pair<std::optional<std::string>, int64_t>> previewed;
    std::unique_ptr<QuarnCampaigns> client;
    std::unique_ptr<QZCampaignManager> manager;

    void SetUp() override {
        fs::create_directories(folder);
        QuarnCampaignsServices cs;
        cs.remoteConfigValues = [] { return std::vector<std::pair<std::string, std::string>>{{"QPCampaign1", "c1"}}; };
        cs.fetchRemoteConfig = [](std::function<void(bool)>) { return true; };
        cs.post = [this](const std::string&, const std::map<std::string, std::string>&, const std::string& b,
                         std::function<void(bool, const std::string&)> reply) {
            body.push_back(b);
            replies.push_back(std::move(reply));
        };
        cs.now = [this] { return clock; };
        client = std::make_unique<QuarnCampaigns>(ServerSettings{}, folder, cs);
        client->Start();
        QZCampaignManagerServices ms;
        ms.save = &save;
        ms.writeSave = [this] { ++saves; };
        ms.routeRefreshCampaignInbox = [this] { ++refreshes; };
        ms.campaignPreviewed = [this](const std::optional<std::string>& t, int64_t ms) { previewed.emplace_back(t, ms); };
        ms.userId = [this] { return user; };
        ms.advertisingId = "ad";
        ms.isViewable = [this](const Campaign& c) { return viewable.count(c.Id()) > 0; };
        ms.gameTime = [this] { return clock; };
        ms.log = [this](const std::string& l) { logLines.push_back(l); };
        ms.delayedStartLimitSeconds = 60;
        manager = std::make_unique<QZCampaignManager>(*client, ms);
    }
    void TearDown() override {
        manager.reset();
        fs::remove_all(folder);
    }
    void Frame(double seconds = 0.1) {
        clock += seconds;
        manager->Update();
        client->Update();
    }
    void Started() {
        manager->IncrementFirebaseFetchCount();
        user = "p";
        Frame();
        ASSERT_EQ(replies.size(), 1u);
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (int i = 0; i < manager->NumberOfCampaigns(); ++i) ids.push_back(manager->GetCampaignAtIndex(i)->Id());
        return ids;
    }
};

constexpr const char* k_three = R"([{"id":"a","timeActivated":1000,"intent":"InboxMessage","messageLocales":{"titleen":"A"}},
    {"id":"b","timeActivated":3000,"intent":"InboxMessage"},{"id":"c","timeActivated":2000,"intent":"InboxMessage"},
    {"id":"d","timeActivated":3000,"intent":"InboxMessage"}])";

TEST_F(ManagerFixture, DelayedStartWaitsForTheConfigurationAndThePlayer) {
    manager->StartUpdatingCampaigns();  // before the delayed start: nothing
    user = "p";
    Frame();
    EXPECT_EQ(manager->CurrentState(), QZCampaignManager::State::None);
    manager->IncrementFirebaseFetchCount();
    Frame();
    EXPECT_EQ(manager->CurrentState(), QZCampaignManager::State::Running);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_NE(body[0].find(R"("campaignIds":["c1","p"])"), std::string::npos);
    EXPECT_NE(body[0].find(R"("userAdId":"ad")"), std::string::npos);
    manager->StopUpdatingCampaigns();
    EXPECT_FALSE(client->IsRefreshing());
    manager->StartUpdatingCampaigns();
    EXPECT_TRUE(client->IsRefreshing());
}

TEST_F(ManagerFixture, DelayedStartGivesUpAfterItsLimit) {
    manager->IncrementFirebaseFetchCount();
    Frame(59);
    EXPECT_FALSE(manager->DelayedStartGaveUp());
    Frame(1);
    EXPECT_TRUE(manager->DelayedStartGaveUp());
    EXPECT_EQ(logLines.back(), "Campaigns not started: no player id arrived");
    user = "p";
    Frame();
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(manager->CurrentState(), QZCampaignManager::State::None);
}

TEST_F(ManagerFixture, NewestFirstRecordsCleanedAndKeptAfterAFailure) {
    Started();
    save.m_openedCampaigns = {"a", "gone"};
    save.m_previewedCampaigns = {"c", "gone2"};
    replies[0](true, k_three);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"b", "d", "c", "a"}));
    EXPECT_EQ(save.m_openedCampaigns, std::set<std::string>{"a"});
    EXPECT_EQ(save.m_previewedCampaigns, std::set<std::string>{"c"});

    client->ForceRefresh();
    client->SetFirebaseReadyAndStartGetCampaigns();
    Frame();
    ASSERT_EQ(replies.size(), 2u);
    int savesBefore = saves;
    replies[1](false, "");
    EXPECT_EQ(Ids().size(), 4u);
    EXPECT_EQ(save.m_openedCampaigns, std::set<std::string>{"a"});
    EXPECT_EQ(saves, savesBefore);
}

TEST_F(ManagerFixture, OpenedPreviewedAndViewableCounts) {
    Started();
    replies[0](true, k_three);
    viewable = {"a", "b"};
    EXPECT_EQ(manager->ViewableUnopenedCampaignCount(), 2);
    int savesBefore = saves;
    manager->SetCampaignOpened(*manager->GetCampaignAtIndex(0));  // b
    manager->SetCampaignOpened(*manager->GetCampaignAtIndex(0));
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(manager->ViewableUnopenedCampaignCount(), 1);
    EXPECT_FALSE(manager->GetCampaignAtIndex(-1));
    EXPECT_FALSE(manager->GetCampaignAtIndex(4));

    manager->PlayerPreviewedActiveCampaigns();
    manager->PlayerPreviewedActiveCampaigns();
    ASSERT_EQ(previewed.size(), 4u);
    EXPECT_EQ(previewed[3], (std::pair<std::optional<std::string>, int64_t>{"A", 1000}));
    EXPECT_FALSE(previewed[0].first);
}

TEST_F(ManagerFixture, InboxRefreshOneSecondAfterTheLastImage) {
    Started();
    replies[0](true, k_three);
    refreshes = 0;
    for (int i = 0; i < 30; ++i) Frame(0.1);  // images missing: no refresh
    EXPECT_EQ(refreshes, 0);
    viewable = {"a", "b", "c", "d"};
    Frame(1.0);  // the next look sees every image
    EXPECT_EQ(refreshes, 0);
    Frame(0.5);
    EXPECT_EQ(refreshes, 0);
    Frame(0.5);
    EXPECT_EQ(refreshes, 1);
    Frame(5);
    EXPECT_EQ(refreshes, 1);
}

TEST(CampaignTimeAgo, Table) {
    const int64_t now = 10'000'000'000;
    const int64_t h = 3'600'000;
    struct Case { int64_t ago; TimeAgoText text; };
    const Case cases[] = {
        {h / 2, {"LESS_THAN_HOUR", std::nullopt}}, {-h, {"LESS_THAN_HOUR", std::nullopt}},
        {100 * 60'000, {"HOURS_AGO", "2"}},        {24 * h, {"HOURS_AGO", "24"}},
        {25 * h, {"DAYS_AGO", "1"}},               {168 * h, {"DAYS_AGO", "7"}},
        {200 * h, {"WEEKS_AGO", "1"}},             {720 * h, {"WEEKS_AGO", "4"}},
        {1000 * h, {"MONTHS_AGO", "1"}},           {int64_t{30} * 24 * 1500 * h, {"MONTHS_AGO", "1,500"}},
    };
    for (const auto& c : cases) EXPECT_EQ(GetTimeTillNowFromEpochMilliseconds(now - c.ago, now), c.text) << c.ago;
}

TEST(CampaignTagsTest, ExtraDataReading) {
    std::vector<std::string> errors;
    auto log = [&](const std::string& e) { errors.push_back(e); };
    EXPECT_FALSE(ReadCampaignExtraData(std::nullopt, log));
    EXPECT_FALSE(ReadCampaignExtraData("", log));
    EXPECT_TRUE(errors.empty());
    auto extra = ReadCampaignExtraData(R"({"Tags":["News",5,"Events"]})", log);
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->Tags, (std::vector<CampaignTag>{CampaignTag::News, CampaignTag::Offers, CampaignTag::Events}));
    EXPECT_TRUE(ReadCampaignExtraData("{}", log)->Tags.empty());
    for (const char* bad : {"{", "[]", R"({"Tags":["news"]})", R"({"Tags":[8]})", R"({"Tags":"News"})"})
        EXPECT_FALSE(ReadCampaignExtraData(bad, log)) << bad;
    EXPECT_EQ(errors.size(), 5u);
}

TEST(CampaignTagsTest, ChipsReusedHiddenAndMissingConfigurations) {
    CampaignsPalette palette{{{"TAG_NEWS", CampaignTag::News, {1, 0, 0, 1}}, {"TAG_OFFERS", CampaignTag::Offers, {0, 1, 0, 1}},
                              {"TAG_NEWS_2", CampaignTag::News, {0, 0, 1, 1}}}};
    std::vector<std::string> errors;
    UITagSpawner spawner(palette, [](const std::string& k) { return "<" + k + ">"; },
                         [&](const std::string& e) { errors.push_back(e); });
    spawner.SpawnTags(CampaignExtraData{{CampaignTag::News, CampaignTag::Offers}});
    ASSERT_EQ(spawner.Chips().size(), 2u);
    EXPECT_EQ(spawner.Chips()[0].text, "<TAG_NEWS>");  // the first configuration of the tag
    EXPECT_EQ(spawner.Chips()[1].colour, (std::array<float, 4>{0, 1, 0, 1}));
    spawner.SpawnTags(CampaignExtraData{{CampaignTag::Charity}});
    ASSERT_EQ(spawner.Chips().size(), 2u);
    EXPECT_TRUE(spawner.Chips()[0].active);
    EXPECT_FALSE(spawner.Chips()[1].active);
    EXPECT_EQ(spawner.Chips()[0].text, "<TAG_NEWS>");  // no configuration: the chip keeps its look
    EXPECT_EQ(errors, (std::vector<std::string>{"Unable to find a matching config for Charity",
                                                "campaign tag config for Charity was not found"}));
    spawner.SpawnTags(std::nullopt);
    EXPECT_FALSE(spawner.Chips()[0].active);
}

}  // namespace
}  // namespace pitlune::marketing
