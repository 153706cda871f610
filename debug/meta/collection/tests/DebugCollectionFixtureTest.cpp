// The spinner and creator code sections pressed through the panel against the fixture backend
// over TLS: the real spin state and creator code manager with their request classes, the
// fixture's per-player state read back after the presses.
#include "backend/api/testing/ApiRig.h"
#include "backend/persistence/Save.h"
#include "debug/meta/collection/DebugCreatorCode.h"
#include "debug/meta/collection/DebugSpinner.h"
#include "debug/meta/panel/testing/PanelPresser.h"
#include "testing/backend/FixtureSpinCreator.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

constexpr int32_t kSeries = 3;

// A free wheel of twelve coin slots; one pays what the fixture's spin pays.
base::WireRecordArray<SpinnerDefinitionDTO> FreeWheel() {
    auto wheel = std::make_shared<SpinnerDefinitionDTO>();
    wheel->name = "free-fixture";
    wheel->series = kSeries;
    wheel->slots.emplace();
    for (int64_t i = 0; i < DebugSpinner::kSlotCount; ++i) {
        auto slot = std::make_shared<SpinnerSlotRewardDTO>();
        slot->rollChanceShares = 8;
        slot->reward = std::make_shared<RewardDataDTO>();
        slot->reward->itemGUID = "";
        slot->reward->type = 0;
        slot->reward->amount = i == 4 ? kFixtureSpinPrizeCoins : 10 + i;
        wheel->slots->push_back(slot);
    }
    base::WireRecordArray<SpinnerDefinitionDTO> wheels;
    wheels.emplace();
    wheels->push_back(wheel);
    return wheels;
}

class DebugCollectionFixtureTest : public ::testing::Test {
protected:
    DebugCollectionFixtureTest() {
        api.rest.backend.EnableGameSide();
        api.LogIn();
        player = api.rest.facade->UserId();
    }
    void Open(DebugSectionBehaviour& section) {
        section.Start();
        ASSERT_TRUE(panel.Press("Open Debug"));
        ASSERT_TRUE(panel.Press(section.Title()));
    }
    int64_t Coins() { return api.rest.backend.Profile(player).at("softCurrency").get<int64_t>(); }

    ApiRig api;
    PanelPresser panel{1024, 4000};
    std::string player;
};

TEST_F(DebugCollectionFixtureTest, AHundredSpinsTallyWhatTheFixtureRolled) {
    store::SpinnerState spinner(store::BackendSpinnerServices());
    spinner.GetRewardsFromContentLatest(FreeWheel());
    DebugSpinnerServices services;
    services.spinner = [&] { return &spinner; };
    services.highestSeriesReached = [] { return kSeries; };
    DebugSpinner section(panel.gui, services);
    Open(section);
    const int64_t coins = Coins();
    ASSERT_TRUE(panel.Press("Use 100 spins"));
    ASSERT_TRUE(api.RunUntilSent("api/game/spingame_v2", DebugSpinner::kTestSpins));
    // The fixture grants the timed free spin once and refuses the rest (no tickets held): the
    // tally holds exactly the spins the fixture paid for.
    const int64_t paid = (Coins() - coins) / kFixtureSpinPrizeCoins;
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(section.NumSpinsCompleted(), paid);
    ASSERT_TRUE(section.SpinResults());
    int32_t tallied = 0;
    for (int32_t won : *section.SpinResults()) tallied += won;
    EXPECT_EQ(tallied, paid);
    EXPECT_EQ(spinner.NextFreeSpinUse(), base::DateTime::ParseIso(std::string(kFixtureNextFreeSpin)));
}

TEST_F(DebugCollectionFixtureTest, ApplyCodeReachesTheFixtureAndExpireSendsNothing) {
    Save save;
    int writes = 0;
    store::DevadServices devad;
    devad.currentSave = [&] { return &save; };
    devad.writeSave = [&] { return ++writes > 0; };
    devad.route = [](store::DevadEventCode, const std::any&) {};
    store::DevadCreatorCodeManagerImpl manager(std::make_shared<store::DevadCreatorCodeNetworkHandler>(),
                                               nullptr, devad);
    DebugDevadCreatorCode section(panel.gui, {[&] { return &manager; }, [] { return true; }});
    Open(section);

    section.k_enteredCode = "SOMEONE";
    ASSERT_TRUE(panel.Press("Apply code"));
    ASSERT_TRUE(api.RunUntilSent("api/user/devad", 1));
    EXPECT_EQ(api.LastBody("api/user/devad"), R"({"creatorCode":"SOMEONE"})");
    EXPECT_TRUE(api.rest.RunUntil([&] { return api.Logged("Failed to apply code. Error code: "); }));
    EXPECT_FALSE(manager.HasDevadModel());

    section.k_enteredCode = std::string(kFixtureValidCreatorCode);
    ASSERT_TRUE(panel.Press("Apply code"));
    ASSERT_TRUE(api.RunUntilSent("api/user/devad", 2));
    ASSERT_TRUE(api.rest.RunUntil([&] { return manager.HasDevadModel(); }));
    EXPECT_TRUE(manager.GetDevadModel()->CurrentCreatorValid);
    EXPECT_EQ(save.m_appliedDevadCode, kFixtureValidCreatorCode);
    EXPECT_TRUE(api.Logged("Applied code: " + std::string(kFixtureValidCreatorCode)));

    ASSERT_TRUE(panel.Press("Expire code"));
    EXPECT_FALSE(manager.GetDevadModel()->CurrentCreatorValid);
    EXPECT_EQ(api.rest.backend.RequestsTo("api/user/devad").size(), 2u);
}

}  // namespace
}  // namespace pitlune::testing
