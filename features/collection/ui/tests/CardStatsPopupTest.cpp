/*
 * Runs UICardStatsPopup against services made of lambdas over the fixture's own fields, so a test
 * sets balances, equipped state and stock, then reads which calls the popup made. Facts go in
 * through OnDataReceived, an action follows, and the recorded lists and counters show the outcome.
 * An upgrade stays pending until the test calls upgradeDone, and Update supplies the time that
 * passes after it. Views are checked both through CurrentView and through real animators on a
 * headless host. The collection points test builds its own popups with a smaller set of services.
 */
#include "features/collection/ui/CardStatsPopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using V = UICardStatsPopup::EView;

struct CardStatsFixture : ::testing::Test {
    // Declared first and so destroyed last: the popup goes before the host whose engine created
    // the animators it points to.
    kiln::HeadlessHost host;
    bool equipped = false, equippedAfterUpgrade = true, loading = false;
    int64_t coins = 1000, legacy = 0;
    std::array<std::string, 2> slots{"drv-a", "drv-b"};
    std::vector<std::string> opened, closed, upgrades;
    // Holds the callback of the latest upgrade. It is empty until upgradeItem runs, so a test must
    // get an upgrade accepted before calling it with the success flag and the points earned.
    std::function<void(bool, int64_t)> upgradeDone;
    int saves = 0, refreshes = 0, miniStores = 0;
    bool inStore = true;
    std::vector<std::string> bought, errors, equippedComponents;
    std::array<kiln::Animator*, 7> views{};
    std::unique_ptr<UICardStatsPopup> popup;

    void SetUp() override {
        CardStatsServices s;
        s.isEquipped = [this] { return equipped; };
        // Both balances must cover their cost, and one of the two callbacks runs before the call
        // returns. With 10000 coins and 5 legacy points, a cost of 500 and 40 is refused.
        s.validateCosts = [this](int64_t c, int64_t l, auto ok, auto no) { (coins >= c && legacy >= l) ? ok() : no(); };
        s.validateCoinsMiniStore = [this](int64_t c, const std::string& name, auto ok) {
            // The check sits inside the service, so each call that reaches it is tested. The cards
            // upgraded by way of it here are named Wing; a test using another name has to account
            // for this.
            EXPECT_EQ(name, "Wing_CardUpgrade");
            if (coins >= c) ok();
            else ++miniStores;
        };
        // Keeps the callback instead of running it, which leaves a gap in which loading and the
        // disabled button can be observed.
        s.upgradeItem = [this](const std::string& guid, auto done) {
            upgrades.push_back(guid);
            upgradeDone = std::move(done);
        };
        s.openPopup = [this](const std::string& n) { opened.push_back(n); };
        s.closePopup = [this](const std::string& n) { closed.push_back(n); };
        s.loadingPopup = [this](bool open) { loading = open; };
        s.carryUpgradeIntoLoadouts = [this] { return equippedAfterUpgrade; };
        s.slotDriver = [this](int32_t i) { return slots[static_cast<std::size_t>(i)]; };
        s.setSlotDriver = [this](int32_t i, const std::string& g) { slots[static_cast<std::size_t>(i)] = g; };
        s.equipComponent = [this](const std::string& g) { equippedComponents.push_back(g); };
        s.saveLoadout = [this] { ++saves; };
        s.refresh = [this] { ++refreshes; };
        s.buyCCStoreItem = [this](const std::string& guid) { bought.push_back("cc " + guid); };
        // Out of stock returns false and never calls onSuccess; in stock, onSuccess has already
        // run by the time true is returned.
        s.purchaseStoreItem = [this](const std::string& guid, auto onSuccess) {
            if (!inStore) return false;
            bought.push_back("store " + guid);
            onSuccess();
            return true;
        };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        popup = std::make_unique<UICardStatsPopup>(std::move(s));
        // The popup's animators and this array share their indices, so a test can look one up by
        // the popup's Animator enum. Each controller needs the bool "On", which OnCount reads.
        for (std::size_t i = 0; i < views.size(); ++i) {
            views[i] = &host.GetEngine().CreateGameObject("view").AddComponent<kiln::Animator>();
            views[i]->SetRuntimeAnimatorController(BuildViewController("view", {"On"}, {}));
            popup->m_viewAnimators[i] = ViewAnimator(views[i]);
        }
    }
    int OnCount() const {
        int n = 0;
        for (auto* v : views) n += v->GetBool("On") ? 1 : 0;
        return n;
    }
};

TEST_F(CardStatsFixture, TheViewsMoveAsTheTogglesAndBackSay) {
    // The facts are guid, name, driver flag, legendary flag, coin cost and legacy point cost. The
    // last argument asks for the details view even when the card is not equipped.
    popup->OnDataReceived({"drv-c", "Cy", true, false, 100, 0}, false);
    EXPECT_EQ(popup->CurrentView(), V::Compare) << "not equipped: against the equipped cards";
    popup->ShowBoostedStats();
    EXPECT_EQ(popup->CurrentView(), V::CompareBoosted);
    popup->ShowMaxStats();
    EXPECT_EQ(popup->CurrentView(), V::CompareMax);
    // Leaving the maximum stats goes back to the boosted comparison, not the plain one, so the
    // boosted toggle has to survive the visit to CompareMax.
    popup->HideMaxStats();
    EXPECT_EQ(popup->CurrentView(), V::CompareBoosted);
    popup->HideBoostedStats();
    // After five view changes a single animator is on, which shows that each view left behind was
    // switched off.
    EXPECT_EQ(OnCount(), 1);
    EXPECT_TRUE(views[static_cast<int>(UICardStatsPopup::Animator::Compare)]->GetBool("On"));
    // Details of an unequipped card: back returns to the comparison, then closes.
    popup->OnDataReceived({"drv-c", "Cy", true, false, 100, 0}, true);
    EXPECT_EQ(popup->CurrentView(), V::Details);
    EXPECT_TRUE(popup->OnBackButton());
    EXPECT_EQ(popup->CurrentView(), V::Compare);
    EXPECT_FALSE(popup->OnBackButton());
    equipped = true;
    popup->OnDataReceived({"drv-a", "Al", true, false, 100, 0}, false);
    EXPECT_EQ(popup->CurrentView(), V::Details);
    EXPECT_FALSE(popup->OnBackButton()) << "an equipped card's details close";
}

TEST_F(CardStatsFixture, AnUpgradeShowsLoadingThenTheRevealThenTheLoadoutsAtTheNewLevel) {
    popup->OnDataReceived({"part-w", "Wing", false, false, 500, 0}, false);
    popup->UpgradeSelected();
    popup->UpgradeSelected();  // the button is off while the first runs
    ASSERT_EQ(upgrades, std::vector<std::string>{"part-w"});
    EXPECT_TRUE(loading);
    // Success with 12 points. The points are not checked here, as the fixture sets none of the
    // collection services.
    upgradeDone(true, 12);
    EXPECT_FALSE(loading);
    EXPECT_EQ(opened, std::vector<std::string>{"LevelUpPopup"});
    // Two half-second frames add up to exactly 1.0, so the first must not save and the second
    // must.
    popup->Update(0.5f);
    EXPECT_EQ(saves, 0);
    popup->Update(0.5f);
    EXPECT_EQ(saves, 1) << "a second later the loadouts take the new level";
    EXPECT_EQ(popup->CurrentView(), V::Details) << "now in the loadout in use";
    const int before = refreshes;
    // Closing some other popup must neither count as a level-up closing nor refresh, so the two
    // calls together add just one of each.
    popup->OnPopupClosed("EquipBoostPopup");
    popup->OnPopupClosed("LevelUpPopup");
    EXPECT_EQ(popup->LevelUpClosings(), 1);
    EXPECT_EQ(refreshes, before + 1) << "the popup refreshes when the reveal closes";
}

// The collection points an upgrade earned are told once, when its level-up popup closes: not for
// a refused upgrade, one that earned nothing, or one after the final milestone was reached; the
// cards screen scrolls to its top only for a milestone that became ready with the upgrade.
TEST_F(CardStatsFixture, AnUpgradesCollectionPointsAreToldWhenTheRevealClosesShortOfTheFinalMilestone) {
    struct Case {
        const char* name;
        bool success;
        int64_t points;
        bool finalBefore, readyBefore, readyAfter, restricted;
        std::vector<int64_t> told;
        std::vector<bool> scrolls;  // the screen's answer: scroll to the top, or update the button
    };
    // With the final milestone reached before, no points are told but the screen is still answered
    // with false. An upgrade that earned nothing or was refused leaves both lists empty.
    const Case cases[] = {
        {"earned short of the final", true, 5, false, false, false, false, {5}, {false}},
        {"made a milestone ready", true, 5, false, false, true, false, {5}, {true}},
        {"one was ready before", true, 5, false, true, true, false, {5}, {false}},
        {"ready under card restrictions", true, 5, false, false, true, true, {5}, {false}},
        {"final reached before", true, 5, true, false, false, false, {}, {false}},
        {"earned nothing", true, 0, false, false, true, false, {}, {}},
        {"refused", false, 5, false, false, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int64_t> told;
        std::vector<bool> scrolls;
        bool finalNow = c.finalBefore, readyNow = c.readyBefore;
        // A new popup for each case keeps pending points from carrying over. Only the services
        // this path needs are set; upgradeItem still parks its callback in the fixture's
        // upgradeDone.
        CardStatsServices s;
        s.validateCoinsMiniStore = [](int64_t, const std::string&, auto ok) { ok(); };
        s.upgradeItem = [this](const std::string&, auto done) { upgradeDone = std::move(done); };
        s.reachedFinalCollectionMilestone = [&finalNow] { return finalNow; };
        s.collectionMilestoneReadyToClaim = [&readyNow] { return readyNow; };
        s.collectionPointsEarned = [&told](int64_t points) { told.push_back(points); };
        s.collectionMilestonesUpgraded = [&scrolls](bool scroll) { scrolls.push_back(scroll); };
        UICardStatsPopup card(std::move(s));
        card.SetCardRestrictionsActive(c.restricted);
        card.OnDataReceived({"part-w", "Wing", false, false, 500, 0}, false);
        card.UpgradeSelected();
        // Flipping the flag while the upgrade is pending catches a late read: in the first case it
        // turns true and the 5 points must still be told, in the fifth it turns false and they
        // must not.
        finalNow = !c.finalBefore;  // the final milestone counts as it stood before the upgrade
        // Readiness is compared across the upgrade: false to true scrolls, true to true does not,
        // and active card restrictions suppress the scroll.
        readyNow = c.readyAfter;
        upgradeDone(c.success, c.points);
        // One step covers the whole second before the loadouts are updated, so even that must not
        // release the points.
        card.Update(1.0f);
        EXPECT_TRUE(told.empty()) << "nothing before the reveal closes";
        card.OnPopupClosed("EquipBoostPopup");
        card.OnPopupClosed("LevelUpPopup");
        // A second closing must add nothing; otherwise told would hold 5 twice.
        card.OnPopupClosed("LevelUpPopup");
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(scrolls, c.scrolls);
    }
}

TEST_F(CardStatsFixture, ShortCostsOpenTheMiniStoreOrTheLegendaryPopup) {
    coins = 100;
    popup->OnDataReceived({"part-w", "Wing", false, false, 500, 0}, false);
    popup->UpgradeSelected();
    EXPECT_EQ(miniStores, 1);
    coins = 10000;
    legacy = 5;
    // The coins cover 500, so the 5 legacy points against 40 are the only reason for the refusal.
    popup->OnDataReceived({"leg", "Lee", true, true, 500, 40}, false);
    popup->UpgradeSelected();
    EXPECT_EQ(opened, std::vector<std::string>{"LegendaryUpgradeCostMissingPopup"});
    EXPECT_EQ(miniStores, 1) << "a legendary driver short of legacy points gets its own popup";
    EXPECT_TRUE(upgrades.empty());
    popup->OnDataReceived({"part-w", "Wing", false, false, 500, 0}, false);
    popup->UpgradeSelected();
    upgradeDone(false, 0);
    EXPECT_FALSE(popup->UpgradeInteractable()) << "a failed upgrade leaves the button off until a refresh";
}

TEST_F(CardStatsFixture, AssigningToTheOtherSlotSwapsTheDriversAndAComponentTakesItsPosition) {
    popup->OnDataReceived({"drv-b", "Bo", true, false, 0, 0}, false);
    // The slots start as drv-a and drv-b. Putting drv-b in slot 0 moves drv-a to slot 1, so no
    // driver ends up in both.
    popup->AssignToSlot(0);
    EXPECT_EQ(slots[0], "drv-b");
    EXPECT_EQ(slots[1], "drv-a");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(closed, std::vector<std::string>{"CardStatsPopup"});
    popup->OnDataReceived({"drv-z", "Zed", true, false, 0, 0}, false);
    // This driver is in neither slot, so there is nothing to swap: drv-a is replaced and slot 0
    // stays as it was.
    popup->AssignToSlot(1);
    EXPECT_EQ(slots[0], "drv-b");
    EXPECT_EQ(slots[1], "drv-z");
    EXPECT_TRUE(equippedComponents.empty());
    // A slot that is neither logs and equips nothing (no save, the popup stays).
    popup->AssignToSlot(2);
    EXPECT_EQ(errors, std::vector<std::string>{"Can't assign driver to slot 2"});
    EXPECT_EQ(saves, 2);
    // A component goes into its own position, whatever the slot, and the loadout is saved.
    popup->OnDataReceived({"part-w", "Wing", false, false, 0, 0}, false);
    popup->AssignToSlot(1);
    EXPECT_EQ(equippedComponents, std::vector<std::string>{"part-w"});
    EXPECT_EQ((std::array<std::string, 2>{"drv-b", "drv-z"}), slots);
    EXPECT_EQ(saves, 3);
}


// Buying by the display mode: the season's CC store, the store (refreshing on success), and the
// two errors: no store item, no store mode.
TEST_F(CardStatsFixture, TheCardIsBoughtWhereTheDisplayModeSays) {
    popup->OnDataReceived(CardStatsFacts{"wing-1", "Wing", false, false, 100, 0}, false);
    // Taken after the facts arrive, so that only refreshes caused by purchases are counted.
    const int refreshesBefore = refreshes;
    popup->PurchaseCard(CardDisplayMode::CCStoreItem);
    popup->PurchaseCard(CardDisplayMode::StoreItem);
    // This mode takes the same store route as StoreItem, which is why "store wing-1" is expected
    // twice, with one refresh each. The CC purchase adds no refresh.
    popup->PurchaseCard(CardDisplayMode::TradeMaxedAssetClaimItem);
    inStore = false;
    // The store is asked again but returns false, so the popup logs the guid, and neither a
    // purchase nor a refresh is added.
    popup->PurchaseCard(CardDisplayMode::StoreItem);
    popup->PurchaseCard(CardDisplayMode::None);
    EXPECT_EQ(bought, (std::vector<std::string>{"cc wing-1", "store wing-1", "store wing-1"}));
    EXPECT_EQ(refreshes - refreshesBefore, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"Couldn't find a store item for card: wing-1",
                                                "Trying to purchase a car for a non-store-item"}));
}

}  // namespace
}  // namespace pitlune
