#include "platform/data/KilnRemoteConfig.h"

#include <gtest/gtest.h>

#include <thread>

namespace pitlune {
namespace {

// The vendor's services, scripted: each call is counted and its completion kept for the test
// to answer.
class ScriptedServices final : public IKilnServices {
public:
    void Initialize(Done done) override { pendingInit.push_back(std::move(done)); }
    bool IsSignedIn() const override { return signedIn; }
    void SignInAnonymously(Done done) override { pendingSignIn.push_back(std::move(done)); }
    void SetCustomUserId(const std::string& id) override { userId = id; }
    void SetEnvironmentId(const std::string& id) override { environmentId = id; }
    void FetchConfigs(const std::map<std::string, int32_t>& attributes, Done requested) override {
        lastAttributes = attributes;
        pendingRequest.push_back(std::move(requested));
    }
    std::string AppConfigJson() const override { return config; }

    // Answers the oldest call of a kind.
    static void Answer(std::vector<Done>& pending, const std::string& error = {}) {
        ASSERT_FALSE(pending.empty());
        Done done = std::move(pending.front());
        pending.erase(pending.begin());
        done(error);
    }

    bool signedIn = false;
    std::string config = R"({"MaxRetries": 3})";
    std::string userId, environmentId;
    std::map<std::string, int32_t> lastAttributes;
    std::vector<Done> pendingInit, pendingSignIn, pendingRequest;
};

class KilnRemoteConfigTest : public ::testing::Test {
protected:
    KilnRemoteConfigSettings Settings() {
        KilnRemoteConfigSettings settings;
        settings.silenceLimitSeconds = 10.0;
        settings.now = [this] { return now; };
        return settings;
    }
    // One fetch answered all the way: init, sign-in, request, the configs.
    void FetchAll(KilnRemoteConfig& client) {
        (void)client.FetchData("prod", "user-1", RemoteConfigUserAttributes{4});
        ScriptedServices::Answer(services->pendingInit);
        if (!services->pendingSignIn.empty()) ScriptedServices::Answer(services->pendingSignIn);
        ScriptedServices::Answer(services->pendingRequest);
        services->FetchCompleted.Invoke("Remote");
    }

    double now = 0.0;
    std::shared_ptr<ScriptedServices> services = std::make_shared<ScriptedServices>();
};

TEST_F(KilnRemoteConfigTest, AFetchSignsInRequestsAndDeliversTheConfigs) {
    KilnRemoteConfig client(services, Settings());
    EXPECT_FALSE(client.IsFetchComplete());  // before the first fetch
    std::vector<std::string> heard;
    const int handle = client.AddOnDataFetchedCallback([&](const RemoteConfigData& d) { heard.push_back(d.ToString()); });

    const auto operation = client.FetchData("prod", "user-1", RemoteConfigUserAttributes{4});
    EXPECT_FALSE(client.IsFetchComplete());
    EXPECT_EQ(services->userId, "user-1");
    EXPECT_EQ(services->environmentId, "prod");
    // A second fetch while one runs makes no request and its task is done at once.
    const auto second = client.FetchData("prod", "user-1", RemoteConfigUserAttributes{4});
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(services->pendingInit.size(), 1u);

    ScriptedServices::Answer(services->pendingInit);
    ScriptedServices::Answer(services->pendingSignIn);
    EXPECT_FALSE(operation->IsDone());
    ScriptedServices::Answer(services->pendingRequest);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Failed());
    EXPECT_EQ(services->lastAttributes, (std::map<std::string, int32_t>{{"MaxSeriesZeroIndexed", 4}}));
    EXPECT_FALSE(client.IsFetchComplete());  // requested, not yet answered

    services->FetchCompleted.Invoke("Remote");
    EXPECT_TRUE(client.IsFetchComplete());
    EXPECT_EQ(client.FetchedData().GetInt("MaxRetries", 0), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{R"({"MaxRetries":3})"}));

    // A signed-in player is not signed in again; exactly one fetch-completed subscription is held.
    services->signedIn = true;
    client.RemoveOnDataFetchedCallback(handle);
    int calls = 0;
    client.AddOnDataFetchedCallback([&](const RemoteConfigData&) { ++calls; });
    FetchAll(client);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(KilnRemoteConfigTest, AFailedStepEndsTheFetchCompleteAndKeepsTheLastData) {
    enum class Fail { Init, SignIn, Request };
    for (Fail fail : {Fail::Init, Fail::SignIn, Fail::Request}) {
        services = std::make_shared<ScriptedServices>();
        KilnRemoteConfig client(services, Settings());
        FetchAll(client);
        ASSERT_TRUE(client.IsFetchComplete());

        services->config = R"({"MaxRetries": 9})";
        const auto operation = client.FetchData("prod", "user-1", RemoteConfigUserAttributes{});
        ScriptedServices::Answer(services->pendingInit, fail == Fail::Init ? "no network" : "");
        if (fail != Fail::Init) ScriptedServices::Answer(services->pendingSignIn, fail == Fail::SignIn ? "refused" : "");
        if (fail == Fail::Request) ScriptedServices::Answer(services->pendingRequest, "503");
        EXPECT_TRUE(client.IsFetchComplete()) << static_cast<int>(fail);
        EXPECT_FALSE(client.IsFetchInProgress()) << static_cast<int>(fail);
        EXPECT_TRUE(operation->Failed()) << static_cast<int>(fail);
        EXPECT_EQ(client.FetchedData().GetInt("MaxRetries", 0), 3) << static_cast<int>(fail);

        // The next fetch starts afresh.
        (void)client.FetchData("prod", "user-1", RemoteConfigUserAttributes{});
        EXPECT_FALSE(client.IsFetchComplete()) << static_cast<int>(fail);
    }
}

TEST_F(KilnRemoteConfigTest, SilentServicesEndTheFetchAtTheLimitAndTheirLateAnswerIsDropped) {
    KilnRemoteConfig client(services, Settings());
    const auto operation = client.FetchData("prod", "user-1", RemoteConfigUserAttributes{});
    now = 10.0;
    EXPECT_FALSE(client.IsFetchComplete());
    now = 10.5;
    EXPECT_TRUE(client.IsFetchComplete());
    EXPECT_TRUE(operation->Failed());
    EXPECT_FALSE(client.FetchedData().IsValid());
    ScriptedServices::Answer(services->pendingInit);  // too late: nothing goes on
    EXPECT_TRUE(services->pendingSignIn.empty());
    EXPECT_TRUE(client.IsFetchComplete());
}

// The configs themselves arriving after the silence ended their fetch do not apply: the last data
// stays and no listener hears them; the next fetch's answer applies as usual.
TEST_F(KilnRemoteConfigTest, ConfigsThatArriveAfterTheSilenceEndedTheirFetchAreDropped) {
    KilnRemoteConfig client(services, Settings());
    int heard = 0;
    client.AddOnDataFetchedCallback([&](const RemoteConfigData&) { ++heard; });
    (void)client.FetchData("prod", "user-1", RemoteConfigUserAttributes{});
    ScriptedServices::Answer(services->pendingInit);
    ScriptedServices::Answer(services->pendingSignIn);
    ScriptedServices::Answer(services->pendingRequest);
    now = 10.5;
    EXPECT_TRUE(client.IsFetchComplete());
    services->config = R"({"MaxRetries": 9})";
    services->FetchCompleted.Invoke("Remote");
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(client.FetchedData().IsValid());

    now = 20.0;
    services->signedIn = true;
    FetchAll(client);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(client.FetchedData().IsValid());
}

TEST_F(KilnRemoteConfigTest, ContinuationsRunOnTheMainThreadExecutor) {
    MainThreadExecutor executor;
    KilnRemoteConfigSettings settings = Settings();
    settings.mainThread = executor.GetPoster();
    auto client = std::make_unique<KilnRemoteConfig>(services, settings);
    (void)client->FetchData("prod", "user-1", RemoteConfigUserAttributes{});
    std::thread worker([this] { ScriptedServices::Answer(services->pendingInit); });
    worker.join();
    EXPECT_TRUE(services->pendingSignIn.empty());  // posted, not yet run
    executor.RunQueued();
    EXPECT_EQ(services->pendingSignIn.size(), 1u);

    // A continuation that arrives after the client is gone is dropped.
    ScriptedServices::Answer(services->pendingSignIn);
    client.reset();
    executor.RunQueued();
    EXPECT_TRUE(services->pendingRequest.empty());
}

TEST(RemoteConfigTypeTest, OnlyKilnWithServicesGivesTheVendorsClient) {
    const auto none = RemoteConfigTypeExtensions::GetImpl(RemoteConfigType::None, std::make_shared<ScriptedServices>());
    EXPECT_TRUE(none->IsFetchComplete());
    EXPECT_FALSE(none->FetchedData().IsValid());
    EXPECT_TRUE(RemoteConfigTypeExtensions::GetImpl(RemoteConfigType::Kiln)->IsFetchComplete());
    const auto kiln = RemoteConfigTypeExtensions::GetImpl(RemoteConfigType::Kiln, std::make_shared<ScriptedServices>());
    EXPECT_NE(dynamic_cast<KilnRemoteConfig*>(kiln.get()), nullptr);
    EXPECT_FALSE(kiln->IsFetchComplete());
}

}  // namespace
}  // namespace pitlune
