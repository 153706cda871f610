#include "platform/data/marketing/QuarnCampaigns.h"

#include <gtest/gtest.h>

#include "base/DurableFile.h"

#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

namespace pitlune::marketing {
namespace {

namespace fs = std::filesystem;
using Values = std::vector<std::pair<std::string, std::string>>;

struct Posted {
    std::string url, body;
    std::map<std::string, std::string> headers;
    std::function<void(bool, const std::string&)> reply;
};

// A client on scripted services: the remote configuration's values, a fetch that completes
// when the test says so, a recorded POST and a virtual clock.
struct CampaignsFixture : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("campaigns-" + std::to_string(getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::optional<Values> values = Values{};
    std::vector<std::function<void(bool)>> fetches;
    std::vector<Posted> posts;
    std::vector<std::string> logLines;
    double clock = 0;
    std::unique_ptr<QuarnCampaigns> client;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        QuarnCampaignsServices s;
        s.remoteConfigValues = [this] { return values; };
        s.fetchRemoteConfig = [this](std::function<void(bool)> done) {
            fetches.push_back(std::move(done));
            return true;
        };
        s.post = [this](const std::string& url, const std::map<std::string, std::string>& headers,
                        const std::string& body, std::function<void(bool, const std::string&)> reply) {
            posts.push_back({url, body, headers, std::move(reply)});
        };
        s.now = [this] { return clock; };
        s.log = [this](int, const std::string& line) { logLines.push_back(line); };
        client = std::make_unique<QuarnCampaigns>(
            ServerSettings{"https://campaigns.test", "", "https://prod.test", "", "user:secret-credential"}, folder, s);
        client->Start();
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> BodyIds(size_t i) {
        return nlohmann::json::parse(posts.at(i).body)["campaignIds"].get<std::vector<std::string>>();
    }
    // Asks for a parse on the next frame and runs it.
    void Parse() {
        client->SetFirebaseReadyAndStartGetCampaigns();
        client->Update();
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (const auto& c : client->AllCampaigns()) ids.push_back(c->Id());
        return ids;
    }
};

TEST_F(CampaignsFixture, KeysNamingCampaignsAndThePlayerMakeTheRequest) {
    values = Values{{"QPCampaign_A", "c1"}, {"XQPCampaign", "None"}, {"Other", "c9"}, {"ZQPCampaign", ""}};
    client->SetUserId("p");
    client->SetUserAdvertisingID("ad-1");
    Parse();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(BodyIds(0), (std::vector<std::string>{"c1", "", "p"}));
    EXPECT_EQ(nlohmann::json::parse(posts[0].body)["userAdId"], "ad-1");
    EXPECT_EQ(posts[0].url, "https://campaigns.test/campaigns/v1/getCampaignsById");
    EXPECT_EQ(posts[0].headers.at("Authorization"), " Basic dXNlcjpzZWNyZXQtY3JlZGVudGlhbA==");
    for (const auto& line : logLines) EXPECT_EQ(line.find("secret"), std::string::npos);
}

TEST_F(CampaignsFixture, NoKeysAndNoPlayerSendNothing) {
    values = Values{{"Other", "c9"}};
    int raised = 0;
    auto h = client->CampaignsUpdated.Subscribe([&](const CampaignList&, bool) { ++raised; });
    Parse();
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(client->AllCampaigns().empty());
}

TEST_F(CampaignsFixture, ReplyRecordsWithoutIdAreSkippedAndReplacedCampaignsReleased) {
    values = Values{{"QPCampaign1", "a"}};
    Parse();
    posts[0].reply(true, R"([{"id":"a","name":"First","intent":"InboxMessage"},{"id":"","name":"X"},
                             {"id":"b","name":"Second","intent":"Interstitial"}])");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(client->AllCampaigns()[0]->Name(), "First");
    EXPECT_EQ(client->CampaignCount(IntentType::InboxMessage), 1);
    EXPECT_TRUE(client->HasAnyCampaigns());
    std::weak_ptr<Campaign> old = client->AllCampaigns()[0];

    Parse();
    posts[1].reply(true, R"([{"id":"c","intent":"Interstitial"}])");
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(Ids(), std::vector<std::string>{"c"});
    EXPECT_FALSE(client->HasAnyCampaigns());
}

TEST_F(CampaignsFixture, FailedOrUnreadableReplyKeepsCampaignsAndSeenRecords) {
    values = Values{{"QPCampaign1", "c10"}};
    Parse();
    posts[0].reply(true, R"([{"id":"c10","campaignVersion":1}])");
    client->Seen().Add("c1", 1);  // kept by cleaning: "c10" contains "c1"
    client->Seen().Add("zz", 1);
    Parse();
    posts[1].reply(true, R"([{"id":"c10","campaignVersion":1}])");
    ASSERT_EQ(client->Seen().Records().size(), 1u);
    EXPECT_EQ(client->Seen().Records()[0].id, "c1");

    std::vector<std::pair<size_t, bool>> outcomes;
    auto h = client->CampaignsUpdated.Subscribe(
        [&](const CampaignList& list, bool ok) { outcomes.emplace_back(list.size(), ok); });
    struct Failure { bool ok; const char* body; };
    for (Failure f : {Failure{false, ""}, Failure{true, ""}, Failure{true, "{\"error\":1}"}, Failure{true, "[{"}}) {
        Parse();
        posts.back().reply(f.ok, f.body);
    }
    EXPECT_EQ(outcomes, (std::vector<std::pair<size_t, bool>>(4, {1, false})));
    EXPECT_EQ(Ids(), std::vector<std::string>{"c10"});
    EXPECT_EQ(client->Seen().Records().size(), 1u);
}

// A reply that comes after the client is gone touches nothing: no list is announced and no line
// is logged (a reply run on the freed client would log or crash here).
TEST_F(CampaignsFixture, ReplyAfterTheClientIsGoneIsDropped) {
    values = Values{{"QPCampaign1", "a"}};
    int announced = 0;
    auto h = client->CampaignsUpdated.Subscribe([&](const CampaignList&, bool) { ++announced; });
    Parse();
    client.reset();
    const size_t linesBefore = logLines.size();
    posts[0].reply(true, R"([{"id":"a"}])");
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(logLines.size(), linesBefore);
}

TEST_F(CampaignsFixture, FetchCompletedOnAWorkerIsParsedOnTheNextFrame) {
    values = Values{{"QPCampaign1", "a"}};
    clock = 5;
    client->StartGettingCampaigns();  // the first start fetches at once
    ASSERT_EQ(fetches.size(), 1u);
    std::thread worker([done = fetches[0]] { done(true); });
    worker.join();
    EXPECT_TRUE(posts.empty());
    client->Update();
    EXPECT_EQ(posts.size(), 1u);
    client->Update();
    EXPECT_EQ(posts.size(), 1u);  // the flag is read once

    fetches.clear();
    client->ForceRefresh();
    fetches.at(0)(false);  // an unsuccessful fetch changes nothing
    client->Update();
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(CampaignsFixture, RefreshPeriodAndRestartWaitWhatIsLeft) {
    client->StartGettingCampaigns();
    ASSERT_EQ(fetches.size(), 1u);  // clock 0: the fetch is started, the time stays "never"
    clock = 1;
    client->ForceRefresh();         // a fetch at 1 s starts the period
    EXPECT_DOUBLE_EQ(client->NextRefreshTime(), 3600);
    clock = 3600.5;
    client->Update();
    EXPECT_EQ(fetches.size(), 2u);
    clock = 3601;
    client->Update();
    EXPECT_EQ(fetches.size(), 3u);  // 3600 s after the fetch at 1 s

    clock += 600;                   // a restart 600 s after the last fetch waits 3000 s
    client->StopGettingCampaigns();
    client->StartGettingCampaigns();
    EXPECT_DOUBLE_EQ(client->NextRefreshTime(), 3000);
    clock += 2999;
    client->Update();
    EXPECT_EQ(fetches.size(), 3u);
    clock += 1;
    client->Update();
    EXPECT_EQ(fetches.size(), 4u);

    client->RefreshTime() = 0;       // raised to 1 when the period starts again
    client->ForceRefresh();
    EXPECT_EQ(client->RefreshTime(), 1);
}

TEST_F(CampaignsFixture, MissingRemoteConfigurationIsLoggedAndSkipped) {
    values.reset();
    client->StartGettingCampaigns();
    EXPECT_TRUE(fetches.empty());
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines[0], "[QuarnCampaigns] Firebase Remote Config Default Instance is null.  Fetch Campaigns will be skipped...");
}

TEST_F(CampaignsFixture, SeenStoreFileAndQueries) {
    EXPECT_EQ(base::ReadWholeFile(folder / "SeenCampaigns"), "[]");
    client->Seen().Add("c1", 2);
    client->Seen().Add("c1", 2);
    EXPECT_EQ(client->Seen().Records().size(), 1u);
    EXPECT_EQ(base::ReadWholeFile(folder / "SeenCampaigns"), R"([{"id":"c1","version":2}])");
    values = Values{{"QPCampaign1", "x"}};
    Parse();
    posts[0].reply(true, R"([{"id":"c1","campaignVersion":1,"intent":"InboxMessage"},
                             {"id":"c1","campaignVersion":2,"intent":"InboxMessage"},
                             {"id":"c1","campaignVersion":3,"intent":"InboxMessage"}])");
    auto unseen = client->UnseenCampaigns(IntentType::InboxMessage);
    ASSERT_EQ(unseen.size(), 1u);
    EXPECT_EQ(unseen[0]->Version(), 3);
    EXPECT_FALSE(client->HasSeenCampaign(*client->AllCampaigns()[0]));
    EXPECT_TRUE(client->HasSeenCampaign(*client->AllCampaigns()[1]));
}

TEST(SeenCampaignsFile, LoadDropsEmptyIdsAndKeepsTheListOnBadText) {
    fs::path folder = fs::temp_directory_path() / ("seen-" + std::to_string(getpid()));
    fs::create_directories(folder);
    base::WriteFileDurably(folder / "SeenCampaigns", R"([{"id":"a","version":1},{"id":"","version":2},null,{"version":3}])");
    SeenCampaignStore store(folder);
    store.Load();
    EXPECT_EQ(store.Records(), (std::vector<SeenCampaign>{{"a", 1}}));
    std::vector<std::string> errors;
    base::WriteFileDurably(folder / "SeenCampaigns", "not json");
    SeenCampaignStore bad(folder, [&](const std::string& m) { errors.push_back(m); });
    bad.Load();
    EXPECT_TRUE(bad.Records().empty());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(base::ReadWholeFile(folder / "SeenCampaigns"), "not json");  // not overwritten by a load
    fs::remove_all(folder);
}

}  // namespace
}  // namespace pitlune::marketing
