// The campaigns client over the platform's REST service and HTTPS transport against the
// campaigns fixture: what the service receives, what the client and the game's manager keep,
// the failures that must leave them as they were, and the images' downloads and limits.

#include "platform/data/marketing/MarketingRest.h"
#include "platform/data/marketing/QZCampaignManager.h"
#include "platform/data/marketing/SuiteRemoteConfig.h"

#include "app/content/RestService.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "testing/content/ContentFixture.h"
#include "testing/marketing/CampaignsFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>
#include <unistd.h>

namespace pitlune::marketing {
namespace {

namespace fs = std::filesystem;
using Values = ScriptedSuiteRemoteConfig::Values;

const std::string kCredential = "user:" + std::string(256, 'k');

class Host : public kiln::Component {};

struct CampaignsOverTls : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("campaigns-tls-" + std::to_string(getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    pitlune::testing::CampaignsFixture service{kCredential};
    kiln::HeadlessHost host;
    Host* caller = nullptr;
    std::shared_ptr<ScriptedSuiteRemoteConfig> remote = std::make_shared<ScriptedSuiteRemoteConfig>();
    std::vector<std::string> errors;
    std::vector<bool> outcomes;
    CampaignSaveRecords save;
    int refreshes = 0;
    double lastRefreshAt = -1;
    std::unique_ptr<QuarnCampaigns> client;
    base::ScopedEventHandle updates;
    std::unique_ptr<QZCampaignManager> manager;

    CampaignsOverTls() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        kiln::Engine::SetCurrent(&host.GetEngine());
        caller = &host.GetEngine().CreateGameObject("Campaigns").AddComponent<Host>();
        RestService::SetTransport(std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{service.CaFile()}));
        RestService::GetSettings().timeoutSeconds = 31.0;
    }
    ~CampaignsOverTls() override {
        manager.reset();
        updates = {};
        client.reset();
        RestService::SetTransport(nullptr);
        kiln::Engine::SetCurrent(nullptr);
        fs::remove_all(folder);
    }
    // The engine's unscaled time, plus the hours a test skips without running their frames.
    double Now() { return host.GetEngine().GetTime().GetUnscaledTimeAsDouble() + skipped; }
    double skipped = 0;

    void Make(const std::string& credential = kCredential, CampaignImageLimits limits = {}) {
        QuarnCampaignsServices s;
        remote->Install(s);
        const HostComponent hostOf = [this] { return static_cast<kiln::Component*>(caller); };
        s.post = MakeRestPost(hostOf);
        s.imageDownload = MakeRestImageDownload(hostOf);
        s.imageLimits = limits;
        s.now = [this] { return Now(); };
        s.log = [this](int level, const std::string& line) {
            if (level >= k_logWarning) errors.push_back(line);
        };
        client = std::make_unique<QuarnCampaigns>(QZQuarnCampaignsSettings(service.Origin(), credential), folder, s);
        client->Start();
        updates = client->CampaignsUpdated.Subscribe([this](const CampaignList&, bool ok) { outcomes.push_back(ok); });
        QZCampaignManagerServices m;
        m.save = &save;
        m.userId = [] { return std::optional<std::string>("p"); };
        m.gameTime = [this] { return Now(); };
        m.routeRefreshCampaignInbox = [this] {
            ++refreshes;
            lastRefreshAt = Now();
        };
        manager = std::make_unique<QZCampaignManager>(*client, m);
    }
    // Frames at 30 Hz of virtual time, with ten milliseconds of real time for the server between
    // them: a reply that takes the loaded machine's tens of milliseconds then costs a few frames of
    // virtual time, well inside the second the refresh checks allow.
    bool RunUntil(const std::function<bool()>& done) {
        for (pitlune::testing::WallBound more; more() && !done();) Frame();
        return done();
    }
    void Frame() {
        host.RunFrames(1, 30.0);
        client->Update();
        manager->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One fetch of the suite (completed on its worker) and the reply it leads to.
    void Refresh() {
        const size_t before = outcomes.size();
        client->ForceRefresh();
        ASSERT_TRUE(RunUntil([&] { return outcomes.size() > before; }));
    }
    std::vector<std::string> Ids(const CampaignList& list) {
        std::vector<std::string> ids;
        for (const auto& c : list) ids.push_back(c->Id());
        return ids;
    }
    std::vector<std::string> ManagerIds() {
        std::vector<std::string> ids;
        for (int i = 0; i < manager->NumberOfCampaigns(); ++i) ids.push_back(manager->GetCampaignAtIndex(i)->Id());
        return ids;
    }
};

TEST_F(CampaignsOverTls, TheConfiguredIdsAndThePlayerGoToTheServiceWithTheBasicCredential) {
    remote->SetValues({{"QPCampaign_A", "c1"}, {"XQPCampaign", "None"}, {"Other", "c9"}});
    Make();
    // The manager's delayed start hears of the suite's delivery and the player's id.
    manager->IncrementFirebaseFetchCount();
    ASSERT_TRUE(RunUntil([&] { return !outcomes.empty(); }));
    const auto posts = service.Server().RequestsTo(pitlune::testing::CampaignsFixture::kCampaignsPath);
    ASSERT_EQ(posts.size(), 1u);
    const auto body = nlohmann::json::parse(posts[0].body);
    EXPECT_EQ(body["campaignIds"], nlohmann::json::array({"c1", "p"}));
    EXPECT_EQ(body["userAdId"], "");
    EXPECT_EQ(posts[0].Header("Content-Type"), "application/json");
    EXPECT_NE(posts[0].Header("Authorization").find("Basic "), std::string::npos);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(Ids(client->AllCampaigns()), std::vector<std::string>{"c1"});
    // The credential reaches no log line.
    for (const auto& line : errors) EXPECT_EQ(line.find(std::string(40, 'k')), std::string::npos) << line;

    // No campaign keys and no player id: nothing is asked.
    remote->SetValues({{"Other", "c9"}});
    client->SetUserId("");
    client->ForceRefresh();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(service.Server().RequestsTo(pitlune::testing::CampaignsFixture::kCampaignsPath).size(), 1u);
    EXPECT_TRUE(client->AllCampaigns().empty());
}

TEST_F(CampaignsOverTls, AReplyOfThreeRecordsGivesTwoCampaignsNewestFirstAndTheInboxRefreshAfterTheImages) {
    remote->SetValues({{"QPCampaign_trio", "trio"}});
    Make();
    save.m_openedCampaigns = {"t-new", "gone"};
    save.m_previewedCampaigns = {"gone"};
    Refresh();
    // Reply order in the client, newest first in the manager; the record without id is skipped.
    EXPECT_EQ(Ids(client->AllCampaigns()), (std::vector<std::string>{"t-old", "t-new"}));
    EXPECT_EQ(ManagerIds(), (std::vector<std::string>{"t-new", "t-old"}));
    EXPECT_EQ(client->AllCampaigns()[0]->Name(), "TrioOld");
    // The save keeps only the ids still served.
    EXPECT_EQ(save.m_openedCampaigns, std::set<std::string>{"t-new"});
    EXPECT_TRUE(save.m_previewedCampaigns.empty());

    // The manager asked for every image; the inbox refreshes a second after they all arrived.
    ASSERT_TRUE(RunUntil([&] { return refreshes > 0; }));
    for (const auto& c : client->AllCampaigns()) EXPECT_TRUE(c->IsViewable()) << c->Id();
    EXPECT_EQ(manager->ViewableUnopenedCampaignCount(), 1);
    EXPECT_EQ(service.ImageRequests("main.png"), 2);
    EXPECT_EQ(service.ImageRequests("thumb.png"), 2);
}

TEST_F(CampaignsOverTls, FailedRequestsKeepTheListTheSeenRecordsAndTheSave) {
    remote->SetValues({{"QPCampaign_A", "c1"}, {"QPCampaign_B", "c2"}});
    Make();
    Refresh();
    ASSERT_EQ(Ids(client->AllCampaigns()), (std::vector<std::string>{"c1", "c2"}));
    client->Seen().Add("c1", 2);
    save.m_openedCampaigns = {"c1"};
    const auto first = client->AllCampaigns();

    const std::string path = pitlune::testing::CampaignsFixture::kCampaignsPath;
    service.Server().Script(path, pitlune::testing::Replying(500, R"({"error":"down"})"));
    service.Server().Script(path, pitlune::testing::Replying(200, "this is not json"));
    service.Server().Script(path, pitlune::testing::Replying(200, R"({"campaigns":[]})"));
    service.Server().Script(path, pitlune::testing::Replying(200, ""));
    for (int i = 0; i < 4; ++i) Refresh();
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(client->AllCampaigns(), first);
    EXPECT_TRUE(client->HasSeenCampaign(*first[0]));
    EXPECT_EQ(save.m_openedCampaigns, std::set<std::string>{"c1"});
    EXPECT_EQ(manager->NumberOfCampaigns(), 2);
}

// The list is asked for again an hour after the last fetch; a client stopped and started again
// 600 s after a fetch waits the 3000 s left of that hour. Each refresh is a request the service
// receives over TLS.
TEST_F(CampaignsOverTls, RefreshesComeAnHourApartAndARestartWaitsWhatIsLeftOfTheHour) {
    remote->SetValues({{"QPCampaign_A", "c1"}});
    Make();
    const std::string path = pitlune::testing::CampaignsFixture::kCampaignsPath;
    const auto posts = [&] { return service.Server().RequestsTo(path).size(); };
    client->StartGettingCampaigns();  // the first start fetches at once
    ASSERT_TRUE(RunUntil([&] { return posts() == 1 && !outcomes.empty(); }));
    // Skips to a second before the next refresh, which must not have come, then past it, until
    // its reply has been read.
    const auto refreshAfterTheWait = [&] {
        const size_t before = posts(), answered = outcomes.size();
        skipped += client->NextRefreshTime() - 1.0;
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(posts(), before);
        skipped += 1.5;
        EXPECT_TRUE(RunUntil([&] { return posts() == before + 1 && outcomes.size() > answered; }));
    };
    refreshAfterTheWait();
    EXPECT_NEAR(client->NextRefreshTime(), 3600.0, 1.0);

    skipped += 600 - (3600.0 - client->NextRefreshTime());
    client->StopGettingCampaigns();
    client->StartGettingCampaigns();
    EXPECT_NEAR(client->NextRefreshTime(), 3000.0, 0.1);
    refreshAfterTheWait();
    EXPECT_EQ(posts(), 3u);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Ids(client->AllCampaigns()), std::vector<std::string>{"c1"});
}

TEST_F(CampaignsOverTls, AWrongCredentialIsRefused) {
    remote->SetValues({{"QPCampaign_A", "c1"}});
    Make("user:not-the-credential");
    Refresh();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(client->AllCampaigns().empty());
    ASSERT_EQ(service.Server().Requests().size(), 1u);
}

TEST_F(CampaignsOverTls, AnOlderReplyArrivingLateDoesNotReplaceTheNewerList) {
    remote->SetValues({{"QPCampaign_A", "c2"}});
    Make();
    const std::string path = pitlune::testing::CampaignsFixture::kCampaignsPath;
    pitlune::testing::ScriptedReply held;
    held.hold = true;
    service.Server().Script(path, held);
    client->ForceRefresh();
    ASSERT_TRUE(RunUntil([&] { return service.Server().RequestsTo(path).size() == 1; }));
    remote->SetValues({{"QPCampaign_A", "c1"}});
    Refresh();
    ASSERT_EQ(Ids(client->AllCampaigns()), std::vector<std::string>{"c1"});
    service.Server().ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return RestService::Transport().ActiveCount() == 0; }));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Ids(client->AllCampaigns()), std::vector<std::string>{"c1"});
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(CampaignsOverTls, ImagesAreSharedBetweenCallersAndBoundedInBytesAndPixels) {
    remote->SetValues({{"QPCampaign_A", "c1"}, {"QPCampaign_B", "broken-image"}, {"QPCampaign_C", "slow-image"}});
    CampaignImageLimits limits;
    limits.maxBytes = 64 * 1024;
    Make(kCredential, limits);
    Refresh();
    ASSERT_EQ(client->AllCampaigns().size(), 3u);
    const auto& c1 = client->AllCampaigns()[0];
    int delivered = 0;
    CampaignImagePtr a, b;
    c1->MainImage()->Get([&](const CampaignImagePtr& image) { a = image, ++delivered; });
    c1->MainImage()->Get([&](const CampaignImagePtr& image) { b = image, ++delivered; });
    ASSERT_TRUE(RunUntil([&] { return delivered == 2; }));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->width, 64u);
    EXPECT_EQ(a->height, 32u);
    EXPECT_EQ(service.ImageRequests("main.png"), 1);

    // Undecodable, over the byte limit, over the pixel limit, slow but whole; none blocks the frame.
    const auto fetch = [&](const std::string& url) {
        auto slot = std::make_unique<CampaignImageSlot>("CampaignImage_x", url, MakeRestImageDownload([this] { return caller; }),
                                                        limits, [this](const std::string& e) { errors.push_back(e); });
        std::optional<CampaignImagePtr> got;
        slot->Get([&](const CampaignImagePtr& image) { got = image; });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); })) << url;
        return got.value_or(nullptr);
    };
    EXPECT_FALSE(fetch(service.Origin() + "/images/corrupt.png"));
    EXPECT_FALSE(fetch(service.Origin() + "/images/large.png"));
    EXPECT_FALSE(fetch(service.Origin() + "/images/huge.png"));
    EXPECT_FALSE(fetch(service.Origin() + "/images/missing.png"));
    EXPECT_TRUE(fetch(service.Origin() + "/images/slow.png")) << (errors.empty() ? "" : errors.back());
}

}  // namespace
}  // namespace pitlune::marketing
