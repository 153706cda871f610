// The spinner, creator code and card sections pressed through the panel against the fixture
// backend over TLS: the real spin state, creator code manager and card manager with their
// request classes, the fixture's per-player state and request log read back after the presses.
#include "backend/api/testing/ApiRig.h"
#include "backend/persistence/Save.h"
#include "debug/meta/collection/DebugCreatorCode.h"
#include "debug/meta/collection/DebugSpinner.h"
#include "debug/meta/panel/testing/PanelPresser.h"
#include "debug/race/collection/DebugCards.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "testing/backend/FixtureEconomyRoutes.h"
#include "testing/backend/FixtureSpinCreator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>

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

// The fixture's sample wheel as the content gives it to the client.
base::WireRecordArray<SpinnerDefinitionDTO> SampleWheel() {
    static_assert(std::size(kFixtureSampleWheel) == static_cast<size_t>(DebugSpinner::kSlotCount));
    auto wheel = std::make_shared<SpinnerDefinitionDTO>();
    wheel->name = "sample-fixture";
    wheel->series = kSeries;
    wheel->slots.emplace();
    for (const FixtureSpinSlot& sample : kFixtureSampleWheel) {
        auto slot = std::make_shared<SpinnerSlotRewardDTO>();
        slot->rollChanceShares = sample.shares;
        slot->reward = std::make_shared<RewardDataDTO>();
        slot->reward->itemGUID = "";
        slot->reward->type = 0;
        slot->reward->amount = sample.amount;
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

// With tickets for every spin, the fixture rolls its seeded sample wheel a hundred times; the
// section's tally per slot is the fixture's rolls, and the coins credited are their prizes.
TEST_F(DebugCollectionFixtureTest, AHundredSpinsOnTheSampleWheelTallyTheFixturesRolls) {
    api.rest.backend.UseSampleSpinWheel();
    api.rest.backend.SetProfileValue(player, "freeSpinTickets", DebugSpinner::kTestSpins);
    store::SpinnerState spinner(store::BackendSpinnerServices());
    spinner.GetRewardsFromContentLatest(SampleWheel());
    DebugSpinnerServices services;
    services.spinner = [&] { return &spinner; };
    services.highestSeriesReached = [] { return kSeries; };
    DebugSpinner section(panel.gui, services);
    Open(section);
    const int64_t coins = Coins();
    ASSERT_TRUE(panel.Press("Use 100 spins"));
    ASSERT_TRUE(api.RunUntilSent("api/game/spingame_v2", DebugSpinner::kTestSpins));
    ASSERT_TRUE(api.rest.RunUntil([&] { return section.NumSpinsCompleted() == DebugSpinner::kTestSpins; }));

    // The fixture's rolls by prize (the spinner lays the slots out in an order of its own).
    std::map<int64_t, int32_t> rolled;
    for (const FixtureSpinSlot& slot : kFixtureSampleWheel) rolled[slot.amount] = 0;
    int64_t prizes = 0;
    for (int32_t slot : FixtureSampleWheelRolls(DebugSpinner::kTestSpins)) {
        ++rolled[kFixtureSampleWheel[slot].amount];
        prizes += kFixtureSampleWheel[slot].amount;
    }
    EXPECT_GT(std::count_if(rolled.begin(), rolled.end(), [](const auto& entry) { return entry.second > 0; }), 5)
        << "the rolls spread";
    // Each slot's label: "<prize> Coins: Won <n> / 100. ...".
    panel.Pass();
    std::map<int64_t, int32_t> shown;
    for (const auto& item : panel.gui.Items()) {
        const size_t won = item.caption.find(": Won ");
        if (won == std::string::npos) continue;
        std::string digits;
        for (char c : item.caption.substr(0, won))
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        shown[std::stoll(digits)] = std::stoi(item.caption.substr(won + 6));
    }
    EXPECT_EQ(shown, rolled);
    ASSERT_TRUE(section.SpinResults());
    EXPECT_EQ(std::accumulate(section.SpinResults()->begin(), section.SpinResults()->end(), 0), DebugSpinner::kTestSpins);
    EXPECT_EQ(Coins() - coins, prizes);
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

// The fixture's driver that every new player owns at level 1 with the copies for one upgrade,
// in a season-1 catalogue whose prices are the fixture's (4 copies, 50 coins and 7 legacy
// points a level for drivers).
TEST_F(DebugCollectionFixtureTest, TheDriversPageUpgradesAndRemovesACardAtTheFixture) {
    const FixtureUpgradeCard& ace = kFixtureUpgradeCards[1];
    ASSERT_TRUE(ace.driver);
    CardWorld world;
    world.drivers->push_back(DriverDto(ace.id, "Ace Fixture", Rarity::Rare, 1, ace.levels));
    world.Load();
    world.Own(ace.id, 1, ace.startAmount);
    world.Selected().SetDriver1(world.cards->GetDriverCard(ace.id, 1));
    DebugCards page(panel.gui, {[&] { return world.cards.get(); }, [&] { return world.loadouts.get(); }, [] { return 1; }});
    page.Start();
    ASSERT_TRUE(panel.Press("Open Debug"));
    ASSERT_TRUE(panel.Press(DebugCards::DriversSectionTitle));
    ASSERT_EQ(page.FilteredDrivers().size(), 1u);

    ASSERT_TRUE(panel.Press("1 x Upgrade"));
    ASSERT_TRUE(api.rest.RunUntil([&] { return world.cards->GetCardRecordLevel(ace.id) == 2; }));
    // The fixture saw the price given, then the upgrade, in that order.
    std::vector<std::pair<std::string, nlohmann::json>> sent;
    for (const auto& request : api.rest.backend.Requests())
        if (request.path == "debug/api/user/updatestats" || request.path == "api/game/upgradecard")
            sent.emplace_back(request.path, nlohmann::json::parse(request.body));
    ASSERT_EQ(sent.size(), 3u);
    const std::pair<const char*, int64_t> prices[] = {{"softCurrency", 50}, {"legacyPoints", 7}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(sent[i].first, "debug/api/user/updatestats");
        EXPECT_EQ(sent[i].second.at("stats").at(0).get<std::string>(), prices[i].first);
        EXPECT_EQ(sent[i].second.at("deltas").at(0).get<int64_t>(), prices[i].second);
    }
    EXPECT_EQ(sent[2].first, "api/game/upgradecard");
    EXPECT_EQ(sent[2].second.at("cardId").get<std::string>(), ace.id);
    EXPECT_EQ(world.Selected().Data.m_driver1Component.Level, 2);  // the loadout follows

    ASSERT_TRUE(panel.Press("Remove Card"));
    ASSERT_TRUE(api.rest.RunUntil([&] { return !world.cards->DoesOwnCard(ace.id); }));
    EXPECT_EQ(nlohmann::json::parse(api.LastBody("debug/api/cards/removecard")).at("cardId").get<std::string>(), ace.id);
    EXPECT_EQ(api.rest.backend.Profile(player).at("removedCards").dump(), std::string("[\"") + ace.id + "\"]");
    panel.Pass();
    EXPECT_EQ(panel.gui.Find("Remove Card"), nullptr);
}

}  // namespace
}  // namespace pitlune::testing
