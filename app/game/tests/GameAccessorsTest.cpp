// The derived accessors: the server clock before a reply, the pit-pass flag's event, the race
// checks and the free crate's two conditions.

#include "app/game/tests/GameFakes.h"

#include "engine/Resources.h"
#include "media/ShaderLods.h"

namespace pitlune::gametest {
namespace {

// Stands in for the first-run manager. Only canOpen varies; the other queries answer false, so the
// free-crate check sees no first run in progress and turns on this one flag.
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
    // The lambda hands out the address of the local gate, so flipping canOpen later in the test
    // reaches the game without setting the service again.
    Game::Setup().ftue = [&] { return &ftue; };
    Game::Setup().factories.Register<26>([](GameBuildContext&) { return std::make_shared<FakeCrates>("CrateManager"); });
    w.Wake();
    w.world.RunFrames(5);

    // Before any reply the server clock is the device's UTC clock.
    EXPECT_EQ(Game::ServerTime(), Game::Setup().utcNow());
    // Integer division drops the part of a second: 1.9 s worth of ticks since the epoch counts as
    // 1.
    const base::TimeSpan sinceEpoch = Game::ServerTime() - base::DateTime::UnixEpoch;
    EXPECT_EQ(Game::ServerTimeUnix(), static_cast<int32_t>(sinceEpoch.Ticks() / base::TimeSpan::TicksPerSecond));

    // Setting the pit-pass flag to the value it holds still routes the event.
    int routed = 0;
    // The handler captures the local counter by reference and sits in the process-wide router, so
    // it has to be removed before the test ends.
    EventRouter::Handler0 onChange{[&] { ++routed; }};
    EventRouter::Global().AddHandlerForValues(onChange, {PitPassEventCodes::PitPass_MaintenanceStatusChanged});
    Game::SetPitPassInMaintenance(false);
    Game::SetPitPassInMaintenance(false);
    EventRouter::Global().RemoveHandlerForValues(onChange, {PitPassEventCodes::PitPass_MaintenanceStatusChanged});
    // Two calls that both leave the flag at false give two events; a setter that skipped unchanged
    // values would give none here.
    EXPECT_EQ(routed, 2);

    // With no race running the lookup returns false and logs, while the mode query falls back to
    // None.
    IClientRace* race = nullptr;
    EXPECT_FALSE(Game::TryGetRace(race));
    EXPECT_TRUE(w.Logged("Error: Race is null!"));
    EXPECT_EQ(Game::RaceMode(), RaceMode::None);

    // A free crate needs the crate manager's and the first run's consent.
    EXPECT_FALSE(Game::IsFreeCrateAvailable());
    // The crate manager stays as it was between the two checks, so the change from false to true
    // comes from the first-run gate alone.
    ftue.canOpen = true;
    EXPECT_TRUE(Game::IsFreeCrateAvailable());
    EXPECT_FALSE(Game::HasActiveCrateTimeReduction());
    EXPECT_EQ(Game::DataPath().back(), '/');
    EXPECT_EQ(Game::Instance()->HighestSupportedSeason(), 0);  // no season score calculator here
    EXPECT_TRUE(Game::Cohorts().empty());
}

TEST(GameAccessorsTest, TheCurrentPitPassOnlyOutsideMaintenanceWhileTheFeatureIsOpen) {
    struct Case {
        const char* name;
        bool hasManager;
        bool maintenance;
        bool enabledAndUnlocked;
        bool hasPass;
        bool expected;
    };
    // Each row after the first changes one input of the open case, so each condition is shown to
    // be enough on its own to withhold the pass.
    const Case cases[] = {
        {"open with a pass", true, false, true, true, true},
        {"open without a pass", true, false, true, false, false},
        {"in maintenance", true, true, true, true, false},
        {"not enabled or not unlocked", true, false, false, true, false},
        {"no pit pass manager", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld w;
        auto manager = std::make_shared<FakePitPass>();
        manager->enabledAndUnlocked = c.enabledAndUnlocked;
        if (c.hasPass) manager->current = std::make_shared<PitPassDTO>();
        // The factory holds its own shared reference to the fake, which keeps it the same object
        // the test compares pointers with below.
        if (c.hasManager) Game::Setup().factories.Register<36>([manager](GameBuildContext&) { return manager; });
        w.Wake();
        Game::SetPitPassInMaintenance(c.maintenance);
        std::shared_ptr<PitPassDTO> pass = std::make_shared<PitPassDTO>();  // a stale value is cleared
        EXPECT_EQ(Game::TryGetCurrentPitPass(pass), c.expected);
        // Compares identity, not contents: success returns the manager's own object, and failure
        // has to overwrite the caller's pointer with null.
        EXPECT_EQ(pass, c.expected ? manager->current : nullptr);
        // The flag is set through a static call, so the row puts it back itself rather than leave
        // that to the world's teardown.
        Game::SetPitPassInMaintenance(false);
    }
}

TEST(GameAccessorsTest, AnUnknownSafetyCarModelIsLoggedAndTheFirstTemplateStandsIn) {
    GameWorld w;
    kiln::Engine& engine = w.world.GetEngine();
    auto first = std::make_shared<kiln::Prefab>(engine.CreateTemplate("SafetyCarA"));
    auto second = std::make_shared<kiln::Prefab>(engine.CreateTemplate("SafetyCarB"));
    EXPECT_EQ(Game::GetSafetyCarPrefab(0), nullptr);  // no templates: none, logged
    EXPECT_TRUE(w.Logged("Unknown safety car model: 0"));
    Game::Setup().designers.safetyCarPrefabs = {first, second};
    w.Wake();
    // The list is zero-based: index 1 is the second template, and a valid index logs nothing.
    EXPECT_EQ(Game::GetSafetyCarPrefab(1), second.get());
    EXPECT_FALSE(w.Logged("Unknown safety car model: 1"));
    // These are the nearest indexes outside the valid 0 to 1, one on each side. Both get the first
    // template and a log line naming the index asked for.
    for (int32_t index : {-1, 2}) {
        EXPECT_EQ(Game::GetSafetyCarPrefab(index), first.get()) << index;
        EXPECT_TRUE(w.Logged("Unknown safety car model: " + std::to_string(index))) << index;
    }
}

TEST(GameQualityTest, ThePowerClassIsClampedToTheThreeQualityLevels) {
    // Powers 0 to 2 map to themselves; 5 is cut down to 2, the highest level.
    for (const auto& [power, level] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{5, 2}}) {
        GameWorld w;
        // Set before Wake, after which the game's level and the shader detail level have to agree
        // on the clamped value.
        QuarnCore::g_nPower = power;
        w.Wake();
        EXPECT_EQ(Game::QualityLevel(), level) << power;
        EXPECT_EQ(ShaderLods::Level(), level) << power;
    }
}

}  // namespace
}  // namespace pitlune::gametest
