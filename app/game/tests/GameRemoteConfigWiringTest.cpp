// The remote-configuration hooks as the game wires them: the app-services deliveries recorded
// while the boot still allows it and counted always, and a refresh fetching with the
// designers' production environment.

#include "app/game/tests/GameFakes.h"

#include "app/game/GameEventCodes.h"

namespace pitlune::gametest {
namespace {

class GameRemoteConfigWiringTest : public ::testing::Test {
protected:
    ~GameRemoteConfigWiringTest() override {
        Game::RemoteConfigCanChangeState = true;
        Game::LastFirebaseRemoteConfigValues = nullptr;
        Game::LastTimeFirebaseRemoteConfigSynced.reset();
    }

    GameWorld w;
    Fakes fakes;
    std::shared_ptr<FakeCampaigns> campaigns = std::make_shared<FakeCampaigns>();
    base::Event<const std::map<std::string, std::string>&> received;
};

TEST_F(GameRemoteConfigWiringTest, DeliveriesAreRecordedUntilTheBootEndsAndARefreshFetchesProduction) {
    Game::Setup().designers.remoteConfigEnvironment = {"dev-env", "prod-env"};
    Game::Setup().firebaseRemoteConfigReceived = &received;
    Game::Setup().factories.Register<32>([c = campaigns](GameBuildContext&) { return c; });
    Game::Setup().factories.Register<34>([r = fakes.remoteConfig](GameBuildContext&) { return r; });
    w.Wake();
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);

    received.Invoke({{"store_banner", "spring"}});
    ASSERT_NE(Game::LastFirebaseRemoteConfigValues, nullptr);
    EXPECT_EQ(Game::LastFirebaseRemoteConfigValues->at("store_banner"), "spring");
    EXPECT_TRUE(Game::LastTimeFirebaseRemoteConfigSynced.has_value());
    EXPECT_EQ(campaigns->fetchCount, 1);

    Game::RemoteConfigCanChangeState = false;  // the boot has ended
    received.Invoke({{"store_banner", "summer"}});
    EXPECT_EQ(Game::LastFirebaseRemoteConfigValues->at("store_banner"), "spring");
    EXPECT_EQ(campaigns->fetchCount, 2);

    // No backend and no save in this world: an empty user and series 0.
    Game::RefreshKilnRemoteConfig();
    EXPECT_EQ(fakes.remoteConfig->fetches, std::vector<std::string>{"prod-env||0"});
}

TEST_F(GameRemoteConfigWiringTest, WithoutTheManagersNothingIsFetchedOrCounted) {
    Game::Setup().firebaseRemoteConfigReceived = &received;
    w.Wake();
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);
    received.Invoke({{"k", "v"}});
    EXPECT_NE(Game::LastFirebaseRemoteConfigValues, nullptr);
    Game::RefreshKilnRemoteConfig();
    EXPECT_TRUE(fakes.remoteConfig->fetches.empty());
    w.world.RunFrame();
}

}  // namespace
}  // namespace pitlune::gametest
