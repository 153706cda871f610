// The card stats popup against the fixture backend over TLS: its upgrade runs through the real
// card manager and "api/game/upgradecard" on the headless host's virtual clock, the costs are
// checked against the balance the fixture holds, and the fixture's refusal reaches the popup.
#include "backend/api/testing/ApiRig.h"
#include "features/collection/cards/BackendCardRequests.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/testing/FixtureCardTable.h"
#include "features/collection/ui/CardStatsPopup.h"
#include "features/collection/ui/LootCard.h"
#include "testing/backend/FixtureEconomyRoutes.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace pitlune::testing {
namespace {

using View = UICardStatsPopup::EView;

const FixtureUpgradeCard& FixtureCard(const std::string& id) {
    for (const auto& card : kFixtureUpgradeCards)
        if (id == card.id) return card;
    throw std::runtime_error("no fixture card " + id);
}

class CardStatsBackendTest : public ::testing::Test {
protected:
    CardStatsBackendTest() {
        api.rest.backend.EnableGameSide();
        api.LogIn();
        player = api.rest.facade->UserId();
        CardManagerServices services;
        services.userSeason = [] { return 1; };
        auto rules = std::make_shared<GameRules>();
        rules->MinMaxStats.MinimumSingleComponentStat = 1;
        rules->MinMaxStats.MaximumSingleComponentStat = 100;
        rules->MinMaxStats.MinimumDriverStat = 1;
        cards = std::make_unique<CardManager>(services, rules);
        CardTradingServices trading;
        trading.requests = std::make_shared<BackendCardRequests>();
        cards->SetTradingServices(trading);
        LoadFixtureCardTable(*cards);

        CardStatsServices s;
        s.isEquipped = [] { return false; };
        s.validateCosts = [this](int64_t c, int64_t l, auto ok, auto no) {
            (Coins() >= c && Balance("legacyPoints") >= l) ? ok() : no();
        };
        s.validateCoinsMiniStore = [this](int64_t c, const std::string&, auto ok) {
            if (Coins() >= c) ok();
            else ++miniStores;
        };
        s.upgradeItem = [this](const std::string& guid, auto done) { cards->UpgradeItem(guid, std::move(done)); };
        s.openPopup = [this](const std::string& n) { opened.push_back(n); };
        s.closePopup = [](const std::string&) {};
        s.loadingPopup = [this](bool open) { loading = open; };
        s.carryUpgradeIntoLoadouts = [this] {
            levelInLoadout = cards->GetCardRecordLevel(facts.guid);
            return true;
        };
        s.slotDriver = [this](int32_t i) { return slots[static_cast<std::size_t>(i)]; };
        s.setSlotDriver = [this](int32_t i, const std::string& g) { slots[static_cast<std::size_t>(i)] = g; };
        s.saveLoadout = [this] { ++saves; };
        s.refresh = [this] { ++refreshes; };
        popup = std::make_unique<UICardStatsPopup>(std::move(s));
        for (std::size_t i = 0; i < views.size(); ++i) {
            views[i] = &api.rest.host.GetEngine().CreateGameObject("view").AddComponent<kiln::Animator>();
            views[i]->SetRuntimeAnimatorController(BuildViewController("view", {"On"}, {}));
            popup->m_viewAnimators[i] = ViewAnimator(views[i]);
        }
    }
    int64_t Balance(const char* key) { return api.rest.backend.Profile(player).value(key, int64_t{0}); }
    int64_t Coins() { return Balance("softCurrency"); }
    // The facts the cards screen hands the popup for a card at the level the manager holds.
    void Show(const std::string& id) {
        const FixtureUpgradeCard& card = FixtureCard(id);
        const auto cost = FixtureUpgradePrice(card, cards->GetCardRecordLevel(id));
        facts = {id, id, card.driver, false, cost.coins, cost.legacyPoints};
        popup->OnDataReceived(facts, false);
    }
    // Runs the host's frames with the popup's own frame.
    bool Run(const std::function<bool()>& done, double seconds = 30.0) {
        double last = api.rest.Now();
        return api.rest.RunUntil(
            [&] {
                const double now = api.rest.Now();
                popup->Update(static_cast<float>(now - last));
                last = now;
                return done();
            },
            seconds);
    }
    size_t UpgradeRequests() const { return api.rest.backend.RequestsTo("api/game/upgradecard").size(); }

    ApiRig api;
    std::string player;
    std::unique_ptr<CardManager> cards;
    std::unique_ptr<UICardStatsPopup> popup;
    std::array<kiln::Animator*, 7> views{};
    CardStatsFacts facts;
    std::array<std::string, 2> slots{"fixture-driver-ace", "fixture-driver-veteran"};
    std::vector<std::string> opened;
    bool loading = false;
    int miniStores = 0, saves = 0, refreshes = 0;
    int32_t levelInLoadout = -1;
};

// Loading while the fixture upgrades the card, then the reveal; a second later the loadouts
// take the level the fixture recorded, and the popup refreshes when the reveal closes.
TEST_F(CardStatsBackendTest, AnUpgradeLoadsThenRevealsThenTheLoadoutsTakeTheFixturesNewLevel) {
    api.rest.backend.SetProfileValue(player, "softCurrency", 1000);
    const auto cost = FixtureUpgradePrice(FixtureCard("fixture-part-engine"), 1);
    Show("fixture-part-engine");
    popup->UpgradeSelected();
    popup->UpgradeSelected();  // the button is off while the first runs
    EXPECT_TRUE(loading);
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    EXPECT_FALSE(loading);
    EXPECT_EQ(opened, std::vector<std::string>{"LevelUpPopup"});
    EXPECT_EQ(UpgradeRequests(), 1u);
    EXPECT_EQ(cards->GetCardRecordLevel("fixture-part-engine"), 2);
    EXPECT_EQ(Coins(), 1000 - cost.coins);
    ASSERT_TRUE(Run([&] { return saves > 0; }, 3.0));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(levelInLoadout, 2) << "the loadouts follow the level the fixture sent";
    EXPECT_EQ(popup->CurrentView(), View::Details);
    const int before = refreshes;
    popup->OnPopupClosed("LevelUpPopup");
    EXPECT_EQ(refreshes, before + 1);
    EXPECT_EQ(UpgradeRequests(), 1u);
}

// Short of coins on the fixture's word: the coin mini store and no request. A card the fixture
// refuses (one copy where three are needed): no reveal, the loading closes, the level stays.
TEST_F(CardStatsBackendTest, ShortCoinsOpenTheMiniStoreAndARefusedUpgradeLeavesTheCardAsItWas) {
    api.rest.backend.SetProfileValue(player, "softCurrency", 1);
    Show("fixture-part-engine");
    popup->UpgradeSelected();
    EXPECT_EQ(miniStores, 1);
    EXPECT_FALSE(loading);
    api.rest.RunFor(1.0);
    EXPECT_EQ(UpgradeRequests(), 0u);

    api.rest.backend.SetProfileValue(player, "softCurrency", 1000);
    Show("fixture-part-scarce");
    popup->UpgradeSelected();
    ASSERT_TRUE(Run([&] { return UpgradeRequests() == 1 && !loading; }));
    api.rest.RunFor(2.0);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(popup->UpgradeInteractable());
    EXPECT_EQ(cards->GetCardRecordLevel("fixture-part-scarce"), 1);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(saves, 0);
}

// Assigning the veteran (in slot 1) to slot 0 swaps the two fixture drivers and saves once.
TEST_F(CardStatsBackendTest, AssigningAFixtureDriverToTheOtherSlotSwapsTheDrivers) {
    Show("fixture-driver-veteran");
    popup->AssignToSlot(0);
    EXPECT_EQ(slots, (std::array<std::string, 2>{"fixture-driver-veteran", "fixture-driver-ace"}));
    EXPECT_EQ(saves, 1);
}

// The inventory's loot cards over the fixture's records: flags by the copies and coins the
// fixture holds, one focused card at a time, and a second tap opens the stats popup whose
// upgrade then moves the card on.
TEST_F(CardStatsBackendTest, LootCardsShowTheFixturesRecordsAndASecondTapLeadsToTheUpgrade) {
    api.rest.backend.SetProfileValue(player, "softCurrency", 1000);
    auto focus = std::make_shared<LootCardFocus>();
    std::string tappedOpen;
    struct Shown {
        kiln::Animator* animator;
        std::unique_ptr<UILootCard> card;
    };
    auto make = [&](const std::string& id) {
        auto* a = &api.rest.host.GetEngine().CreateGameObject(id).AddComponent<kiln::Animator>();
        a->SetRuntimeAnimatorController(BuildViewController(
            "card", {"IsLocked", "Maxed", "IsReadyToUpgrade", "CanAffordUpgrade", "IsRestricted", "IsGPTierRestricted",
                     "IsNew", "IsEquippedPressed"},
            {}));
        auto card = std::make_unique<UILootCard>(UILootCard::Services{focus, [&, id] { tappedOpen = id; }, {}, {}});
        card->m_animator = ViewAnimator(a);
        card->SetPressToFocus(true);
        return Shown{a, std::move(card)};
    };
    auto bind = [&](Shown& shown, const std::string& id) {
        const FixtureUpgradeCard& fixtureCard = FixtureCard(id);
        const int32_t level = cards->GetCardRecordLevel(id);
        const auto cost = FixtureUpgradePrice(fixtureCard, level);
        shown.card->SetProgress(level, cards->GetCardRecordAmount(id), level < fixtureCard.levels ? cost.cards : 0,
                                Coins() >= cost.coins);
    };
    struct Case {
        const char* id;
        bool ready, maxed;
    };
    const Case cases[] = {
        {"fixture-part-engine", true, false},  // twelve copies
        {"fixture-part-scarce", false, false},  // one copy
        {"fixture-part-maxed", false, true},    // its only level
    };
    std::vector<Shown> shown;
    for (const Case& c : cases) {
        shown.push_back(make(c.id));
        bind(shown.back(), c.id);
        EXPECT_EQ(shown.back().animator->GetBool("IsReadyToUpgrade"), c.ready) << c.id;
        EXPECT_EQ(shown.back().animator->GetBool("Maxed"), c.maxed) << c.id;
    }
    EXPECT_TRUE(shown[0].animator->GetBool("CanAffordUpgrade"));

    shown[1].card->TapInventoryItem();
    shown[0].card->TapInventoryItem();
    EXPECT_FALSE(shown[1].card->IsFocused()) << "one focused card at a time";
    EXPECT_TRUE(tappedOpen.empty());
    shown[0].card->TapInventoryItem();
    ASSERT_EQ(tappedOpen, "fixture-part-engine");
    Show(tappedOpen);
    popup->UpgradeSelected();
    ASSERT_TRUE(Run([&] { return !opened.empty(); }));
    const int64_t before = FixtureCard("fixture-part-engine").startAmount;
    bind(shown[0], "fixture-part-engine");
    EXPECT_EQ(cards->GetCardRecordAmount("fixture-part-engine"),
              before - FixtureUpgradePrice(FixtureCard("fixture-part-engine"), 1).cards);
    EXPECT_FALSE(shown[0].animator->GetBool("Maxed"));
}

}  // namespace
}  // namespace pitlune::testing
