/*
 * Tests the boost-equipping presenter, the equip and buy popups and the purchase report against a
 * real card manager, with the race, the store and the wallet replaced by lambdas over fixture
 * members. A test changes those members to steer what the code sees and then checks the lists
 * where the lambdas record outgoing commands. Nothing recorded feeds back by itself, so a test
 * that needs the race's answer writes it into the fixture. The in-race purchase tracker is shared
 * between the test and a popup, which lets the test begin a purchase or advance its timeout from
 * outside.
 */
#include "features/collection/ui/BoostPopups.h"

#include "backend/api/BackendAPIServices.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune {
namespace {

const std::string kSpeed = "599fd54b-4438-4928-9d4c-51eb3c0c5a24";    // standard
const std::string kCorner = "645835dc-03d0-464f-9800-c974e6712fa8";   // standard
const std::string kOvertake = "192fcf08-1f37-4c1a-91c3-6cd26e89eeca";  // standard

// A tier left at 0 gives the boost no weight for that stat, which is how the ranking test gets a
// boost that matches neither strong stat.
std::shared_ptr<BoostCardDTO> Boost(const std::string& id, const std::string& name, int32_t speed, int32_t corners,
                                    int32_t overtake = 0) {
    auto dto = std::make_shared<BoostCardDTO>();
    dto->id = id;
    dto->name = name;
    dto->speedTier = speed;
    dto->cornersTier = corners;
    dto->overtakeTier = overtake;
    return dto;
}

// Keeps the order of the input, so comparing the result checks ranking as well as membership.
std::vector<std::string> Guids(const std::vector<BoostPtr>& boosts) {
    std::vector<std::string> out;
    for (const auto& b : boosts) out.push_back(b->GUID);
    return out;
}

// A card manager with five boosts, a race in the countdown on a track strong in speed then
// cornering, and the favourites of the save.
CardManagerServices WithStoreData() {
    CardManagerServices services;
    services.hasBoostStoreData = [] { return true; };
    return services;
}

// The services built here capture this and read the members on each call. A change to countdown,
// easy, strong or favourites therefore reaches presenters and popups that already exist, and the
// fixture must outlive them.
struct BoostFixture : ::testing::Test {
    CardManager cards{WithStoreData()};
    std::vector<std::string> favourites;
    std::map<int32_t, std::string> carried;
    std::vector<std::pair<int32_t, std::string>> setBoosts;
    std::vector<std::string> purchases, closed;
    bool countdown = true, easy = false;
    std::pair<std::string, std::string> strong{"Speed", "Cornering"};

    BoostFixture() {
        // The arrays start without a value. emplace() makes the component and driver arrays
        // present but empty, and it must come before boosts is reached through the arrow below.
        base::WireRecordArray<CarComponentDTO> components;
        base::WireRecordArray<DriverDTO> drivers;
        base::WireRecordArray<BoostCardDTO> boosts;
        components.emplace();
        drivers.emplace();
        boosts.emplace();
        boosts->push_back(Boost(kSpeed, "Slipstream", 1, 0));
        boosts->push_back(Boost(kCorner, "Apex", 0, 5));
        boosts->push_back(Boost(kOvertake, "Dive", 0, 0, 3));
        boosts->push_back(Boost("b-equal", "Equal", 1, 0));
        boosts->push_back(Boost("b-fav", "Fav", 0, 1));
        cards.SetCardDefinitions(components, drivers, boosts);
    }
    void Own(const std::string& guid, int32_t n) { cards.UpdateBoostInClientAfterUDPPurchaseSuccess(guid, n); }
    BoostRaceServices Race() {
        BoostRaceServices race;
        // Looks before indexing so that asking about a driver adds no entry to the map; an empty
        // string stands for a driver with no boost.
        race.driverBoostGuid = [this](int32_t d) { return carried.contains(d) ? carried[d] : std::string(); };
        race.trackStrongStats = [this] { return strong; };
        // Only records the command. carried stays as it was, so a test that needs the boost to be
        // on the car has to set it there.
        race.cmdSetBoost = [this](int32_t d, const std::string& g) { setBoosts.emplace_back(d, g); };
        race.isQualifyingEndCountdown = [this] { return countdown; };
        race.cmdPurchaseBoosts = [this](const std::string& id) { purchases.push_back(id); };
        race.isEasyRace = [this] { return easy; };
        return race;
    }
    EquipBoostPresenter Presenter() {
        // Gives the position in the favourites list, or -1 for a boost that is not in it. With
        // {"b-fav", kCorner}, b-fav gives 0, kCorner 1 and kSpeed -1.
        return EquipBoostPresenter(cards, Race(), [this](const std::string& g) {
            auto it = std::find(favourites.begin(), favourites.end(), g);
            return it == favourites.end() ? -1 : static_cast<int32_t>(it - favourites.begin());
        });
    }
};

TEST_F(BoostFixture, TheImportanceScoreWeighsTheFirstStrongStatAHundredTimesTheSecond) {
    const std::vector<BoostEffectType> two{BoostEffectType::Speed, BoostEffectType::Cornering};
    const std::vector<BoostEffectType> one{BoostEffectType::Speed};
    struct Case {
        std::vector<BoostModifier> mods;
        const std::vector<BoostEffectType>* traits;
        double score;
    };
    // The last trait weighs 100 per tier and the one before it 10000. Speed 2 with cornering 3
    // gives 2 * 10000 + 3 * 100 = 20300, while with speed as the sole trait tier 3 gives just 300.
    // An effect outside the traits adds nothing, whatever its tier.
    const Case cases[] = {
        {{{BoostEffectType::Speed, 1}}, &two, 10000},
        {{{BoostEffectType::Cornering, 5}}, &two, 500},
        {{{BoostEffectType::Speed, 2}, {BoostEffectType::Cornering, 3}}, &two, 20300},
        {{{BoostEffectType::Speed, 3}}, &one, 300},
        {{{BoostEffectType::Overtake, 9}}, &two, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EquipBoostPresenter::GetEffectImportanceScore(c.mods, *c.traits), c.score);
    // Names that match no boost effect are dropped, not treated as errors; the ranking test relies
    // on this for its empty recommended list.
    EXPECT_TRUE(EquipBoostPresenter::GetTrackTraitsEffects("Qualifying", "nonsense").empty());
}

TEST_F(BoostFixture, RecommendedBoostsRankFavouritesFirstThenByScore) {
    auto presenter = Presenter();
    const auto all = cards.Boosts();
    // Speed 1 (10000) beats cornering 5 (500); equal scores keep the card manager's order.
    auto [recommended, others] = presenter.GetSplitBoosts(all);
    // The scores are 10000, 10000, 500 and 100. The overtake boost scores 0 on this track and so
    // falls into the other section.
    EXPECT_EQ(Guids(recommended), (std::vector<std::string>{kSpeed, "b-equal", kCorner, "b-fav"}));
    EXPECT_EQ(Guids(others), std::vector<std::string>{kOvertake});
    // Favourites follow their position in the list and not their score: b-fav with 100 comes
    // before kCorner with 500, and both pass the two boosts with 10000.
    favourites = {"b-fav", kCorner};
    recommended = presenter.GetRecommendedBoosts(all);
    EXPECT_EQ(Guids(recommended), (std::vector<std::string>{"b-fav", kCorner, kSpeed, "b-equal"}));
    strong = {"Qualifying", ""};
    EXPECT_TRUE(presenter.GetRecommendedBoosts(all).empty()) << "no trait, no recommended section";
}

TEST_F(BoostFixture, OneCopyCarriedByADriverIsHiddenForBoth) {
    Own(kSpeed, 1);
    Own(kCorner, 2);
    // Copies in use count against the owned number for both drivers. kSpeed has 1 - 1 = 0 left and
    // disappears, while kCorner has 2 - 1 = 1 left and stays listed, even for driver 1 who carries
    // it.
    carried = {{0, kSpeed}, {1, kCorner}};
    auto presenter = Presenter();
    for (int32_t driver : {0, 1}) {
        presenter.DriverIndex = driver;
        EXPECT_EQ(Guids(presenter.GetOwnedBoostsExcludeEquipped()), std::vector<std::string>{kCorner}) << driver;
    }
}

TEST_F(BoostFixture, SelectingEquipsOrRemovesAndAPurchaseOfANewBoostEquipsNothing) {
    Own(kSpeed, 2);
    auto purchase = std::make_shared<InRaceBoostPurchase>();
    UIEquipBoostPopup popup(Presenter(), purchase, {[this](const std::string& n) { closed.push_back(n); }, {}});
    // The content is the driver index, and the equip commands checked below carry it.
    popup.OnContentReceived(1);
    popup.OnWillTransitionIn();
    EXPECT_EQ(popup.ActiveTab(), UIEquipBoostPopup::Tab::Owned);
    popup.SelectBoost(kCorner);  // not owned
    EXPECT_TRUE(setBoosts.empty());
    popup.SelectBoost(kSpeed);
    ASSERT_EQ(setBoosts.size(), 1u);
    EXPECT_EQ(setBoosts[0], std::make_pair(1, kSpeed));
    // Plays the race's answer to the command. Without it the second selection would not find the
    // boost on the car and could not be taken as a removal.
    carried[1] = kSpeed;
    popup.SelectBoost(kSpeed);
    EXPECT_EQ(setBoosts.back(), std::make_pair(1, std::string())) << "the carried boost is removed";

    closed.clear();
    purchase->Begin();
    // kOvertake is never given to the card manager, so its owned count is still 0 here. The
    // confirmation must still end the pending purchase and close the buy popup, and setBoosts
    // stays at the two earlier commands.
    popup.OnBoostPurchased(kOvertake, 5);  // confirmed before the count grows
    EXPECT_EQ(closed, std::vector<std::string>{"BuyBoostPopup"});
    EXPECT_FALSE(purchase->IsPending());
    EXPECT_EQ(setBoosts.size(), 2u);
}

TEST_F(BoostFixture, AnEasyRaceWithNoBoostsOpensTheOwnedTabWithoutTheBuyTab) {
    easy = true;
    UIEquipBoostPopup popup(Presenter(), nullptr, {});
    popup.OnWillTransitionIn();
    EXPECT_EQ(popup.ActiveTab(), UIEquipBoostPopup::Tab::Owned);
    EXPECT_FALSE(popup.BuyTabShown());
    EXPECT_TRUE(popup.NoBoostsOwnedShown());
    easy = false;
    // The tab is chosen afresh on each transition in, so the same popup moves to the Buy tab once
    // the race is no longer easy.
    popup.OnWillTransitionIn();
    EXPECT_EQ(popup.ActiveTab(), UIEquipBoostPopup::Tab::Buy) << "nothing owned: the Buy tab";
    EXPECT_FALSE(popup.NoBoostsOwnedShown());
}

// The item is a boost pack for kSpeed whatever its id; a price of 0 in both currencies makes it a
// pack without a price.
std::shared_ptr<store::StoreItem> Pack(const std::string& id, int64_t amount, int64_t soft, int64_t hard) {
    auto pack = std::make_shared<store::StoreItem>(id, id, store::StoreItemType::Boost, "");
    pack->ItemId = kSpeed;
    pack->Amount = amount;
    pack->SoftCurrencyPrice = soft;
    pack->HardCurrencyPrice = hard;
    return pack;
}

// The balances sit between the pack prices: 150 coins cover the 50 of p1 but not the 200 of p5,
// and 10 cash covers 5 but not 20.
struct BuyFixture : BoostFixture {
    int64_t soft = 150, hard = 10;
    int storePurchases = 0, cashMiniStores = 0;
    UIBuyBoostPopup::Services Services() {
        UIBuyBoostPopup::Services s;
        s.boostStoreItems = [](const std::string&) {
            // Listed out of order on purpose, 5, 1, 15, so that rows in ascending order can come
            // only from the popup's own sorting.
            return std::vector{Pack("p5", 5, 200, 20), Pack("p1", 1, 50, 5), Pack("p15", 15, 0, 0)};
        };
        s.softBalance = [this] { return soft; };
        s.hardBalance = [this] { return hard; };
        // Runs the continuation at once when the cash suffices and otherwise counts a mini store.
        // The balance is never reduced, so repeated purchases are not stopped by a lack of cash.
        s.validateCash = [this](int64_t price, std::function<void()> ok) {
            if (hard >= price) ok();
            else ++cashMiniStores;
        };
        s.purchaseItem = [this](const auto&, auto) { ++storePurchases; };
        return s;
    }
};

TEST_F(BuyFixture, PacksAreListedByAmountAndLitByTheCurrencyTheyAreChargedIn) {
    countdown = false;
    UIBuyBoostPopup popup(Race(), nullptr, Services());
    popup.OnDataReceived(kSpeed, false);
    ASSERT_EQ(popup.Rows().size(), 3u);
    EXPECT_EQ(popup.Rows()[0].amountText, "+1");
    EXPECT_EQ(popup.Rows()[1].amountText, "+5");
    EXPECT_EQ(popup.Rows()[2].amountText, "+15");
    for (const auto& row : popup.Rows()) EXPECT_TRUE(row.on) << "outside the equip state every row is on";
    popup.OnDataReceived(kSpeed, true);
    EXPECT_TRUE(popup.Rows()[0].on);
    EXPECT_FALSE(popup.Rows()[1].on) << "200 coins with 150";
    EXPECT_TRUE(popup.Rows()[2].on) << "no price";
    // Row 1 is off, yet outside the countdown the click still reaches the store purchase; the race
    // command is not used on this route.
    popup.OnClickPurchase(1);
    EXPECT_EQ(storePurchases, 1);
    EXPECT_TRUE(purchases.empty());

    // In the countdown the race charges cash: with coins to spare, the 20-cash pack is off
    // with 10 cash and the 5-cash pack on.
    countdown = true;
    // Plenty of coins rules them out as the reason for a row being off, leaving the cash price to
    // decide.
    soft = 100000;
    popup.Refresh();
    EXPECT_TRUE(popup.Rows()[0].on);
    EXPECT_FALSE(popup.Rows()[1].on);
}

TEST_F(BuyFixture, AnInRacePurchaseIsRefusedWhenShortAndSentOnce) {
    auto purchase = std::make_shared<InRaceBoostPurchase>();
    UIBuyBoostPopup popup(Race(), purchase, Services());
    popup.OnDataReceived(kSpeed, true);
    popup.OnClickPurchase(1);  // 20 cash with 10
    EXPECT_EQ(cashMiniStores, 1);
    EXPECT_TRUE(purchases.empty());
    popup.OnClickPurchase(0);
    // The cash would cover this click too, so what holds it back is the purchase still pending
    // from the first one.
    popup.OnClickPurchase(0);
    EXPECT_EQ(purchases, std::vector<std::string>{"p1"});
    EXPECT_EQ(storePurchases, 0);
    // A confirmation that never comes frees the next purchase after the limit.
    purchase->Update(InRaceBoostPurchase::k_confirmationTimeoutSeconds);
    popup.OnClickPurchase(0);
    EXPECT_EQ(purchases.size(), 2u);
}


// The analytics of a countdown purchase: the boost's key, the amount and the pre-race source, for
// a boost the card manager knows only.
TEST_F(BoostFixture, ACountdownPurchaseIsReportedByTheBoostsKey) {
    // Only BoostGained records anything, so a report sent through one of the other methods would
    // show up here just as a missing entry.
    struct Recorder final : IPurchaseAnalytics {
        void AwardCard(const std::string&, int64_t, const std::string&) override {}
        void AwardCard(const std::string&, int64_t, const std::string&, const std::string&) override {}
        void BoostGained(const std::string& name, int64_t amount, const std::string& source,
                         const std::string& info) override {
            calls.push_back(name + " " + std::to_string(amount) + " " + source + " " + info);
        }
        void CurrencySpent(QZCurrencyType, int64_t, const std::string&) override {}
        void AwardLivery(const std::string&, const std::string&, const std::string&, int64_t) override {}
        void LogObjectivesCurrencySpent(const StoreItem&) override {}
        std::optional<std::string> TryGetUnlockDriverItemName(const Offer&) override { return std::nullopt; }
        std::vector<std::string> calls;
    } analytics;
    ReportBoostPurchasedAnalytics(cards, analytics, kCorner, 3);
    // An id the card manager does not know is skipped without a report, which leaves the single
    // entry for kCorner, reported under its name Apex and not its GUID.
    ReportBoostPurchasedAnalytics(cards, analytics, "unknown-boost", 1);
    EXPECT_EQ(analytics.calls, std::vector<std::string>{"Apex 3 PreRaceScreen None"});
}

}  // namespace
}  // namespace pitlune
