// The derived accessors: the server clock before a reply, the pit-pass flag's event, the race
// checks and the free crate's two conditions.

#include "app/game/tests/GameFakes.h"

#include "media/ShaderLods.h"

namespace pitlune::gametest {
namespace {

struct FakeFtueGate : IFTUEManager {
    bool canOpen = false;
    void Init(IABTestManager*) override {}
    void MigrateAndResume() override {}
    bool IsFTUEInPracticeRace() const override { return false; }
    bool IsFTUEInProgress() const override { return false; }
    bool IsOnEasyRaceOnboardingSection() const override { return false; }
    bool CanOpenFreeCrate() const override { return canOpen; }
    bool IsFtueRunning() const override { return false; }
    void Restart() override {}
    void Hide() override {}
    void ForceFinishFTUEDueToSeasonChange() override {}
    void ForceDestroyImmediateFtueUi() override {}
    void EquipDefaultCards() override {}
};

TEST(GameAccessorsTest, DerivedValuesFollowTheirSources) {
    GameWorld w;
    FakeFtueGate ftue;
    Game::Setup().ftue = [&] { return &ftue; };
    Game::Setup().factories.Register<26>([](GameBuildContext&) { return std::make_shared<FakeCrates>("CrateManager"); });
    w.Wake();
    w.world.RunFrames(5);

    // Before any reply the server clock is the device's UTC clock.
    EXPECT_EQ(Game::ServerTime(), Game::Setup().utcNow());
    const base::TimeSpan sinceEpoch = Game::ServerTime() - base::DateTime::UnixEpoch;
    EXPECT_EQ(Game::ServerTimeUnix(), static_cast<int32_t>(sinceEpoch.Ticks() / base::TimeSpan::TicksPerSecond));

    // Setting the pit-pass flag to the value it holds still routes the event.
    int routed = 0;
    EventRouter::Handler0 onChange{[&] { ++routed; }};
    EventRouter::Global().AddHandlerForValues(onChange, {PitPassEventCodes::PitPass_MaintenanceStatusChanged});
    Game::SetPitPassInMaintenance(false);
    Game::SetPitPassInMaintenance(false);
    EventRouter::Global().RemoveHandlerForValues(onChange, {PitPassEventCodes::PitPass_MaintenanceStatusChanged});
    EXPECT_EQ(routed, 2);

    IClientRace* race = nullptr;
    EXPECT_FALSE(Game::TryGetRace(race));
    EXPECT_TRUE(w.Logged("Error: Race is null!"));
    EXPECT_EQ(Game::RaceMode(), RaceMode::None);

    // A free crate needs the crate manager's and the first run's consent.
    EXPECT_FALSE(Game::IsFreeCrateAvailable());
    ftue.canOpen = true;
    EXPECT_TRUE(Game::IsFreeCrateAvailable());
    EXPECT_FALSE(Game::HasActiveCrateTimeReduction());
    EXPECT_EQ(Game::DataPath().back(), '/');
    EXPECT_EQ(Game::Instance()->HighestSupportedSeason(), 0);  // no season score calculator here
    EXPECT_TRUE(Game::Cohorts().empty());
}

TEST(GameQualityTest, ThePowerClassIsClampedToTheThreeQualityLevels) {
    for (const auto& [power, level] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{5, 2}}) {
        GameWorld w;
        QuarnCore::g_nPower = power;
        w.Wake();
        EXPECT_EQ(Game::QualityLevel(), level) << power;
        EXPECT_EQ(ShaderLods::Level(), level) << power;
    }
}

}  // namespace
}  // namespace pitlune::gametest
